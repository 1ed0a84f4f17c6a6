/*
 * A source turns its calls into requests tagged with its id and hands them to the one backend held
 * by CurrentBackend(). The silent backend records Play, Stop and SetVolume as events, and beside
 * them keeps a list of running clips with end times in engine time. A source stores no playing
 * state of its own: isPlaying asks whichever backend is current, so after a switch to a fresh
 * silent one it reports false.
 */
#include "engine/Audio.h"

#include <algorithm>
#include <atomic>

#include "engine/Time.h"

namespace engine {
namespace {

std::unique_ptr<AudioBackend>& CurrentBackend() {
    static std::unique_ptr<AudioBackend> backend = std::make_unique<SilentAudioBackend>();
    return backend;
}

// Ids start at 1, so the default sourceId of 0 in requests and events never names a source.
std::atomic<std::uint64_t> g_nextSourceId{1};

}  // namespace

// ---- silent backend ---------------------------------------------------------

void SilentAudioBackend::Play(const AudioPlayRequest& r) {
    AudioEvent e;
    e.kind = AudioEvent::Kind::Play;
    e.clip = r.clip ? r.clip->name : std::string();
    e.source = r.sourceName;
    e.sourceId = r.sourceId;
    e.oneShot = r.oneShot;
    e.volume = r.volume;
    e.mute = r.mute;
    events_.push_back(std::move(e));
    if (r.oneShot) return;
    // Dropping the old entry first keeps at most one per source, so a restart replaces the end
    // time. One-shots returned above and leave the source's own clip alone.
    Release(r.sourceId);
    double duration = r.clip ? r.clip->duration : 0;
    // A 2-second clip started at engine time 10 gets 12; a loop or an unknown length gets -1 and
    // runs until Stop or Release.
    playing_.push_back({r.sourceId, (r.loop || duration <= 0) ? -1.0 : Time::time + duration});
}

void SilentAudioBackend::Stop(std::uint64_t sourceId, std::string_view sourceName) {
    AudioEvent e;
    e.kind = AudioEvent::Kind::Stop;
    e.source = std::string(sourceName);
    e.sourceId = sourceId;
    events_.push_back(std::move(e));
    Release(sourceId);
}

void SilentAudioBackend::SetVolume(std::uint64_t sourceId, std::string_view sourceName, float volume, bool mute) {
    AudioEvent e;
    e.kind = AudioEvent::Kind::Volume;
    e.source = std::string(sourceName);
    e.sourceId = sourceId;
    e.volume = volume;
    e.mute = mute;
    events_.push_back(std::move(e));
}

// Nothing removes an entry when its time runs out; the comparison just turns false, at exactly
// endsAt already.
bool SilentAudioBackend::IsPlaying(std::uint64_t sourceId) const {
    return std::any_of(playing_.begin(), playing_.end(), [&](const Playing& p) {
        return p.sourceId == sourceId && (p.endsAt < 0 || Time::time < p.endsAt);
    });
}

void SilentAudioBackend::Release(std::uint64_t sourceId) {
    std::erase_if(playing_, [&](const Playing& p) { return p.sourceId == sourceId; });
}

std::vector<std::string> SilentAudioBackend::PlayedClips() const {
    std::vector<std::string> out;
    for (auto& e : events_)
        if (e.kind == AudioEvent::Kind::Play) out.push_back(e.clip);
    return out;
}

// ---- Audio ------------------------------------------------------------------

AudioBackend& Audio::Backend() { return *CurrentBackend(); }

// The old backend is destroyed here, so references taken from Backend() or UseSilent() before the
// call dangle. Null selects a new silent backend, which keeps Backend() from dereferencing null.
void Audio::SetBackend(std::unique_ptr<AudioBackend> backend) {
    CurrentBackend() = backend ? std::move(backend) : std::make_unique<SilentAudioBackend>();
}

SilentAudioBackend& Audio::UseSilent() {
    auto silent = std::make_unique<SilentAudioBackend>();
    auto& ref = *silent;
    CurrentBackend() = std::move(silent);
    return ref;
}

SilentAudioBackend* Audio::Silent() { return dynamic_cast<SilentAudioBackend*>(CurrentBackend().get()); }

// ---- AudioSource ------------------------------------------------------------

AudioSource::AudioSource() : id_(g_nextSourceId++) {}

// Release needs only the id, while Stop would also ask the game object for its name.
AudioSource::~AudioSource() { Audio::Backend().Release(id_); }

std::string AudioSource::SourceName() const { return gameObject().name(); }

void AudioSource::Play() {
    // Without a clip nothing reaches the backend, so a clip already running goes on.
    if (!clip) return;
    AudioPlayRequest r;
    r.sourceId = id_;
    r.sourceName = SourceName();
    r.clip = clip;
    r.loop = loop;
    r.volume = volume_;
    r.mute = mute_;
    Audio::Backend().Play(r);
}

void AudioSource::Stop() { Audio::Backend().Stop(id_, SourceName()); }

void AudioSource::PlayOneShot(const AudioClipRef& oneShot, float volumeScale) {
    if (!oneShot) return;
    AudioPlayRequest r;
    r.sourceId = id_;
    r.sourceName = SourceName();
    r.clip = oneShot;
    r.oneShot = true;
    // A scale above 1 can only make up for a lowered source volume: 0.5 times 1.5 gives 0.75, but
    // 0.8 times 1.5 is cut to 1.
    r.volume = std::clamp(volume_ * volumeScale, 0.0f, 1.0f);
    r.mute = mute_;
    Audio::Backend().Play(r);
}

bool AudioSource::isPlaying() const { return Audio::Backend().IsPlaying(id_); }

void AudioSource::SetVolume(float volume) {
    volume_ = std::clamp(volume, 0.0f, 1.0f);
    Audio::Backend().SetVolume(id_, SourceName(), volume_, mute_);
}

void AudioSource::SetMute(bool mute) {
    mute_ = mute;
    Audio::Backend().SetVolume(id_, SourceName(), volume_, mute_);
}

void AudioSource::OnDisable() {
    // a switched-off source falls silent
    if (isPlaying()) Stop();
}

void AudioSource::OnDestroy() { Audio::Backend().Release(id_); }

}  // namespace engine
