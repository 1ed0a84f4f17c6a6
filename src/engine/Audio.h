#pragma once
// Audio clips, sources and the backend that makes them heard.
//
// Sources ask the current backend to play; the backend is silent by default
// (headless runs and tests) and keeps a record of what it was asked to play.
// The window build swaps in a backend that really plays.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Object.h"

namespace engine {

struct AudioClip {
    std::string name;      // file name without folder and extension
    std::string path;      // file on disk; empty when the resource is missing
    double duration = 0;   // seconds; 0 when unknown
    bool empty() const { return path.empty(); }
};
using AudioClipRef = std::shared_ptr<const AudioClip>;

// What a source asks the backend to play.
struct AudioPlayRequest {
    std::uint64_t sourceId = 0;
    std::string sourceName;  // the source's object name
    AudioClipRef clip;
    bool oneShot = false;    // plays over the source's own clip, not instead of it
    bool loop = false;
    float volume = 1;        // already scaled (one-shot volume scale included)
    bool mute = false;
};

class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    virtual void Play(const AudioPlayRequest& request) = 0;
    // Stops the source's clip and its one-shots.
    virtual void Stop(std::uint64_t sourceId, std::string_view sourceName) = 0;
    virtual void SetVolume(std::uint64_t sourceId, std::string_view sourceName, float volume, bool mute) = 0;
    // The source's own clip (not a one-shot) is playing.
    virtual bool IsPlaying(std::uint64_t sourceId) const = 0;
    // The source is gone; forget it without a record.
    virtual void Release(std::uint64_t sourceId) = 0;
};

struct AudioEvent {
    enum class Kind { Play, Stop, Volume };
    Kind kind = Kind::Play;
    std::string clip;    // clip name (Play)
    std::string source;  // object name of the source
    std::uint64_t sourceId = 0;
    bool oneShot = false;
    float volume = 1;
    bool mute = false;
};

// Plays nothing; remembers every request. A clip with a known duration stops
// by itself once that much engine time has passed (unless it loops).
class SilentAudioBackend : public AudioBackend {
public:
    void Play(const AudioPlayRequest& request) override;
    void Stop(std::uint64_t sourceId, std::string_view sourceName) override;
    void SetVolume(std::uint64_t sourceId, std::string_view sourceName, float volume, bool mute) override;
    bool IsPlaying(std::uint64_t sourceId) const override;
    void Release(std::uint64_t sourceId) override;

    const std::vector<AudioEvent>& events() const { return events_; }
    // Names of the clips played so far (one-shots included), in order.
    std::vector<std::string> PlayedClips() const;
    void ClearEvents() { events_.clear(); }

private:
    struct Playing {
        std::uint64_t sourceId;
        double endsAt;  // negative: until stopped
    };
    std::vector<AudioEvent> events_;
    std::vector<Playing> playing_;
};

class Audio {
public:
    // The current backend (a silent one unless another was set).
    static AudioBackend& Backend();
    static void SetBackend(std::unique_ptr<AudioBackend> backend);
    // Switches to a fresh silent backend and returns it (tests).
    static SilentAudioBackend& UseSilent();
    // The silent backend when it is the current one, else null.
    static SilentAudioBackend* Silent();
};

class AudioSource : public Component {
public:
    AudioSource();
    ~AudioSource() override;

    AudioClipRef clip;  // what Play plays
    bool loop = false;

    // Plays `clip` from the start (nothing without a clip).
    void Play();
    void Stop();
    // Plays a clip over whatever the source plays; does not change `clip`.
    void PlayOneShot(const AudioClipRef& oneShot, float volumeScale = 1.0f);
    bool isPlaying() const;

    float volume() const { return volume_; }
    void SetVolume(float volume);  // clamped to [0, 1]
    bool mute() const { return mute_; }
    void SetMute(bool mute);

    std::uint64_t id() const { return id_; }

    void OnDisable() override;
    void OnDestroy() override;

private:
    std::string SourceName() const;
    std::uint64_t id_;
    float volume_ = 1;
    bool mute_ = false;
};

}  // namespace engine
