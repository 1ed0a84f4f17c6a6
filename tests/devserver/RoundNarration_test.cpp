// The round engine's pauses against what the game's narrator needs on the
// screen: each phase message that opens something over the narrator (the
// next turn's line, the vote, the last guess) or ends the round comes no
// sooner than the narration before it has been typed and held, with the
// shipped texts, long words and long nicknames, typed at the client's frame
// rate on the virtual clock.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "0.Common/Murvale.h"
#include "3.Multi/1Multi_Ingame/PortraitChatManager.h"
#include "dev/Round.h"
#include "engine/Engine.h"
#include "engine/Text.h"
#include "engine/ui/Ui.h"
#include "json/Json.h"
#include "json/Value.h"

namespace {

namespace dev = devserver::dev;
using MurvaleCommon::Murvale;

json::Value WorldFile(const char* name) {
    std::ifstream in(std::string(MURVALE_SOURCE_DIR) + "/data/world/" + name, std::ios::binary);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    json::Value value;
    EXPECT_TRUE(json::Parse(text, value).ok) << name;
    return value;
}

class RoundNarrationTest : public ::testing::Test {
protected:
    void SetUp() override {
        Murvale::ResetTextLists();
        for (const auto& row : WorldFile("language.json"))
            Murvale::AppendTextRow(row.value("Type", ""), row.value("Value", ""));
        // the longest subject and word of the bank
        for (const auto& row : WorldFile("roompresents.json")) {
            const std::string subject = row.value("SubjectNm", ""), word = row.value("PresentNm", "");
            if (subject.size() > longSubject.size()) longSubject = subject;
            if (word.size() > longWord.size()) longWord = word;
        }
        auto* canvas = &engine::ui::MakeCanvas(nullptr, "Canvas")->gameObject();
        narrator = MakePortraitChatManager(canvas, "portraitChat", engine::ui::Place::Top(300));
        engine.Tick(0);
    }
    void TearDown() override { Murvale::ResetTextLists(); }

    static std::string Line(int i) { return Murvale::GetSafeText(Murvale::IngameSceneText, i); }

    // Seconds from the start of a narration until its last follow-up runs.
    double Lasts(const std::function<void(PortraitChatManager::Action done)>& narrate) {
        narrator->StopWorkAndClose();
        bool done = false;
        narrate([&] { done = true; });
        double seconds = 0;
        while (!done && seconds < 60) {
            engine.Advance(engine.fixedDelta());
            seconds += engine.fixedDelta();
        }
        EXPECT_TRUE(done);
        return seconds;
    }

    // the longest nickname the registration rule lets through
    const std::string longNick = std::string(16, 'W');
    std::string longSubject, longWord;
    engine::Engine engine{{.virtualClock = true}};
    PortraitChatManager* narrator = nullptr;
};

TEST_F(RoundNarrationTest, DefaultAndFastRoundsWaitForTheNarrationBeforeTheNextPhase) {
    const std::string name = Line(20);
    // the round start's line, then the longest of the word lines
    const double start = Lasts([&](PortraitChatManager::Action done) {
        narrator->ChatStart(name, engine::Format(Line(21), longSubject), 2, [&, done] {
            narrator->ChatStart(name, engine::Format(Line(24), longNick, longWord), 3, done);
        });
    });
    const double vote = Lasts([&](PortraitChatManager::Action done) { narrator->ChatStart(name, Line(31), 2, done); });
    // the counts' line, then the longest outcome: the liar caught in spy mode
    double result = 0;
    for (const bool spyArrested : {false, true})
        result = std::max(result, Lasts([&](PortraitChatManager::Action done) {
                              narrator->ChatStart(name, Line(34), 2, [&, done, spyArrested] {
                                  narrator->ResultChatStart(!spyArrested, spyArrested, longNick, longNick, 2, done);
                              });
                          }));
    // the longest explanation, shown with its speaker
    const std::string explanation(100, 'x');
    const double explain = Lasts([&](PortraitChatManager::Action done) {
        narrator->ShowUserExplain({}, longNick, explanation, 3, done);
    });
    const double pick = Lasts([&](PortraitChatManager::Action done) {
        narrator->ShowSelectedWordChat(longWord + "x", longWord, 3, done);
    });

    struct Case {
        const char* name;
        dev::RoundTimes times;
    };
    for (const Case& c : {Case{"default", dev::RoundTimes{}}, Case{"fast", dev::RoundTimes::Fast()}}) {
        SCOPED_TRACE(c.name);
        const double scale = c.times.pauseScale;
        EXPECT_LE(start, dev::Round::kStartPause * scale) << "the first turn";
        EXPECT_LE(explain, dev::Round::TurnPause(explanation) * scale) << "the next turn";
        EXPECT_LE(vote, dev::Round::kVoteLead * scale) << "the vote's balloons";
        EXPECT_LE(result, dev::Round::kResultHold * scale) << "the last guess";
        EXPECT_LE(pick, dev::Round::kPickHold * scale) << "the room waiting again";
    }
}

}  // namespace
