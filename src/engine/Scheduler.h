#pragma once
// The frame loop's queues: posted work, timed calls, task waits and roots.
// Engine::Tick drives it; game code uses Task.h, MainThread.h and the timed
// calls on Component.
#include <cstdint>
#include <functional>
#include <memory>

#include "engine/Task.h"

namespace engine {

using TimedCallId = std::uint64_t;

class Scheduler {
public:
    static Scheduler& Get();

    // Phases of one frame, in the order Engine::Tick calls them.
    void RunPosted();
    void RunTimedCalls(double now);
    void RunRoutines(double now);

    // Timed calls: fn runs once at `due` (and then every `interval` seconds
    // when interval > 0) until canceled or its owner ends.
    TimedCallId AddTimedCall(const std::shared_ptr<Lifetime::Token>& owner, double due, double interval,
                             std::function<void()> fn, std::string name = {});
    void CancelTimedCall(TimedCallId id);
    void CancelTimedCalls(const std::shared_ptr<Lifetime::Token>& owner, const std::string& name);
    bool HasTimedCall(const std::shared_ptr<Lifetime::Token>& owner, const std::string& name) const;

    // Called when an owner ends: destroys its roots and drops its timed calls.
    void EndOwner(const Lifetime::Token* owner);

    // Drops everything (engine shutdown, test reset).
    void Clear();

    std::size_t RootCount() const;
    double Now() const;
    void SetNow(double now);

    struct Impl;
    Impl& impl() { return *impl_; }

private:
    Scheduler();
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
