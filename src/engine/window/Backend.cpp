/*
 * Connects the engine to SDL: input events go in, finished UI frames and PNG files come out. Both
 * start methods check the single running slot, stop what this backend had open, build a renderer
 * over a window or a memory surface, and finish in a shared step that hooks into the frame loop.
 * Each window frame then drains the event queue into the input router before Update and, after
 * layout, draws only if something changed. Captures take a separate path that draws
 * unconditionally and reads the pixels back. Teardown runs in reverse, and failed starts use it
 * too, so it has to cope with a half-built state.
 */
#include "engine/window/Backend.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>
#include <filesystem>

#include "engine/Application.h"
#include "engine/Audio.h"
#include "engine/Engine.h"
#include "engine/Log.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/InputField.h"
#include "engine/ui/TreePicture.h"
#include "engine/window/MixerAudio.h"
#include "engine/window/detail/Fonts.h"
#include "engine/window/detail/Input.h"
#include "engine/window/detail/UiRenderer.h"

namespace engine::window {
namespace {

// Does not own the backend. Set as the last step of Begin and cleared by Stop, so a start that
// fails halfway never shows up here.
Backend* g_running = nullptr;

// Being selected is not enough: the object must carry an InputField and that field must report
// focus. Null in the other cases.
ui::InputField* FocusedField() {
    GameObject* selected = ui::EventSystem::currentSelectedGameObject();
    if (!selected) return nullptr;
    auto* field = selected->GetComponent<ui::InputField>();
    return field && field->isFocused() ? field : nullptr;
}

}  // namespace

// State between a start and Stop. The renderer draws either to the window or to the surface; at
// most one of these two is set.
struct Backend::Impl {
    BackendMode mode = BackendMode::Stopped;
    SDL_Window* window = nullptr;
    SDL_Renderer* renderer = nullptr;
    SDL_Surface* surface = nullptr;  // offscreen picture
    // Only StartWindow brings up SDL video. The flag makes Stop balance that start exactly once
    // and leave video alone after an offscreen run.
    bool videoStarted = false;
    std::shared_ptr<detail::FontLibrary> fonts;
    std::unique_ptr<detail::UiRenderer> ui;
    detail::InputRouter input;
    MixerAudioBackend* audio = nullptr;  // owned by Audio while current
    // Mirrors whether SDL text input is on, so UpdateTextInput calls SDL only on a change.
    bool textInput = false;
    bool focusLost = false;
    // the window needs drawing whatever the tree says (first frame, shown again, resized)
    bool redraw = true;
    // Neither Stop nor a new start resets it, so it counts over the whole life of the object.
    std::uint64_t shown = 0;
    // Last rectangle given to SDL, in window points.
    SDL_Rect textRect{0, 0, 0, 0};
    float pointerScaleX = 1, pointerScaleY = 1;  // window points -> pixels
    SubscriptionId before = 0, late = 0, shutdown = 0;

    // On an error or an empty size the previous Screen values stay, so layout never sees a
    // zero-sized screen from here.
    void UpdateScreenSize() {
        int w = 0, h = 0;
        if (SDL_GetRendererOutputSize(renderer, &w, &h) != 0 || w <= 0 || h <= 0) return;
        Screen::width = w;
        Screen::height = h;
        if (window) {
            int ww = 0, wh = 0;
            SDL_GetWindowSize(window, &ww, &wh);
            // On a high-density display the two sizes differ: 1080 pixels over 540 points gives 2,
            // so a click at x = 100 lands on pixel 200. A zero window size falls back to 1 instead
            // of dividing by it.
            pointerScaleX = ww > 0 ? static_cast<float>(w) / static_cast<float>(ww) : 1;
            pointerScaleY = wh > 0 ? static_cast<float>(h) / static_cast<float>(wh) : 1;
        }
    }

    void Handle(const SDL_Event& e) {
        // SDL gives finger positions as fractions of the window, so they are multiplied by the
        // pixel size: 0.5 on a 1080 pixel wide screen is 540. Mouse positions come in window
        // points and use the pointer scale instead.
        const float fw = static_cast<float>(Screen::width), fh = static_cast<float>(Screen::height);
        switch (e.type) {
            case SDL_QUIT: input.Close(); break;
            case SDL_WINDOWEVENT:
                // Applied at once, because later events in the same queue are scaled with these
                // sizes.
                if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) UpdateScreenSize();
                if (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
                    e.window.event == SDL_WINDOWEVENT_SHOWN || e.window.event == SDL_WINDOWEVENT_RESTORED)
                    redraw = true;
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) focusLost = true;
                // the first focus of a new window is no regaining
                if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED && focusLost) {
                    focusLost = false;
                    Application::OnFocusRegained.Invoke();
                }
                // SDL also posts SDL_QUIT when the last window closes, so Close can be reached
                // twice for one closing.
                if (e.window.event == SDL_WINDOWEVENT_CLOSE) input.Close();
                break;
            // touches arrive as fingers; the mouse copies SDL makes of them are dropped
            case SDL_MOUSEBUTTONDOWN:
                if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
                    input.PointerDown(detail::InputRouter::kMouse, e.button.x * pointerScaleX, e.button.y * pointerScaleY);
                break;
            case SDL_MOUSEBUTTONUP:
                if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
                    input.PointerUp(detail::InputRouter::kMouse, e.button.x * pointerScaleX, e.button.y * pointerScaleY);
                break;
            case SDL_MOUSEMOTION:
                if (e.motion.which != SDL_TOUCH_MOUSEID)
                    input.PointerMove(detail::InputRouter::kMouse, e.motion.x * pointerScaleX, e.motion.y * pointerScaleY);
                break;
            case SDL_MOUSEWHEEL:
                if (e.wheel.which != SDL_TOUCH_MOUSEID) {
                    // With reversed ("natural") scrolling SDL reports the deltas with the opposite
                    // sign; a flipped preciseY of 1.5 is passed on as -1.5. The precise values
                    // keep the fractions that touchpads send.
                    const float flip = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
                    input.Wheel(e.wheel.mouseX * pointerScaleX, e.wheel.mouseY * pointerScaleY, flip * e.wheel.preciseX,
                                flip * e.wheel.preciseY);
                }
                break;
            // The finger's own id serves as the pointer id, where the mouse uses kMouse, so
            // simultaneous touches stay distinct.
            case SDL_FINGERDOWN: input.PointerDown(e.tfinger.fingerId, e.tfinger.x * fw, e.tfinger.y * fh); break;
            case SDL_FINGERMOTION: input.PointerMove(e.tfinger.fingerId, e.tfinger.x * fw, e.tfinger.y * fh); break;
            case SDL_FINGERUP: input.PointerUp(e.tfinger.fingerId, e.tfinger.x * fw, e.tfinger.y * fh); break;
            case SDL_TEXTEDITING: input.TextEditing(e.edit.text); break;
            // Long compositions come in this form because StartWindow sets the extended text hint.
            // SDL allocates the string and the receiver must free it, which is why it is released
            // after the router has seen it.
            case SDL_TEXTEDITING_EXT:
                input.TextEditing(e.editExt.text ? e.editExt.text : "");
                SDL_free(e.editExt.text);
                break;
            case SDL_TEXTINPUT: input.TextInput(e.text.text); break;
            case SDL_KEYDOWN:
                // Only control keys are handled here. Characters arrive through SDL_TEXTINPUT, and
                // taking them from key events as well would type them twice. Backspace follows key
                // repeat while held; Enter and Escape act once per press.
                switch (e.key.keysym.sym) {
                    case SDLK_BACKSPACE: input.Backspace(); break;
                    case SDLK_RETURN:
                    case SDLK_KP_ENTER:
                        if (!e.key.repeat) input.Enter();
                        break;
                    case SDLK_ESCAPE:
                    case SDLK_AC_BACK:
                        if (!e.key.repeat) input.Escape();
                        break;
                    default: break;
                }
                break;
            default: break;
        }
    }

    // The input method is on only while a field has the focus, so keys
    // elsewhere stay keys; its candidate window opens at the field.
    void UpdateTextInput() {
        // Compares the wanted state with textInput and acts on the difference. PumpEvents calls it
        // after the queue is drained, so it sees the focus those events left behind.
        ui::InputField* field = FocusedField();
        if (field && !textInput) {
            SDL_StartTextInput();
            textInput = true;
        } else if (!field && textInput) {
            SDL_StopTextInput();
            textInput = false;
            // Text still being composed belonged to the field that lost the focus and must not
            // carry over to the next one.
            input.DropComposition();
        }
        if (!field) return;
        // The candidate window should sit at the text itself; a field without a text component
        // offers its own rectangle.
        auto* rt = field->textComponent ? field->textComponent->rectTransform() : ui::RectOf(&field->gameObject());
        if (!rt) return;
        const ui::Rect r = rt->worldRect();
        // UI rectangles are in pixels with y growing upwards, SDL wants points from the top. With
        // a height of 1920, a yMax of 400 and a scale of 2, the top edge is (1920 - 400) / 2 =
        // 760.
        SDL_Rect box{static_cast<int>(r.x / pointerScaleX),
                     static_cast<int>((static_cast<float>(Screen::height) - r.yMax()) / pointerScaleY),
                     static_cast<int>(r.width / pointerScaleX), static_cast<int>(r.height / pointerScaleY)};
        // SDL_Rect is four ints without padding, so comparing bytes compares the values. SDL is
        // told only when the field has moved or changed size.
        if (std::memcmp(&box, &textRect, sizeof box) != 0) {
            textRect = box;
            SDL_SetTextInputRect(&textRect);
        }
    }

    // Draws the frame and reads it back.
    RenderTarget DrawAndRead() {
        // Stays empty on every failure, and callers test for that.
        RenderTarget rt;
        if (mode == BackendMode::Stopped) return rt;
        UpdateScreenSize();
        ui->DrawFrame();
        int w = 0, h = 0;
        if (SDL_GetRendererOutputSize(renderer, &w, &h) != 0 || w <= 0 || h <= 0) return rt;
        rt = RenderTarget(w, h, "frame");
        // The row length is in bytes, four per pixel. RGBA8888 is a packed format, so each 32-bit
        // value reads 0xRRGGBBAA whatever the byte order of the machine.
        if (SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_RGBA8888, rt.pixels.data(), w * 4) != 0) {
            Log::Warning(std::string("window: cannot read the frame: ") + SDL_GetError());
            return RenderTarget();
        }
        rt.drawCount = 1;
        // Comes after the read, since the back buffer's contents are undefined once presented.
        // This frame is not counted in shown.
        if (window) SDL_RenderPresent(renderer);
        return rt;
    }
};

Backend::Backend() : impl_(std::make_unique<Impl>()) {}

Backend::~Backend() { Stop(); }

Backend* Backend::Instance() { return g_running; }

BackendMode Backend::mode() const { return impl_->mode; }

namespace {

// Reserves nothing, it only refuses while a different backend runs. The running one may start
// again and is then stopped first.
bool Claim(Backend* self) {
    if (g_running && g_running != self) {
        Log::Warning("window: another backend is running");
        return false;
    }
    return true;
}

}  // namespace

// From the Stop on, any failure leaves this backend stopped, even if it was running before the
// call.
bool Backend::StartWindow(int width, int height, bool withAudio) {
    if (!Claim(this)) return false;
    Stop();
    auto& d = *impl_;
    SDL_SetHint(SDL_HINT_IME_SHOW_UI, "1");
    SDL_SetHint(SDL_HINT_IME_SUPPORT_EXTENDED_TEXT, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        Log::Warning(std::string("window: no video: ") + SDL_GetError());
        return false;
    }
    // Set before the checks below, so that the Stop in each failing branch also shuts video down.
    d.videoStarted = true;
    // SDL falls back to its invisible drivers when there is no display; a
    // window nobody sees is no window (unless asked for, as tests do)
    const char* driver = SDL_GetCurrentVideoDriver();
    // The driver name can be null, and a std::string must not be built from a null pointer.
    const std::string chosen = driver ? driver : "";
    if ((chosen == "offscreen" || chosen == "dummy") && !SDL_getenv("SDL_VIDEODRIVER")) {
        Log::Warning("window: no display");
        Stop();
        return false;
    }
    d.window = SDL_CreateWindow("Murvale", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                SDL_WINDOW_RESIZABLE);
    if (d.window) {
        // presents wait for the display's refresh where the driver offers it
        d.renderer = SDL_CreateRenderer(d.window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
        // Each attempt asks for less: first without waiting for the refresh, then drawing in
        // software.
        if (!d.renderer) d.renderer = SDL_CreateRenderer(d.window, -1, SDL_RENDERER_ACCELERATED);
        if (!d.renderer) d.renderer = SDL_CreateRenderer(d.window, -1, SDL_RENDERER_SOFTWARE);
    }
    // Catches a missing window as well as a missing renderer. The message is read before Stop,
    // whose own SDL calls could replace it.
    if (!d.renderer) {
        Log::Warning(std::string("window: cannot open a window: ") + SDL_GetError());
        Stop();
        return false;
    }
    // SDL 2 may switch text input on by itself when video starts. Turning it off makes the real
    // state match textInput.
    SDL_StopTextInput();
    d.textInput = false;
    d.focusLost = false;
    d.redraw = true;
    d.mode = BackendMode::Window;
    if (withAudio)
        if (auto audio = MixerAudioBackend::Open()) {
            // The plain pointer is taken before the move, which leaves audio empty. Stop uses it
            // to recognise its own backend.
            d.audio = audio.get();
            Audio::SetBackend(std::move(audio));
        }
    Begin();
    return true;
}

// Needs no SDL video, only a software renderer over a memory surface. The size is checked after
// Stop, so a bad size still ends an earlier run.
bool Backend::StartOffscreen(int width, int height) {
    if (!Claim(this)) return false;
    Stop();
    auto& d = *impl_;
    if (width <= 0 || height <= 0) {
        Log::Warning("window: offscreen size must be positive");
        return false;
    }
    d.surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
    if (d.surface) d.renderer = SDL_CreateSoftwareRenderer(d.surface);
    // Stop left renderer null, so this one test also covers a surface that could not be created.
    if (!d.renderer) {
        Log::Warning(std::string("window: cannot draw offscreen: ") + SDL_GetError());
        Stop();
        return false;
    }
    d.mode = BackendMode::Offscreen;
    Begin();
    return true;
}

// Expects renderer and mode to be set already. The callbacks capture this, so they must be
// unsubscribed before the object goes away; the destructor does so through Stop.
void Backend::Begin() {
    auto& d = *impl_;
    IMG_Init(IMG_INIT_PNG);
    d.fonts = std::make_shared<detail::FontLibrary>(detail::FindFontFiles());
    // Without a usable font the measurer already in place stays, as this one would have no metrics
    // to give.
    if (d.fonts->usable()) ui::SetTextMeasurer(std::make_shared<detail::TtfTextMeasurer>(d.fonts));
    d.ui = std::make_unique<detail::UiRenderer>(d.renderer, d.fonts);
    d.UpdateScreenSize();
    d.before = Engine::beforeUpdate.Subscribe([this] { PumpEvents(); });
    d.late = Engine::lateUpdate.Subscribe([this] { Present(); });
    d.shutdown = Engine::shutdown.Subscribe([this] { Stop(); });
    ui::SetPictureSource([this] { return Capture(); });
    g_running = this;
}

// May be called on a backend that is stopped, never started or half started; the handles and flags
// tell what there is to undo.
void Backend::Stop() {
    auto& d = *impl_;
    Engine::beforeUpdate.Unsubscribe(d.before);
    Engine::lateUpdate.Unsubscribe(d.late);
    Engine::shutdown.Unsubscribe(d.shutdown);
    d.before = d.late = d.shutdown = 0;
    // A second, idle backend being destroyed must not take away the picture source of the running
    // one.
    if (g_running == this) ui::SetPictureSource(nullptr);
    // Goes before the SDL renderer it was built on is destroyed.
    d.ui.reset();
    if (d.fonts) {
        ui::SetTextMeasurer(nullptr);
        d.fonts.reset();
    }
    // If other code has replaced the audio backend since, ours no longer belongs to Audio, so the
    // pointer is only compared and never followed.
    if (d.audio && &Audio::Backend() == d.audio) Audio::SetBackend(nullptr);
    d.audio = nullptr;
    if (d.textInput) SDL_StopTextInput();
    d.textInput = false;
    d.input.DropComposition();
    // The renderer refers to the window or surface it draws on, so it is destroyed first; video
    // shuts down after all of them.
    if (d.renderer) SDL_DestroyRenderer(d.renderer);
    if (d.window) SDL_DestroyWindow(d.window);
    if (d.surface) SDL_FreeSurface(d.surface);
    d.renderer = nullptr;
    d.window = nullptr;
    d.surface = nullptr;
    if (d.videoStarted) SDL_QuitSubSystem(SDL_INIT_VIDEO);
    d.videoStarted = false;
    d.mode = BackendMode::Stopped;
    if (g_running == this) g_running = nullptr;
}

void Backend::PumpEvents() {
    auto& d = *impl_;
    if (d.mode != BackendMode::Window) return;
    SDL_Event e;
    while (SDL_PollEvent(&e)) d.Handle(e);
    // Runs once per frame, after the whole queue has been handed over.
    d.input.Flush();
    d.UpdateTextInput();
}

void Backend::Present() {
    auto& d = *impl_;
    // nobody sees an offscreen frame until it is captured, which draws it
    if (d.mode != BackendMode::Window) return;
    d.UpdateScreenSize();
    // a frame that would look as the last one is neither drawn nor presented
    if (!d.ui->DrawFrameIfChanged(d.redraw)) return;
    // Cleared only after a frame was really drawn, so a redraw request survives a pass that draws
    // nothing.
    d.redraw = false;
    if (d.window) SDL_RenderPresent(d.renderer);
    ++d.shown;
}

std::uint64_t Backend::framesShown() const { return impl_->shown; }

RenderTarget Backend::Capture() { return impl_->DrawAndRead(); }

bool Backend::Screenshot(const std::string& path) {
    if (!running()) {
        Log::Warning("screenshot: no renderer");
        return false;
    }
    RenderTarget frame = impl_->DrawAndRead();
    // An empty frame means the drawing or reading failed, and no file is attempted then.
    return !frame.pixels.empty() && SavePng(frame, path);
}

// The buffer must hold at least width times height pixels, as SDL will read that many without
// checking.
bool SavePng(const RenderTarget& picture, const std::string& path) {
    if (picture.width <= 0 || picture.height <= 0 ||
        picture.pixels.size() < static_cast<std::size_t>(picture.width) * static_cast<std::size_t>(picture.height)) {
        Log::Warning("png: nothing to write to " + path);
        return false;
    }
    // The error code keeps create_directories from throwing. Its value is not examined: a folder
    // that could not be made shows up as a failed write. A bare name such as shot.png has no
    // parent and skips the step.
    std::error_code ec;
    const auto parent = std::filesystem::path(path).parent_path();
    if (!parent.empty()) std::filesystem::create_directories(parent, ec);
    // SDL only reads the pixels here
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<std::uint32_t*>(picture.pixels.data()), picture.width,
                                                        picture.height, 32, picture.width * 4, SDL_PIXELFORMAT_RGBA8888);
    const bool ok = s && IMG_SavePNG(s, path.c_str()) == 0;
    if (!ok) Log::Warning("png: cannot write " + path + ": " + IMG_GetError());
    if (s) SDL_FreeSurface(s);
    return ok;
}

// Returns nullopt without logging when the file cannot be loaded or converted. The conversion
// gives every source format the same pixel layout.
std::optional<RenderTarget> LoadPng(const std::string& path) {
    SDL_Surface* loaded = IMG_Load(path.c_str());
    if (!loaded) return std::nullopt;
    SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA8888, 0);
    SDL_FreeSurface(loaded);
    if (!s) return std::nullopt;
    RenderTarget rt(s->w, s->h, path);
    SDL_LockSurface(s);
    // Copied row by row because a surface row may be longer than its pixels: with width 3 and a
    // pitch of 16, 12 bytes are copied and 4 skipped.
    for (int y = 0; y < s->h; ++y)
        std::memcpy(rt.pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(s->w),
                    static_cast<const char*>(s->pixels) + static_cast<std::ptrdiff_t>(y) * s->pitch,
                    static_cast<std::size_t>(s->w) * 4);
    SDL_UnlockSurface(s);
    SDL_FreeSurface(s);
    return rt;
}

}  // namespace engine::window
