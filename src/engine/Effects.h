#pragma once
// Stand-ins for visual effects. Headless they draw nothing; they remember
// what they were asked to do, which is what the game and its tests rely on.
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/Color.h"
#include "engine/Object.h"

namespace engine {

// A UI particle emitter (reward and winner effects). Each Play sends a
// burst of particles from the emitter's rectangle; with an attractor target
// (another widget) they fly to it, without one they rise and fade. Where a
// particle is on screen is the UI's business (ui::ParticleDots); the window
// backend draws them as dots.
class ParticleEffect : public Component {
public:
    struct Particle {
        double born = 0;            // engine time of its burst
        float startX = 0, startY = 0;  // offset from the emitter's centre, in layout units
    };

    // The widget the particles fly to (moved onto a seat by the game).
    Ref<GameObject> attractorTarget;
    int burstCount = 16;
    double lifetime = 1.0;  // seconds from the emitter to the target
    float spread = 60;      // start offsets lie within this many layout units
    Color color = {1, 0.85f, 0.3f, 1};

    void Play();
    void Stop();
    bool isPlaying() const { return playing_; }
    int playCount() const { return playCount_; }
    // The particles of the bursts still under way.
    const std::vector<Particle>& particles() const { return particles_; }

    void Update() override;
    void OnDisable() override;

private:
    bool playing_ = false;
    int playCount_ = 0;
    std::vector<Particle> particles_;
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
