#pragma once
// Waiting for the net layer instead of for a while: frames run until every
// answer and socket event on its way has reached the frame loop.
#include <functional>

#include "engine/Engine.h"

namespace testsupport {

// Pumps frames until no request or socket connection is under way but the
// `held` ones (answers a test holds back, sockets it keeps open) and nothing
// handed over waits for the frame loop, two frames in a row. False after
// `timeoutSeconds` of wall time: a failure bound, never a way to wait.
bool Settle(engine::Engine& engine, int held = 0, double timeoutSeconds = 10);
// The same with a count of held connections that changes on the way (a
// socket that opens while the frames run).
bool Settle(engine::Engine& engine, const std::function<int()>& held, double timeoutSeconds = 10);

}  // namespace testsupport
