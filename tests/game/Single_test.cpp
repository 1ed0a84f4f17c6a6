// The single-device game against the loopback server's word list, on the
// virtual clock with a seeded generator: set-up, roles and words, the
// reveal, the countdown, the vote, the liar's guess, the advertisement
// counter, the science switch and the drawing turns.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "0.Common/AdManager.h"
#include "0.Common/Murvale.h"
#include "0.Common/PopupManager.h"
#include "0.Common/SceneNames.h"
#include "0.Common/WebDispatcher.h"
#include "2.Single/SingleDrawing.h"
#include "2.Single/SingleManager.h"
#include "engine/Prefs.h"
#include "engine/Random.h"
#include "engine/Scene.h"
#include "engine/sdk/ScriptedPlatform.h"
#include "engine/ui/EventSystem.h"
#include "engine/window/Backend.h"
#include "StartUpScene.h"
#include "net/NetFixture.h"
#include <nlohmann/json.hpp>

namespace {

using MurvaleCommon::Murvale;

// Rows read back as "Name:index:first:second", so a test sees which row and
// which arguments were shown.
void FillTexts() {
    // The lists are emptied first because rows are found by index; rows left from an earlier test
    // would push every new one out of place.
    Murvale::ResetTextLists();
    // A row shown without arguments keeps its braces. "S62:{0}:{1}" therefore means row 62 with no
    // arguments, while "S22:w7:3" means row 22 given w7 and 3.
    for (int i = 0; i < 67; ++i) Murvale::SingleSceneText.Add("S" + std::to_string(i) + ":{0}:{1}");
    for (int i = 0; i < 9; ++i) Murvale::SingleHelp.Add("H" + std::to_string(i) + ":{0}");
    for (int i = 0; i < 93; ++i) Murvale::IngameSceneText.Add("I" + std::to_string(i));
    for (int i = 0; i < 21; ++i) Murvale::RoomOptionText.Add("R" + std::to_string(i));
    // Row 0 is a heading and not a mode, so the playable modes are 1 normal, 2 spy and 3 fool, the
    // same numbers as modeInt. shortMode keeps the same order.
    for (const char* m : {"mode", "normal", "spy", "fool"}) Murvale::mode.Add(m);
    for (const char* m : {"m", "n", "s", "f"}) Murvale::shortMode.Add(m);
}

// Subjects with the given words, in that order of rows.
std::string WordList(const std::vector<std::pair<std::string, std::vector<std::string>>>& subjects) {
    // Subject ids count up from 1 in list order, and each word becomes one flat row that repeats
    // its subject's id and name.
    nlohmann::json rows = nlohmann::json::array();
    int id = 0;
    for (const auto& [name, words] : subjects) {
        ++id;
        for (const auto& w : words) rows.push_back({{"SubjectId", id}, {"SubjectNm", name}, {"PresentNm", w}});
    }
    return rows.dump();
}

// Numbered("w", 25) gives w0 to w24. All are distinct, and the last one ends in count - 1.
std::vector<std::string> Numbered(const std::string& prefix, int count) {
    std::vector<std::string> out;
    for (int i = 0; i < count; ++i) out.push_back(prefix + std::to_string(i));
    return out;
}

// Fixture for the whole game scene. Set-up stops at the start-up scene; a test must call Load or
// LoadStandard before it touches c, which is null until then.
class SingleTest : public NetTest {
protected:
    void SetUp() override {
        NetTest::SetUp();
        engine::PlayerPrefs::UseMemory();
        engine::ui::EventSystem::Reset();
        // A fixed seed makes each run deal the same roles and words. The tests still read liarIdx,
        // spyIdx and keyword back from the manager, so they do not depend on what the seed yields.
        engine::Random::InitState(1234);
        auto scripted = std::make_unique<engine::sdk::ScriptedPlatform>();
        // The plain pointer is taken before ownership moves into SetPlatform. It serves the call
        // counts later and is valid until TearDown replaces the platform.
        sdk = scripted.get();
        engine::sdk::SetPlatform(std::move(scripted));
        FillTexts();
        engine::SceneManager::Clear(true);
        RegisterStartUpWithAds(ads);
        engine::SceneManager::Register(scenes::SignIn, [](engine::SceneData& scene) {
            engine::GameObject::CreateIn(scene, scenes::SignIn);
        });
        engine::SceneManager::Register(scenes::Single, SingleManager::BuildScene);
        engine::SceneManager::Register(scenes::HowToPlay, SingleManager::BuildHowToPlay);
        // The scenes are registered before the first load. ads starts as null and is set through
        // this start-up, so it can be used only after the load and its tick.
        engine::SceneManager::LoadScene(scenes::Init);
        engine.Tick(0);
        ads->gameObject().SetActive(true);
        engine.Tick(0);
        engine.Tick(0);
        // The dispatcher must point at the loopback server before a test loads the single scene,
        // since that scene sends its word request by itself.
        WebDispatcher::Instance()->SetURL(server.BaseUrl(), true);
        popup = PopupManager::Instance();
    }

    void TearDown() override {
        engine::SceneManager::Clear(true);
        engine::sdk::SetPlatform(nullptr);
        Murvale::ResetTextLists();
        engine::ui::EventSystem::Reset();
        NetTest::TearDown();
    }

    // Loads the scene against a word list and waits until it is usable.
    void Load(const std::string& body, int status = 200) {
        // The answer is put in place before the scene loads, because the request goes out without
        // any further call from the test.
        server.Answer("GET", 7005, "/roompresents", devserver::Response{status, body});
        engine::SceneManager::LoadScene(scenes::Single);
        engine.Tick(0);
        // Every Load builds a new scene with a new manager, so c is fetched again here. Pointers
        // taken from the previous c must not be kept across a Load.
        c = engine::FindObjectOfType<SingleManager>();
        ASSERT_NE(c, nullptr);
        const auto asked = [&] {
            int n = 0;
            for (const auto& r : server.Requests()) n += r.path == "/roompresents" ? 1 : 0;
            return n;
        };
        // Compared with the count from the previous Load and not with one taken now: the request
        // may already have gone out during the tick above, and a fresh count would then never be
        // exceeded.
        const int before = requestsSeen_;
        engine.RunUntil([&] { return asked() > before; }, 5);
        requestsSeen_ = asked();
        // A failed status is expected to leave the panel up, so only a short wait is spent on it.
        // The wait's outcome is not checked here; a list that never arrived shows up in the test's
        // own expectations.
        engine.RunUntil([&] { return !c->downloadPanel->activeSelf(); }, status == 200 ? 2 : 0.2);
    }
    // 25 words per subject are enough for any mode. With 20 candidates there are 19 slots besides
    // the keyword, and 24 words remain for them, or 23 once the fool's word is taken out.
    void LoadStandard() {
        Load(WordList({{"food", Numbered("f", 25)}, {"animal", Numbered("a", 25)}}));
    }

    std::string Help() const { return c->helpNoticeTxt->text; }
    // A hidden popup reads as an empty string, so a stale text from an earlier message cannot pass
    // for a new one.
    std::string PopupText() const { return popup->IsShown() ? popup->popupText->text : ""; }
    void ClosePopup() {
        if (popup->IsShown()) popup->OkBtn->Press();
    }
    // ChangePlayerCount takes a difference, not a total: going from 3 to 12 passes 9. The
    // manager's own limits still apply.
    void SetPlayers(int count) { c->ChangePlayerCount(count - c->playerCount); }

    // The whole reveal: every player looks at the card and passes on.
    std::vector<std::string> RevealAll() {
        // Cards are indexed by player. The text is read between ShowWord and NextTurn, and the
        // last NextTurn leaves the reveal for the talk or the drawings, so this can run once per
        // started round.
        std::vector<std::string> cards;
        for (int i = 0; i < c->playerCount; ++i) {
            c->ShowWord();
            cards.push_back(c->txt_card->text);
            c->NextTurn();
        }
        return cards;
    }
    int ShownWordButtons() const {
        int n = 0;
        for (auto& b : c->btns_WordSelection) n += b->gameObject().activeSelf() ? 1 : 0;
        return n;
    }

    engine::sdk::ScriptedPlatform* sdk = nullptr;
    AdManager* ads = nullptr;
    PopupManager* popup = nullptr;
    // Belongs to the loaded scene and is replaced by each Load.
    SingleManager* c = nullptr;

private:
    // Number of word requests already accounted for by earlier loads in the same test.
    int requestsSeen_ = 0;
};

// ---- the word list ---------------------------------------------------------------

TEST_F(SingleTest, WordListGivesSubjectsAndWordsInArrivalOrder) {
    // The rows are interleaved and subject 2 comes first. Subjects must be grouped by id yet
    // listed by first arrival, so B gets index 0 although its id is higher.
    nlohmann::json rows = nlohmann::json::array({
        {{"SubjectId", 2}, {"SubjectNm", "B"}, {"PresentNm", "b1"}},
        {{"SubjectId", 1}, {"SubjectNm", "A"}, {"PresentNm", "a1"}},
        {{"SubjectId", 2}, {"SubjectNm", "B"}, {"PresentNm", "b2"}},
        {{"SubjectId", 1}, {"SubjectNm", "A"}, {"PresentNm", "a2"}},
    });
    Load(rows.dump());
    EXPECT_EQ(c->subjects, (std::vector<std::string>{"B", "A"}));
    EXPECT_EQ(c->words[0], (std::vector<std::string>{"b1", "b2"}));
    EXPECT_EQ(c->words[1], (std::vector<std::string>{"a1", "a2"}));
    // The count is 2 until a list has been taken in, as the failed download below shows, so 3 also
    // tells that the set-up ran to its end.
    EXPECT_EQ(c->playerCount, 3);
    EXPECT_EQ(c->txt_subject->text, "B");
    EXPECT_FALSE(c->isNormalSizeFont);
    EXPECT_EQ(c->subjectContent->childCount(), 2u);
    EXPECT_EQ(Help(), "H0:{0}");
    EXPECT_EQ(c->txt_mode->text, "normal");

    // a subject entry chooses its subject and closes the list
    c->OpenSubjectList();
    c->subjectContent->GetChild(1)->GetComponent<SubjectButton>()->OnClick();
    EXPECT_EQ(c->subjectIdx, 1);
    EXPECT_EQ(c->txt_subject->text, "A");
    EXPECT_FALSE(c->subjectList->activeSelf());
}

// Covers both ways to fail: an error status, and a good status whose body cannot be parsed.
// Neither may leave half a word list behind or open the set-up.
TEST_F(SingleTest, AFailedDownloadLeavesTheNoticeUp) {
    for (auto [status, body] : {std::pair{500, std::string("oops")}, std::pair{200, std::string("not json")}}) {
        SCOPED_TRACE(status);
        Load(body, status);
        EXPECT_TRUE(c->downloadPanel->activeSelf());
        EXPECT_EQ(c->playerCount, 2);
        EXPECT_TRUE(c->subjects.empty());
    }
}

// ---- set-up -------------------------------------------------------------------------

TEST_F(SingleTest, SetUpControlsKeepTheirRanges) {
    // Players stay within 3 to 20: a step down from 3 and a step up from 20 both change nothing.
    LoadStandard();
    c->ChangePlayerCount(-1);
    EXPECT_EQ(c->playerCount, 3);
    SetPlayers(9);
    EXPECT_EQ(Help(), "H8:{0}");
    SetPlayers(20);
    c->ChangePlayerCount(1);
    EXPECT_EQ(c->playerCount, 20);
    c->ChangeWordCount(1);
    EXPECT_EQ(c->numberOfkeyword, 20);
    c->ChangeWordCount(-1);
    c->ChangeWordCount(-1);
    c->ChangeWordCount(-1);
    EXPECT_EQ(c->numberOfkeyword, 10);
    // The mode starts at 1, so a step down lands on 3 and the next step up returns to 1.
    c->ChangeMode(-1);
    EXPECT_EQ(c->modeInt, 3);  // wraps past row 0
    c->ChangeMode(1);
    EXPECT_EQ(c->modeInt, 1);
    EXPECT_EQ(c->txt_mode->text, "normal");
}

// Two limits apply to name rows. With 3 players the fourth row is refused with S62; with 12
// players the limit is 10 rows and the message is S61.
TEST_F(SingleTest, NameRowsAreLimited) {
    LoadStandard();
    SetPlayers(3);
    for (int i = 0; i < 3; ++i) c->AddName();
    EXPECT_EQ(c->nameList.size(), 3u);
    c->AddName();
    EXPECT_EQ(PopupText(), "S62:{0}:{1}");
    ClosePopup();
    SetPlayers(12);
    // Three rows exist already, so seven of these ten calls add a row and the last three are
    // refused.
    for (int i = 0; i < 10; ++i) c->AddName();
    EXPECT_EQ(c->nameList.size(), 10u);
    EXPECT_EQ(PopupText(), "S61:{0}:{1}");
    ClosePopup();
    c->SubName(c->nameList.front().Get());
    EXPECT_EQ(c->nameList.size(), 9u);
}

// Each case breaks one condition and must get the message for that condition, with the game still
// on the set-up page.
TEST_F(SingleTest, StartIsRefusedWithItsMessage) {
    struct Case {
        const char* name;
        std::string words;  // the one subject's words: "n" numbered, "same" all alike
        int players, mode, candidates;
        bool drawing, names;
        int nameRows;
        bool emptyName;
        std::string message;
    };
    // Spy mode is refused with 3 players, while the roles test starts it with 4. In "names short"
    // there are 4 players but 3 rows; in "an empty name" the rows suffice and the second stays
    // blank.
    const std::vector<Case> cases = {
        {"drawing with 9", "n", 9, 1, 20, true, false, 0, false, "S17:{0}:{1}"},
        {"spy with 3", "n", 3, 2, 20, false, false, 0, false, "I18"},
        {"names short", "n", 4, 1, 20, false, true, 3, false, "S18:{0}:{1}"},
        {"an empty name", "n", 3, 1, 20, false, true, 3, true, "S19:{0}:{1}"},
        {"too few candidates", "short", 3, 1, 20, false, false, 0, false, std::string(SingleManager::kFewWordsText)},
        {"fool needs one more", "exact", 3, 3, 20, false, false, 0, false,
         std::string(SingleManager::kFewWordsText)},
        {"no second fool word", "same", 3, 3, 10, false, false, 0, false,
         std::string(SingleManager::kNoFoolWordText)},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        std::vector<std::string> words = Numbered("w", 25);
        if (k.words == "short") words = Numbered("w", 19);  // a pool of 18 for 19 further slots
        if (k.words == "exact") words = Numbered("w", 20);  // enough for mode 1, one short without the fool's word
        // Thirty copies are plenty for 10 candidates, so the count is no obstacle. What is lacking
        // is a word that differs from the keyword for the fool.
        if (k.words == "same") words = std::vector<std::string>(30, "x");
        // A fresh scene per case, so name rows from the case before do not count towards this one.
        Load(WordList({{"s", words}}));
        // The player count is set before the name rows, because it limits how many AddName
        // accepts.
        SetPlayers(k.players);
        c->modeInt = k.mode;
        c->numberOfkeyword = k.candidates;
        c->IsDrawingMode(k.drawing);
        c->IsUsingName(k.names);
        for (int i = 0; i < k.nameRows; ++i) c->AddName();
        for (int i = 0; i < k.nameRows; ++i)
            if (!k.emptyName || i != 1) c->nameList[static_cast<std::size_t>(i)]->inputF->SetText("p" + std::to_string(i));
        c->StartSingle();
        EXPECT_EQ(PopupText(), k.message);
        EXPECT_TRUE(c->setPage->activeSelf());
        EXPECT_FALSE(c->checkPage->activeSelf());
        ClosePopup();
    }
}

// ---- roles and words ---------------------------------------------------------------

TEST_F(SingleTest, RolesAndWordsForEveryModeAtItsSmallestAndLargestCount) {
    // Random deals cannot be checked against fixed values, so every round is checked against the
    // rules they must keep, for 8 rounds of each case.
    const auto subject = Numbered("w", 25);
    Load(WordList({{"s", subject}}));
    // w0 to w23; w24 is left out because the last word of a subject is not drawn as keyword or as
    // the fool's word.
    const std::set<std::string> drawable(subject.begin(), subject.end() - 1);
    struct Case {
        int mode, players;
    };
    for (const Case k : {Case{1, 3}, Case{1, 20}, Case{2, 4}, Case{2, 20}, Case{3, 3}, Case{3, 20}}) {
        for (int round = 0; round < 8; ++round) {
            SCOPED_TRACE("mode " + std::to_string(k.mode) + ", " + std::to_string(k.players) + " players, round " +
                         std::to_string(round));
            SetPlayers(k.players);
            c->modeInt = k.mode;
            c->StartSingle();
            // The popup text is printed on failure, so a refused start names its reason.
            ASSERT_TRUE(c->checkPage->activeSelf()) << PopupText();
            EXPECT_TRUE(drawable.contains(c->keyword));  // never the subject's last word
            EXPECT_GE(c->liarIdx, 0);
            EXPECT_LT(c->liarIdx, k.players);
            if (k.mode == 2) {
                EXPECT_GE(c->spyIdx, 0);
                EXPECT_LT(c->spyIdx, k.players);
                EXPECT_NE(c->spyIdx, c->liarIdx);
            } else {
                // -1 stands for no spy. It equals no player index, which lets the card check below
                // compare with spyIdx in every mode.
                EXPECT_EQ(c->spyIdx, -1);
            }
            if (k.mode == 3) {
                EXPECT_TRUE(drawable.contains(c->baboWord));
                EXPECT_NE(c->baboWord, c->keyword);
            }
            // the keyword once, the fool's word never, the rest from the subject
            ASSERT_EQ(c->candidates.size(), 20u);
            EXPECT_EQ(std::count(c->candidates.begin(), c->candidates.end(), c->keyword), 1);
            if (k.mode == 3) {
                EXPECT_EQ(std::count(c->candidates.begin(), c->candidates.end(), c->baboWord), 0);
            }
            // The subject's words are all distinct, so a set of 20 proves that no word was put in
            // twice.
            EXPECT_EQ(std::set<std::string>(c->candidates.begin(), c->candidates.end()).size(), 20u);
            EXPECT_EQ(ShownWordButtons(), 20);

            const auto cards = RevealAll();
            for (int p = 0; p < k.players; ++p) {
                const std::string n = std::to_string(p + 1);
                // Card numbers count from 1 while indices count from 0. With keyword w7, player
                // index 2 reads "S22:w7:3", and as the liar "S21:3:{1}", because that row gets the
                // number alone.
                std::string want = "S22:" + c->keyword + ":" + n;
                // The fool gets the same row as an ordinary player, only with the other word, so
                // the card does not tell him his role.
                if (p == c->liarIdx) want = k.mode == 3 ? "S22:" + c->baboWord + ":" + n : "S21:" + n + ":{1}";
                if (p == c->spyIdx) want = "S23:" + c->keyword + ":" + n;
                EXPECT_EQ(cards[static_cast<std::size_t>(p)], want) << "player " << p;
            }
            c->Reset();
        }
    }
}

TEST_F(SingleTest, AOneWordSubjectGivesThatWordAndTheLastWordStaysACandidate) {
    Load(WordList({{"one", {"only"}}, {"ten", Numbered("t", 10)}}));
    c->numberOfkeyword = 1;  // a pool of none is enough for one slot
    c->StartSingle();
    EXPECT_EQ(c->keyword, "only");
    c->Reset();

    // The second subject has ten words for ten candidates, so every word must appear. That forces
    // t9 into the list although it may not be the keyword.
    c->ChangeSubject(1);
    c->numberOfkeyword = 10;
    // Repeated because a single draw could miss t9 by chance.
    for (int round = 0; round < 10; ++round) {
        c->StartSingle();
        EXPECT_NE(c->keyword, "t9");
        EXPECT_EQ(std::count(c->candidates.begin(), c->candidates.end(), "t9"), 1);
        c->Reset();
    }
}

// ---- the reveal and the countdown ------------------------------------------------------

TEST_F(SingleTest, TheRevealFollowsTheShuffledNames) {
    LoadStandard();
    c->IsUsingName(true);
    for (int i = 0; i < 3; ++i) c->AddName();
    const char* names[] = {"<b>Ann</b>", "Bo", "Cy"};
    for (int i = 0; i < 3; ++i) c->nameList[static_cast<std::size_t>(i)]->inputF->SetText(names[i]);
    // The expected names are read from nameList after the start and not from the array above, so
    // the check holds for whatever order the start leaves the rows in.
    c->StartSingle();
    ASSERT_TRUE(c->checkPage->activeSelf());
    EXPECT_FALSE(c->txt_order->richText);  // names are shown as typed
    for (int p = 0; p < 3; ++p) {
        EXPECT_EQ(c->txt_order->text, "S31:" + c->nameList[static_cast<std::size_t>(p)]->Name() + ":{1}");
        EXPECT_EQ(Help(), "H1:{0}");
        c->ShowWord();
        EXPECT_TRUE(c->wordWindow->activeSelf());
        c->NextTurn();
        EXPECT_FALSE(c->wordWindow->activeSelf());
    }
    // The third NextTurn is the last player's, so it closes the reveal and starts the countdown.
    EXPECT_FALSE(c->checkPage->activeSelf());
    EXPECT_TRUE(c->explainPage->activeSelf());
    EXPECT_TRUE(c->timerOn);
    EXPECT_EQ(Help(), "H5:{0}");
}

// Four players at 2 seconds each give 8. The same countdown runs with and without the vote; the
// vote changes the button text, the time-over text and the page that follows.
TEST_F(SingleTest, TheCountdownIsPlayersTimesSecondsAndEndsTheExplanation) {
    for (bool vote : {true, false}) {
        SCOPED_TRACE(vote);
        LoadStandard();
        SetPlayers(4);
        c->timerX = 2;  // seconds per player
        c->IsLiarSelectOn(vote);
        c->StartSingle();
        RevealAll();
        EXPECT_EQ(c->txt_timer->text, "8");
        EXPECT_EQ(c->txt_nextPhase->text, vote ? "S65:{0}:{1}" : "S26:{0}:{1}");
        // Half a second is left and the display still reads 1. It reaches 0 only when the time is
        // really up, at 8.1 seconds in the next step.
        engine.Advance(7.5);
        EXPECT_EQ(c->txt_timer->text, "1");
        EXPECT_FALSE(c->timeOverPanel->activeSelf());
        engine.Advance(0.6);
        EXPECT_EQ(c->txt_timer->text, "0");
        EXPECT_TRUE(c->timeOverPanel->activeSelf());
        EXPECT_EQ(c->txt_timeOver->text, vote ? "S32:{0}:{1}" : "S33:{0}:{1}");
        EXPECT_EQ(Help(), "H6:{0}");
        // the next-phase button leads to the vote or straight to the words
        c->btn_nextPhase->Press();
        EXPECT_EQ(c->liarSelectPanel->activeSelf(), vote);
        EXPECT_EQ(c->wordSelectPanel->activeSelf(), !vote);
    }
}

// Two countdowns of 3 x 2 = 6 seconds are started half a second of play apart, to show that a
// reset ends the first one for good.
TEST_F(SingleTest, AStaleCountdownNeverFires) {
    LoadStandard();
    c->timerX = 2;
    c->StartSingle();
    RevealAll();
    engine.Advance(0.5);
    c->Reset();
    c->StartSingle();
    RevealAll();  // a new countdown half a second after the old one
    // The old countdown would have run out after 5.5 of these seconds, the new one does so after
    // 6. At 5.7 a panel on screen could come only from the old one.
    engine.Advance(5.7);
    EXPECT_EQ(c->txt_timer->text, "1");
    EXPECT_FALSE(c->timeOverPanel->activeSelf());

    // a countdown whose page was left stops without its time-over
    c->OpenWordSelection();
    // Far more than the 0.3 seconds that were left, so a countdown still running would have
    // reached 0.
    engine.Advance(5);
    EXPECT_FALSE(c->timeOverPanel->activeSelf());
    EXPECT_EQ(c->txt_timer->text, "1");
}

// ---- the vote and the liar's guess -------------------------------------------------

TEST_F(SingleTest, TheGroupVoteCatchesOrMissesTheLiar) {
    // The vote has three outcomes: the liar is caught, the spy is accused in his place, or someone
    // else is. Five players leave at least three without a special role.
    LoadStandard();
    SetPlayers(5);
    c->IsLiarSelectOn(true);
    struct Case {
        int mode;
        const char* target;  // liar, spy or other
    };
    for (const Case k : {Case{1, "liar"}, Case{1, "other"}, Case{2, "spy"}, Case{2, "other"}, Case{3, "other"}}) {
        SCOPED_TRACE(std::to_string(k.mode) + " " + k.target);
        c->modeInt = k.mode;
        c->StartSingle();
        RevealAll();
        c->OpenLiarSelection();
        int shown = 0;
        for (auto& b : c->btns_LiarSelection) shown += b->gameObject().activeSelf() ? 1 : 0;
        EXPECT_EQ(shown, 5);
        // -1 means that an ordinary player is wanted. The loop below then takes the first index
        // that is neither liar nor spy; it has no bound of its own and relies on such a player
        // existing.
        int idx = std::string(k.target) == "liar" ? c->liarIdx : std::string(k.target) == "spy" ? c->spyIdx : -1;
        for (int i = 0; idx < 0; ++i)
            if (i != c->liarIdx && i != c->spyIdx) idx = i;
        c->SelectLiar(idx);
        EXPECT_TRUE(c->liarResultPanel->activeSelf());
        // The result is typed out bit by bit, and 7 seconds are enough for the longest of these
        // texts.
        engine.Advance(7);
        // Each outcome opens with the same three rows, the middle one carrying the accused
        // player's number. Voting for index 2 gives "S36:3:{1}".
        const std::string first = "S34:{0}:{1}S36:" + std::to_string(idx + 1) + ":{1}S37:{0}:{1}";
        std::string second;
        if (std::string(k.target) == "liar") second = "S39:{0}:{1}";
        if (std::string(k.target) == "spy") second = "S38:{0}:{1}";
        if (std::string(k.target) == "other") {
            const std::string liar = std::to_string(c->liarIdx + 1);
            if (k.mode == 1) second = "S40:{0}:{1}S42:" + liar + ":{1}";
            if (k.mode == 2) second = "S43:{0}:{1}S45:" + liar + ":" + std::to_string(c->spyIdx + 1);
            if (k.mode == 3) second = "S46:{0}:{1}S48:" + liar + ":{1}S49:{0}:{1}" + c->baboWord;
        }
        EXPECT_EQ(c->txt_liarResult->text, first + second);
        // Only a caught liar gets the button that leads on. A caught spy or a wrong vote ends at
        // this text.
        EXPECT_EQ(c->btn_liarResultNext->activeSelf(), std::string(k.target) == "liar");
        c->Reset();
        EXPECT_EQ(c->txt_liarResult->text, "");
    }
}

// Resets in the middle of the typing. The text must be cleared and must also stay empty, which
// fails if the typing goes on in the background.
TEST_F(SingleTest, VoteTypingStopsAtAReset) {
    LoadStandard();
    c->IsLiarSelectOn(true);
    c->StartSingle();
    RevealAll();
    c->OpenLiarSelection();
    c->SelectLiar(c->liarIdx);
    engine.Advance(0.3);
    EXPECT_FALSE(c->txt_liarResult->text.empty());
    c->Reset();
    // The same span that completes a whole text in the vote test, so any typing still alive would
    // have shown itself.
    engine.Advance(7);
    EXPECT_EQ(c->txt_liarResult->text, "");
    EXPECT_FALSE(c->btn_liarResultNext->activeSelf());
}

// Runs right and wrong guesses in all three modes, with players shown by name or by number, all in
// one scene, so each Reset must also clean up for the next case.
TEST_F(SingleTest, TheLiarsGuessFillsTheResultRows) {
    LoadStandard();
    SetPlayers(4);
    struct Case {
        int mode;
        bool names, right;
        const char* final;
    };
    for (const Case k : {Case{1, false, true, "I84 I92"}, Case{1, true, false, "I84 I91"},
                         Case{2, false, true, "I84 & sI92"}, Case{2, true, false, "I84 & sI91"},
                         Case{3, false, false, "I84 I91"}, Case{3, true, true, "I84 I92"}}) {
        SCOPED_TRACE(std::to_string(k.mode) + (k.names ? " names" : " numbers"));
        c->modeInt = k.mode;
        c->IsUsingName(k.names);
        while (k.names && c->nameList.size() < 4) c->AddName();
        // Rows from an earlier case are still there, so the loop above only tops them up to four.
        // Each gets a distinct name before the start, since an empty one would refuse it.
        for (std::size_t i = 0; i < c->nameList.size(); ++i) c->nameList[i]->inputF->SetText("p" + std::to_string(i));
        c->StartSingle();
        ASSERT_TRUE(c->checkPage->activeSelf()) << PopupText();
        RevealAll();
        c->OpenWordSelection();
        // The right answer by default; for a wrong one the last candidate that differs from the
        // keyword is taken.
        std::string pick = c->keyword;
        if (!k.right)
            for (const auto& w : c->candidates)
                if (w != c->keyword) pick = w;
        c->ShowResult(pick);
        EXPECT_TRUE(c->resultPage->activeSelf());
        EXPECT_FALSE(c->wordSelectPanel->activeSelf());
        // Joins title and contents as "title|contents", so one comparison covers a whole row.
        auto row = [&](int i) {
            auto* r = c->resultRows[static_cast<std::size_t>(i)].Get();
            return r->title->text + "|" + r->contents->text;
        };
        EXPECT_EQ(row(0), "S50:{0}:{1}|" + c->keyword);
        EXPECT_EQ(row(1), "S51:{0}:{1}|" + pick);
        const std::string liarName = k.names ? c->PlayerName(c->liarIdx) : "";
        const std::string liarNumber = "S53:" + std::to_string(c->liarIdx + 1) + ":{1}";
        if (k.mode == 3) {
            EXPECT_EQ(row(2), (k.names ? "f|" + liarName : "S54:{0}:{1}|" + liarNumber));
        } else {
            EXPECT_EQ(row(2), (k.names ? "I84|" + liarName : "S52:{0}:{1}|" + liarNumber));
        }
        // The fourth row holds the spy or the fool's word, so normal mode leaves it hidden.
        EXPECT_EQ(c->resultRows[3]->gameObject().activeSelf(), k.mode != 1);
        if (k.mode == 3) {
            EXPECT_EQ(row(3), "I90|" + c->baboWord);
        }
        if (k.mode == 2) {
            EXPECT_EQ(row(3), k.names ? "s|" + c->PlayerName(c->spyIdx)
                                      : "S55:{0}:{1}|S53:" + std::to_string(c->spyIdx + 1) + ":{1}");
        }
        // I92 ends a right guess and I91 a wrong one. Spy mode puts "& s" before it.
        EXPECT_EQ(c->txt_resultFinal->text, k.final);
        EXPECT_EQ(Help(), "S56:{0}:{1}");
        c->Reset();
        // The row must be hidden again by the reset, or a normal round after a spy round would
        // still show it.
        EXPECT_FALSE(c->resultRows[3]->gameObject().activeSelf());
    }
}

// The guess is judged by the word and not by the button, so any copy of the keyword wins.
TEST_F(SingleTest, ARepeatedKeywordCountsAsRightOnEitherButton) {
    // the keyword comes from the first nine words, all alike; the pool keeps the other copies
    std::vector<std::string> words(10, "tree");
    words.push_back("last");
    Load(WordList({{"s", words}}));
    c->numberOfkeyword = 10;
    c->StartSingle();
    EXPECT_EQ(c->keyword, "tree");
    // The subject holds just one word other than "tree", so ten candidates cannot be filled
    // without repeating it.
    EXPECT_GE(std::count(c->candidates.begin(), c->candidates.end(), "tree"), 2);
    c->ShowResult("tree");
    EXPECT_EQ(c->txt_resultFinal->text, "I84 I92");
}

// ---- advertisements, home and the science switch --------------------------------------

TEST_F(SingleTest, EveryThirdResetShowsAnInterstitial) {
    LoadStandard();
    auto shows = [&] { return sdk->CountCalls("ShowAd"); };
    const int before = shows();
    // This reset uses up the counter without an advertisement. The next one finds it at 0 and asks
    // for the interstitial, after which it starts again at 2: two free resets, then a show.
    c->Reset();
    EXPECT_EQ(c->noAdCount, 0);
    EXPECT_EQ(shows(), before);
    c->Reset();
    EXPECT_EQ(c->noAdCount, 0);  // the counter waits for the interstitial
    engine.RunUntil([&] { return c->noAdCount == 2; }, 2);
    // The counter changes only after the interstitial has been shown, so more time is given in
    // whole seconds, at most five, before the expectations are read.
    for (int i = 0; i < 5 && c->noAdCount != 2; ++i) engine.Advance(1);
    EXPECT_EQ(shows(), before + 1);
    EXPECT_EQ(c->noAdCount, 2);
    EXPECT_EQ(c->txt_adCount->text, "2");
    AdManager::REWARD_FINISH.Invoke();
    // The reward adds ten to what is left: 2 + 10 = 12.
    EXPECT_EQ(c->noAdCount, 12);
    EXPECT_EQ(c->txt_adCount->text, "12");

    c->RequestInterstitial();
    // Once an interstitial was asked for through RequestInterstitial, closing it leaves the game
    // for the sign-in scene. c belongs to the scene being left and is not used after this.
    AdManager::INTERSTITIAL_CLOSED.Invoke();
    engine.Tick(0);
    engine.Tick(0);
    EXPECT_EQ(engine::SceneManager::GetActiveScene().name(), scenes::SignIn);
}

// Nine calls do nothing visible and the tenth opens the popup. Accepting it swaps the downloaded
// subjects for one built-in subject.
TEST_F(SingleTest, TheScienceSwitchReplacesTheWords) {
    LoadStandard();
    // Moves off the first subject on purpose. Only one remains after the switch, so an index of 1
    // left in place would point past the end.
    c->ChangeSubject(1);
    for (int i = 0; i < 9; ++i) c->ReadyToEE();
    EXPECT_FALSE(c->popup_ee->activeSelf());
    c->ReadyToEE();
    EXPECT_TRUE(c->popup_ee->activeSelf());
    c->ConversionKoreanElemantaryGrade();
    engine.Tick(0);
    EXPECT_TRUE(c->isConversion);
    EXPECT_EQ(c->subjects, std::vector<std::string>{"과학"});
    ASSERT_EQ(c->words[0].size(), 200u);
    // Two words occur twice in the built-in list and both copies are kept, so the total of 200
    // counts repeats.
    EXPECT_EQ(std::count(c->words[0].begin(), c->words[0].end(), "나무"), 2);
    EXPECT_EQ(std::count(c->words[0].begin(), c->words[0].end(), "눈"), 2);
    EXPECT_EQ(c->words.size(), 1u);
    EXPECT_EQ(c->subjectIdx, 0);
    EXPECT_EQ(c->txt_subject->text, "과학");
    EXPECT_EQ(c->noAdCount, 10000);
    EXPECT_EQ(c->subjectContent->childCount(), 1u);
    EXPECT_EQ(Help(), "초등용 제시어로 변환 완료됐습니다.");
    // After the switch one more call must not bring the popup back.
    c->ReadyToEE();
    EXPECT_FALSE(c->popup_ee->activeSelf());
    // The built-in words must also pass the start's own checks and give a playable round.
    c->StartSingle();
    EXPECT_TRUE(c->checkPage->activeSelf());
}

// ---- the drawing board ----------------------------------------------------------------

class SingleDrawingTest : public SingleTest {
protected:
    void SetUp() override {
        // The base set-up comes first. If its scenes are not in place there is nothing for the
        // renderer to show, and TearDown undoes the two in reverse order.
        SingleTest::SetUp();
        // the capture reads the renderer's picture
        ASSERT_TRUE(backend.StartOffscreen(540, 960));
    }
    void TearDown() override {
        backend.Stop();
        SingleTest::TearDown();
    }

    // Starts a drawing round of `players` and reveals every card.
    SingleDrawing* StartDrawingRound(int players, bool oneStroke = false) {
        // Loading replaces c, so every setting must follow it, and all of them must precede the
        // start. With 3 players and 1 second each, the talk afterwards lasts 3 seconds.
        LoadStandard();
        SetPlayers(players);
        c->timerX = 1;  // a short talk after the drawings
        c->IsDrawingMode(true);
        c->IsOneDrawing(oneStroke);
        c->StartSingle();
        RevealAll();
        // Owned by the scene; the pointer is good until the next Load or the end of the test.
        return c->drawingManager.Get();
    }
    engine::ui::Rect Board() const { return c->drawingManager->drawingBoard->worldRect(); }
    // A drag across the board from 20 % to 80 % of its width, at a height fraction.
    void DragAcross(float heightFraction) {
        // Goes through the event system and not straight to the board, so a blocker over the board
        // or a wrong rectangle would show up as a missing stroke.
        const auto r = Board();
        const float y = r.y + r.height * heightFraction;
        engine::ui::EventSystem::PointerDown(r.x + r.width * 0.2f, y);
        // Ten moves of 6 % each lead from 20 % to 80 % of the width, which is where the pointer is
        // then released.
        for (int i = 1; i <= 10; ++i) engine::ui::EventSystem::PointerMove(r.x + r.width * (0.2f + 0.06f * i), y);
        engine::ui::EventSystem::PointerUp(r.x + r.width * 0.8f, y);
    }
    // The picture's pixel at a board fraction (0xRRGGBBAA).
    std::uint32_t PictureAt(float u, float v) const {
        auto* raw = c->drawingManager->Picture();
        // With no picture the result is 0, which is fully transparent and so equals none of the
        // opaque colours the tests look for.
        if (!raw || !raw->texture) return 0;
        const auto& t = *raw->texture;
        const int x = static_cast<int>(u * static_cast<float>(t.width));
        // Board heights grow upwards while the picture's rows run from the top, so v is turned
        // round: in a picture 100 pixels high, v = 0.25 reads row 75. v must stay above 0 and u
        // below 1 to remain inside the pixels.
        const int y = static_cast<int>((1 - v) * static_cast<float>(t.height));
        return t.pixels[static_cast<std::size_t>(y * t.width + x)];
    }
    static std::uint32_t Rgba(engine::Color c) { return engine::ui::ToRgba32(c); }

    engine::window::Backend backend;
};

// Plays three full turns. After each one the dots are merged into a single picture, which must
// still hold the strokes of all earlier turns.
TEST_F(SingleDrawingTest, EachPlayerDrawsInHisColourAndTheTurnsEndInTheCountdown) {
    auto* board = StartDrawingRound(3);
    ASSERT_NE(board, nullptr);
    EXPECT_TRUE(c->drawingParent->activeSelf());
    EXPECT_TRUE(c->drawingBlocker->activeSelf());
    EXPECT_EQ(Help(), "S27:{0}:{1}");
    EXPECT_EQ(c->txt_timer->text, "3");  // the countdown waits for the drawings

    // One height per turn, far enough apart that each stroke can be looked up on its own.
    const float heights[] = {0.25f, 0.5f, 0.75f};
    for (int turn = 0; turn < 3; ++turn) {
        SCOPED_TRACE(turn);
        c->StartDrawing();
        EXPECT_FALSE(c->drawingBlocker->activeSelf());
        EXPECT_TRUE(board->canDraw);
        EXPECT_EQ(board->brushColor, c->brushColors[static_cast<std::size_t>(turn)]);
        DragAcross(heights[turn]);
        EXPECT_EQ(board->StrokeCount(), 1);
        // A turn lasts 5 seconds: at 4.5 the display reads 1, and the 0.6 that follows takes it
        // past the end.
        engine.Advance(4.5);
        EXPECT_EQ(c->txt_timer->text, "1");
        engine.Advance(0.6);
        engine.Tick(0);
        // one picture, no dots
        EXPECT_EQ(board->StrokeCount(), 0);
        ASSERT_NE(board->Picture(), nullptr);
        for (int earlier = 0; earlier <= turn; ++earlier)
            EXPECT_EQ(PictureAt(0.5f, heights[earlier]), Rgba(c->brushColors[static_cast<std::size_t>(earlier)]))
                << "the stroke of turn " << earlier;
        // No stroke passes at this height, so it shows the bare background.
        EXPECT_EQ(PictureAt(0.5f, 0.95f), Rgba(engine::Color::White()));
        if (turn < 2) {
            // drawingOrder counts from 1 and already names the next player: after turn 0 it is 2.
            EXPECT_EQ(c->drawingOrder, turn + 2);
            EXPECT_EQ(Help(), "S57:" + std::to_string(turn + 2) + ":{1}");
            EXPECT_TRUE(c->drawingBlocker->activeSelf());
        }
    }
    EXPECT_FALSE(c->btn_StartDrawing->activeSelf());
    EXPECT_EQ(c->txt_drawingNotice->text, "S59:{0}:{1}");
    // The closing notice stays for about 3 seconds. Only then does the blocker go and the talk's
    // countdown begin, so the next two steps read it at about 1 and 3 seconds.
    engine.Advance(3.05);
    EXPECT_FALSE(c->drawingBlocker->activeSelf());
    EXPECT_EQ(Help(), "S60:{0}:{1}");
    engine.Advance(1);
    EXPECT_EQ(c->txt_timer->text, "2");
    engine.Advance(2);
    // After a drawing round the time-over has a panel of its own, and the ordinary one must stay
    // closed.
    EXPECT_TRUE(c->drawTimeOvePanel->activeSelf());
    EXPECT_FALSE(c->timeOverPanel->activeSelf());
}

// With one stroke per turn, lifting the pointer ends the turn at once, and the time that was left
// must not carry over into the next.
TEST_F(SingleDrawingTest, OneStrokeEndsTheTurnWhenTheStrokeEnds) {
    auto* board = StartDrawingRound(3, true);
    EXPECT_EQ(Help(), "S27:{0}:{1}S28:{0}:{1}");
    c->StartDrawing();
    engine.Advance(1);
    DragAcross(0.5f);
    engine.Tick(0);
    engine.Tick(0);
    EXPECT_FALSE(board->canDraw);
    EXPECT_EQ(c->drawingOrder, 2);
    EXPECT_EQ(Help(), "S57:2:{1}S58:{0}:{1}");
    // the old turn's countdown does not end the next turn early
    c->StartDrawing();
    // The first turn's 5 seconds had used 1, so they would run out 4 seconds into this turn, while
    // this turn's own end at 5. Still drawing at 4.5 shows that the old countdown is gone.
    engine.Advance(4.5);
    EXPECT_TRUE(board->canDraw);
    EXPECT_EQ(c->drawingOrder, 2);
}

// Distance is measured from the last dot and not from the last move. Moves of 1 unit would
// otherwise never reach the step of 2.5, and a slow hand would draw nothing.
TEST_F(SingleDrawingTest, ShortMovesAddUpToADotStep) {
    auto* board = StartDrawingRound(3);
    c->StartDrawing();
    board->PointerPressed({0, 0});
    board->PointerDragged({1, 0});
    board->PointerDragged({2, 0});
    ASSERT_NE(board->dotField.Get(), nullptr);
    auto* stroke = board->dotField->GetComponent<engine::ui::Stroke>();
    EXPECT_EQ(stroke->points.size(), 1u);  // a step is 2.5 units
    // Now 3 units from the pressed point, which passes 2.5, so dots are added and the reference
    // point moves to this position.
    board->PointerDragged({3, 0});
    EXPECT_GT(stroke->points.size(), 1u);
    EXPECT_EQ(board->previousMousePosition, (engine::ui::Vector2{3, 0}));
}

// Resets in the middle of a turn, with a stroke on the board and 3 of the 5 seconds left.
TEST_F(SingleDrawingTest, AResetClearsTheBoardAndItsCountdown) {
    auto* board = StartDrawingRound(3);
    c->StartDrawing();
    DragAcross(0.5f);
    engine.Advance(2);
    c->Reset();
    engine.Tick(0);
    EXPECT_EQ(board->StrokeCount(), 0);
    EXPECT_EQ(board->Picture(), nullptr);
    EXPECT_FALSE(board->canDraw);
    EXPECT_EQ(c->brushColorIdx, -1);
    // Well past the 3 seconds that were left. A countdown that outlived the reset would have ended
    // the turn and moved drawingOrder on to 2.
    engine.Advance(10);
    EXPECT_EQ(c->drawingOrder, 1);
    EXPECT_FALSE(c->drawingParent->activeSelf());
}

}  // namespace
