/*
 * Drives the program frame by frame over shared static state: engine time, the scheduler, the
 * scenes and the object world. Each way of advancing ends in one private step that sets the time
 * first and then runs the phases in a fixed order. Creating an engine resets that time and the
 * scheduler; destroying it tears the scenes, objects and scheduled work down.
 */
#include "engine/Engine.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "engine/Application.h"
#include "engine/FramePacer.h"
#include "engine/Log.h"
#include "engine/MainThread.h"
#include "engine/Object.h"
#include "engine/Scene.h"
#include "engine/Scheduler.h"
#include "engine/Time.h"

namespace engine {
namespace {
Engine* g_instance = nullptr;
using Clock = std::chrono::steady_clock;
}  // namespace

struct Engine::Impl {
    Clock::time_point last = Clock::now();
};

Engine::Engine(EngineOptions options) : options_(options), impl_(std::make_unique<Impl>()) {
    if (g_instance) Log::Warning("a second engine was created; the first one is replaced");
    g_instance = this;
    BindMainThread();
    Time::deltaTime = 0;
    Time::time = 0;
    Time::unscaledTime = 0;
    Time::frameCount = 0;
    Scheduler::Get().Clear();
}

Engine::~Engine() {
    // Hooks run first, while scenes and objects still exist.
    shutdown.Invoke();
    SceneManager::Clear(false);
    ObjectWorld::RunDeferredDestruction();
    ObjectWorld::Clear();
    Scheduler::Get().Clear();
    // A newer engine may have taken the slot, and then it keeps it.
    if (g_instance == this) g_instance = nullptr;
}

Engine* Engine::Instance() { return g_instance; }

void Engine::Tick(double delta) {
    auto now = Clock::now();
    if (delta < 0) delta = std::chrono::duration<double>(now - impl_->last).count();
    // Stored for explicit deltas too, so a later measured Tick covers only the time since this
    // one.
    impl_->last = now;
    TickTo(Time::time + delta, delta);
}

void Engine::TickTo(double time, double delta) {
    Time::deltaTime = delta;
    Time::time = time;
    Time::unscaledTime = Time::time;
    ++Time::frameCount;
    auto& scheduler = Scheduler::Get();
    scheduler.SetNow(Time::time);

    scheduler.RunPosted();
    SceneManager::RunPending();
    scheduler.RunTimedCalls(Time::time);
    beforeUpdate.Invoke();
    ObjectWorld::RunStartsAndUpdates();
    scheduler.RunRoutines(Time::time);
    lateUpdate.Invoke();
    ObjectWorld::RunDeferredDestruction();
}

void Engine::Advance(double seconds) {
    double target = Time::time + seconds;
    // a frame always runs, so Advance(0) still pumps once
    do {
        double step = target - Time::time;
        // Advance(0.04) at a fixedDelta of 1/60 runs frames of about 0.0167, 0.0167 and 0.0067.
        // The 1e-12 slack keeps rounding error from adding a sliver of a frame.
        if (step > options_.fixedDelta + 1e-12)
            TickTo(Time::time + options_.fixedDelta, options_.fixedDelta);
        else
            TickTo(target, std::max(0.0, step));  // lands exactly on the target
    } while (Time::time < target);
}

bool Engine::RunUntil(const std::function<bool()>& predicate, double timeoutSeconds) {
    // Wall time in both modes, since virtual time does not move here.
    auto deadline = Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(timeoutSeconds));
    if (options_.virtualClock) {
        // pumps for I/O; virtual time stays
        while (true) {
            if (predicate()) return true;
            if (Clock::now() >= deadline) return false;
            Tick(0.0);
            if (predicate()) return true;
            // the next frame as soon as other threads hand work over
            WaitForPostedWork(0.001);
        }
    }
    // the real clock ticks at the frame rate, and once more at the deadline,
    // so the frames cover the whole time
    FramePacer pacer;
    while (true) {
        if (predicate()) return true;
        Tick(-1.0);
        if (predicate()) return true;
        if (Clock::now() >= deadline) return false;
        pacer.FrameDone();
        // Waking at the deadline if it comes first gives the predicate one last frame before the
        // false return.
        std::this_thread::sleep_until(std::min(pacer.due(), deadline));
    }
}

void Engine::Run() {
    // Leaves the time between construction and Run out of the first measured delta.
    impl_->last = Clock::now();
    FramePacer pacer;
    while (!Application::IsQuitRequested()) {
        pacer.SleepUntilDue();
        Tick(options_.virtualClock ? options_.fixedDelta : -1.0);
        pacer.FrameDone();
    }
}

}  // namespace engine
