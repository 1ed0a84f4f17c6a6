#pragma once
// The drawing board of the single-device game: every player in turn draws
// the keyword for 5 seconds in the turn's colour. Dots are laid along the
// pointer's path into the current turn's strokes; at the end of a turn
// whatever the screen shows over the board is read back from the renderer's
// picture and replaces the earlier picture and the dots, so the board never
// holds more than one picture and one turn's strokes.
#include "engine/Color.h"
#include "engine/Object.h"
#include "engine/Task.h"
#include "engine/ui/DragArea.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Stroke.h"

class SingleManager;

class SingleDrawing : public engine::Component {
public:
    static constexpr int kTurnSeconds = 5;

    engine::Ref<SingleManager> singleManager;
    bool isOnetimeDrawing = false;  // not read by the board
    engine::Ref<engine::ui::Canvas> canvas;
    // The brush: follows the pointer while drawing; its height sets the dot spacing.
    engine::Ref<engine::ui::Image> brush;
    engine::Color brushColor{0, 0, 0, 1};
    int brushSize = 10;
    float spacing = 0.25f;
    engine::ui::Vector2 previousMousePosition{0, 0};
    bool drawingInProgress = false;
    bool canDraw = false;
    engine::Ref<engine::GameObject> historyHolder;
    engine::Ref<engine::GameObject> dotField;
    bool isUnder1500 = false;
    engine::Ref<engine::GameObject> bg;
    // The rectangle that is captured (the board's own).
    engine::Ref<engine::ui::RectTransform> drawingBoard;
    int timerTime = kTurnSeconds;
    bool isOptimize = false;

    void SetBrushSize(int size);
    void SetBrushColor(engine::Color color);
    // The turn countdown (started after the colour is set and drawing allowed).
    void DrawingTime();
    // Ends the turn: at 0 s, or when the one stroke of a one-stroke turn ends.
    void DrawTurnOver();
    // The picture and every dot gone; drawing not allowed; a waiting
    // countdown or capture of the old turn stays without effect.
    void ResetData();

    // One dot at a board-local position, into the current stroke.
    void Draw(engine::ui::Vector2 position);
    // Dots along a segment, spacing × brush height apart.
    void DrawDistance(engine::ui::Vector2 from, engine::ui::Vector2 to);

    // The pointer, in board-local positions.
    void PointerPressed(engine::ui::Vector2 local);
    void PointerDragged(engine::ui::Vector2 local);
    void PointerReleased(engine::ui::Vector2 local);
    void PointerEntered();
    void PointerLeft();

    // Strokes of the current turn (children of dotField).
    int StrokeCount() const;
    // The flattened picture of the earlier turns, if any.
    engine::ui::RawImage* Picture() const;

    void Awake() override;
    void Start() override;

private:
    engine::Task<void> Countdown(int generation);
    engine::Task<void> Capture(int generation);
    engine::GameObject* MakeLayer(const char* name);
    void MakeDotField();
    void MoveBrush(engine::ui::Vector2 local);
    engine::ui::Stroke* CurrentStroke();

    engine::Ref<engine::ui::Stroke> stroke_;
    bool strokeBegun_ = false;  // a stroke was drawn this turn
    int generation_ = 0;
};
