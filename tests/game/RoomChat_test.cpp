/*
 * Builds a room's chat log and reads back its rows: which ones appear, how they look and when old
 * ones go. Chat compares the sender with lastSender: the same sender gets a bare line, a new one
 * gets an avatar and, as a rule, a spacer row before it. SystemChat adds a centred row and empties
 * lastSender, which starts a new group. Spacers are rows of their own, so they count in the row
 * indexes and towards the row limit.
 */
#include "3.Multi/1Multi_Ingame/MultiChatManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "0.Common/Murvale.h"
#include "Props/Multi_Option.h"
#include "engine/Engine.h"
#include "engine/Prefs.h"
#include "engine/ui/Ui.h"

namespace {

using engine::GameObject;
using engine::ui::TextAnchor;
using MurvaleCommon::SkinDataElement;

// One worn part is enough for a test: with type 1 the first skin image of the avatar is switched
// on.
std::vector<std::shared_ptr<SkinDataElement>> Wearing(int type) {
    auto part = std::make_shared<SkinDataElement>();
    part->Type = type;
    part->Name = "1";
    part->SkinColor = "0";
    part->IsUse = 1;
    return {part};
}

// A room's chat log on a canvas, the stored options in memory.
class RoomChatTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::PlayerPrefs::UseMemory();
        // Reload comes after the switch of store, so that Multi_Option takes its values from the
        // memory store and not from what it read earlier.
        Multi_Option::Reload();
        auto* canvas = &engine::ui::MakeCanvas(nullptr, "Canvas")->gameObject();
        chat = MakeMultiChatManager(canvas, "chatLog", engine::ui::Place::Fill());
        engine.Tick(0);
    }
    // The options are static, so a font step set by one test would otherwise reach the next.
    void TearDown() override {
        engine::PlayerPrefs::UseMemory();
        Multi_Option::Reload();
    }

    engine::ui::ListView& Log() const { return *chat->chatParent.Get(); }
    // The index counts spacers and shifts when old rows are dropped, so look a line up again after
    // adding more.
    ChatPrefab& Line(std::size_t i) const { return *Log().RowAt(i)->GetComponent<ChatPrefab>(); }
    static bool AvatarShown(const ChatPrefab& line) { return line.avatarBox()->activeSelf(); }

    // One letter per line: S spacer, A a player's line with its avatar, a
    // one without (grouped), O an observer's line, Y a system line.
    std::string Shape() const {
        std::string out;
        for (std::size_t i = 0; i < Log().rowCount(); ++i) {
            const ChatPrefab& line = Line(i);
            const bool observer = line.chatText->alignment == TextAnchor::UpperRight;
            // A spacer is known by three marks together and is tested before the alignment, so
            // that it is not taken for a line. Size 50 lies above the largest font step, 49.
            if (line.chatText->text == " " && line.chatText->fontSize == 50 && !AvatarShown(line))
                out += 'S';
            else if (line.chatText->alignment == TextAnchor::UpperCenter)
                out += 'Y';
            else if (observer)
                out += 'O';
            else
                out += AvatarShown(line) ? 'A' : 'a';
        }
        return out;
    }

    engine::Engine engine{{.virtualClock = true}};
    MultiChatManager* chat = nullptr;
};

TEST_F(RoomChatTest, ConsecutiveLinesOfOneSenderShareOneAvatarAndANewSenderGetsASpacer) {
    chat->Chat("hi", false, Wearing(1), 1, "ann", 11);
    chat->Chat("again", false, Wearing(1), 1, "ann", 11);
    chat->Chat("me", false, Wearing(1), 2, "bob", 12);
    chat->SystemChat(true, "ann left");
    chat->Chat("still", false, Wearing(1), 2, "bob", 12);
    chat->Chat("late", false, Wearing(1), -1, "cid", 13);
    chat->Chat("watching", true, Wearing(1), 3, "dee", 14);
    // Traced by call: "hi" gives SA, "again" a, "me" SA, the system line Y, "still" SA, "late" A,
    // "watching" SO. The line sent with -1 shows its avatar but gets no spacer.
    EXPECT_EQ(Shape(), "SAaSAYSAASO") << "a system line makes the next line show its avatar again";
    EXPECT_EQ(chat->lastSender, "dee");

    const ChatPrefab& first = Line(1);
    EXPECT_EQ(first.chatText->text, "hi");
    EXPECT_TRUE(first.userSkins[0]->enabled()) << "the sender's parts are drawn";
    EXPECT_EQ(first.chatText->alignment, TextAnchor::UpperLeft);
    EXPECT_EQ(Line(10).chatText->color, engine::ui::Rgb(183, 183, 183)) << "the observers' template";
}

TEST_F(RoomChatTest, TheSenderLabelShowsTheNicknameLiterallyAndCarriesTheIdInAZeroSizeSpan) {
    chat->Chat("<size=0>hidden</size><b>bold", false, {}, 3, "<size=0>x</size>", 4242);
    const ChatPrefab& line = Line(1);
    const std::string label = line.idText->text;
    EXPECT_TRUE(line.idText->richText);
    // PlainText leaves out the zero-size span but keeps the space in front of it, hence the blank
    // at the end. The nickname's own tags come out as characters and hide nothing.
    EXPECT_EQ(line.idText->PlainText(), "3.<size=0>x</size> ") << "what a reader sees";
    const std::string span = " <size=0>[4242]</size>";
    ASSERT_GE(label.size(), span.size());
    // Only the tail is compared, which leaves open how the nickname before it is kept literal.
    EXPECT_EQ(label.substr(label.size() - span.size()), span) << "the report reads the id back from the label";
    EXPECT_EQ(line.chatText->PlainText(), "<size=0>hidden</size><b>bold") << "a chat line shows as typed";
    EXPECT_EQ(MultiChatManager::SenderLabel(1, "ann", 7), "1.ann <size=0>[7]</size>");
}

TEST_F(RoomChatTest, SystemLinesAreCentredInTheirColourWithoutIndentAndClearTheLastSender) {
    chat->Chat("hi", false, {}, 1, "ann", 11);
    chat->SystemChat(true, "<b>notice</b>");
    EXPECT_EQ(chat->lastSender, "");
    chat->SystemChat(false, "error");
    chat->Q20SystemChat("twenty");
    struct Case {
        std::size_t row;
        engine::Color colour;
    };
    // Row 0 is the spacer and row 1 the line from "ann", so the three system lines are rows 2 to
    // 4.
    for (const Case& c : {Case{2, engine::ui::Rgb(255, 235, 4)}, Case{3, engine::ui::Rgb(255, 0, 0)},
                          Case{4, engine::ui::Rgb(0, 255, 0)}}) {
        const ChatPrefab& line = Line(c.row);
        EXPECT_EQ(line.chatText->color, c.colour) << c.row;
        EXPECT_EQ(line.chatText->alignment, TextAnchor::UpperCenter) << c.row;
        EXPECT_EQ(line.layout->padding.left, 0) << c.row;
        EXPECT_FALSE(AvatarShown(line)) << c.row;
    }
    // Here the bold tags are obeyed and so vanish from the plain text, unlike those a player
    // types.
    EXPECT_EQ(Line(2).chatText->PlainText(), "notice") << "the game's own lines keep their markup";
    EXPECT_GT(Line(1).layout->padding.left, 0) << "a player's line keeps its indent";
}

TEST_F(RoomChatTest, TheFontStepSetsTextAndNameSizesAndAnyOtherValueKeepsTheTemplates) {
    struct Case {
        int step;
        int text;
        int name;
    };
    // The probe is a copy outside the log, made to read the template's own sizes as the expected
    // values for steps 0 and 5.
    auto* probe = engine::ui::Instantiate(ChatPrefabTemplate(false), &chat->gameObject())->GetComponent<ChatPrefab>();
    const int templateText = probe->chatText->fontSize;
    const int templateName = probe->idText->fontSize;
    // If the template already had size 43, step 1 would pass without having changed anything.
    ASSERT_NE(templateText, 43);
    const Case cases[] = {{1, 43, 37}, {2, 45, 39}, {3, 47, 41}, {4, 49, 43},
                          {0, templateText, templateName}, {5, templateText, templateName}};
    for (const Case& c : cases) {
        Multi_Option::SetChatFontSize(c.step);
        chat->SystemChat(true, "system");
        chat->Chat("line", false, {}, 1, "n" + std::to_string(c.step), 1);
        // Each pass adds three rows: system line, spacer, player's line. The system line clears
        // the last sender, so the spacer comes every time and the offsets from the end hold.
        const std::size_t last = Log().rowCount() - 1;
        EXPECT_EQ(Line(last).chatText->fontSize, c.text) << "step " << c.step;
        EXPECT_EQ(Line(last).idText->fontSize, c.name) << "step " << c.step;
        EXPECT_EQ(Line(last - 2).chatText->fontSize, c.text) << "system line, step " << c.step;
        EXPECT_EQ(Line(last - 1).chatText->fontSize, 50) << "the spacer keeps its size";
    }
}

TEST_F(RoomChatTest, The151stLineDropsTheTwoOldest) {
    for (int i = 0; i < 150; ++i) chat->SystemChat(true, "line " + std::to_string(i));
    ASSERT_EQ(Log().rowCount(), 150u);
    chat->SystemChat(true, "line 150");
    ASSERT_EQ(Log().rowCount(), 149u);
    EXPECT_EQ(Line(0).chatText->text, "line 2");
    EXPECT_EQ(Line(148).chatText->text, "line 150");

    // a new sender adds spacer and line: the limit holds after each
    chat->SystemChat(true, "line 151");
    chat->Chat("hello", false, {}, 1, "ann", 11);
    EXPECT_EQ(Log().rowCount(), 150u);
    chat->Chat("more", false, {}, 1, "bob", 12);
    EXPECT_EQ(Log().rowCount(), 150u) << "151 after the spacer: two went, then the line";
    EXPECT_EQ(Line(149).chatText->text, "more");
    engine.Tick(0);
}

}  // namespace
