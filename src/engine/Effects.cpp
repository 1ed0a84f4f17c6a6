/*
 * Keeps the books for two visual components without drawing anything. A particle emitter turns
 * each play into a batch of particles stamped with engine time, which its update later drops by
 * age. An animator logs its requests in order and holds flags and state beside that log, so
 * clearing the log leaves them intact.
 */
#include "engine/Effects.h"

#include <algorithm>
#include <cmath>

#include "engine/Time.h"

namespace engine {

void ParticleEffect::Play() {
    playing_ = true;
    ++playCount_;
    for (int i = 0; i < burstCount; ++i) {
        // a fixed ring of starts: the same burst every time, on every clock
        const double angle = 2.399963 * i;  // the golden angle spreads them evenly
        // The square root keeps the density even over the disc. With 16 particles and a spread of
        // 60, the radius runs from about 10.6 at i = 0 to 59.1 at i = 15.
        const float radius = spread * static_cast<float>(std::sqrt((i + 0.5) / std::max(1, burstCount)));
        particles_.push_back({Time::time, radius * static_cast<float>(std::cos(angle)),
                              radius * static_cast<float>(std::sin(angle))});
    }
}

void ParticleEffect::Stop() {
    playing_ = false;
    particles_.clear();
}

// Ages out particles only: playing_ stays true after the last one is gone, until Stop.
void ParticleEffect::Update() {
    std::erase_if(particles_, [this](const Particle& p) { return Time::time - p.born >= lifetime; });
}

void ParticleEffect::OnDisable() { Stop(); }

void Animator::SetTrigger(std::string_view name) { records_.push_back({Record::Kind::Trigger, std::string(name)}); }

void Animator::ResetTrigger(std::string_view name) {
    records_.push_back({Record::Kind::ResetTrigger, std::string(name)});
}

void Animator::SetBool(std::string_view name, bool value) {
    records_.push_back({Record::Kind::Bool, std::string(name), value});
    for (auto& [key, v] : bools_)
        if (key == name) {
            v = value;
            return;
        }
    bools_.emplace_back(std::string(name), value);
}

bool Animator::GetBool(std::string_view name) const {
    for (auto& [key, v] : bools_)
        if (key == name) return v;
    return false;
}

void Animator::Play(std::string_view state) {
    state_ = std::string(state);
    records_.push_back({Record::Kind::Play, state_});
}

// Counts since the last ClearRecords; a ResetTrigger does not lower it.
int Animator::TriggerCount(std::string_view name) const {
    return static_cast<int>(std::count_if(records_.begin(), records_.end(), [&](const Record& r) {
        return r.kind == Record::Kind::Trigger && r.name == name;
    }));
}

}  // namespace engine
