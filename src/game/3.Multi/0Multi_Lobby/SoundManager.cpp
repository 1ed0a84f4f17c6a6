/*
 * Loads the game's music and effect clips and plays them through three audio sources: music,
 * effects and the typing loop. Create builds the object switched off, loads the clips and then
 * enables it; OnEnable fills the effect dictionary, publishes the manager as the shared instance
 * and applies the stored mute settings. PlayEffect reaches that instance from anywhere and does
 * nothing when there is none.
 */
#include "3.Multi/0Multi_Lobby/SoundManager.h"

#include "engine/Log.h"
#include "engine/Prefs.h"
#include "engine/Resources.h"

namespace {
constexpr const char* kMuteKey = "isMute";
constexpr const char* kMuteSfxKey = "isMuteSFX";

// A key never stored reads as "false", so sound is on by default.
bool StoredTrue(const char* key) { return engine::PlayerPrefs::GetString(key, "false") == "true"; }
}  // namespace

SoundManager* SoundManager::Create(engine::GameObject* parent) {
    auto* go = engine::GameObject::Create("SoundManager", parent);
    // switched on once whole, so OnEnable sees the sources and clips
    go->SetActive(false);
    // The music source sits on the manager's own object, where OnEnable looks it up with
    // GetComponent; the other two sit on children so they cannot be mistaken for it.
    go->AddComponent<engine::AudioSource>()->loop = true;
    auto* manager = go->AddComponent<SoundManager>();
    manager->SpeakerOfSFX =
        engine::GameObject::Create("SpeakerOfSFX", go)->AddComponent<engine::AudioSource>()->SelfRef<engine::AudioSource>();
    auto* typing = engine::GameObject::Create("portraitChatSpeaker", go)->AddComponent<engine::AudioSource>();
    typing->loop = true;
    typing->clip = engine::Resources::LoadClip("Sound/typing");
    manager->portraitChatSpeaker = typing->SelfRef<engine::AudioSource>();
    manager->LoadClips();
    go->SetActive(true);
    return manager;
}

// Maps a clip's name to its field, or nullptr for an unknown name. LoadClips and OnEnable use the
// result unchecked, so each name in kMusicNames and kEffectNames needs an entry in this table.
engine::AudioClipRef* SoundManager::ClipField(std::string_view name) {
    static constexpr std::pair<std::string_view, engine::AudioClipRef SoundManager::*> fields[] = {
        {"menu", &SoundManager::menu},
        {"room", &SoundManager::room},
        {"play", &SoundManager::play},
        {"button", &SoundManager::button},
        {"enter", &SoundManager::enter},
        {"roundStart", &SoundManager::roundStart},
        {"pickedLiar", &SoundManager::pickedLiar},
        {"pickedNormal", &SoundManager::pickedNormal},
        {"lockButton", &SoundManager::lockButton},
        {"cancel", &SoundManager::cancel},
        {"subjectSelect", &SoundManager::subjectSelect},
        {"myTurn", &SoundManager::myTurn},
        {"timeLimit", &SoundManager::timeLimit},
    };
    for (const auto& [n, field] : fields)
        if (n == name) return &(this->*field);
    return nullptr;
}

void SoundManager::LoadClips() {
    for (auto name : kMusicNames) *ClipField(name) = engine::Resources::LoadClip("Sound/" + std::string(name));
    for (auto name : kEffectNames) *ClipField(name) = engine::Resources::LoadClip("Sound/" + std::string(name));
}

void SoundManager::OnEnable() {
    // Copies the clip refs, so the clips must be loaded before the object is enabled.
    for (auto name : kEffectNames) sfxDictionary[std::string(name)] = *ClipField(name);
    instance = SelfRef<SoundManager>();
    audioSource = engine::Ref<engine::AudioSource>();
    if (auto* own = GetComponent<engine::AudioSource>()) audioSource = own->SelfRef<engine::AudioSource>();
    // the stored state is applied as it is: a manager enabled again while
    // already muted stays muted
    if (StoredTrue(kMuteKey)) SetMusicMuted(true);
    if (StoredTrue(kMuteSfxKey)) SetEffectsMuted(true);
}

void SoundManager::OnDisable() {
    // Clears the slot only if it still points here; a manager enabled later may have taken it
    // over.
    if (instance.Get() == this) instance = nullptr;
}

void SoundManager::PlayEffect(std::string_view name) {
    if (auto* sound = instance.Get()) sound->PlaySFX(name);
}

void SoundManager::PlaySFX(std::string_view name) {
    auto it = sfxDictionary.find(name);
    if (it == sfxDictionary.end()) {
        engine::Log::Error("SoundManager: no effect '" + std::string(name) + "'");
        return;
    }
    if (auto* speaker = SpeakerOfSFX.Get()) {
        // Effects share one speaker, so a new one replaces whatever is still playing.
        speaker->clip = it->second;
        speaker->Play();
    }
}

void SoundManager::ChangeBGM(std::string_view name) {
    // Asking for the current track again returns early, so it plays on instead of starting over.
    if (name == currentBGMName) return;
    currentBGMName = std::string(name);
    auto* source = audioSource.Get();
    if (!source) return;
    for (auto music : kMusicNames)
        if (music == name) source->clip = *ClipField(music);
    source->Play();
}

void SoundManager::MuteBGM() { SetMusicMuted(!isMute); }

void SoundManager::MuteSFX() { SetEffectsMuted(!isMuteSFX); }

void SoundManager::SetMusicMuted(bool muted) {
    isMute = muted;
    if (auto* source = audioSource.Get()) {
        // Stopping alone would not be enough: ChangeBGM calls Play even while muted, and the zero
        // volume keeps that silent.
        source->SetVolume(muted ? 0.0f : 1.0f);
        if (muted) {
            source->Stop();
        } else {
            // When sound comes back before a track was chosen, the menu music fills in.
            if (!source->clip) source->clip = menu;
            source->Play();
        }
    }
    engine::PlayerPrefs::SetString(kMuteKey, muted ? "true" : "false");
}

// Effects are muted by volume alone, so a typing loop already running is heard again once unmuted.
void SoundManager::SetEffectsMuted(bool muted) {
    isMuteSFX = muted;
    for (auto* source : {SpeakerOfSFX.Get(), portraitChatSpeaker.Get()})
        if (source) source->SetVolume(muted ? 0.0f : 1.0f);
    engine::PlayerPrefs::SetString(kMuteSfxKey, muted ? "true" : "false");
}

void SoundManager::PlayPortraitSFX() {
    if (auto* typing = portraitChatSpeaker.Get()) typing->Play();
}

// Also cuts off the effect playing on the shared speaker, not just the typing loop.
void SoundManager::StopPortraitSFX() {
    if (auto* typing = portraitChatSpeaker.Get()) typing->Stop();
    if (auto* speaker = SpeakerOfSFX.Get()) speaker->Stop();
}
