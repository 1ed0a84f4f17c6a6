// The SDL_mixer backend on SDL's dummy sound driver, which plays in real
// time into nothing.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <iterator>
#include <memory>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "engine/Audio.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/window/Backend.h"
#include "engine/window/MixerAudio.h"

using namespace engine;

namespace {

// A mono 16-bit PCM tone of `ms` milliseconds.
void WriteWav(const std::filesystem::path& file, int ms) {
    // Integer arithmetic rounds down: 40 ms gives 882 samples and 5000 ms gives 110250. The
    // product rate * ms has to fit an int, which holds up to about 97 seconds.
    const int rate = 22050, samples = rate * ms / 1000;
    std::ofstream out(file, std::ios::binary);
    // Both helpers write a number's bytes as they lie in memory. RIFF fields are little-endian, so
    // the file comes out right on a little-endian machine.
    auto u32 = [&](std::uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto u16 = [&](std::uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    out.write("RIFF", 4);
    // The RIFF size leaves out the first eight bytes of the file: 36 bytes of header remain, plus
    // two per sample. For 40 ms that is 36 + 1764 = 1800.
    u32(36 + static_cast<std::uint32_t>(samples) * 2);
    out.write("WAVEfmt ", 8);
    u32(16);
    u16(1);
    u16(1);
    u32(rate);
    // Bytes per second: one channel of two bytes per sample. The next field, 2, is the size of one
    // such frame.
    u32(rate * 2);
    u16(2);
    u16(16);
    out.write("data", 4);
    u32(static_cast<std::uint32_t>(samples) * 2);
    // A step of 0.1 radian per sample is a tone of about 351 Hz. The peak of 8000 stays well
    // inside 16 bits, and going through int16 first keeps the sign bits of the negative half.
    for (int i = 0; i < samples; ++i) u16(static_cast<std::uint16_t>(static_cast<std::int16_t>(8000 * std::sin(i * 0.1))));
}

// The clip only carries the path; nothing is opened here, so a bad file first shows when a source
// plays it.
AudioClipRef Clip(const std::filesystem::path& file) {
    return std::make_shared<AudioClip>(AudioClip{file.stem().string(), file.string(), 0});
}

}  // namespace

class MixerTest : public ::testing::Test {
protected:
    // The driver variable has to be set before the mixer opens, because SDL reads it when it
    // starts audio.
    void SetUp() override {
        ::setenv("SDL_AUDIODRIVER", "dummy", 1);
        // The process id keeps test programs that run side by side out of each other's files.
        dir = std::filesystem::temp_directory_path() / ("murvale_mixer_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        // The long clip outlasts the checks made on it, while the blip is over almost at once.
        WriteWav(dir / "long.wav", 5000);
        WriteWav(dir / "blip.wav", 40);
        auto opened = window::MixerAudioBackend::Open();
        ASSERT_NE(opened, nullptr);
        // The plain pointer is taken before ownership moves to Audio. It is for looking only, and
        // is no longer to be used once TearDown has put another backend in place.
        mixer = opened.get();
        Audio::SetBackend(std::move(opened));
        object = GameObject::Create("Music");
        source = object->AddComponent<AudioSource>();
        engine.Tick(0);
    }
    void TearDown() override {
        Audio::UseSilent();
        // With an error code, a directory that can't be removed doesn't throw out of TearDown.
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
    // Waits (real time: the device plays in real time) until the predicate holds.
    static bool Within(double seconds, const std::function<bool()>& pred) {
        // Uses the steady clock, since the engine's clock is virtual and says nothing about how
        // far the device has played. The predicate is tried before the deadline is looked at, so a
        // condition that already holds succeeds without a wait.
        auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (!pred()) {
            if (std::chrono::steady_clock::now() > end) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return true;
    }

    Engine engine{{.virtualClock = true}};
    std::filesystem::path dir;
    window::MixerAudioBackend* mixer = nullptr;
    GameObject* object = nullptr;
    AudioSource* source = nullptr;
};

TEST_F(MixerTest, PlaysOneShotsOverTheClipAndFollowsVolumeAndMute) {
    source->clip = Clip(dir / "long.wav");
    source->SetVolume(0.5f);
    source->Play();
    EXPECT_TRUE(source->isPlaying());
    // SDL_mixer keeps volume in whole steps from 0 to 128, so one step is about 0.008 and the
    // tolerance has to allow for that rounding.
    EXPECT_NEAR(mixer->PlayingVolume(source->id()), 0.5f, 0.01f);

    source->PlayOneShot(Clip(dir / "long.wav"), 0.5f);
    EXPECT_EQ(mixer->PlayingOneShots(source->id()), 1);

    source->SetMute(true);
    EXPECT_TRUE(source->isPlaying());  // muted, not stopped
    EXPECT_EQ(mixer->PlayingVolume(source->id()), 0);
    source->SetMute(false);
    // A volume set while the clip is playing has to reach the mixer without another Play.
    source->SetVolume(1);
    EXPECT_NEAR(mixer->PlayingVolume(source->id()), 1, 0.01f);

    // a muted source starts its clip silent
    source->SetMute(true);
    source->Play();
    EXPECT_TRUE(source->isPlaying());
    EXPECT_EQ(mixer->PlayingVolume(source->id()), 0);

    source->Stop();
    EXPECT_FALSE(source->isPlaying());
    // One-shots belong to their source: Stop ends them together with the clip.
    EXPECT_EQ(mixer->PlayingOneShots(source->id()), 0);
}

TEST_F(MixerTest, ClipsEndByThemselvesUnlessLooping) {
    // The looping source plays the same blip and starts first, so without looping it would be over
    // by the time the other one has ended.
    auto* other = object->AddComponent<AudioSource>();
    other->clip = Clip(dir / "blip.wav");
    other->loop = true;
    other->Play();
    source->clip = Clip(dir / "blip.wav");
    source->Play();
    EXPECT_TRUE(source->isPlaying());
    EXPECT_TRUE(Within(3, [&] { return !source->isPlaying(); }));
    EXPECT_TRUE(other->isPlaying());
}

TEST_F(MixerTest, MissingOrBrokenClipsPlayNothing) {
    {
        // The temporary stream closes at the end of the statement, so the text is on disk before
        // Play reads it.
        std::ofstream(dir / "broken.wav") << "not a sound";
    }
    // Emptied first, so that the line found below can only come from this Play.
    Log::ClearHistory();
    source->clip = Clip(dir / "broken.wav");
    source->Play();
    EXPECT_FALSE(source->isPlaying());
    EXPECT_TRUE(Log::Contains("broken.wav"));

    source->clip = std::make_shared<AudioClip>();  // a resource that was not found
    source->Play();
    EXPECT_FALSE(source->isPlaying());
}

TEST_F(MixerTest, ManySoundsAtOnceAndGoneSourcesFallSilent) {
    // more than the first set of channels
    std::vector<AudioSource*> sources;
    for (int i = 0; i < 40; ++i) {
        auto* s = object->AddComponent<AudioSource>();
        s->clip = Clip(dir / "long.wav");
        s->Play();
        sources.push_back(s);
    }
    // Checked only after the last start, so a late sound that took over an earlier one's channel
    // would be noticed.
    for (auto* s : sources) EXPECT_TRUE(s->isPlaying());
    // The id is copied while the source still exists; the pointer must not be followed after the
    // destroy.
    const auto id = sources[3]->id();
    GameObject::Destroy(sources[3]);
    engine.Tick(0);
    // A negative volume means that nothing plays for this id, unlike the 0 of a muted source that
    // is still playing.
    EXPECT_LT(mixer->PlayingVolume(id), 0);
    EXPECT_TRUE(sources[4]->isPlaying());
}

TEST(MixerWindowTest, WindowSwitchesAudioOnAndStopPutsSilenceBack) {
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    ::setenv("SDL_VIDEODRIVER", "dummy", 1);
    Engine engine{{.virtualClock = true}};
    window::Backend backend;
    ASSERT_TRUE(backend.StartWindow(540, 960, true));
    EXPECT_NE(dynamic_cast<window::MixerAudioBackend*>(&Audio::Backend()), nullptr);
    backend.Stop();
    EXPECT_NE(Audio::Silent(), nullptr);

    // offscreen leaves audio alone
    ASSERT_TRUE(backend.StartOffscreen(100, 100));
    EXPECT_NE(Audio::Silent(), nullptr);
}

TEST(MixerOpen, AMissingSoundDeviceIsOneWarningLineAndNothingElseOnStderr) {
    ::setenv("SDL_AUDIODRIVER", "alsa", 1);
    ::setenv("AUDIODEV", "murvale_no_such_device", 1);  // a device ALSA has never heard of
    const auto file = std::filesystem::temp_directory_path() / ("murvale_stderr_" + std::to_string(::getpid()));
    Log::ClearHistory();
    std::unique_ptr<window::MixerAudioBackend> opened;
    {
        std::fflush(stderr);
        // The ALSA library prints from C code, so a capture has to swap descriptor 2 itself. The
        // copy made here is what brings the real stderr back.
        const int saved = ::dup(2);
        std::FILE* capture = std::fopen(file.c_str(), "w");
        ASSERT_NE(capture, nullptr);
        ::dup2(::fileno(capture), 2);
        opened = window::MixerAudioBackend::Open();
        // Flushed while descriptor 2 still points at the file; text left in the buffer would
        // otherwise land on the real stderr.
        std::fflush(stderr);
        ::dup2(saved, 2);
        ::close(saved);
        std::fclose(capture);
    }
    ::unsetenv("AUDIODEV");
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);
    std::ifstream in(file);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::filesystem::remove(file);
    // Skips only after stderr, the variables and the file have been put back in order, so later
    // tests find the usual state.
    if (opened) GTEST_SKIP() << "this machine opened a device of that name";
    EXPECT_EQ(text.find("ALSA lib"), std::string::npos) << text;
    int warnings = 0;
    // Each matching line adds 1, since the comparison is a bool.
    for (const auto& line : Log::History()) warnings += line.find("audio:") != std::string::npos;
    EXPECT_EQ(warnings, 1);
}
