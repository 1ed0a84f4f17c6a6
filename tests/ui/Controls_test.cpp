/*
 * Drives toggles, buttons, rich text and input fields, and checks the callbacks and the text that
 * come out. Listeners append short strings to a local list, so one comparison covers which
 * callbacks ran, in what order and with what state. The widget tests build under the fixture's
 * root; the rich-text tests without a fixture work on strings alone. The list is cleared before a
 * step that is judged on its own, since earlier steps leave their entries in it.
 */
#include "UiFixture.h"

namespace uitest {
namespace {

using Calls = std::vector<std::string>;

class ControlsTest : public UiTest {};

TEST_F(ControlsTest, ToggleGroupTapNeverDeselectsAndSilentSetFiresNothing) {
    auto* groupObject = MakeRect(root, "Grid");
    auto* group = groupObject->gameObject().AddComponent<ToggleGroup>();
    Calls calls;
    std::vector<Toggle*> cells;
    for (int i = 0; i < 3; ++i) {
        auto* t = MakeToggle(&groupObject->gameObject(), "cell" + std::to_string(i), "",
                             Place::At({0, 1}, {i * 200.0f, 0}, {150, 150}, {0, 1}), group);
        // The listeners hold t and tag by value because both end with this pass of the loop; calls
        // is held by reference and outlives the taps.
        std::string tag = std::to_string(i);
        t->onClick.AddListener([&calls, t, tag] { calls.push_back("click" + tag + (t->isOn() ? " on" : " off")); });
        t->onValueChanged.AddListener([&calls, tag](bool on) { calls.push_back("value" + tag + (on ? " on" : " off")); });
        cells.push_back(t);
    }
    // Returns what this one tap caused. clicked must hold even where the group then refuses to
    // change anything.
    auto tap = [&](int i) {
        calls.clear();
        EXPECT_TRUE(EventSystem::Click(&cells[i]->gameObject()).clicked);
        return calls;
    };

    // onClick runs before the state flips, so a toggle that is off logs "click0 off" and then
    // "value0 on".
    EXPECT_EQ(tap(0), (Calls{"click0 off", "value0 on"}));
    EXPECT_EQ(tap(0), (Calls{"click0 on"})) << "the selected cell stays selected; the click hook saw it on";
    EXPECT_TRUE(cells[0]->isOn());
    // The old cell is turned off first: its value call comes between the new cell's click and the
    // new cell's own value call.
    EXPECT_EQ(tap(1), (Calls{"click1 off", "value0 off", "value1 on"}));
    EXPECT_TRUE(cells[1]->graphic->enabled()) << "the check mark shows the state";
    EXPECT_FALSE(cells[0]->graphic->enabled());

    calls.clear();
    // Cell 1 is still on from the last tap, so this one silent set has to change two toggles.
    cells[2]->SetIsOnWithoutNotify(true);
    EXPECT_EQ(calls, Calls{}) << "a silent set fires nothing, not even for the toggle it turns off";
    EXPECT_EQ(group->ActiveToggles(), std::vector<Toggle*>{cells[2]});

    group->allowSwitchOff = true;
    EXPECT_EQ(tap(2), (Calls{"click2 on", "value2 off"}));
    EXPECT_FALSE(group->AnyTogglesOn());
}

TEST_F(ControlsTest, RemoveAllListenersKeepsPersistentOnes) {
    auto* button = MakeButton(root, "OK", "OK", Place::Centered({200, 100}));
    Calls calls;
    button->onClick.AddListener([&] { calls.push_back("runtime1"); });
    button->onClick.AddPersistentListener([&] { calls.push_back("scene"); });
    // Adds a listener while the event is firing: the press under way does not reach it, the next
    // one does.
    ListenerId second = button->onClick.AddListener([&] {
        calls.push_back("runtime2");
        button->onClick.AddListener([&] { calls.push_back("late"); });
    });
    button->Press();
    EXPECT_EQ(calls, (Calls{"scene", "runtime1", "runtime2"})) << "persistent first; one added now waits";

    calls.clear();
    // runtime2 has run once, so there is one "late" by now. Removing it before the second press
    // keeps it from adding another.
    EXPECT_TRUE(button->onClick.RemoveListener(second));
    button->Press();
    EXPECT_EQ(calls, (Calls{"scene", "runtime1", "late"}));

    calls.clear();
    // Drops runtime1 and "late". Persistent listeners are counted apart, hence 0 and 1 below.
    button->onClick.RemoveAllListeners();
    button->Press();
    EXPECT_EQ(calls, Calls{"scene"});
    EXPECT_EQ(button->onClick.listenerCount(), 0u);
    EXPECT_EQ(button->onClick.persistentListenerCount(), 1u);

    calls.clear();
    button->interactable = false;
    button->Press();
    EXPECT_EQ(calls, Calls{}) << "a button that is not interactable does nothing";
}

struct RichCase {
    const char* text;
    bool richText;
    std::string plain;
};

TEST(RichTextTest, VisibleTextFollowsTheRichTextFlag) {
    // A size of 0 takes its span out of the visible text, and an unclosed tag runs to the end,
    // which leaves "" in the last case. An unknown tag, a size that is no number and a closing tag
    // without an opening one stay as typed.
    const RichCase cases[] = {
        {"Kim<size=0>#1234</size> says", true, "Kim says"},
        {"Kim<size=0>#1234</size> says", false, "Kim<size=0>#1234</size> says"},
        {"<b>bold</b> <i>it</i>", true, "bold it"},
        {"<color=#FF000080>red</color>, <color=blue>blue</color>", true, "red, blue"},
        {"<align=right>right</align>", true, "right"},
        {"</b>x", true, "</b>x"},
        {"<foo>x</foo>", true, "<foo>x</foo>"},
        {"<size=big>x</size>", true, "<size=big>x</size>"},
        {"1 < 2 > 0", true, "1 < 2 > 0"},
        {"<size=0>unclosed", true, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(VisibleText(c.text, c.richText), c.plain);
    }
}

TEST(RichTextTest, RunsCarryTheTagStyles) {
    TextStyle base;
    base.size = 30;
    // Each change of style starts a new run: a, b, c and d make four. Nested tags add up, so b is
    // both coloured and bold, and the hex alpha 80 reads back as 128.
    auto runs = ParseRichText("a<color=#FF000080><b>b</b></color><size=12>c</size><align=center>d</align>", base);
    ASSERT_EQ(runs.size(), 4u);
    EXPECT_EQ(runs[0].style, base);
    EXPECT_EQ(runs[1].text, "b");
    EXPECT_TRUE(runs[1].style.bold);
    EXPECT_EQ(runs[1].style.color, Rgb(255, 0, 0, 128));
    EXPECT_EQ(runs[2].style.size, 12);
    EXPECT_FALSE(runs[2].style.bold);
    EXPECT_EQ(runs[3].style.align, HorizontalAlign::Center);
}

TEST_F(ControlsTest, PlayerTypedTagsStayVisible) {
    auto* label = MakeText(root, "Chat", "", 20);
    SetPlayerText(label, "<size=0>hidden");
    EXPECT_EQ(label->PlainText(), "<size=0>hidden");

    auto* input = MakeInput(root, "Input", "type here", Place::Centered({400, 100}));
    input->SetTextFromUser("<size=0>secret");
    EXPECT_EQ(input->textComponent->PlainText(), "<size=0>secret");
    EXPECT_GT(input->textComponent->preferredWidth(), 0) << "the typed tag takes room";

    // The same string set directly on a rich-text label is markup again, so nothing is visible and
    // it takes no height.
    label->richText = true;
    label->text = "<size=0>hidden";
    EXPECT_EQ(label->PlainText(), "");
    EXPECT_EQ(label->preferredHeight(), 0);
}

// Player text put between fixed markup: it reads back literally, and the
// label's own tags around it keep working.
TEST(RichTextTest, EscapedPlayerTextShowsLiterallyInsideFixedMarkup) {
    // These try to close the surrounding colour, open a tag of their own, or end a noparse span
    // early; "" leaves just the brackets.
    const char* cases[] = {
        "<size=0>x</size>", "</color>closed?", "<noparse>", "</noparse><size=200>big", "a<b>c", "<<>>", "Alice", "",
    };
    TextStyle base;
    base.size = 30;
    for (const char* player : cases) {
        SCOPED_TRACE(player);
        const std::string text = "<color=red>[" + EscapeRichText(player) + "]</color> <b>!</b>";
        EXPECT_EQ(VisibleText(text, true), std::string("[") + player + "] !");
        auto runs = ParseRichText(text, base);
        // The red bracketed part, the space and the bold mark. A player tag that took hold would
        // split the first run and change the count.
        ASSERT_EQ(runs.size(), 3u);
        EXPECT_EQ(runs[0].text, std::string("[") + player + "]");
        EXPECT_EQ(runs[0].style.color, Rgb(255, 0, 0));
        EXPECT_EQ(runs[0].style.size, 30) << "no size tag of the player's took hold";
        EXPECT_TRUE(runs[2].style.bold);
    }
    EXPECT_EQ(EscapeRichText("Alice"), "Alice") << "text without '<' is left as it is";
    EXPECT_EQ(VisibleText("<noparse><b>x</b>", true), "<b>x</b>") << "an unclosed span runs to the end";
}

TEST_F(ControlsTest, LiteralTextKeepsTheLabelsRichTextSetting) {
    auto* rich = MakeText(root, "Rich", "", 20);
    SetLiteralText(rich, "<size=0>x</size>");
    EXPECT_TRUE(rich->richText);
    EXPECT_EQ(rich->PlainText(), "<size=0>x</size>");
    EXPECT_GT(rich->preferredWidth(), 0);

    auto* plain = MakeText(root, "Plain", "", 20);
    // With rich text off the string has to be stored unchanged, as any escape markup would itself
    // be shown.
    plain->richText = false;
    SetLiteralText(plain, "<b>x</b>");
    EXPECT_EQ(plain->text, "<b>x</b>");
    // A null label is accepted and nothing happens.
    SetLiteralText(nullptr, "ignored");
}

// text is the stored value and shown is what the text component displays; a limit of 0 means no
// limit.
struct InputCase {
    ContentType type;
    int limit;
    const char* typed;
    std::string text;
    std::string shown;
};

TEST_F(ControlsTest, InputFieldAppliesContentTypeAndLimit) {
    // A minus is kept only in front, so "-12a3-4" becomes "-1234", and it counts towards the
    // limit: "-1234" cut to 3 is "-12". A password shows one star per character, so the emoji adds
    // one star and not two.
    const InputCase cases[] = {
        {ContentType::Standard, 5, "abcdefg", "abcde", "abcde"},
        {ContentType::Standard, 3, "가나다라", "가나다", "가나다"},
        // the emoji takes two units and does not fit whole
        {ContentType::Standard, 2, "a😀b", "a", "a"},
        {ContentType::IntegerNumber, 0, "-12a3-4", "-1234", "-1234"},
        {ContentType::IntegerNumber, 0, "5-3", "53", "53"},
        {ContentType::IntegerNumber, 3, "-1234", "-12", "-12"},
        {ContentType::Password, 0, "pa😀", "pa😀", "***"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        auto* input = MakeInput(root, "Input", "", Place::Centered({400, 100}));
        input->contentType = c.type;
        input->characterLimit = c.limit;
        int changes = 0;
        input->onValueChanged.AddListener([&](const std::string&) { ++changes; });
        input->SetTextFromUser(c.typed);
        input->SetTextFromUser(c.typed);
        EXPECT_EQ(input->text(), c.text);
        EXPECT_EQ(input->textComponent->text, c.shown);
        EXPECT_EQ(changes, 1) << "the same text again is no change";
        GameObject::Destroy(&input->gameObject());
    }
}

TEST_F(ControlsTest, InputFieldIgnoresTypingWhenNotInteractable) {
    auto* input = MakeInput(root, "Input", "hint", Place::Centered({400, 100}));
    EXPECT_TRUE(input->placeholder->enabled());
    input->interactable = false;
    // User input is refused while the field is not interactable; SetText from code still goes
    // through.
    input->SetTextFromUser("x");
    EXPECT_EQ(input->text(), "");
    input->SetText("set by code");
    EXPECT_EQ(input->text(), "set by code");
    EXPECT_FALSE(input->placeholder->enabled());
}

}  // namespace
}  // namespace uitest
