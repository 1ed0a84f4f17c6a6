#include "engine/Application.h"

#include <atomic>

namespace engine {
namespace {

// A signal handler may ask for the quit too.
std::atomic<bool> g_quitRequested{false};

}  // namespace

void Application::Quit() { g_quitRequested.store(true); }
bool Application::IsQuitRequested() { return g_quitRequested.load(); }
void Application::ClearQuitRequest() { g_quitRequested.store(false); }

}  // namespace engine
