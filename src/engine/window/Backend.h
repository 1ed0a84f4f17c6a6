#pragma once
// The window backend: draws the UI of every loaded scene and turns window
// input into UI events. Two targets: a resizable window, or an offscreen
// picture that needs no display (headless runs, tests, screenshots).
//
// Started, it hooks itself into the frame loop: PumpEvents before Update,
// Present after layout; Stop (or engine shutdown) unhooks it. While it
// runs, Screen::width and Screen::height are the picture's size and the UI
// lays text out with the real font's metrics.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "engine/RenderTarget.h"

namespace engine::window {

enum class BackendMode { Stopped, Window, Offscreen };

class Backend {
public:
    Backend();
    ~Backend();  // stops
    Backend(const Backend&) = delete;
    Backend& operator=(const Backend&) = delete;

    // The running backend, if any (one at a time).
    static Backend* Instance();

    // Opens a window (portrait by default) and, when `withAudio`, switches
    // audio to the sound device (silent when there is none). False, with a
    // log line, when no window can be opened.
    bool StartWindow(int width = 540, int height = 960, bool withAudio = true);
    // Draws into memory; audio stays as it is.
    bool StartOffscreen(int width = 540, int height = 960);
    // Unhooks, closes the window and puts the silent audio back if it
    // switched audio on.
    void Stop();

    BackendMode mode() const;
    bool running() const { return mode() != BackendMode::Stopped; }

    // Window input since the last call (nothing offscreen). Closing the
    // window quits the application.
    void PumpEvents();
    // Draws the frame and shows it in the window when it would look
    // different from the one shown, or the window asks for it (offscreen
    // frames are drawn when captured); otherwise nothing is drawn.
    void Present();
    // Frames Present drew into the window so far.
    std::uint64_t framesShown() const;
    // Draws the current frame and writes it as a PNG (folders made as
    // needed); false, with a log line, when stopped or the file cannot be
    // written.
    bool Screenshot(const std::string& path);
    // The current frame, pixels 0xRRGGBBAA, top row first; empty when stopped.
    RenderTarget Capture();

private:
    void Begin();
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

// A PNG file's pixels as a render target (0xRRGGBBAA, top row first).
std::optional<RenderTarget> LoadPng(const std::string& path);
// Writes a picture as a PNG (folders made as needed); false, with a log
// line, when it cannot.
bool SavePng(const RenderTarget& picture, const std::string& path);

}  // namespace engine::window
