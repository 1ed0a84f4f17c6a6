#pragma once
// Background music and short effects of the lobby and the scenes loaded
// over it. Not kept across scene changes: the enabled one is the shared
// instance, and while none is enabled callers play nothing.
#include <array>
#include <map>
#include <string>
#include <string_view>

#include "engine/Audio.h"
#include "engine/Object.h"

class SoundManager : public engine::Component {
public:
    static constexpr std::array<std::string_view, 10> kEffectNames = {
        "button", "enter", "roundStart", "pickedLiar", "pickedNormal",
        "lockButton", "cancel", "subjectSelect", "myTurn", "timeLimit",
    };
    static constexpr std::array<std::string_view, 3> kMusicNames = {"menu", "room", "play"};

    // music
    engine::AudioClipRef menu, room, play;
    // effects
    engine::AudioClipRef button, enter, pickedLiar, pickedNormal, roundStart, lockButton, cancel, subjectSelect,
        myTurn, timeLimit;

    // The music source: this object's own.
    engine::Ref<engine::AudioSource> audioSource;
    engine::Ref<engine::AudioSource> SpeakerOfSFX;
    // The narrator's typing sound.
    engine::Ref<engine::AudioSource> portraitChatSpeaker;

    bool isMute = false;
    bool isMuteSFX = false;
    std::map<std::string, engine::AudioClipRef, std::less<>> sfxDictionary;
    std::string currentBGMName;

    // Set while a sound manager is enabled.
    static inline engine::Ref<SoundManager> instance;

    // Builds the manager with its three sources under `parent` (null: a root
    // of the scene being built or the active one), clips from the resources
    // "Sound/<name>" (the typing sound "Sound/typing").
    static SoundManager* Create(engine::GameObject* parent = nullptr);
    // Each clip field from the resource "Sound/<its name>".
    void LoadClips();

    void PlaySFX(std::string_view name);
    // The effect on the enabled manager; nothing while none is enabled.
    static void PlayEffect(std::string_view name);
    // Nothing when name is the current music; "menu", "room" and "play"
    // switch the clip, any other name keeps it; then the music plays.
    void ChangeBGM(std::string_view name);
    // Toggles the music (and stores "isMute").
    void MuteBGM();
    // Toggles the effects and the typing sound (and stores "isMuteSFX").
    void MuteSFX();
    void PlayPortraitSFX();
    void StopPortraitSFX();

    void OnEnable() override;
    void OnDisable() override;

private:
    engine::AudioClipRef* ClipField(std::string_view name);
    void SetMusicMuted(bool muted);
    void SetEffectsMuted(bool muted);
};
