// The typewriter on the virtual clock: one code point a step, a rich-text
// tag always whole, a hook per character, cancellation where it stands.
#include "engine/ui/Typewriter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/ui/RectTransform.h"

namespace {

using namespace engine;
using namespace engine::ui;

class TypewriterTest : public ::testing::Test {
protected:
    TypewriterTest() { label = GameObject::Create("label")->AddComponent<Text>(); }

    // Types into the label, noting the text at every character, until done
    // or cancelled.
    Task<void> Type(std::string text, CancellationToken cancel = {}) {
        // named: g++ 12 may destroy a braced temporary of a co_await twice
        TypewriterOptions options{.step = 0.01, .cancel = cancel, .onCharacter = [this] { seen.push_back(label->text); }};
        try {
            co_await TypeInto(RefOf(label), std::move(text), std::move(options));
            done = true;
        } catch (const TaskCanceled&) {
            canceled = true;
        }
    }

    // A millisecond a frame, so every state of the label is looked at.
    Engine engine{{.virtualClock = true, .fixedDelta = 0.001}};
    Text* label = nullptr;
    std::vector<std::string> seen;
    bool done = false, canceled = false;
};

TEST_F(TypewriterTest, TypesAnEmojiAndATaggedSyllableWithoutEverShowingHalfOfEither) {
    label->text = "> ";  // typing appends to what is there
    std::vector<std::string> states;
    Spawn(Type("💙<b>가</b>"));
    for (int ms = 0; ms < 40 && !done; ++ms) {
        if (states.empty() || states.back() != label->text) states.push_back(label->text);
        engine.Advance(0.001);
    }
    ASSERT_TRUE(done);
    EXPECT_EQ(states, (std::vector<std::string>{"> 💙<b>", "> 💙<b>가</b>"}));
    EXPECT_EQ(seen, states) << "the hook runs once per character, after it shows";
    EXPECT_EQ(label->PlainText(), "> 💙가");
    EXPECT_TRUE(label->Runs().back().style.bold);
}

TEST_F(TypewriterTest, WaitsOneStepAfterEachCharacter) {
    Spawn(Type("ab"));
    EXPECT_EQ(label->text, "a");
    engine.Advance(0.0095);
    EXPECT_EQ(label->text, "a");
    engine.Advance(0.001);
    EXPECT_EQ(label->text, "ab");
    EXPECT_FALSE(done);
    engine.Advance(0.01);
    EXPECT_TRUE(done);
}

TEST_F(TypewriterTest, WithRichTextOffATagIsTypedLikeAnyOtherText) {
    label->richText = false;
    Spawn(Type("<b>"));
    engine.Advance(0.05);
    EXPECT_EQ(seen, (std::vector<std::string>{"<", "<b", "<b>"}));
}

TEST_F(TypewriterTest, ACancellationStopsWhereTheTypingIs) {
    CancellationSource cancel;
    Spawn(Type("abc", cancel.Token()));
    engine.Advance(0.01);
    cancel.Cancel();
    engine.Advance(0.05);
    EXPECT_TRUE(canceled);
    EXPECT_EQ(label->text, "ab");

    // a text of tags only appears at once; a destroyed label ends the typing
    label->text.clear();
    Spawn(Type("<b></b>"));
    EXPECT_EQ(label->text, "<b></b>");
    done = false;
    Spawn(Type("xyz"));
    GameObject::Destroy(&label->gameObject());
    engine.Advance(0.05);
    EXPECT_TRUE(done);
}

}  // namespace
