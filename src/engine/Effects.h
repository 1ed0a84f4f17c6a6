#pragma once
// Stand-ins for visual effects. Headless they draw nothing; they remember
// what they were asked to do, which is what the game and its tests rely on.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/Object.h"

namespace engine {

// A UI particle emitter (reward and winner effects).
class ParticleEffect : public Component {
public:
    void Play();
    void Stop();
    bool isPlaying() const { return playing_; }
    int playCount() const { return playCount_; }

    void OnDisable() override { playing_ = false; }

private:
    bool playing_ = false;
    int playCount_ = 0;
};

// A state machine of animations, driven by triggers, flags and direct plays.
class Animator : public Component {
public:
    struct Record {
        enum class Kind { Trigger, ResetTrigger, Bool, Play };
        Kind kind;
        std::string name;
        bool value = false;  // Bool only
        bool operator==(const Record&) const = default;
    };

    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);
    void SetBool(std::string_view name, bool value);
    bool GetBool(std::string_view name) const;
    void Play(std::string_view state);

    // The state last played directly ("" before any).
    const std::string& currentState() const { return state_; }
    const std::vector<Record>& records() const { return records_; }
    // How often SetTrigger(name) was called.
    int TriggerCount(std::string_view name) const;
    void ClearRecords() { records_.clear(); }

private:
    std::vector<Record> records_;
    std::vector<std::pair<std::string, bool>> bools_;
    std::string state_;
};

}  // namespace engine
