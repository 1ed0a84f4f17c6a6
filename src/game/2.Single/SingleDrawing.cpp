/*
 * Turns pointer events into dots and runs the clock of each drawing turn. A press opens a new
 * stroke and drags fill it. The turn ends through DrawTurnOver, called by the countdown or, in a
 * one-stroke turn, by releasing or leaving the board. Capture then flattens the board into one
 * picture and reports to the manager with DrawOver. Waiting tasks carry the value generation_ had
 * when they started and give up once it has moved on. Nothing here sets canDraw to true, so the
 * caller must do that before DrawingTime.
 */
#include "2.Single/SingleDrawing.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "2.Single/SingleManager.h"
#include "engine/ui/Builders.h"
#include "engine/ui/TreePicture.h"

using engine::ui::Vector2;

void SingleDrawing::Awake() {
    if (!canvas) {
        // the root canvas above the board
        engine::ui::Canvas* root = nullptr;
        // The walk goes on to the top and keeps the last canvas found, so the outermost one wins
        // over a nested one.
        for (auto* o = &gameObject(); o; o = o->parent())
            if (auto* c = o->GetComponent<engine::ui::Canvas>()) root = c;
        if (root) canvas = root->SelfRef<engine::ui::Canvas>();
    }
    if (!drawingBoard)
        if (auto* rect = engine::ui::RectOf(&gameObject())) drawingBoard = rect->SelfRef<engine::ui::RectTransform>();
}

void SingleDrawing::Start() {
    if (!historyHolder) historyHolder = MakeLayer("DrawHistory")->SelfRef();
    SetBrushSize(brushSize);
    SetBrushColor(brushColor);
    // The brush stays hidden until the pointer enters or presses while drawing is allowed.
    if (auto* b = brush.Get()) b->gameObject().SetActive(false);
}

engine::GameObject* SingleDrawing::MakeLayer(const char* name) {
    auto* rect = engine::ui::MakeRect(&gameObject(), name, engine::ui::Place::Fill());
    return &rect->gameObject();
}

// Also changes the dot spacing, which follows the brush's height. A stroke already begun keeps the
// width it was made with.
void SingleDrawing::SetBrushSize(int size) {
    brushSize = size;
    if (auto* b = brush.Get())
        if (auto* rect = b->rectTransform()) rect->sizeDelta = {static_cast<float>(size), static_cast<float>(size)};
}

void SingleDrawing::SetBrushColor(engine::Color color) {
    brushColor = color;
    if (auto* b = brush.Get()) b->color = color;
}

// ---- the pointer ------------------------------------------------------------------

void SingleDrawing::MoveBrush(Vector2 local) {
    auto* b = brush.Get();
    if (!b) return;
    if (auto* rect = b->rectTransform()) rect->anchoredPosition = local;
}

void SingleDrawing::PointerEntered() {
    if (auto* b = brush.Get(); b && canDraw) b->gameObject().SetActive(true);
}

void SingleDrawing::PointerLeft() {
    if (auto* b = brush.Get()) b->gameObject().SetActive(false);
    // one stroke per turn: leaving the board ends a stroke that has begun
    auto* manager = singleManager.Get();
    // strokeBegun_ keeps a pointer that merely crosses the board from ending the turn.
    if (canDraw && strokeBegun_ && manager && manager->isOneDrawing) DrawTurnOver();
}

void SingleDrawing::PointerPressed(Vector2 local) {
    if (!canDraw) return;
    MoveBrush(local);
    if (auto* b = brush.Get()) b->gameObject().SetActive(true);
    SetBrushSize(brushSize);
    // A fresh stroke for each press. Without it the first dot would be added to the previous
    // stroke.
    MakeDotField();
    previousMousePosition = local;
    Draw(local);
    strokeBegun_ = true;
}

void SingleDrawing::PointerDragged(Vector2 local) {
    if (!canDraw) return;
    MoveBrush(local);
    if (!dotField) MakeDotField();
    const Vector2 d = local - previousMousePosition;
    if (d.x * d.x + d.y * d.y >= 1e-10f && !drawingInProgress) DrawDistance(previousMousePosition, local);
}

void SingleDrawing::PointerReleased(Vector2) {
    if (auto* b = brush.Get(); b && canDraw) b->gameObject().SetActive(true);
    // on a touch screen lifting the finger is leaving the board
    auto* manager = singleManager.Get();
    // DrawTurnOver clears canDraw, so a leave event after this release does not end the turn
    // twice.
    if (canDraw && strokeBegun_ && manager && manager->isOneDrawing) DrawTurnOver();
}

// ---- dots ----------------------------------------------------------------------------

void SingleDrawing::MakeDotField() {
    // Without a holder nothing is made, so CurrentStroke can still return null and Draw then drops
    // the dot.
    auto* holder = historyHolder.Get();
    if (!holder) return;
    auto* rect = engine::ui::MakeRect(holder, "dotField", engine::ui::Place::Fill());
    auto* stroke = rect->gameObject().AddComponent<engine::ui::Stroke>();
    stroke->color = brushColor;
    stroke->width = static_cast<float>(brushSize);
    dotField = rect->gameObject().SelfRef();
    stroke_ = stroke->SelfRef<engine::ui::Stroke>();
}

engine::ui::Stroke* SingleDrawing::CurrentStroke() {
    if (!stroke_) MakeDotField();
    return stroke_.Get();
}

void SingleDrawing::Draw(Vector2 position) {
    if (auto* stroke = CurrentStroke()) stroke->AddPoint(position);
}

// With a brush height of 10 and spacing 0.25 the step is 2.5, so a move of 10 lays dots at t = 0,
// 0.25, 0.5, 0.75 and 1. A shorter move than one step draws nothing and leaves
// previousMousePosition alone, so that slow movement adds up until it reaches a step.
void SingleDrawing::DrawDistance(Vector2 from, Vector2 to) {
    drawingInProgress = true;
    const Vector2 delta = to - from;
    const float d = std::sqrt(delta.x * delta.x + delta.y * delta.y);
    float height = static_cast<float>(brushSize);
    if (auto* b = brush.Get())
        if (auto* rect = b->rectTransform()) height = rect->height();
    const float step = spacing * height;
    // A step of 0 must not get through, because t would never advance and the loop would not end.
    if (step > 0 && d >= step) {
        for (float t = 0; t <= 1; t += step / d) Draw(from + delta * std::clamp(t, 0.0f, 1.0f));
        previousMousePosition = to;
    }
    drawingInProgress = false;
}

int SingleDrawing::StrokeCount() const {
    int count = 0;
    // Destroyed children can still be in the list, so they are skipped. The flattened picture has
    // no Stroke and is not counted.
    if (auto* holder = historyHolder.Get())
        for (auto& child : holder->children())
            if (!child->IsDestroyed() && child->GetComponent<engine::ui::Stroke>()) ++count;
    return count;
}

engine::ui::RawImage* SingleDrawing::Picture() const {
    if (auto* holder = historyHolder.Get())
        for (auto& child : holder->children())
            if (!child->IsDestroyed())
                if (auto* raw = child->GetComponent<engine::ui::RawImage>()) return raw;
    return nullptr;
}

// ---- turns -------------------------------------------------------------------------

void SingleDrawing::DrawingTime() { RunTask(Countdown(generation_), "SingleDrawing.DrawingTime"); }

// Shows 5 at once, then 4 down to 0 at one-second intervals, and ends the turn on reaching 0.
engine::Task<void> SingleDrawing::Countdown(int generation) {
    timerTime = kTurnSeconds;
    auto showTime = [this] {
        if (auto* manager = singleManager.Get())
            if (auto* t = manager->txt_timer.Get()) t->text = std::to_string(timerTime);
    };
    showTime();
    // A stroke left over from the turn before would let the pointer end this one just by leaving
    // the board.
    strokeBegun_ = false;
    while (true) {
        co_await engine::Delay(1);
        // the turn ended early, or the board was cleared meanwhile
        if (!canDraw || generation != generation_) co_return;
        timerTime -= 1;
        showTime();
        if (timerTime < 1) {
            DrawTurnOver();
            co_return;
        }
    }
}

void SingleDrawing::DrawTurnOver() {
    // Several events can end the same turn. The first clears canDraw and later calls return here,
    // so one capture runs per turn.
    if (isOptimize || !canDraw) return;
    canDraw = false;
    if (auto* b = brush.Get()) b->gameObject().SetActive(false);
    timerTime = 0;
    if (auto* manager = singleManager.Get())
        if (auto* t = manager->txt_timer.Get()) t->text = "0";
    // the countdown of this turn must not run on into the next one
    ++generation_;
    RunTask(Capture(generation_), "SingleDrawing.Capture");
}

engine::Task<void> SingleDrawing::Capture(int generation) {
    isOptimize = true;
    if (auto* b = brush.Get()) b->gameObject().SetActive(false);
    // The brush was just hidden, and a frame has to pass before the screen shows the board without
    // it.
    co_await engine::NextFrame();
    // A reset during that frame cancels the capture, and DrawOver is not called.
    if (generation != generation_) {
        isOptimize = false;
        co_return;
    }
    auto* holder = historyHolder.Get();
    auto* board = drawingBoard.Get();
    std::shared_ptr<engine::RenderTarget> picture;
    if (holder && board) picture = engine::ui::CaptureScreenRect(board->worldRect());
    // without a renderer there is no picture to read: the strokes stay as they are
    if (picture) {
        engine::ui::DestroyChildren(holder);
        // Destroyed children may linger in the list, so they are hidden at once. This has to come
        // before the new picture is added, or it would be hidden too.
        for (auto& child : holder->children()) child->SetActive(false);
        auto* raw = engine::ui::MakeRawImage(holder, "drawHist", picture, engine::ui::Place::Fill());
        raw->raycastTarget = false;
        dotField = {};
        stroke_ = {};
    } else {
        // The strokes stay on the board, but the references are dropped so that the next turn does
        // not add to them.
        dotField = {};
        stroke_ = {};
    }
    isOptimize = false;
    // isOptimize is already false here, so it does not block a turn end that follows from
    // DrawOver.
    if (auto* manager = singleManager.Get()) manager->DrawOver();
}

// The timer text and timerTime are left as they were. The next countdown sets both.
void SingleDrawing::ResetData() {
    if (auto* holder = historyHolder.Get()) {
        engine::ui::DestroyChildren(holder);
        for (auto& child : holder->children()) child->SetActive(false);
    }
    dotField = {};
    stroke_ = {};
    canDraw = false;
    strokeBegun_ = false;
    isOptimize = false;
    drawingInProgress = false;
    ++generation_;
    if (auto* b = brush.Get()) b->gameObject().SetActive(false);
}
