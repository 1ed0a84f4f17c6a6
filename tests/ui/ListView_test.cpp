/*
 * Checks scrolling lists and logs by driving them as a game would: fill them, let a frame run,
 * then read back labels, row objects and screen positions. The fixture's row template counts the
 * rows it makes, which lets the tests tell a reused row from a new one. Frames matter throughout,
 * since positions and child counts are read after a tick. Screen y grows upwards, so a higher row
 * has a larger y, while the content's anchored y grows as the view moves down the list. Later
 * tests send pointer and wheel events at screen points inside or outside the list.
 */
#include <cmath>
#include <map>

#include "engine/Log.h"

#include "UiFixture.h"

namespace uitest {
namespace {

// A list 600 x 400 in the middle of the screen (y 760 .. 1160), rows 100
// high made by a template that counts what it makes.
class ListViewTest : public UiTest {
protected:
    Template Row() {
        // The lambda captures this to reach the counter, so it must not run after the fixture is
        // gone.
        return [this](GameObject* parent) {
            ++made;
            auto* button = MakeButton(parent, "row", "", Place::Centered({600, 100}));
            return &button->gameObject();
        };
    }
    static std::string Label(GameObject& row) { return row.Find("Text")->GetComponent<Text>()->text; }
    static void SetLabel(GameObject& row, const std::string& text) { row.Find("Text")->GetComponent<Text>()->text = text; }
    void Show(ListView& list, const std::vector<std::string>& keys, const std::string& suffix = "") {
        // The callback holds keys and suffix by reference and is valid only until Show returns;
        // callers pass temporaries.
        list.Refresh(keys, [&](GameObject& row, std::size_t i) { SetLabel(row, keys[i] + suffix); });
        engine.Tick(0.016);
    }
    // Labels of the rows as the console reaches them: rows/0, rows/1, ...
    static std::vector<std::string> ByPath(GameObject& rows) {
        std::vector<std::string> out;
        // Ends at the first missing index, so a gap in the numbering shows up as a list that is
        // too short.
        for (int i = 0;; ++i) {
            auto* row = rows.Find(std::to_string(i));
            if (!row) return out;
            EXPECT_TRUE(row->activeInHierarchy()) << i;
            out.push_back(Label(*row));
        }
    }
    static Rect Screen(GameObject& o) { return RectOf(&o)->worldRect(); }

    // Starts at 0 for each test, because gtest builds a new fixture every time.
    int made = 0;
};

TEST_F(ListViewTest, RefreshKeepsRowObjectsAndTheScrollPosition) {
    auto* list = MakeList(root, "Rooms", Place::Centered({600, 400}), Row());
    auto& rows = list->content->gameObject();
    const std::vector<std::string> first{"a", "b", "c", "d", "e", "f", "g", "h", "i", "j"};
    Show(*list, first);
    ASSERT_EQ(made, 10);
    EXPECT_FLOAT_EQ(list->content->height(), 1000);
    EXPECT_EQ(ByPath(rows), first);
    EXPECT_EQ(rows.Path(), "Canvas/Rooms/Viewport/rows");

    list->scroll->SetVerticalNormalizedPosition(0.5f);  // 300 of 600 down
    std::map<std::string, GameObject*> before;
    for (const auto& key : first) before[key] = list->RowFor(key);
    // Copied by value before the refresh, since the row itself is about to move.
    const Rect eOnScreen = Screen(*before["e"]);

    // c and h go, k and l come, e and d swap, every label is rewritten
    const std::vector<std::string> second{"a", "b", "e", "d", "f", "g", "k", "i", "j", "l"};
    Show(*list, second, "!");
    // Eight of the ten keys stay, so c and h free exactly the two rows that k and l need.
    EXPECT_EQ(made, 10) << "the new keys took the rows put aside";
    EXPECT_EQ(list->pooledCount(), 0u);
    EXPECT_FLOAT_EQ(list->scroll->verticalNormalizedPosition(), 0.5f) << "the scroll position stays";
    for (const char* key : {"a", "b", "d", "e", "f", "g", "i", "j"}) EXPECT_EQ(list->RowFor(key), before[key]) << key;
    std::vector<GameObject*> reused{list->RowFor("k"), list->RowFor("l")};
    // Which freed row goes to which new key is deliberately left open; either pairing passes.
    EXPECT_TRUE((reused == std::vector<GameObject*>{before["c"], before["h"]} ||
                 reused == std::vector<GameObject*>{before["h"], before["c"]}));
    EXPECT_EQ(ByPath(rows), (std::vector<std::string>{"a!", "b!", "e!", "d!", "f!", "g!", "k!", "i!", "j!", "l!"}));
    EXPECT_EQ(list->RowAt(2), before["e"]);
    // Row e goes from index 4 to index 2. With the content still scrolled by 300, its bottom edge
    // moves from y 960 to 1160, just above the view.
    EXPECT_EQ(Screen(*before["e"]).y, eOnScreen.y + 200) << "e moved two rows up, the content did not move";

    // fewer items: the rest are put aside, the view is pulled back into range
    Show(*list, {"j", "a"});
    EXPECT_EQ(ByPath(rows), (std::vector<std::string>{"j", "a"}));
    EXPECT_EQ(list->pooledCount(), 8u);
    EXPECT_EQ(rows.Find("pooled")->activeSelf(), false);
    EXPECT_FLOAT_EQ(list->content->height(), 200);
    // Two rows make 200 of content in a 400 view, so nothing is left to scroll and the position
    // reads as the top.
    EXPECT_FLOAT_EQ(list->scroll->verticalNormalizedPosition(), 1);
    EXPECT_EQ(Screen(*list->RowAt(0)).yMax(), 1160) << "back at the top";

    // and back to many: no row is made while the pool has one
    Show(*list, {"x", "a", "y", "z", "j", "w"});
    EXPECT_EQ(made, 10);
    // a and j keep their rows and the four new keys take pooled ones: 8 - 4 = 4.
    EXPECT_EQ(list->pooledCount(), 4u);
    EXPECT_EQ(ByPath(rows), (std::vector<std::string>{"x", "a", "y", "z", "j", "w"}));

    // a key given twice gets two rows; the pool runs out, the template makes more
    Show(*list, {"a", "a", "b", "c", "d", "e", "f", "g", "h", "i", "k"});
    // Six shown rows and four pooled ones cover ten of the eleven entries, so one more is made.
    EXPECT_EQ(made, 11);
    EXPECT_EQ(list->rowCount(), 11u);
    EXPECT_EQ(ByPath(rows).size(), 11u);
}

TEST_F(ListViewTest, ShowBindsItemsByTheirKey) {
    struct Room {
        int id;
        std::string name;
    };
    auto* list = MakeList(root, "Rooms", Place::Centered({600, 400}), Row());
    auto show = [&](const std::vector<Room>& rooms) {
        // The key comes from the id and not the name, so room 2 keeps its row when its name
        // changes to "zwei".
        list->Show(rooms, [](const Room& r) { return std::to_string(r.id); },
                   [](GameObject& row, const Room& r) { SetLabel(row, r.name); });
    };
    show({{1, "one"}, {2, "two"}});
    GameObject* two = list->RowFor("2");
    show({{2, "zwei"}, {3, "drei"}});
    EXPECT_EQ(list->RowAt(0), two);
    EXPECT_EQ(Label(*two), "zwei");
    // Room 3 takes over the row room 1 gave up, so two rows serve three rooms.
    EXPECT_EQ(made, 2);
}

TEST_F(ListViewTest, AListWithoutATemplateShowsNothingAndSaysSo) {
    auto* list = MakeList(root, "Empty", Place::Centered({600, 400}), nullptr);
    // Clears earlier messages so that the checks below can match only what this list logs.
    Log::ClearHistory();
    Show(*list, {"a"});
    EXPECT_EQ(list->rowCount(), 0u);
    EXPECT_TRUE(Log::Contains("list 'Empty' has no row template"));
    EXPECT_EQ(list->Append([](GameObject&) {}, "other"), nullptr);
    EXPECT_TRUE(Log::Contains("no template of kind 'other'"));
}

struct LimitCase {
    const char* name;
    std::size_t limit, dropCount;
    int appended;
    std::size_t kept;
    const char* oldest;
};

TEST_F(ListViewTest, TheLogDropsItsOldestLinesPastTheLimit) {
    const LimitCase cases[] = {
        {"match chat: two go when the 151st arrives", 150, 2, 151, 149, "3"},
        {"match chat: up to the limit nothing goes", 150, 2, 150, 150, "1"},
        {"match chat: the 152nd line fits again", 150, 2, 152, 150, "3"},
        {"channel log: never more than 31", 31, 1, 32, 31, "2"},
        {"no limit", 0, 1, 40, 40, "1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto* log = MakeLog(root, "Log", Place::Centered({600, 400}), Row(), c.limit, c.dropCount);
        auto& rows = log->content->gameObject();
        for (int i = 1; i <= c.appended; ++i)
            log->Append([i](GameObject& line) { SetLabel(line, std::to_string(i)); });
        // Read before any tick: the row count falls as soon as lines are dropped, while their
        // objects may last until the next frame.
        EXPECT_EQ(log->rowCount(), c.kept);
        engine.Tick(0.016);
        auto labels = ByPath(rows);
        ASSERT_EQ(labels.size(), c.kept);
        EXPECT_EQ(labels.front(), c.oldest);
        EXPECT_EQ(labels.back(), std::to_string(c.appended));
        EXPECT_EQ(rows.childCount(), c.kept) << "dropped lines are gone by the next frame";
        EXPECT_FLOAT_EQ(log->content->height(), 100.0f * c.kept);
        // Removes this log, and the tick lets that take effect, before the next case makes one
        // with the same name under the same root.
        GameObject::Destroy(&log->gameObject());
        engine.Tick(0.016);
    }
}

TEST_F(ListViewTest, TheLogGrowsFromTheBottomWithTheNewestLineInView) {
    auto* log = MakeLog(root, "Chat", Place::Centered({600, 400}), Row(), 150, 2);
    // Appends line i, runs a frame so that its position is current, and returns the newest row.
    auto line = [&](int i) {
        log->Append([i](GameObject& l) { SetLabel(l, std::to_string(i)); });
        engine.Tick(0.016);
        return log->RowAt(log->rowCount() - 1);
    };
    // a short log sits on the bottom edge
    EXPECT_EQ(Screen(*line(1)).y, 760);
    EXPECT_EQ(Screen(*line(2)).y, 760);
    // The second line took the bottom edge and pushed the first up by one row height, from 760 to
    // 860.
    EXPECT_EQ(Screen(*log->RowAt(0)).y, 860);
    for (int i = 3; i <= 10; ++i) line(i);
    EXPECT_TRUE(log->IsAtOrigin());
    EXPECT_EQ(Screen(*log->RowAt(9)).y, 760) << "the newest line on the bottom edge";
    // For a log the origin is the bottom, which is normalized position 0.
    EXPECT_FLOAT_EQ(log->scroll->verticalNormalizedPosition(), 0);

    // a reader who scrolled back keeps the lines on screen
    log->scroll->SetVerticalNormalizedPosition(1);
    EXPECT_FALSE(log->IsAtOrigin());
    GameObject* top = log->RowAt(0);
    EXPECT_EQ(Screen(*top).yMax(), 1160);
    line(11);
    line(12);
    // Two lines added 200 to the content below the view, yet the row being read has not moved.
    EXPECT_EQ(Screen(*top).yMax(), 1160);
    EXPECT_FALSE(log->IsAtOrigin());

    // back to the origin: the newest line shows again, and stays as lines come
    log->ScrollToOrigin();
    engine.Tick(0.016);
    EXPECT_TRUE(log->IsAtOrigin());
    EXPECT_EQ(Screen(*log->RowAt(11)).y, 760);
    EXPECT_EQ(Screen(*line(13)).y, 760);
}

TEST_F(ListViewTest, AReleasedDragGlidesOnUntilItSlowsDownOrAPressStopsIt) {
    auto* list = MakeList(root, "Rooms", Place::Centered({600, 400}), Row());
    std::vector<std::string> keys;
    for (int i = 0; i < 20; ++i) keys.push_back(std::to_string(i));  // 1600 to scroll
    Show(*list, keys);
    auto* content = list->content.Get();
    // Drags up by perFrame in each of six frames and lets go, returning the distance: 30 a frame
    // gives 180. The pointer goes from y 800 to 980 and stays inside the list.
    auto fling = [&](float perFrame) {
        float y = 800;
        EventSystem::PointerDown(540, y);
        for (int i = 0; i < 6; ++i) {
            y += perFrame;
            EventSystem::PointerMove(540, y);
            engine.Tick(1.0 / 60);
        }
        EventSystem::PointerUp(540, y);
        return perFrame * 6;
    };
    float dragged = fling(30);  // 1800 px a second
    float released = content->anchoredPosition.y;
    EXPECT_FLOAT_EQ(released, dragged);
    EXPECT_GT(list->scroll->velocity().y, 1000);
    engine.Advance(0.5);
    float gliding = content->anchoredPosition.y;
    EXPECT_GT(gliding, released + 300);
    engine.Advance(3.5);
    // Slowing by a constant factor alone would never reach exactly 0: after 4 seconds 1800 *
    // 0.135^4 is still about 0.6. The exact check therefore relies on a cutoff at low speed.
    EXPECT_EQ(list->scroll->velocity().y, 0) << "it comes to rest";
    float rest = content->anchoredPosition.y;
    // A speed that keeps 0.135 of itself each second covers at most 1800 / ln(1 / 0.135), about
    // 899. That puts the bound near 1080, short of the 1600 range, so the glide must stop by
    // slowing and not by hitting the end.
    EXPECT_LT(rest, released + 1800 / std::log(1 / 0.135f) + 1) << "no further than the slowing allows";
    engine.Advance(0.1);
    EXPECT_EQ(content->anchoredPosition.y, rest);

    // a press stops a glide at once
    list->scroll->SetVerticalNormalizedPosition(1);
    fling(30);
    engine.Advance(0.1);
    EventSystem::PointerDown(540, 900);
    EXPECT_EQ(list->scroll->velocity().y, 0);
    float held = content->anchoredPosition.y;
    engine.Advance(0.2);
    EventSystem::PointerUp(540, 900);
    // Letting go without having moved must not bring the stopped glide back.
    EXPECT_EQ(content->anchoredPosition.y, held);

    // a release after holding still does not fling
    EventSystem::PointerDown(540, 800);
    EventSystem::PointerMove(540, 900);
    engine.Tick(1.0 / 60);
    // The pause is the point of this case: the 100 moved in one frame is a fast drag, and its
    // speed must be gone by the release.
    engine.Advance(0.3);
    EventSystem::PointerUp(540, 900);
    EXPECT_EQ(list->scroll->velocity().y, 0);

    // a glide ends at the end of the range
    list->scroll->SetVerticalNormalizedPosition(0.2f);
    fling(30);
    engine.Advance(1);
    EXPECT_FLOAT_EQ(list->scroll->verticalNormalizedPosition(), 0);
    EXPECT_EQ(list->scroll->velocity().y, 0);
}

TEST_F(ListViewTest, TheWheelScrollsTheListUnderThePointer) {
    auto* list = MakeList(root, "Rooms", Place::Centered({600, 400}), Row());
    // Six rows make 600 of content and 200 to scroll. The checks need a scrollSensitivity from 20
    // to 200: one notch must fit in the range and ten must reach its end.
    Show(*list, {"a", "b", "c", "d", "e", "f"});
    auto* content = list->content.Get();
    EventSystem::Scroll(540, 960, {0, -1});  // towards the user: further down the list
    EXPECT_FLOAT_EQ(content->anchoredPosition.y, list->scroll->scrollSensitivity);
    EventSystem::Scroll(540, 960, {0, 3});  // back up, stopped by the top
    EXPECT_FLOAT_EQ(content->anchoredPosition.y, 0);
    EventSystem::Scroll(540, 300, {0, -1});  // outside the list
    EXPECT_FLOAT_EQ(content->anchoredPosition.y, 0);
    EventSystem::Scroll(540, 960, {0, -10});
    EXPECT_FLOAT_EQ(list->scroll->verticalNormalizedPosition(), 0) << "stopped by the bottom";
}

}  // namespace
}  // namespace uitest
