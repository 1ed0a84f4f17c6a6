// The drag surface in its widget's local space, and cuts of a picture.
#include <vector>

#include "UiFixture.h"

namespace uitest {
namespace {

class DragAreaTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        EventSystem::Reset();
        // a 400 x 200 surface with its pivot at the lower-left corner, at (100, 300)
        auto* image = MakeImage(root, "surface", nullptr, Place::At({0, 0}, {100, 300}, {400, 200}, {0, 0}));
        area = image->gameObject().AddComponent<DragArea>();
        area->onPress.Subscribe([this](Vector2 p) { log.push_back({'p', p}); });
        area->onDrag.Subscribe([this](Vector2 p) { log.push_back({'d', p}); });
        area->onRelease.Subscribe([this](Vector2 p) { log.push_back({'r', p}); });
        area->onEnter.Subscribe([this] { log.push_back({'>', {}}); });
        area->onExit.Subscribe([this] { log.push_back({'<', {}}); });
    }
    void TearDown() override {
        EventSystem::Reset();
        UiTest::TearDown();
    }
    struct Entry {
        char kind;
        Vector2 at;
    };
    std::vector<Entry> log;
    DragArea* area = nullptr;
};

TEST_F(DragAreaTest, PressDragAndReleaseArriveInLocalSpace) {
    EventSystem::PointerDown(150, 320);
    EventSystem::PointerMove(170, 320);  // past the drag threshold
    EventSystem::PointerMove(600, 320);  // off the surface while pressed: still its drag
    EventSystem::PointerUp(600, 320);
    std::vector<char> kinds;
    for (auto& e : log) kinds.push_back(e.kind);
    EXPECT_EQ(kinds, (std::vector<char>{'>', 'p', 'd', '<', 'd', 'r'}));
    EXPECT_EQ(log[1].at, (Vector2{50, 20}));
    EXPECT_EQ(log[2].at, (Vector2{70, 20}));
    EXPECT_EQ(log[4].at, (Vector2{500, 20}));
    EXPECT_EQ(log[5].at, (Vector2{500, 20}));
    EXPECT_FALSE(area->pressed());
}

TEST_F(DragAreaTest, MovesWithoutAPressAreNoDrags) {
    EventSystem::PointerMove(150, 320);
    EventSystem::PointerMove(250, 350);
    EventSystem::PointerUp(250, 350);
    ASSERT_EQ(log.size(), 1u);
    EXPECT_EQ(log[0].kind, '>');
}

TEST(CutPictureTest, CutsAScreenRectangleCountedFromTheBottom) {
    // a 4 x 3 frame, top row first; pixel value = 10 * row from the top + column
    RenderTarget frame(4, 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x) frame.pixels[static_cast<std::size_t>(y * 4 + x)] = static_cast<std::uint32_t>(10 * y + x);
    auto cut = CutPicture(frame, Rect{1, 0, 2, 2});  // the lower two rows, columns 1 and 2
    ASSERT_NE(cut, nullptr);
    EXPECT_EQ(cut->pixels, (std::vector<std::uint32_t>{11, 12, 21, 22}));
    // partly outside: the outside is transparent
    cut = CutPicture(frame, Rect{3, 2, 2, 2});
    ASSERT_NE(cut, nullptr);
    EXPECT_EQ(cut->pixels, (std::vector<std::uint32_t>{0, 0, 3, 0}));
    EXPECT_EQ(CutPicture(frame, Rect{10, 10, 2, 2}), nullptr);
    EXPECT_EQ(CutPicture(frame, Rect{0, 0, 0.5f, 2}), nullptr);
}

}  // namespace
}  // namespace uitest
