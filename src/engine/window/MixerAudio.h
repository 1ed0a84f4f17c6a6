#pragma once
// The audio backend that really plays, through the default sound device.
// Each source has its own clip channel plus any number of one-shot channels;
// a muted source keeps playing at volume 0, so unmuting resumes in place.
#include <cstdint>
#include <memory>
#include <string_view>

#include "engine/Audio.h"

namespace engine::window {

class MixerAudioBackend : public AudioBackend {
public:
    // Null (and a log line) when no sound device can be opened.
    static std::unique_ptr<MixerAudioBackend> Open();
    ~MixerAudioBackend() override;

    void Play(const AudioPlayRequest& request) override;
    void Stop(std::uint64_t sourceId, std::string_view sourceName) override;
    // The source's clip takes the new volume; its one-shots keep theirs
    // (they were scaled when fired) but follow the mute.
    void SetVolume(std::uint64_t sourceId, std::string_view sourceName, float volume, bool mute) override;
    bool IsPlaying(std::uint64_t sourceId) const override;
    // A source that is gone falls silent.
    void Release(std::uint64_t sourceId) override;

    // The volume (0..1) the source's clip plays at, 0 while muted; negative
    // when it is not playing.
    float PlayingVolume(std::uint64_t sourceId) const;
    // One-shots of the source still sounding.
    int PlayingOneShots(std::uint64_t sourceId) const;

private:
    MixerAudioBackend();
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine::window
