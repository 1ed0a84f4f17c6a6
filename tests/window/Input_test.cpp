// Window mode on SDL's dummy video driver: events pushed into SDL's queue
// go through the backend as they would from a real window.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "SdlEvents.h"
#include "WindowFixture.h"
#include "engine/Effects.h"

using namespace windowtest;

namespace {

// Takes window pixels, as the mouse helper does. SDL reports touches as fractions of the window,
// so x = 250 becomes about 0.463. The divisors are the size the window starts with, so this
// doesn't fit a resized one.
SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x / 540.0f;
    e.tfinger.y = y / 960.0f;
    return e;
}

// Only the press is made; no key-up follows in these tests.
SDL_Event Key(SDL_Keycode key) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = key;
    return e;
}

// Text still being composed, which each new event replaces. The event starts zeroed and the last
// byte is never written, so the text stays terminated. SDL's buffer holds 32 bytes, room for ten
// Hangul syllables of three bytes each; a longer text would be cut, perhaps inside a syllable.
SDL_Event Editing(const char* text) {
    SDL_Event e{};
    e.type = SDL_TEXTEDITING;
    std::strncpy(e.edit.text, text, sizeof e.edit.text - 1);
    return e;
}

// Text the input method has finished with, as opposed to Editing.
SDL_Event Typed(const char* text) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    std::strncpy(e.text.text, text, sizeof e.text.text - 1);
    return e;
}

}  // namespace

// Opens a real window mode backend of 540 x 960 with two buttons far apart, and counts the clicks
// on each. Tests push SDL events first and then run Frame, which is when the backend takes them
// from the queue.
class WindowInputTest : public WindowTest {
protected:
    // The driver is chosen before the window starts, because SDL reads the variable when it starts
    // video.
    void SetUp() override {
        ::setenv("SDL_VIDEODRIVER", "dummy", 1);
        WindowTest::SetUp();
        ASSERT_TRUE(backend.StartWindow(540, 960, false));
        ASSERT_EQ(backend.mode(), window::BackendMode::Window);
        // The top button covers x 100 to 400 and y 100 to 200, the bottom one y 700 to 800, so
        // (250, 150) and (250, 750) are their centres.
        top = MakeButton(root, "Top", "위", Px(100, 100, 300, 100));
        bottom = MakeButton(root, "Bottom", "아래", Px(100, 700, 300, 100));
        top->onClick.AddListener([this] { ++topClicks; });
        bottom->onClick.AddListener([this] { ++bottomClicks; });
        engine.Tick(0);
    }
    void TearDown() override {
        // The quit request is not part of the fixture's objects and would still be set when the
        // next test begins.
        Application::ClearQuitRequest();
        WindowTest::TearDown();
    }
    // The frame loop pumps the window's events.
    void Frame() { engine.Tick(0); }

    Button* top = nullptr;
    Button* bottom = nullptr;
    int topClicks = 0;
    int bottomClicks = 0;
};

TEST_F(WindowInputTest, MouseClicksLandWhereTheWindowShowsThem) {
    Push(Mouse(SDL_MOUSEMOTION, 250, 150));
    Push(Mouse(SDL_MOUSEBUTTONDOWN, 250, 150));
    Push(Mouse(SDL_MOUSEBUTTONUP, 250, 150));
    Frame();
    EXPECT_EQ(topClicks, 1);
    EXPECT_EQ(bottomClicks, 0);

    // No motion comes first: the press itself has to carry the pointer to its new place.
    Push(Mouse(SDL_MOUSEBUTTONDOWN, 250, 750));
    Push(Mouse(SDL_MOUSEBUTTONUP, 250, 750));
    Frame();
    EXPECT_EQ(topClicks, 1);
    EXPECT_EQ(bottomClicks, 1);

    // pressed on one button and released on the other: no click
    Push(Mouse(SDL_MOUSEBUTTONDOWN, 250, 150));
    Push(Mouse(SDL_MOUSEMOTION, 250, 750));
    Push(Mouse(SDL_MOUSEBUTTONUP, 250, 750));
    Frame();
    // Still the two clicks from before.
    EXPECT_EQ(topClicks + bottomClicks, 2);
}

TEST_F(WindowInputTest, TouchIsOnePointerAndItsMouseCopiesAreDropped) {
    // SDL can follow a touch with mouse events marked SDL_TOUCH_MOUSEID; here they are pushed by
    // hand. If they counted as a second pointer, one tap could click twice.
    Push(Finger(SDL_FINGERDOWN, 7, 250, 150));
    Push(Mouse(SDL_MOUSEBUTTONDOWN, 250, 150, SDL_TOUCH_MOUSEID));
    // a second finger elsewhere is no pointer
    Push(Finger(SDL_FINGERDOWN, 8, 250, 750));
    // The second finger taps the bottom button while the first is still down. It must neither
    // click there nor end the first finger's press.
    Push(Finger(SDL_FINGERUP, 8, 250, 750));
    Push(Finger(SDL_FINGERUP, 7, 250, 150));
    Push(Mouse(SDL_MOUSEBUTTONUP, 250, 150, SDL_TOUCH_MOUSEID));
    Frame();
    EXPECT_EQ(topClicks, 1);
    EXPECT_EQ(bottomClicks, 0);
}

TEST_F(WindowInputTest, ComposedHangulGoesIntoTheFocusedField) {
    auto* field = MakeInput(root, "Name", "이름", Px(100, 400, 340, 60));
    std::vector<std::string> submitted;
    // Captures a local vector by reference, so the list has to outlive the last event that can
    // submit.
    field->onSubmit.AddListener([&](const std::string& t) { submitted.push_back(t); });
    Frame();
    EXPECT_FALSE(SDL_IsTextInputActive());

    Push(Mouse(SDL_MOUSEBUTTONDOWN, 200, 430));
    Push(Mouse(SDL_MOUSEBUTTONUP, 200, 430));
    Frame();
    ASSERT_TRUE(field->isFocused());
    // Focus has to switch SDL's text input on, since SDL delivers composed text only while it is
    // active.
    EXPECT_TRUE(SDL_IsTextInputActive());
    Draw();
    // Dark pixels in the field before any text. Whatever is already dark there, such as a caret,
    // is counted here, so the later check looks only at the increase.
    const int inkBefore = Count(110, 400, 440, 460, [](Rgba c) { return c.r < 100; });

    // Three stages of one syllable arriving in a single frame. Each replaces the one before, so
    // the last is what remains, and nothing enters the text until it is committed.
    Push(Editing("ㅎ"));
    Push(Editing("하"));
    Push(Editing("한"));
    Frame();
    EXPECT_EQ(field->compositionString(), "한");
    EXPECT_EQ(field->text(), "");
    Draw();
    ASSERT_TRUE(backend.Screenshot((dir / "composing.png").string()));
    // the syllable being composed is shown
    EXPECT_GT(Count(110, 400, 440, 460, [](Rgba c) { return c.r < 100; }), inkBefore + 20);

    Push(Typed("한"));
    // A new composition is open from here until the next Typed, which is why the two keys in
    // between must change nothing.
    Push(Editing("ㄱ"));
    // while composing, Backspace and Enter belong to the input method
    Push(Key(SDLK_BACKSPACE));
    Push(Key(SDLK_RETURN));
    // The commit takes the place of the open composition: the text gains one syllable and the lone
    // consonant is gone.
    Push(Typed("글"));
    Frame();
    EXPECT_EQ(field->text(), "한글");
    EXPECT_EQ(field->compositionString(), "");
    EXPECT_TRUE(submitted.empty());

    // With no composition open, Backspace belongs to the field again and removes a whole syllable,
    // which is three bytes in UTF-8.
    Push(Key(SDLK_BACKSPACE));
    Frame();
    EXPECT_EQ(field->text(), "한");

    // Enter now submits, and the field gives up text input along with it.
    Push(Key(SDLK_RETURN));
    Frame();
    EXPECT_EQ(submitted, std::vector<std::string>{"한"});
    EXPECT_FALSE(SDL_IsTextInputActive());
}

TEST_F(WindowInputTest, EscapeIsTheBackKeyAndClosingQuits) {
    int backs = 0;
    auto id = EventSystem::backKey.Subscribe([&] { ++backs; });
    Push(Key(SDLK_ESCAPE));
    Frame();
    EXPECT_EQ(backs, 1);
    // The handler refers to a local counter and the event outlives this test, so it has to be
    // taken off before the counter is gone.
    EventSystem::backKey.Unsubscribe(id);

    EXPECT_FALSE(Application::IsQuitRequested());
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    Push(quit);
    Frame();
    EXPECT_TRUE(Application::IsQuitRequested());
}

TEST_F(WindowInputTest, FocusComingBackIsReported) {
    int regained = 0;
    auto id = Application::OnFocusRegained.Subscribe([&] { ++regained; });
    auto focus = [](Uint8 what) {
        SDL_Event e{};
        e.type = SDL_WINDOWEVENT;
        e.window.event = what;
        return e;
    };
    // A gain counts as coming back only after a loss, so this one must not be reported.
    Push(focus(SDL_WINDOWEVENT_FOCUS_GAINED));  // the window's first focus
    Frame();
    EXPECT_EQ(regained, 0);
    Push(focus(SDL_WINDOWEVENT_FOCUS_LOST));
    Push(focus(SDL_WINDOWEVENT_FOCUS_GAINED));
    Frame();
    EXPECT_EQ(regained, 1);
    Application::OnFocusRegained.Unsubscribe(id);
}

TEST_F(WindowInputTest, ResizingRescalesTheCanvas) {
    SDL_Window* window = nullptr;
    // The test has no handle to the backend's window and looks it up by number. SDL numbers
    // windows from 1 and returns null for an id that isn't in use.
    for (Uint32 id = 1; id < 100 && !window; ++id) window = SDL_GetWindowFromID(id);
    ASSERT_NE(window, nullptr);
    // Both sides grow by 4/3, so the canvas keeps its shape and each layout position moves by the
    // same factor.
    SDL_SetWindowSize(window, 720, 1280);
    Frame();
    EXPECT_EQ(Screen::width, 720);
    EXPECT_EQ(Screen::height, 1280);
    RenderTarget shot = backend.Capture();
    ASSERT_EQ(shot.width, 720);
    // the top button, 100 px from the left at 540 wide, is 133 px at 720
    auto at = [&](int x, int y) { return Unpack(shot.pixels[static_cast<std::size_t>(y * 720 + x)]); };
    // The button's left edge moves from 100 to 133. A probe at 140 is inside, while 125 would be
    // inside only if the old layout were still drawn. Its vertical centre moves from 150 to 200.
    EXPECT_TRUE(Near(at(140, 200), ToRgba(CurrentTheme().button)));
    EXPECT_FALSE(Near(at(125, 200), ToRgba(CurrentTheme().button)));

    // and a click at the new place hits it
    Push(Mouse(SDL_MOUSEBUTTONDOWN, 140, 200));
    Push(Mouse(SDL_MOUSEBUTTONUP, 140, 200));
    Frame();
    EXPECT_EQ(topClicks, 1);
}

// A wheel event at a window position. The whole-number field drops any fraction, so half a notch
// is 0 there and 0.5 in the precise one. Flipping changes only the direction mark, never the sign
// of the value.
SDL_Event Wheel(int x, int y, float notches, bool flipped = false) {
    SDL_Event e{};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.mouseX = x;
    e.wheel.mouseY = y;
    e.wheel.preciseY = notches;
    e.wheel.y = static_cast<Sint32>(notches);
    e.wheel.direction = flipped ? SDL_MOUSEWHEEL_FLIPPED : SDL_MOUSEWHEEL_NORMAL;
    return e;
}

TEST_F(WindowInputTest, TheWheelAndAFlungDragScrollAList) {
    // window pixels 100 .. 400 x 250 .. 450, rows 50 pixels high
    auto* list = MakeList(root, "List", Px(100, 250, 300, 200), [](GameObject* parent) {
        // The canvas has two layout units to a window pixel, so a row of 600 x 100 units is 300 x
        // 50 pixels.
        return &MakeText(parent, "line", "", 0, Place::Centered({600, 100}))->gameObject();
    });
    std::vector<std::string> keys;
    // Forty rows are at least 4000 units high in a view of 400, so neither the wheel nor the fling
    // below reaches the end.
    for (int i = 0; i < 40; ++i) keys.push_back(std::to_string(i));
    list->Refresh(keys, [](GameObject& row, std::size_t i) { row.GetComponent<Text>()->text = std::to_string(i); });
    Frame();
    auto* content = list->content.Get();
    const float notch = list->scroll->scrollSensitivity * 2;  // screen pixels in layout units

    Push(Wheel(250, 350, -1));  // towards the user: further down
    Frame();
    EXPECT_FLOAT_EQ(content->anchoredPosition.y, notch);
    Push(Wheel(250, 350, 1, true));  // a flipped wheel reports the other sign
    Frame();
    EXPECT_FLOAT_EQ(content->anchoredPosition.y, 2 * notch);
    Push(Wheel(250, 150, -1));  // over the button above the list
    Frame();
    EXPECT_FLOAT_EQ(content->anchoredPosition.y, 2 * notch);

    // a quick drag up goes on after the release
    Push(Mouse(SDL_MOUSEBUTTONDOWN, 250, 440));
    // The drag is spread over frames of a sixtieth of a second, because a speed at release needs
    // time to pass between the moves.
    engine.Tick(1.0 / 60);
    // Nine moves of 20 pixels carry the pointer from 440 to 260: 180 pixels, or 360 layout units.
    for (int y = 420; y >= 260; y -= 20) {
        Push(Mouse(SDL_MOUSEMOTION, 250, y));
        engine.Tick(1.0 / 60);
    }
    Push(Mouse(SDL_MOUSEBUTTONUP, 250, 260));
    engine.Tick(1.0 / 60);
    const float released = content->anchoredPosition.y;
    // Asks for 300 of the 360 units, which leaves room for a drag that takes hold a little late.
    EXPECT_GT(released, 2 * notch + 300);
    engine.Advance(1);
    EXPECT_GT(content->anchoredPosition.y, released + 200);
    EXPECT_EQ(topClicks + bottomClicks, 0);
}

TEST_F(WindowInputTest, WindowScreenshotIsTheFrame) {
    const auto file = (dir / "window.png").string();
    ASSERT_TRUE(backend.Screenshot(file));
    auto png = window::LoadPng(file);
    ASSERT_TRUE(png);
    EXPECT_EQ(png->width, 540);
    // At reads from `frame`, so the probes below look at what was written to the file.
    frame = *png;
    EXPECT_TRUE(Near(At(250, 120), ToRgba(CurrentTheme().button)));
    EXPECT_TRUE(Near(At(5, 5), ToRgba(CurrentTheme().background)));
}

TEST(WindowLifetimeTest, EngineShutdownStopsTheBackend) {
    ::setenv("SDL_VIDEODRIVER", "dummy", 1);
    // Declared outside the engine's scope on purpose: the backend is still alive after the engine
    // is gone, so its stop can't come from its own destructor.
    window::Backend backend;
    {
        Engine engine{{.virtualClock = true}};
        ASSERT_TRUE(backend.StartOffscreen(100, 100));
        EXPECT_EQ(window::Backend::Instance(), &backend);
        window::Backend other;
        EXPECT_FALSE(other.StartOffscreen(100, 100));  // one at a time
        engine.Tick(0);
    }
    EXPECT_FALSE(backend.running());
    EXPECT_EQ(window::Backend::Instance(), nullptr);
    EXPECT_FALSE(Engine::lateUpdate.HasSubscribers() && Engine::beforeUpdate.HasSubscribers());
}

// A graphic the drawing does not know may change at any time.
struct Sparkle : Graphic {};

TEST_F(WindowInputTest, AFrameIsDrawnOnlyWhenWhatItShowsChanged) {
    // Lets the first picture settle, so the count taken next belongs to a screen at rest.
    engine.Tick(0.016);
    auto shown = backend.framesShown();
    for (int i = 0; i < 5; ++i) engine.Tick(0.016);
    EXPECT_EQ(backend.framesShown(), shown) << "an unchanged screen is not drawn again";

    struct Step {
        const char* what;
        std::function<void()> change;
    };
    // Kept from before the steps, which later switch objects off.
    Text* label = top->gameObject().GetComponentInChildren<Text>();
    const Step steps[] = {
        {"a label's text", [&] { label->text = "바뀜"; }},
        {"a colour", [&] { bottom->targetGraphic->color = Color{1, 0, 0, 1}; }},
        {"a moved rectangle", [&] { bottom->GetComponent<RectTransform>()->anchoredPosition.x += 10; }},
        {"the pointer over a button (its tint)", [&] { Push(Mouse(SDL_MOUSEMOTION, 250, 150)); }},
        {"a canvas group's alpha", [&] { root->AddComponent<CanvasGroup>()->alpha = 0.5f; }},
        {"an object switched off", [&] { bottom->gameObject().SetActive(false); }},
        {"the window uncovered", [&] {
             SDL_Event e{};
             e.type = SDL_WINDOWEVENT;
             e.window.event = SDL_WINDOWEVENT_EXPOSED;
             Push(e);
         }},
    };
    // The changes pile up on one scene. Each has to cause exactly one new frame, and a second tick
    // without a change has to cause none, so a change that keeps marking the screen as altered
    // fails too.
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        step.change();
        engine.Tick(0.016);
        EXPECT_EQ(backend.framesShown(), shown + 1);
        engine.Tick(0.016);
        EXPECT_EQ(backend.framesShown(), shown + 1) << "and then not again";
        shown = backend.framesShown();
    }

    auto* sparkle = MakeRect(root, "Sparkle", Px(0, 0, 10, 10))->gameObject().AddComponent<Sparkle>();
    for (int i = 0; i < 3; ++i) engine.Tick(0.016);
    EXPECT_EQ(backend.framesShown(), shown + 3) << "drawn every frame while it shows";
    sparkle->gameObject().SetActive(false);
    // Its disappearance may itself need a frame, so the count starts after this tick.
    engine.Tick(0.016);
    shown = backend.framesShown();
    engine.Tick(0.016);
    EXPECT_EQ(backend.framesShown(), shown);
}

// Flying particles change the frame every frame; a camera picture only when
// one of its pixels does, however often its camera counts a frame.
TEST_F(WindowInputTest, ParticlesAndPicturesAreDrawnAgainOnlyWhileTheyChange) {
    auto* emitter = MakeRect(root, "Emitter", Px(50, 400, 40, 40));
    auto* target = MakeRect(root, "Target", Px(450, 400, 40, 40));
    auto* fx = emitter->gameObject().AddComponent<ParticleEffect>();
    fx->attractorTarget = target->gameObject().SelfRef();
    auto picture = std::make_shared<RenderTarget>(2, 2, "camera");
    MakeRawImage(root, "View", picture, Px(300, 300, 50, 50));
    engine.Tick(0.016);
    auto shown = backend.framesShown();
    for (int i = 0; i < 3; ++i) {
        // Only the counter rises; the pixels stay equal, so comparing counters instead of pixels
        // would draw needlessly.
        ++picture->drawCount;
        engine.Tick(0.016);
    }
    EXPECT_EQ(backend.framesShown(), shown) << "a frame counted with the same pixels";
    // Index 3 is the last of the four pixels, so a comparison that stops early would miss it.
    picture->pixels[3] = Pack({255, 0, 0});
    engine.Tick(0.016);
    EXPECT_EQ(backend.framesShown(), shown + 1) << "a pixel changed";

    fx->Play();
    shown = backend.framesShown();
    for (int i = 0; i < 3; ++i) engine.Tick(0.016);
    EXPECT_EQ(backend.framesShown(), shown + 3) << "drawn every frame while they fly";
    // One tick carries the particles to the end of their life and the next can draw the screen
    // without them. Only then does the count start.
    engine.Tick(fx->lifetime);
    engine.Tick(0.016);
    shown = backend.framesShown();
    for (int i = 0; i < 3; ++i) engine.Tick(0.016);
    EXPECT_EQ(backend.framesShown(), shown) << "and not once they are gone";
}
