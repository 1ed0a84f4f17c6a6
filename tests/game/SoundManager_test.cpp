/*
 * Drives the sound manager against a silent audio backend that records play events, so the tests
 * can compare clip names, volumes and stored mute flags without a sound device. The fixture sets
 * the data folder, in-memory preferences and the backend before a test creates the manager.
 * Resource root, preferences and backend are reached through static calls, so they are shared
 * state that has to be set up anew for each test. The tests then cover mute flags across enabling
 * and toggling, music changes by name, and effects by name.
 */
#include "3.Multi/0Multi_Lobby/SoundManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/Audio.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/Prefs.h"
#include "engine/Resources.h"

namespace {

class SoundTest : public ::testing::Test {
protected:
    void SetUp() override {
        savedRoot_ = engine::Resources::Root();
        engine::Resources::SetRoot(MURVALE_SOURCE_DIR "/data");
        engine::PlayerPrefs::UseMemory();
        audio = &engine::Audio::UseSilent();
    }
    void TearDown() override {
        // The root is shared by the whole process, so tests that run later get back the one found
        // in SetUp.
        engine::Resources::SetRoot(savedRoot_);
        engine::PlayerPrefs::UseMemory();
    }

    // Clip names played on the object's source, in order.
    std::vector<std::string> Played(const std::string& source) const {
        // Events pile up until ClearEvents, so the result covers each play on that source since
        // then, not just the latest call.
        std::vector<std::string> out;
        for (const auto& e : audio->events())
            if (e.kind == engine::AudioEvent::Kind::Play && e.source == source) out.push_back(e.clip);
        return out;
    }

    engine::Engine engine{{.virtualClock = true}};
    engine::SilentAudioBackend* audio = nullptr;

private:
    std::string savedRoot_;
};

// Runs the same steps for both flags: "isMute" governs the one music source, "isMuteSFX" the
// effect and portrait speakers together.
TEST_F(SoundTest, AStoredMuteIsAppliedOnEveryEnableAndTheToggleUndoesIt) {
    struct Case {
        const char* key;
        bool music;
    };
    for (const Case c : {Case{"isMute", true}, Case{"isMuteSFX", false}}) {
        SCOPED_TRACE(c.key);
        // Called per case because the music case ends with "true" stored under its key.
        engine::PlayerPrefs::UseMemory();
        engine::PlayerPrefs::SetString(c.key, "true");
        auto* sound = SoundManager::Create();
        // Both lambdas read through `sound` when called, so they give the current state before and
        // after each toggle.
        auto muted = [&] { return c.music ? sound->isMute : sound->isMuteSFX; };
        auto volumes = [&] {
            std::vector<float> v;
            if (c.music) {
                v.push_back(sound->audioSource->volume());
            } else {
                v.push_back(sound->SpeakerOfSFX->volume());
                v.push_back(sound->portraitChatSpeaker->volume());
            }
            return v;
        };
        // The lengths match what volumes() returns: one entry for music, two for effects.
        const std::vector<float> silent(c.music ? 1 : 2, 0.0f), loud(c.music ? 1 : 2, 1.0f);

        // enabled, disabled and enabled again (the lobby scene coming back):
        // muted every time, the stored value kept
        for (int round = 0; round < 2; ++round) {
            SCOPED_TRACE(round);
            EXPECT_EQ(SoundManager::instance.Get(), sound);
            EXPECT_TRUE(muted());
            EXPECT_EQ(volumes(), silent);
            EXPECT_FALSE(sound->audioSource->isPlaying());
            EXPECT_EQ(engine::PlayerPrefs::GetString(c.key), "true");
            sound->gameObject().SetActive(false);
            // Disabling clears the shared instance, so code that reaches the manager through it
            // can find null while the object is off.
            EXPECT_EQ(SoundManager::instance.Get(), nullptr);
            sound->gameObject().SetActive(true);
        }

        // Leaves only the plays caused by the toggle for the check on Played().
        audio->ClearEvents();
        c.music ? sound->MuteBGM() : sound->MuteSFX();
        EXPECT_FALSE(muted());
        EXPECT_EQ(volumes(), loud);
        EXPECT_EQ(engine::PlayerPrefs::GetString(c.key), "false");
        // music switched back on with no clip set plays "menu"
        EXPECT_EQ(Played("SoundManager"), c.music ? std::vector<std::string>{"menu"} : std::vector<std::string>{});

        c.music ? sound->MuteBGM() : sound->MuteSFX();
        EXPECT_TRUE(muted());
        EXPECT_EQ(volumes(), silent);
        EXPECT_EQ(engine::PlayerPrefs::GetString(c.key), "true");
        // The object is freed in the Tick, so the next case creates its manager with this one
        // gone.
        engine::GameObject::Destroy(&sound->gameObject());
        engine.Tick(0);
    }
}

TEST_F(SoundTest, MusicChangesOncePerNameAndOtherNamesKeepTheClip) {
    auto* sound = SoundManager::Create();
    EXPECT_FALSE(sound->isMute);
    sound->ChangeBGM("room");
    sound->ChangeBGM("room");
    EXPECT_EQ(Played("SoundManager"), (std::vector<std::string>{"room"}));
    EXPECT_TRUE(sound->audioSource->isPlaying());

    sound->ChangeBGM("lobbyTheme");  // not one of the three: the clip stays
    sound->ChangeBGM("play");
    sound->ChangeBGM("menu");
    // The second "room" comes from "lobbyTheme": an unknown name keeps the clip but still starts
    // it again, whereas repeating the current name adds no play.
    EXPECT_EQ(Played("SoundManager"), (std::vector<std::string>{"room", "room", "play", "menu"}));
    EXPECT_EQ(sound->currentBGMName, "menu");
}

TEST_F(SoundTest, EffectsPlayByNameFromTenEntries) {
    auto* sound = SoundManager::Create();
    // Enables the manager a second time, after which the dictionary must still hold exactly ten
    // entries.
    sound->gameObject().SetActive(false);
    sound->gameObject().SetActive(true);
    ASSERT_EQ(sound->sfxDictionary.size(), 10u);
    for (auto name : SoundManager::kEffectNames) {
        // Checks the pointer before the next line dereferences it.
        ASSERT_TRUE(sound->sfxDictionary.at(std::string(name))) << name;
        EXPECT_FALSE(sound->sfxDictionary.at(std::string(name))->empty()) << name;  // the app ships every clip
    }

    sound->PlaySFX("button");
    sound->PlaySFX("myTurn");
    sound->PlaySFX("noSuchEffect");
    // The unknown effect adds no play event; it only leaves the log line checked below.
    EXPECT_EQ(Played("SpeakerOfSFX"), (std::vector<std::string>{"button", "myTurn"}));
    EXPECT_TRUE(engine::Log::Contains("SoundManager: no effect 'noSuchEffect'"));

    sound->PlayPortraitSFX();
    EXPECT_TRUE(sound->portraitChatSpeaker->isPlaying());
    sound->StopPortraitSFX();
    EXPECT_FALSE(sound->portraitChatSpeaker->isPlaying());
    // The two effects played earlier must not leave their speaker reported as playing.
    EXPECT_FALSE(sound->SpeakerOfSFX->isPlaying());
}

}  // namespace
