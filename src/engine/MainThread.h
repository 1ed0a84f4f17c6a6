#pragma once
// The one door from other threads into the game: a posted function runs on
// the main thread at the start of the next frame, in posting order.
#include <functional>

namespace engine {

void PostToMainThread(std::function<void()> fn);
// Posted work waits for the next frame.
bool HasPostedWork();
// Blocks until work is posted or `seconds` pass; true when work is waiting.
bool WaitForPostedWork(double seconds);
bool IsMainThread();
// Marks the calling thread as the main thread (the engine does this when it
// is created).
void BindMainThread();
// Sets up the queue behind PostToMainThread now, so that it outlives
// whatever is registered with atexit afterwards (a thread that still posts
// while it is stopped at exit).
void PrepareMainThreadQueue();

}  // namespace engine
