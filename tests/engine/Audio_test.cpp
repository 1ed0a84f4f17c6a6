/*
 * Checks audio playback and the recording effect components by driving them on a virtual clock and
 * reading back what they recorded. The fixture installs the silent backend, puts one AudioSource
 * on an object named Music and runs a first frame. Tests then call the source and compare its
 * playing state with the backend's event list, which holds plays, stops and volume changes in call
 * order. Time moves through the engine, so clip endings need no waiting.
 */
#include "engine/Audio.h"

#include <gtest/gtest.h>

#include "engine/Effects.h"
#include "engine/Engine.h"
#include "engine/Object.h"

using namespace engine;

namespace {

// With the default duration of 0 a clip has no known length, so tests that care about its ending
// pass one.
AudioClipRef Clip(const std::string& name, double duration = 0) {
    return std::make_shared<AudioClip>(AudioClip{name, "/clips/" + name + ".wav", duration});
}

class AudioTest : public ::testing::Test {
protected:
    // The engine member is built before SetUp runs, so it already exists when the object is
    // created. The backend is replaced first, which gives each test its own event list to count
    // from.
    void SetUp() override {
        silent = &Audio::UseSilent();
        object = GameObject::Create("Music");
        source = object->AddComponent<AudioSource>();
        engine.Tick(0);
    }
    void TearDown() override { Audio::UseSilent(); }

    Engine engine{{.virtualClock = true}};
    SilentAudioBackend* silent = nullptr;
    GameObject* object = nullptr;
    AudioSource* source = nullptr;
};

TEST_F(AudioTest, RecordsPlaysOneShotsAndStops) {
    source->clip = Clip("menu");
    source->Play();
    // The clip and the one-shot are both recorded as Play events and told apart by the oneShot
    // flag. The single Stop that follows brings the list to three.
    source->PlayOneShot(Clip("button"), 0.5f);
    EXPECT_TRUE(source->isPlaying());
    source->Stop();
    EXPECT_FALSE(source->isPlaying());

    const auto& e = silent->events();
    ASSERT_EQ(e.size(), 3u);
    EXPECT_EQ(e[0].kind, AudioEvent::Kind::Play);
    EXPECT_EQ(e[0].clip, "menu");
    EXPECT_EQ(e[0].source, "Music");
    EXPECT_FALSE(e[0].oneShot);
    EXPECT_EQ(e[1].clip, "button");
    EXPECT_TRUE(e[1].oneShot);
    EXPECT_FLOAT_EQ(e[1].volume, 0.5f);
    EXPECT_EQ(e[2].kind, AudioEvent::Kind::Stop);
    // a one-shot leaves the source's clip alone
    EXPECT_EQ(source->clip->name, "menu");
}

TEST_F(AudioTest, NoClipPlaysNothing) {
    source->Play();
    // Neither a source without a clip nor a null one-shot may leave an event behind.
    source->PlayOneShot(nullptr);
    EXPECT_FALSE(source->isPlaying());
    EXPECT_TRUE(silent->events().empty());
}

TEST_F(AudioTest, MuteAndVolumeReachTheBackendAndLaterPlays) {
    source->clip = Clip("room");
    source->SetMute(true);
    source->SetVolume(2.0f);  // clamped
    source->Play();
    const auto& e = silent->events();
    // Setting mute gives event 0 and setting the volume gives event 1, both before anything plays.
    // The Play is event 2 and carries the mute set earlier. The volume of 2.0 arrives as 1.0.
    ASSERT_EQ(e.size(), 3u);
    EXPECT_EQ(e[0].kind, AudioEvent::Kind::Volume);
    EXPECT_TRUE(e[0].mute);
    EXPECT_FLOAT_EQ(e[1].volume, 1.0f);
    EXPECT_TRUE(e[2].mute);
    EXPECT_TRUE(source->isPlaying());  // muted sources still play
    source->SetMute(false);
    EXPECT_FALSE(silent->events().back().mute);
}

TEST_F(AudioTest, ClipWithADurationEndsUnlessItLoops) {
    source->clip = Clip("roundStart", 1.5);
    source->Play();
    engine.Advance(1.0);
    EXPECT_TRUE(source->isPlaying());
    // The two steps add up to 1.0 + 0.5 = 1.5 seconds, exactly the clip's duration, and the end
    // counts as finished.
    engine.Advance(0.5);
    EXPECT_FALSE(source->isPlaying());

    source->loop = true;
    source->Play();
    // Ten seconds is more than six lengths of the 1.5 second clip, so only looping can keep it
    // playing.
    engine.Advance(10);
    EXPECT_TRUE(source->isPlaying());
}

TEST_F(AudioTest, SwitchingTheObjectOffSilencesTheSource) {
    source->clip = Clip("play");
    source->Play();
    // Deactivating the object must send a Stop to the backend as well as clear the source's own
    // playing state.
    object->SetActive(false);
    EXPECT_FALSE(source->isPlaying());
    EXPECT_EQ(silent->events().back().kind, AudioEvent::Kind::Stop);
    EXPECT_EQ(silent->PlayedClips(), std::vector<std::string>{"play"});
}

TEST_F(AudioTest, EffectStandInsRecordWhatRan) {
    auto* fx = object->AddComponent<ParticleEffect>();
    auto* animator = object->AddComponent<Animator>();
    fx->Play();
    fx->Play();
    EXPECT_TRUE(fx->isPlaying());
    EXPECT_EQ(fx->playCount(), 2);
    fx->Stop();
    EXPECT_FALSE(fx->isPlaying());

    animator->SetTrigger("Open");
    animator->SetBool("isOn", true);
    animator->Play("Idle");
    animator->SetTrigger("Open");
    EXPECT_EQ(animator->TriggerCount("Open"), 2);
    EXPECT_TRUE(animator->GetBool("isOn"));
    EXPECT_FALSE(animator->GetBool("other"));
    EXPECT_EQ(animator->currentState(), "Idle");
    // Triggers, bools and state changes share one list in call order, so the bool is at index 1
    // and the repeated trigger makes a fourth record.
    ASSERT_EQ(animator->records().size(), 4u);
    EXPECT_EQ(animator->records()[1], (Animator::Record{Animator::Record::Kind::Bool, "isOn", true}));
}

}  // namespace
