/*
 * Plays clips through SDL_mixer and keeps, beside each mixer channel, a record of which source
 * started it. Play picks an idle channel and fills in its record; stopping, volume changes and
 * queries then search those records by source id. A record outlives its sound, so queries also ask
 * the mixer whether the channel is still playing. Decoded files are cached by path until the
 * backend is destroyed.
 */
#include "engine/window/MixerAudio.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cmath>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/Log.h"

namespace engine::window {

struct MixerAudioBackend::Impl {
    struct Channel {
        std::uint64_t sourceId = 0;  // 0: free
        bool oneShot = false;
        float volume = 1;
        bool mute = false;
    };
    // Indexed by mixer channel number, so its size must match the number of channels SDL_mixer has
    // allocated.
    std::vector<Channel> channels;
    std::unordered_map<std::string, Mix_Chunk*> chunks;  // null: could not be decoded

    // Both tests matter: a finished sound leaves its sourceId behind until the channel is reused
    // or halted.
    bool Sounding(int ch) const { return channels[static_cast<std::size_t>(ch)].sourceId != 0 && Mix_Playing(ch); }

    // Maps 0..1 to the mixer's integer range and clamps what lies outside. With a maximum of 128,
    // 0.5 becomes 64 and 1.7 becomes 128.
    static int MixVolume(float volume, bool mute) {
        return mute ? 0 : static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME));
    }

    // The cache owns the chunk. A failure is stored as null, so a bad file is tried and logged
    // once.
    Mix_Chunk* Chunk(const std::string& path) {
        auto it = chunks.find(path);
        if (it != chunks.end()) return it->second;
        // the file is closed here: SDL_mixer leaks it when it cannot decode
        Mix_Chunk* chunk = nullptr;
        if (SDL_RWops* file = SDL_RWFromFile(path.c_str(), "rb")) {
            chunk = Mix_LoadWAV_RW(file, 0);
            SDL_RWclose(file);
        }
        if (!chunk) Log::Warning("audio: cannot decode " + path + ": " + Mix_GetError());
        return chunks.emplace(path, chunk).first->second;
    }

    // Returns the first idle channel. When all are busy the count doubles: with 16 playing, 32 are
    // allocated and channel 16, the first new one, is returned. Running sounds are not cut off.
    int FreeChannel() {
        for (int ch = 0; ch < static_cast<int>(channels.size()); ++ch)
            if (!Mix_Playing(ch)) return ch;
        const int grown = static_cast<int>(channels.size()) * 2;
        Mix_AllocateChannels(grown);
        const int first = static_cast<int>(channels.size());
        channels.resize(static_cast<std::size_t>(grown));
        return first;
    }

    template <class Fn>
    void ForSource(std::uint64_t sourceId, Fn fn) {
        for (int ch = 0; ch < static_cast<int>(channels.size()); ++ch)
            if (channels[static_cast<std::size_t>(ch)].sourceId == sourceId) fn(ch, channels[static_cast<std::size_t>(ch)]);
    }

    // Clears the record as well, so the halted channel no longer matches the source. With
    // oneShotsToo false only the source's main clip ends.
    void Halt(std::uint64_t sourceId, bool oneShotsToo) {
        ForSource(sourceId, [&](int ch, Channel& c) {
            if (c.oneShot && !oneShotsToo) return;
            Mix_HaltChannel(ch);
            c = {};
        });
    }
};

MixerAudioBackend::MixerAudioBackend() : impl_(std::make_unique<Impl>()) {}

namespace {

// The sound libraries below SDL write a screen of their own lines to stderr
// when there is no device; while a device is opened they go nowhere, and our
// one warning says what happened. Opening happens at start-up, before any
// other thread writes.
class QuietStderr {
public:
    QuietStderr() {
        // Flushed on both sides of the switch: text buffered earlier still reaches the real
        // stderr, and noise buffered meanwhile goes to the sink.
        std::fflush(stderr);
        saved_ = ::dup(STDERR_FILENO);
        const int sink = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        // Redirects only if the original was saved, as it could not be restored otherwise.
        if (saved_ >= 0 && sink >= 0) ::dup2(sink, STDERR_FILENO);
        if (sink >= 0) ::close(sink);
    }
    ~QuietStderr() {
        std::fflush(stderr);
        if (saved_ < 0) return;
        ::dup2(saved_, STDERR_FILENO);
        ::close(saved_);
    }
    QuietStderr(const QuietStderr&) = delete;
    QuietStderr& operator=(const QuietStderr&) = delete;

private:
    // Duplicate of the original stderr; negative means there is nothing to restore.
    int saved_ = -1;
};

}  // namespace

std::unique_ptr<MixerAudioBackend> MixerAudioBackend::Open() {
    std::string failure;
    {
        // Its scope ends before the warning below is logged, which would otherwise vanish into the
        // sink too.
        QuietStderr quiet;
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            failure = std::string("no sound system: ") + SDL_GetError();
        } else {
            Mix_Init(MIX_INIT_OGG);
            if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
                failure = std::string("cannot open a sound device: ") + Mix_GetError();
                // Undoes the steps already taken. On success the destructor makes the matching
                // calls.
                Mix_Quit();
                SDL_QuitSubSystem(SDL_INIT_AUDIO);
            }
        }
    }
    if (!failure.empty()) {
        Log::Warning("audio: " + failure + "; the game runs without sound");
        return nullptr;
    }
    std::unique_ptr<MixerAudioBackend> backend(new MixerAudioBackend());
    // Sized by the count the mixer reports, not the 16 asked for, so records and channels agree.
    backend->impl_->channels.resize(static_cast<std::size_t>(Mix_AllocateChannels(16)));
    return backend;
}

MixerAudioBackend::~MixerAudioBackend() {
    // -1 addresses every channel. Sounds stop before their chunks are freed, and the chunks go
    // before the device closes.
    Mix_HaltChannel(-1);
    for (auto& [path, chunk] : impl_->chunks)
        if (chunk) Mix_FreeChunk(chunk);
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void MixerAudioBackend::Play(const AudioPlayRequest& r) {
    auto& d = *impl_;
    // A source has one main clip, so a new one replaces the old. This comes before the clip check:
    // playing an empty clip just silences the source. One-shots skip it and overlap.
    if (!r.oneShot) d.Halt(r.sourceId, false);
    if (!r.clip || r.clip->empty()) return;
    Mix_Chunk* chunk = d.Chunk(r.clip->path);
    if (!chunk) return;
    const int ch = d.FreeChannel();
    // the volume goes on before the sound starts
    Mix_Volume(ch, Impl::MixVolume(r.volume, r.mute));
    // -1 loops without end, 0 plays once. One-shots never loop, even if the request says so.
    if (Mix_PlayChannel(ch, chunk, r.loop && !r.oneShot ? -1 : 0) < 0) {
        Log::Warning("audio: cannot play " + r.clip->name + ": " + Mix_GetError());
        return;
    }
    d.channels[static_cast<std::size_t>(ch)] = {r.sourceId, r.oneShot, r.volume, r.mute};
}

void MixerAudioBackend::Stop(std::uint64_t sourceId, std::string_view) { impl_->Halt(sourceId, true); }

void MixerAudioBackend::SetVolume(std::uint64_t sourceId, std::string_view, float volume, bool mute) {
    impl_->ForSource(sourceId, [&](int ch, Impl::Channel& c) {
        // Finished channels of the source may be touched as well, which does no harm: Play sets
        // the volume anew before a channel is reused.
        if (!c.oneShot) c.volume = volume;
        c.mute = mute;
        Mix_Volume(ch, Impl::MixVolume(c.volume, c.mute));
    });
}

// A muted clip reports volume 0 and still counts as playing; only the -1 for "not found" is
// negative.
bool MixerAudioBackend::IsPlaying(std::uint64_t sourceId) const { return PlayingVolume(sourceId) >= 0; }

void MixerAudioBackend::Release(std::uint64_t sourceId) { impl_->Halt(sourceId, true); }

// Asks the mixer itself; passing -1 to Mix_Volume reads the level without changing it. A level of
// 64 out of 128 gives 0.5.
float MixerAudioBackend::PlayingVolume(std::uint64_t sourceId) const {
    const auto& d = *impl_;
    for (int ch = 0; ch < static_cast<int>(d.channels.size()); ++ch) {
        const auto& c = d.channels[static_cast<std::size_t>(ch)];
        if (c.sourceId == sourceId && !c.oneShot && d.Sounding(ch))
            return static_cast<float>(Mix_Volume(ch, -1)) / MIX_MAX_VOLUME;
    }
    return -1;
}

int MixerAudioBackend::PlayingOneShots(std::uint64_t sourceId) const {
    const auto& d = *impl_;
    int n = 0;
    for (int ch = 0; ch < static_cast<int>(d.channels.size()); ++ch) {
        const auto& c = d.channels[static_cast<std::size_t>(ch)];
        if (c.sourceId == sourceId && c.oneShot && d.Sounding(ch)) ++n;
    }
    return n;
}

}  // namespace engine::window
