/*
 * Drives the narrator window on a virtual clock and checks what it shows at given moments. A
 * message goes through fixed stages: the window opens, the text is typed step by step, the full
 * text is held, and then the callback runs once. StopWorkAndClose can end any of these stages and
 * drops the pending callback. The wording comes from Murvale::IngameSceneText by row index, so the
 * fixtures fill that list before a message is started, and ResultNarrationTest extends it for the
 * longer result story.
 */
#include "3.Multi/1Multi_Ingame/PortraitChatManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "0.Common/Murvale.h"
#include "engine/Engine.h"
#include "engine/ui/Ui.h"

namespace {

using MurvaleCommon::Murvale;

// The narrator window on a canvas, with the match's narration texts.
class NarratorTest : public ::testing::Test {
protected:
    void SetUp() override {
        Murvale::ResetTextLists();
        auto& rows = Murvale::IngameSceneText;
        // Fills rows 0 to 36 so that the four real messages land on the indices 37 to 40 from
        // which the narrator reads them.
        for (int i = 0; i < 37; ++i) rows.Add("row" + std::to_string(i));
        rows.Add("nobody picked; the word was [{0}]");  // 37
        rows.Add("word [{0}], pick [{1}]");            // 38
        rows.Add(" right!");                            // 39
        rows.Add(" wrong!");                            // 40
        auto* canvas = &engine::ui::MakeCanvas(nullptr, "Canvas")->gameObject();
        narrator = MakePortraitChatManager(canvas, "portraitChat", engine::ui::Place::Top(300));
        engine.Tick(0);
    }
    void TearDown() override { Murvale::ResetTextLists(); }

    bool WindowShown() const { return narrator->portraitChatWindow->activeSelf(); }
    const std::string& Typed() const { return narrator->contentsText->text; }
    // Frames of the typing step until the text stops growing; the visible
    // text after each one.
    std::vector<std::string> TypeOut() {
        // Starts with the text visible at the time of the call, since the first character may
        // already be there. The loop ends at the first step without growth, so it uses one step
        // more than the typing needs, and callers leave a margin when they measure the hold.
        std::vector<std::string> seen{narrator->contentsText->PlainText()};
        for (int i = 0; i < 200; ++i) {
            engine.Advance(PortraitChatManager::kTypingStepSeconds);
            const std::string now = narrator->contentsText->PlainText();
            if (now == seen.back()) break;
            seen.push_back(now);
        }
        return seen;
    }

    // With a virtual clock the tests pass through holds and delays by Advance instead of really
    // waiting.
    engine::Engine engine{{.virtualClock = true}};
    PortraitChatManager* narrator = nullptr;
};

TEST_F(NarratorTest, ThePortraitTypesOneCharacterAStepNeverHalfATagThenHoldsAndCallsBack) {
    int calls = 0;
    narrator->ChatStart("머베일", "💙<b>가</b>!", 2, [&] { ++calls; });
    EXPECT_TRUE(WindowShown());
    EXPECT_TRUE(narrator->portrait->activeSelf());
    EXPECT_FALSE(narrator->skinsParent->activeSelf());
    EXPECT_EQ(narrator->idText->text, "머베일");
    EXPECT_TRUE(narrator->contentsText->richText);
    // Three visible characters make three entries: the heart is there as soon as ChatStart
    // returns, and the tags around the second character come along with it instead of taking steps
    // of their own.
    EXPECT_EQ(TypeOut(), (std::vector<std::string>{"💙", "💙가", "💙가!"}));
    EXPECT_EQ(Typed(), "💙<b>가</b>!");
    EXPECT_EQ(calls, 0) << "held first";
    engine.Advance(1.9);
    EXPECT_EQ(calls, 0);
    engine.Advance(0.2);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(WindowShown()) << "the caller closes the window";

    // A hold of 0 and an empty callback are both valid; the message is still typed to its end.
    narrator->ChatStart("n", "no callback", 0, {});
    TypeOut();
    engine.Advance(0.1);
    EXPECT_EQ(Typed(), "no callback");
}

TEST_F(NarratorTest, AStopClosesTheWindowAndDropsTheCallbackAndTheNextMessageTypesNormally) {
    int calls = 0;
    narrator->ChatStart("n", "a long message", 1, [&] { ++calls; });
    engine.Advance(3 * PortraitChatManager::kTypingStepSeconds);
    narrator->StopWorkAndClose();
    EXPECT_FALSE(WindowShown());
    EXPECT_FALSE(narrator->contentsText->richText);
    EXPECT_FALSE(narrator->hairMask->enabled());
    engine.Advance(5);
    EXPECT_EQ(calls, 0);
    EXPECT_LT(Typed().size(), std::string("a long message").size()) << "the typing stopped where it was";

    // Each callback in this test adds a different amount, so the total tells which ones ran: 10
    // means the second alone, without the stopped first and third.
    narrator->ChatStart("n", "next", 1, [&] { calls += 10; });
    EXPECT_TRUE(WindowShown());
    TypeOut();
    EXPECT_EQ(Typed(), "next");
    engine.Advance(1.1);
    EXPECT_EQ(calls, 10);

    // a stop during the hold drops the callback as well
    narrator->ChatStart("n", "x", 2, [&] { calls += 100; });
    TypeOut();
    narrator->StopWorkAndClose();
    engine.Advance(3);
    EXPECT_EQ(calls, 10);
}

TEST_F(NarratorTest, APlayersExplanationShowsHisCharacterAndHisWordsAsWritten) {
    auto part = std::make_shared<MurvaleCommon::SkinDataElement>();
    part->Type = 1;
    part->Name = "1";
    part->SkinColor = "0";
    std::vector<std::shared_ptr<MurvaleCommon::SkinDataElement>> parts{part};
    int calls = 0;
    narrator->ShowUserExplain(parts, "<b>ann</b>", "<size=0>it</size> flies", 1, [&] { ++calls; });
    EXPECT_FALSE(narrator->portrait->activeSelf());
    EXPECT_TRUE(narrator->skinsParent->activeSelf());
    EXPECT_TRUE(narrator->userSkins[0]->enabled());
    EXPECT_EQ(narrator->idText->PlainText(), "<b>ann</b>");
    // A player's words are shown with rich text off, so his "<size=0>" stays visible instead of
    // hiding text; ChatStart, used for the narrator's own messages, turns it on.
    EXPECT_FALSE(narrator->contentsText->richText);
    TypeOut();
    EXPECT_EQ(narrator->contentsText->PlainText(), "<size=0>it</size> flies");
    engine.Advance(1.1);
    EXPECT_EQ(calls, 1);
}

TEST_F(NarratorTest, AMessageOfManyLinesShrinksToStayInsideTheWindow) {
    std::string lines;
    for (int i = 0; i < 6; ++i) lines += "라이어는 누구였을까요 라이어는 누구였을까요\n";
    narrator->ChatStart("머베일", lines, 1, {});
    TypeOut();
    const auto* text = narrator->contentsText.Get();
    // The text must still be complete, so fitting the window has to come from a smaller size and
    // not from cutting lines.
    EXPECT_EQ(text->text, lines);
    EXPECT_LE(text->Layout().height, text->rectTransform()->rect().height);
}

TEST_F(NarratorTest, ALateMessageWaitsAndAStopDuringTheWaitMeansItNeverComes) {
    int calls = 0;
    narrator->LateChatStart("late", "hello", 3, 1, [&] { ++calls; });
    engine.Advance(2.9);
    EXPECT_EQ(Typed(), "");
    EXPECT_FALSE(WindowShown());
    engine.Advance(0.2);
    EXPECT_TRUE(WindowShown());
    EXPECT_EQ(narrator->idText->text, "late");
    TypeOut();
    engine.Advance(1.1);
    EXPECT_EQ(calls, 1);

    narrator->LateChatStart("late", "never", 3, 1, [&] { ++calls; });
    engine.Advance(1);
    narrator->StopWorkAndClose();
    engine.Advance(5);
    // The stop came one second into the three-second wait, so the new message never replaced the
    // old one; closing the window does not clear its text.
    EXPECT_EQ(Typed(), "hello");
    EXPECT_EQ(calls, 1);
}

TEST_F(NarratorTest, TheLiarsGuessTellsTheWordOrThePickAndWhetherItWasRight) {
    struct Case {
        const char* pick;
        const char* said;
    };
    // An empty pick uses row 37, which names just the word. Otherwise row 38 gets the word as {0}
    // and the pick as {1}, followed by row 39 if they are equal or row 40 if not.
    const Case cases[] = {
        {"", "nobody picked; the word was [apple]"},
        {"apple", "word [apple], pick [apple] right!"},
        {"pear", "word [apple], pick [pear] wrong!"},
    };
    // Sets the speaker's name once; ShowSelectedWordChat must leave it as it is.
    narrator->ChatStart("머베일", "", 0, {});
    for (const Case& c : cases) {
        int calls = 0;
        narrator->ShowSelectedWordChat(c.pick, "apple", 1, [&] { ++calls; });
        TypeOut();
        EXPECT_EQ(Typed(), c.said);
        EXPECT_EQ(narrator->idText->text, "머베일") << "the speaker stays";
        engine.Advance(1.1);
        EXPECT_EQ(calls, 1) << c.said;
    }
    EXPECT_EQ(PortraitChatManager::GenerateLiarChatMessage("pear", "apple"), "word [apple], pick [pear] wrong!");
}

// The result narration's texts: row i reads "[i]", with the nicknames in
// the rows that name someone.
class ResultNarrationTest : public NarratorTest {
protected:
    void SetUp() override {
        NarratorTest::SetUp();
        auto& rows = Murvale::IngameSceneText;
        // Continues after the base fixture's 41 rows, so row 71 reads "[71]" and the expected
        // texts spell out which rows were used. Row 20 keeps its old text "row20", which serves as
        // the speaker's name.
        for (int i = rows.Count(); i <= 105; ++i) {
            std::string row = "[" + std::to_string(i) + "]";
            if (i == 76 || i == 77 || i == 79) row += "{0}";
            rows.Add(row);
        }
    }
};

TEST_F(ResultNarrationTest, TheResultIsToldInThreeStepsTheSpyCaseFirst) {
    struct Case {
        bool liarArrested, spyArrested;
        int mode;
        const char* lead;
        const char* rest;
    };
    // An arrested spy decides the story whether or not the liar was arrested too. Otherwise an
    // arrested liar leads to row 75, with the spy's row 76 added in mode 2. If nobody was arrested
    // the lead is row 73, and mode 4 has nothing after it.
    const Case cases[] = {
        {false, true, 2, "[72]", "[74]\n[76]spy[77]liar[104]"},
        {true, true, 2, "[72]", "[74]\n[76]spy[77]liar[104]"},
        {true, false, 1, "[72]", "[75][77]liar[105]"},
        {true, false, 2, "[72]", "[75][76]spy[77]liar[105]"},
        {false, false, 1, "[73]", "[79]liar"},
        {false, false, 3, "[73]", "[79]liar"},
        {false, false, 2, "[73]", "[78][76]spy[77]liar"},
        {false, false, 4, "[73]", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.lead) + c.rest);
        // The window stays open after a finished narration, so it is closed here; otherwise the
        // check that ResultChatStart opens it would prove nothing after the first case.
        narrator->StopWorkAndClose();
        int calls = 0;
        narrator->ResultChatStart(c.liarArrested, c.spyArrested, "spy", "liar", c.mode, [&] { ++calls; });
        EXPECT_TRUE(WindowShown());
        EXPECT_EQ(narrator->idText->text, "row20");
        EXPECT_TRUE(narrator->contentsText->richText);
        TypeOut();
        EXPECT_EQ(Typed(), "[71]");
        engine.Advance(PortraitChatManager::kResultPauseSeconds - 0.05);
        EXPECT_EQ(Typed(), "[71]") << "the pause";
        const std::string whole = std::string("[71]") + c.lead + c.rest;
        engine.Advance(0.06);
        // Searching backwards from position 0 can match just at the start, so this tests for a
        // prefix.
        EXPECT_EQ(Typed().rfind(std::string("[71]") + c.lead, 0), 0u) << "the lead comes at once";
        if (*c.rest) {
            EXPECT_LT(Typed().size(), whole.size()) << "the rest is typed";
        }
        TypeOut();
        EXPECT_EQ(Typed(), whole);
        engine.Advance(PortraitChatManager::kResultHoldSeconds - 0.05);
        EXPECT_EQ(calls, 0) << "held";
        engine.Advance(0.1);
        EXPECT_EQ(calls, 1);
    }
}

TEST_F(ResultNarrationTest, NicknamesShowAsWrittenAndAStopEndsTheNarrationWithoutItsCallback) {
    int calls = 0;
    narrator->ResultChatStart(false, false, "", "<size=0>x</size>", 1, [&] { ++calls; });
    // The first call types the opening row up to the pause, the second one the rest after it.
    TypeOut();
    engine.Advance(PortraitChatManager::kResultPauseSeconds + 0.01);
    TypeOut();
    EXPECT_EQ(narrator->contentsText->PlainText(), "[71][73][79]<size=0>x</size>");
    narrator->StopWorkAndClose();
    engine.Advance(10);
    EXPECT_EQ(calls, 0);
    EXPECT_FALSE(WindowShown());

    narrator->ShowSelectedWordChat("<b>pear</b>", "apple", 1, {});
    TypeOut();
    // The narration itself uses rich text, so a pick with tags has to be inserted in a form that
    // still shows "<b>pear</b>" literally.
    EXPECT_EQ(narrator->contentsText->PlainText(), "word [apple], pick [<b>pear</b>] wrong!");
}

}  // namespace
