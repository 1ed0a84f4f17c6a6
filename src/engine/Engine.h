#pragma once
// The frame loop. One Tick runs, in order: posted work from other threads,
// queued scene loads and unloads, due timed calls, Start and Update of the
// components, task routines, the late hooks (layout, drawing), and the
// deferred destruction.
//
// Two clocks: the real clock (Run, or Tick with measured time) and the
// virtual clock of tests and the console (Advance moves time in fixed steps;
// RunUntil pumps frames for I/O without moving it).
#include <functional>
#include <memory>

#include "engine/Event.h"

namespace engine {

struct EngineOptions {
    bool virtualClock = false;
    double fixedDelta = 1.0 / 60.0;
};

class Engine {
public:
    explicit Engine(EngineOptions options = {});
    ~Engine();  // tears every scene, object, task and hook down
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine* Instance();

    // One frame of `delta` seconds (real clock: measured when negative).
    void Tick(double delta = -1);
    // Virtual clock: steps frames of at most fixedDelta until `seconds` have
    // passed exactly, firing every due timer in order.
    void Advance(double seconds);
    // Pumps frames (delta 0 on the virtual clock, measured on the real one)
    // until the predicate holds or `timeoutSeconds` of wall time pass.
    bool RunUntil(const std::function<bool()>& predicate, double timeoutSeconds);
    // Real-clock loop at the target frame rate until Application::Quit.
    void Run();

    bool virtualClock() const { return options_.virtualClock; }
    double fixedDelta() const { return options_.fixedDelta; }

    // Hooks of other layers (UI layout and input, the window backend).
    static inline Event<> beforeUpdate;
    static inline Event<> lateUpdate;   // after routines: layout, drawing
    static inline Event<> shutdown;     // the engine is being torn down

private:
    void TickTo(double time, double delta);
    EngineOptions options_;
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
