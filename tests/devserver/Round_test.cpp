// The development server's round engine on its own: the word bank, the
// draw, the explanation turns, the talk, the vote and its tally, the last
// guess, points, cancelled rounds and the development controls, with the
// room's messages caught where the sockets would take them and time moved
// by hand.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "dev/Round.h"
#include "dev/RoundWords.h"
#include "dev/Store.h"
#include "dev/WorldFiles.h"
#include "engine/DateTime.h"
#include "game/0.Common/Records.h"
#include "json/Json.h"
#include "json/Value.h"
#include "support/TempDir.h"

namespace {

namespace fs = std::filesystem;
namespace dev = devserver::dev;
using MurvaleCommon::Client;
using MurvaleCommon::RoomDataElement;

// One message as the round sent it. `at` is worked out from the fixture's own clock, so a test can
// check when a message went out as well as what it said.
struct Sent {
    double at = 0;  // seconds after the fixture's start
    std::string code;
    json::Value payload;
    int64_t senderId = 0;
};

// 24 words against the ten colours below. That covers 20 candidates with words to spare for a
// fool's word, and the colours run out at 12 candidates. Several tests rest on this difference, so
// keep both sizes in mind when changing a list.
const std::vector<std::string> kFruits = {"사과", "배",   "포도", "딸기", "수박", "참외", "복숭아", "자두",
                                          "귤",   "감",   "키위", "망고", "바나나", "레몬", "체리", "매실",
                                          "살구", "앵두", "유자", "석류", "무화과", "파인애플", "블루베리", "멜론"};
const std::vector<std::string> kColours = {"빨강", "주황", "노랑", "초록", "파랑", "남색", "보라", "검정", "하양", "회색"};

// Runs one Round with a real store and word bank in a temporary directory. The fixture plays the
// server around it: it owns the room, passes it into the calls that can change it, moves `now` and
// polls. What the round sends lands in `sent`, its status changes in `statuses`. The order is
// MakeRoom, then Start or StartFixed, then the Run helpers.
class RoundTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = testsupport::FreshTestDir("round");
        fs::create_directories(dir / "world");
        json::Value rows = json::Value::array();
        for (const auto& w : kFruits) rows.push_back({{"SubjectId", 1}, {"SubjectNm", "과일"}, {"PresentNm", w}});
        for (const auto& w : kColours) rows.push_back({{"SubjectId", 2}, {"SubjectNm", "색깔"}, {"PresentNm", w}});
        // The stream is a temporary, so the file is flushed and closed at the end of this
        // statement, before WorldFiles and RoundWords are built on the directory.
        std::ofstream(dir / "world" / "roompresents.json", std::ios::binary) << json::Dump(rows);
        store = std::make_unique<dev::Store>((dir / "data").string());
        world = std::make_unique<dev::WorldFiles>((dir / "world").string());
        words = std::make_unique<dev::RoundWords>(*world);
        // Short phases keep the tests easy to count. The explanation and the vote add a lead of 2
        // s, so their first TICK says 5, while the liar's timer starts at 3 and has its 2 s of
        // grace at the end.
        settings.times.explain = 3;
        settings.times.vote = 3;
        settings.times.liar = 3;
        // A fixed seed makes the draw the same on every run. Tests that care about a role or a
        // word still fix it themselves.
        settings.seed = 7;
    }
    // The round goes before the store it was made with, and the store before the directory that
    // holds its data.
    void TearDown() override {
        round.reset();
        store.reset();
        fs::remove_all(dir);
    }

    // The counter gives every account its own sign-in number, which lets a test make several rooms
    // over one store. The LP is added to the new account's balance, and the tests rely on it
    // ending up at exactly `lp`.
    int64_t NewAccount(const std::string& nickname, int lp) {
        int64_t id = store->SignIn(5'000'000 + accounts++, "10.0.0.1", "token-" + nickname);
        EXPECT_EQ(store->Register(id, nickname), dev::Outcome::Ok);
        EXPECT_EQ(store->ChangeGoods(id, dev::Goods::Lp, lp), dev::Outcome::Ok);
        return id;
    }

    // A waiting room of `members` ready members A, B, C, ...; ids[0] hosts.
    void MakeRoom(int members, int mode = 1, int presentQty = 8, bool openBook = false) {
        // Starting from an empty room means options and members of an earlier case do not carry
        // over. The store, the clock, `sent` and `statuses` do carry over, so a test that loops
        // over cases clears the last two itself.
        room = RoomDataElement{};
        room.id = "1";
        room.limit = 8;
        room.gameMode = mode;
        room.talkSec = 10;
        room.presentQty = presentQty;
        room.optionOpenBook = openBook;
        room.gameStatus = "GAME_NONE";
        room.subjectList = {1, 2};
        room.isObserved = true;
        ids.clear();
        for (int i = 0; i < members; ++i) {
            std::string nick(1, static_cast<char>('A' + i));
            // The account's nickname gets the counter as a suffix, for instance A0 in the first
            // room of four and A4 in the second, while the room member is plain A in both.
            int64_t id = NewAccount(nick + std::to_string(accounts), 100);
            ids.push_back(id);
            Client c;
            c.userId = id;
            c.userNickname = nick;
            c.lp = 100;
            c.index = i;
            c.isConnected = true;
            c.isPlayer = true;
            c.isReady = true;
            c.isMaster = i == 0;
            room.clients.push_back(c);
        }
        room.masterId = ids[0];
        // The round is built last, from `settings` as they stand now. A test that wants another
        // seed or phase length sets it before calling MakeRoom.
        MakeRound();
    }

    // A member admitted while the round runs: he watches.
    Client AdmitObserver() {
        // isPlayer stays unset, which is what keeps him out of the turns and the vote until the
        // next Start makes him a player. The caller gets a copy, so it stays usable when the
        // member list changes.
        Client c;
        c.userId = NewAccount("Obs", 100);
        c.userNickname = "Obs";
        c.index = static_cast<int32_t>(room.clients.size());
        c.isConnected = true;
        room.clients.push_back(c);
        return c;
    }

    // Replaces the round with a new one whose two outlets write into this fixture instead of to
    // sockets.
    void MakeRound() {
        dev::RoundOutlet outlet;
        outlet.toAll = [this](const std::string& text) { Record(text); };
        outlet.status = [this](const std::string& status) { statuses.push_back(status); };
        round = std::make_unique<dev::Round>(room.id, settings, *words, *store, outlet);
    }

    // Messages arrive as JSON text and are parsed here, so a malformed message fails the test at
    // the moment it is sent.
    void Record(const std::string& text) {
        json::Value message;
        ASSERT_TRUE(json::Parse(text, message)) << text;
        Sent s{(now - start).TotalSeconds(), message.value("code", ""), message["payload"],
               message.value("senderId", int64_t{0})};
        // The hook runs while the round is still inside its send. A test can therefore read the
        // store as it was when the message went out, for example to see that points were paid
        // before the result was announced.
        if (onSent) onSent(s);
        sent.push_back(std::move(s));
    }

    // The room accepts a start: every member plays, nobody is ready, the round is counted.
    void Start() {
        // These changes are the room's part of a start, not the round's: the round reports no
        // GAME_EXPLAIN through its status outlet. Observers become players here too.
        for (auto& c : room.clients) {
            c.isPlayer = true;
            c.isReady = false;
        }
        room.gameSequence += 1;
        room.gameStatus = "GAME_EXPLAIN";
        // The round returns an error text when it refuses and nothing when it starts. A failed
        // ASSERT leaves only this helper, and the calling test goes on.
        auto error = round->Start(room, now);
        ASSERT_FALSE(error.has_value()) << *error;
    }

    // Moves the time in quarter seconds, as a server polling often would.
    void Run(double seconds) {
        // The last step may be shorter than a quarter: Run(0.6) steps 0.25, 0.25 and 0.1. The
        // small threshold stops a floating point remainder from causing an extra poll. The time
        // moves first, then the round is polled at the new time.
        for (double left = seconds; left > 1e-9; left -= 0.25) {
            now = now + engine::TimeSpan::FromSeconds(std::min(0.25, left));
            round->Poll(room, now);
        }
    }
    // Runs until a message with this code goes out (at most `limit` seconds).
    const Sent* RunUntil(const std::string& code, double limit = 120) {
        // Only messages sent from here on count, so waiting twice for the same code finds two
        // different messages. The pointer leads into `sent` and is good only until the next
        // message is stored, so copy what is needed before time runs on. The message need not be
        // the last one: SERVER_EXPLAIN is followed by a TICK in the same poll.
        std::size_t from = sent.size();
        for (double t = 0; t < limit; t += 0.25) {
            Run(0.25);
            for (std::size_t i = from; i < sent.size(); ++i)
                if (sent[i].code == code) return &sent[i];
        }
        ADD_FAILURE() << code << " never came";
        return nullptr;
    }

    // Take is expected to return true even for messages the round then ignores, such as an
    // explanation out of turn. Whether a message had an effect shows only in what was sent
    // afterwards.
    void Send(int64_t sender, const std::string& code, const std::string& payload) {
        EXPECT_TRUE(round->Take(room, sender, code, payload, now));
    }
    void Explain(int64_t sender, const std::string& text) { Send(sender, "EXPLAIN", json::Dump(json::Value(text))); }
    // The voter appears twice, as the sender and inside the payload, because the message carries
    // its own userId.
    void Vote(int64_t voter, int64_t target) {
        Send(voter, "VOTE", R"({"userId":)" + std::to_string(voter) + R"(,"voteUserId":)" + std::to_string(target) + "}");
    }
    // The word goes through json::Dump so that quotes or other special characters in it are
    // escaped.
    void Pick(int64_t liar, const std::string& word) {
        Send(liar, "LIAR_SELECT", R"({"userId":)" + std::to_string(liar) + R"(,"selectedWord":)" +
                                      json::Dump(json::Value(word)) + "}");
    }

    // Codes sent from `from` on, TICKs left out unless asked.
    std::vector<std::string> Codes(std::size_t from = 0, bool ticks = false) const {
        // Ticks come every second and would bury the messages that matter, so they are left out by
        // default. Tests that want to prove silence ask for them.
        std::vector<std::string> out;
        for (std::size_t i = from; i < sent.size(); ++i)
            if (ticks || sent[i].code != "TICK") out.push_back(sent[i].code);
        return out;
    }
    // Searches backwards through what has already been sent and moves no time. The pointer has the
    // same short life as the one from RunUntil.
    const Sent* Last(const std::string& code) const {
        for (auto it = sent.rbegin(); it != sent.rend(); ++it)
            if (it->code == code) return &*it;
        return nullptr;
    }
    // The round's own view of itself, with the explanation order and the candidates even when the
    // start message did not carry them.
    json::Value View() const {
        json::Value v;
        EXPECT_TRUE(json::Parse(round->View(), v));
        return v;
    }
    int32_t Lp(int64_t id) { return store->Account(id).value().Lpoints; }

    // Fixes the next round, then starts it and runs every turn out to the talk.
    void StartFixed(dev::FixedRound fix) {
        // FixNext checks the wishes against the room and the bank, so it needs the room in its
        // final shape, and it has to come before Start, which uses them up in its draw.
        auto error = round->FixNext(room, std::move(fix));
        ASSERT_FALSE(error.has_value()) << *error;
        Start();
    }
    void RunToVote() {
        // Waits for one turn per member, so it fits only a room in which everybody plays and
        // nobody has left. The second wait covers the last turn, the talk and its closing pause.
        // On return the vote has just opened and no vote is in.
        for (std::size_t i = 0; i < room.clients.size(); ++i) ASSERT_TRUE(RunUntil("SERVER_EXPLAIN"));
        ASSERT_TRUE(RunUntil("PHASE_VOTE"));
    }

    fs::path dir;
    std::unique_ptr<dev::Store> store;
    std::unique_ptr<dev::WorldFiles> world;
    std::unique_ptr<dev::RoundWords> words;
    dev::RoundSettings settings;
    std::unique_ptr<dev::Round> round;
    // Shared between the fixture and the round: the fixture edits the members, the round writes
    // gameStatus as its phases change.
    RoomDataElement room;
    // Account ids by seat. A member who leaves is taken out of the room but stays here, so seat
    // numbers in the tables below remain valid.
    std::vector<int64_t> ids;
    std::vector<Sent> sent;
    std::vector<std::string> statuses;
    // Called with each message before it is stored. Tests point it at local variables, so it has
    // to be cleared before those go out of scope.
    std::function<void(const Sent&)> onSent;
    int accounts = 0;
    // An arbitrary fixed instant, so no test depends on the real clock. It has to be declared
    // before `now`, which is initialised from it.
    engine::DateTime start = engine::DateTime::FromUnixMilliseconds(1'800'000'000'000);
    engine::DateTime now = start;
};

// Checks two shipped files against each other: every subject a room can offer must be found in the
// word bank under the same id and name, or a room could pick a subject that has no words.
TEST(RoundWordsTest, TheShippedBankHoldsEveryRoomSubjectUnderItsIdWithEnoughWords) {
    dev::WorldFiles world(std::string(MURVALE_SOURCE_DIR) + "/data/world");
    dev::RoundWords words(world);
    auto bank = words.Bank();
    json::Value subjects;
    ASSERT_TRUE(json::Parse(world.Get("subjects.json")->text, subjects));
    ASSERT_FALSE(subjects.empty());
    for (const auto& s : subjects) {
        SCOPED_TRACE(s.dump());
        const dev::RoundSubject* subject = bank->Find(s["SubjectId"].get<int32_t>());
        ASSERT_NE(subject, nullptr);
        EXPECT_EQ(subject->name, s["SubjectNm"].get<std::string>());
        // 20 candidates and a fool's word beside them
        EXPECT_GE(subject->words.size(), 21u);
    }
}

// Seven rows go in and three words come out. The second x is a repeat, the id "2" is text and not
// a number, one word is empty, and the 5 is no object. Subjects keep the order in which they first
// appear, so id 2 comes before id 1.
TEST(RoundWordsTest, RowsGroupBySubjectAndRepeatsOrBrokenRowsDropOut) {
    auto bank = dev::ReadWordBank(R"([{"SubjectId":2,"SubjectNm":"b","PresentNm":"x"},
        {"SubjectId":1,"SubjectNm":"a","PresentNm":"y"}, {"SubjectId":2,"SubjectNm":"b","PresentNm":"x"},
        {"SubjectId":"2","PresentNm":"z"}, {"SubjectId":2,"PresentNm":""}, 5,
        {"SubjectId":2,"SubjectNm":"b","PresentNm":"w"}])");
    ASSERT_TRUE(bank);
    ASSERT_EQ(bank->subjects.size(), 2u);
    EXPECT_EQ(bank->subjects[0].id, 2);
    EXPECT_EQ(bank->subjects[0].words, (std::vector<std::string>{"x", "w"}));
    EXPECT_EQ(bank->Find(1)->words, (std::vector<std::string>{"y"}));
    EXPECT_EQ(bank->Find(3), nullptr);
    // A text that is valid JSON but not an array of rows gives no bank at all rather than an empty
    // one.
    EXPECT_EQ(dev::ReadWordBank("{}"), nullptr);
}

// Checks the rules of the draw, not one known draw: twelve seeds for each kind of room, with the
// roles, words and candidates of each draw tested against the room's settings.
TEST_F(RoundTest, EachModeDrawsRolesWordsAndCandidatesThatFitTheRoom) {
    struct Case {
        const char* name;
        int mode;
        int members;
        int presentQty;
        bool openBook;
    };
    for (const Case& c : {Case{"normal, open book", 1, 4, 8, true}, Case{"normal, 20 words", 1, 4, 20, false},
                          Case{"spy, open book", 2, 5, 12, true}, Case{"fool's word, 20 words", 3, 4, 20, false}}) {
        SCOPED_TRACE(c.name);
        std::set<int64_t> liars;
        for (uint64_t seed = 1; seed <= 12; ++seed) {
            // The seed has to be set before MakeRoom, because MakeRoom builds the round from the
            // settings.
            settings.seed = seed;
            sent.clear();
            MakeRoom(c.members, c.mode, c.presentQty, c.openBook);
            Start();
            ASSERT_EQ(Codes(), std::vector<std::string>{"PHASE_START"});
            const json::Value& p = sent[0].payload;
            int64_t liar = p["liarId"].get<int64_t>();
            int64_t spy = p["spyId"].get<int64_t>();
            liars.insert(liar);
            EXPECT_TRUE(std::count(ids.begin(), ids.end(), liar));
            if (c.mode == 2) {
                EXPECT_TRUE(std::count(ids.begin(), ids.end(), spy));
                EXPECT_NE(spy, liar);
            } else {
                // An id of 0 stands for no spy, so clients can read the field in every mode.
                EXPECT_EQ(spy, 0);
            }
            std::string subject = p["presentInfo"]["subjectNm"].get<std::string>();
            std::string keyword = p["presentInfo"]["presentNm"].get<std::string>();
            std::string fool = p["baboPresentInfo"]["presentNm"].get<std::string>();
            // The fool's word shares the keyword's subject. The subject is filled in even in the
            // modes where the word itself stays empty.
            EXPECT_EQ(p["baboPresentInfo"]["subjectNm"], subject);
            // 20 candidates come only from the subject with enough words
            if (c.presentQty == 20) {
                EXPECT_EQ(subject, "과일");
            }
            const auto& bank = subject == "과일" ? kFruits : kColours;
            EXPECT_TRUE(std::count(bank.begin(), bank.end(), keyword)) << keyword;
            if (c.mode == 3) {
                EXPECT_TRUE(std::count(bank.begin(), bank.end(), fool));
                EXPECT_NE(fool, keyword);
            } else {
                EXPECT_EQ(fool, "");
            }
            auto presents = p["presents"].get<std::vector<std::string>>();
            // With the open book the candidates go out at the start, with the keyword among them
            // exactly once and no word repeated. Without it the list is sent empty, and the
            // players see the candidates only at the last guess.
            if (c.openBook) {
                EXPECT_EQ(presents.size(), static_cast<std::size_t>(c.presentQty));
                EXPECT_EQ(std::count(presents.begin(), presents.end(), keyword), 1);
                EXPECT_EQ(std::set<std::string>(presents.begin(), presents.end()).size(), presents.size());
            } else {
                EXPECT_TRUE(presents.empty());
            }
            ASSERT_EQ(p["players"].size(), ids.size());
            for (const auto& player : p["players"]) {
                int64_t id = player["userId"].get<int64_t>();
                EXPECT_EQ(player["isLiar"].get<bool>(), id == liar);
                // Without a spy, `spy` is 0 and matches no account, so the same comparison also
                // proves that nobody is marked as spy.
                EXPECT_EQ(player["isSpy"].get<bool>(), id == spy);
            }
            for (const auto& member : p["clients"]) {
                EXPECT_TRUE(member["isPlayer"].get<bool>());
                EXPECT_FALSE(member["isReady"].get<bool>());
            }
            EXPECT_EQ(room.gameStatus, "GAME_EXPLAIN");
            EXPECT_EQ(room.gameSequence, 1);
            // the candidates the caught liar will see: the keyword once, never the fool's word
            json::Value view = View();
            auto all = view["presents"].get<std::vector<std::string>>();
            EXPECT_EQ(all.size(), static_cast<std::size_t>(c.presentQty));
            EXPECT_EQ(std::count(all.begin(), all.end(), keyword), 1);
            if (c.mode == 3) {
                EXPECT_EQ(std::count(all.begin(), all.end(), fool), 0);
            }
        }
        EXPECT_GT(liars.size(), 1u) << "the liar is always the same";
    }
}

// Two runs in separate stores must give the same start message and the same turn order. That is
// what makes a round repeatable from its seed.
TEST_F(RoundTest, TheSameSeedDrawsTheSameRoundAndOrder) {
    std::vector<std::string> draws;
    for (int run = 0; run < 2; ++run) {
        // The start message contains account ids. Beginning again at account 0 in an empty store
        // makes both runs hand out the same ids, so any difference comes from the draw.
        accounts = 0;
        sent.clear();
        round.reset();
        store = std::make_unique<dev::Store>((dir / ("data" + std::to_string(run))).string());
        MakeRoom(5, 2, 8, true);
        Start();
        // The first turn opens 6 s after the start, so by then the order in the view is the one
        // being played.
        Run(6);
        std::string draw = json::Dump(sent[0].payload) + " " + json::Dump(View()["order"]);
        draws.push_back(draw);
    }
    EXPECT_EQ(draws[0], draws[1]);
}

TEST_F(RoundTest, AStartWithoutEnoughWordsChangesNothing) {
    MakeRoom(4, 1, 20);
    room.subjectList = {2};  // ten words only
    // Calls the round directly, because the fixture's Start changes the room and expects success.
    // The refusal has to come before the first message or status change.
    auto error = round->Start(room, now);
    EXPECT_TRUE(error.has_value());
    EXPECT_TRUE(sent.empty());
    EXPECT_TRUE(statuses.empty());
    EXPECT_FALSE(round->Running());
}

// Follows four turns by the clock: B misses his, A explains, C and D miss theirs. The turns start
// at 6 s and 14 s, and the later ones follow from the length of A's text.
TEST_F(RoundTest, ExplanationTurnsRunInOrderWithTheirTicksAndPauses) {
    MakeRoom(4);
    const int64_t a = ids[0], b = ids[1], c = ids[2], d = ids[3];
    dev::FixedRound fix;
    fix.order = std::vector<int64_t>{b, a};  // then c, d in seat order
    StartFixed(fix);

    Run(5.75);
    EXPECT_EQ(Codes(0, true), std::vector<std::string>{"PHASE_START"});
    // 6 s after the start: B's turn, its timer 2 s ahead of what the clients show
    Run(0.25);
    ASSERT_EQ(Codes(0, true), (std::vector<std::string>{"PHASE_START", "SERVER_EXPLAIN", "TICK"}));
    EXPECT_EQ(sent[1].payload["userId"], b);
    // The first tick says 5, which is the 3 s of the phase plus the 2 s lead, and it goes out
    // together with the turn's opening message.
    EXPECT_EQ(sent[2].payload, json::Value::parse(R"({"name":"explain","sec":5,"userId":)" + std::to_string(b) + "}"));

    // B misses his turn: the ticks run down to 0, then the timeout
    std::size_t mark = sent.size();
    // A is in the order but not yet at his turn, so the message is taken and dropped, and B's
    // ticks run on undisturbed.
    Explain(a, "not my turn");
    Run(5);
    std::vector<int> secs;
    for (std::size_t i = mark; i < sent.size(); ++i)
        if (sent[i].code == "TICK") secs.push_back(sent[i].payload["sec"].get<int>());
    EXPECT_EQ(secs, (std::vector<int>{4, 3, 2, 1, 0}));
    ASSERT_EQ(sent.back().code, "EXPLAIN_TIMEOUT");
    EXPECT_EQ(sent.back().payload["userId"], b);
    // The turn opened at 6 s with 5 on the timer, so the timeout falls at 11 s, in the same poll
    // as the tick at 0.
    EXPECT_EQ(sent.back().at, 11);

    // 3 s to show it, then A, who explains: trimmed, relayed with his id, the turn over at once
    const Sent* turn = RunUntil("SERVER_EXPLAIN");
    ASSERT_TRUE(turn);
    EXPECT_EQ(turn->at, 14);
    EXPECT_EQ(turn->payload["userId"], a);
    Run(1);
    mark = sent.size();
    Explain(c, "too early");
    // The blanks go first, then the text is cut to 100 characters: 120 x's inside blanks arrive as
    // 100. The turn ends with this message, which is why the second one is dropped.
    Explain(a, "  " + std::string(120, 'x') + "  ");
    Explain(a, "second");
    ASSERT_EQ(Codes(mark), std::vector<std::string>{"EXPLAIN"});
    EXPECT_EQ(sent[mark].payload, std::string(100, 'x'));
    EXPECT_EQ(sent[mark].senderId, a);
    // the clients type it, then show it 3 s
    const double pause = dev::Round::TurnPause(std::string(100, 'x'));
    // The pause grows with the text, because the clients type an explanation out letter by letter
    // before holding it for 3 s.
    EXPECT_DOUBLE_EQ(pause, 3 + 100 * dev::Round::kTypingSeconds);
    Run(pause - 0.25);
    EXPECT_EQ(Codes(mark, true), std::vector<std::string>{"EXPLAIN"}) << "no tick after the explanation";
    Run(0.25);
    ASSERT_EQ(sent.back().code, "TICK");
    EXPECT_EQ(Last("SERVER_EXPLAIN")->payload["userId"], c);

    // C and D time out; the talk follows 3 s after the last turn
    ASSERT_TRUE(RunUntil("SERVER_EXPLAIN"));
    EXPECT_EQ(Last("SERVER_EXPLAIN")->payload["userId"], d);
    ASSERT_TRUE(RunUntil("EXPLAIN_TIMEOUT"));
    double lastTurnEnd = sent.back().at;
    const Sent* talk = RunUntil("PHASE_TALK");
    ASSERT_TRUE(talk);
    EXPECT_EQ(talk->at, lastTurnEnd + 3);
    EXPECT_EQ(room.gameStatus, "GAME_TALK");
}

TEST_F(RoundTest, TheTalkTakesLateExplanationsAndOneFreeTimeChangeEach) {
    MakeRoom(4);
    const int64_t a = ids[0], b = ids[1], c = ids[2];
    dev::FixedRound fix;
    fix.order = std::vector<int64_t>{a, b, c, ids[3]};
    StartFixed(fix);
    ASSERT_TRUE(RunUntil("SERVER_EXPLAIN"));
    Explain(a, "round and red");
    ASSERT_TRUE(RunUntil("PHASE_TALK"));
    double talkAt = sent.back().at;

    // Admitted during the talk to show that someone who watches can neither explain late nor
    // change the time. He must not lengthen the talk either.
    const Client observer = AdmitObserver();

    std::size_t mark = sent.size();
    // Only a player who missed his turn may explain late, and only once. B's first text passes.
    // His second, A's, who has explained already, and the observer's are dropped.
    Send(b, "LATE_EXPLAIN", R"("  late one  ")");
    Send(b, "LATE_EXPLAIN", R"("again")");
    Send(a, "LATE_EXPLAIN", R"("I explained")");
    Send(observer.userId, "LATE_EXPLAIN", R"("watching")");
    ASSERT_EQ(Codes(mark), std::vector<std::string>{"LATE_EXPLAIN"});
    EXPECT_EQ(sent[mark].payload, "late one");
    EXPECT_EQ(sent[mark].senderId, b);

    // talk = talkSec x players, ticking from 2 s after the talk began
    const Sent* first = RunUntil("TICK");
    ASSERT_TRUE(first);
    EXPECT_EQ(first->at, talkAt + 2);
    // 10 s times the four players gives 40. The observer makes five in the room and is not
    // counted, or this would say 50.
    EXPECT_EQ(first->payload, json::Value::parse(R"({"name":"talk","sec":40,"userId":0})"));

    mark = sent.size();
    Send(a, "TIME_EXTEND", R"("")");
    Send(a, "TIME_REDUCE", R"("")");  // his one change is used
    Send(observer.userId, "TIME_EXTEND", R"("")");
    // Extending and reducing share one allowance per player. A used his by extending, so his
    // reduction is dropped, while B's own reduction goes through.
    Send(b, "TIME_REDUCE", R"("")");
    ASSERT_EQ(Codes(mark), (std::vector<std::string>{"TIME_EXTEND", "TIME_REDUCE"}));
    EXPECT_EQ(sent[mark].senderId, a);
    EXPECT_EQ(sent[mark + 1].senderId, b);
    Run(1);
    EXPECT_EQ(sent.back().payload["sec"], 39) << "40 - 1 + 10 - 10";

    // no talk tick after its end; the vote opens 2.5 s later
    const Sent* end = RunUntil("SERVER_TALK_END");
    ASSERT_TRUE(end);
    EXPECT_EQ(sent[sent.size() - 2].code, "TICK");
    EXPECT_EQ(sent[sent.size() - 2].payload["sec"], 0);
    // The status turns to GAME_VOTE when the talk ends, 2.5 s before the vote opens for the
    // clients.
    EXPECT_EQ(room.gameStatus, "GAME_VOTE");
    double endAt = end->at;
    mark = sent.size();
    // C still has his one change, but the talk is over, so the message has no effect and does not
    // move the vote.
    Send(c, "TIME_EXTEND", R"("")");
    const Sent* vote = RunUntil("PHASE_VOTE");
    ASSERT_TRUE(vote);
    EXPECT_EQ(vote->at, endAt + 2.5);
    EXPECT_EQ(Codes(mark), std::vector<std::string>{"PHASE_VOTE"});
    EXPECT_EQ(sent.back().payload, json::Value::parse(R"({"name":"vote","sec":5,"userId":0})"));
}

TEST_F(RoundTest, TimeChangesStayBetweenThreeSecondsAndTwiceTheTalk) {
    // A fixed talk length takes the place of talkSec times the players, so this talk lasts 10 s
    // and not 40.
    settings.times.talk = 10;
    MakeRoom(4);
    Start();
    RunUntil("PHASE_TALK");
    RunUntil("TICK");
    Run(5);  // sec 4 is next
    // The tick due next is 4. Taking 10 away would put it below zero, so it is held at 3 and the
    // next tick says 3.
    Send(ids[0], "TIME_REDUCE", R"("")");
    Run(1);
    EXPECT_EQ(sent.back().payload["sec"], 3);
    // Three more players add 10 s each. The sum would pass 30, but the limit is twice the talk's
    // 10 s, so the next tick says 20. Four members are needed because each has one change.
    Send(ids[1], "TIME_EXTEND", R"("")");
    Send(ids[2], "TIME_EXTEND", R"("")");
    Send(ids[3], "TIME_EXTEND", R"("")");
    Run(1);
    EXPECT_EQ(sent.back().payload["sec"], 20);
}

// Each case plays a whole round up to the result. An arrest needs a single top candidate: with
// votes of 2 and 2 nobody is arrested. Arresting an innocent player also leaves the liar free, as
// when D alone gets one vote and the liar's side wins.
TEST_F(RoundTest, TheVoteCountsDecideArrestsWinnersAndPoints) {
    // players A B C D (E in the spy mode); the liar is B, the spy C
    struct Case {
        const char* name;
        int mode;
        std::vector<std::pair<int, int>> votes;  // voter, target (seat numbers)
        int leaver;                              // seat that leaves after voting, -1 none
        std::string voteResult;                  // seat:qty, -1 for abstentions
        bool liarArrested;
        bool spyArrested;
        // The liar moves by 5, everyone else by 3, and the spy wins or loses with the liar. With
        // the spy caught that gives 3, -5, -3, 3, 3. The list is empty when the liar is caught,
        // because the last guess still decides the points.
        std::vector<int> lpChange;  // per seat, the leaver's unchanged
    };
    const std::vector<Case> cases = {
        {"liar caught", 1, {{0, 1}, {1, 2}, {2, 1}, {3, 1}}, -1, "1:3 2:1", true, false, {}},
        {"a tie arrests nobody", 1, {{0, 1}, {1, 2}, {2, 1}, {3, 2}}, -1, "1:2 2:2", false, false, {-3, 5, -3, -3}},
        {"abstentions are no candidate", 1, {{0, 3}}, -1, "3:1 -1:3", false, false, {-3, 5, -3, -3}},
        {"nobody votes", 1, {}, -1, "-1:4", false, false, {-3, 5, -3, -3}},
        {"a vote for a player who left stays", 1, {{0, 3}, {1, 3}, {2, 0}}, 3, "0:1 3:2", false, false,
         {-3, 5, -3, 0}},
        {"spy caught", 2, {{0, 2}, {1, 0}, {3, 2}, {4, 2}}, -1, "0:1 2:3 -1:1", false, true, {3, -5, -3, 3, 3}},
        {"neither caught in the spy mode", 2, {{0, 3}, {1, 3}, {2, 3}}, -1, "3:3 -1:2", false, false,
         {-3, 5, 3, -3, -3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sent.clear();
        statuses.clear();
        MakeRoom(c.mode == 2 ? 5 : 4, c.mode);
        dev::FixedRound fix;
        fix.liarId = ids[1];
        if (c.mode == 2) fix.spyId = ids[2];
        StartFixed(fix);
        RunToVote();
        std::map<int64_t, int32_t> lpAtResult;
        // Notes the balances at the instant the result goes out, so the checks below prove that
        // the points were in the store before the clients heard of the result.
        onSent = [&](const Sent& s) {
            if (s.code == "SERVER_VOTE_END")
                for (int64_t id : ids) lpAtResult[id] = Lp(id);
        };
        std::size_t mark = sent.size();
        for (auto [voter, target] : c.votes) Vote(ids[voter], ids[target]);
        for (std::size_t i = mark; i < sent.size(); ++i)
            if (sent[i].code == "VOTE") {
                // The relay tells the room who has voted but not for whom. The target is always
                // replaced by 0.
                EXPECT_EQ(sent[i].payload["voteUserId"], 0) << "a vote's choice is secret";
                EXPECT_EQ(sent[i].payload["userId"], sent[i].senderId);
            }
        if (c.leaver >= 0) {
            int64_t gone = ids[c.leaver];
            // The order of the room's own handling: the member leaves the list first, then the
            // round is told and looks at who remains. With four players and one gone, three are
            // left and the round goes on.
            std::erase_if(room.clients, [&](const Client& m) { return m.userId == gone; });
            round->Left(room, gone, now);
        }
        // The result may already be out once the votes are in, and RunUntil sees only later
        // messages, so look back first. Clearing `sent` for each case keeps an earlier result from
        // being found here.
        const Sent* result = Last("SERVER_VOTE_END");
        if (!result) result = RunUntil("SERVER_VOTE_END");
        // The hook refers to this case's local map, so it is cleared before the ASSERT below can
        // leave the test.
        onSent = nullptr;
        ASSERT_TRUE(result);
        std::string counts;
        for (const auto& v : result->payload["voteResult"]) {
            int64_t id = v["userId"].get<int64_t>();
            auto seat = std::find(ids.begin(), ids.end(), id) - ids.begin();
            // Abstentions are counted under the id -1, which matches no seat. The counts are
            // listed by seat and not by size: 0:1 comes before 3:2.
            counts += (counts.empty() ? "" : " ") + std::to_string(id == -1 ? -1 : seat) + ":" +
                      std::to_string(v["qty"].get<int>());
        }
        EXPECT_EQ(counts, c.voteResult);
        EXPECT_EQ(result->payload["liarArrested"], c.liarArrested);
        EXPECT_EQ(result->payload["spyArrested"], c.spyArrested);
        EXPECT_EQ(room.gameStatus, "GAME_RESULT");
        for (std::size_t seat = 0; seat < c.lpChange.size(); ++seat) {
            EXPECT_EQ(lpAtResult[ids[seat]], 100 + c.lpChange[seat]) << "seat " << seat << ", before the result went";
            if (c.lpChange[seat] != 0) {
                // Experience is 10 for winners and losers alike. The member who left is skipped,
                // since his change is 0.
                EXPECT_EQ(store->Account(ids[seat])->ExpNo, 10);
            }
        }
        if (c.liarArrested) {
            EXPECT_EQ(lpAtResult[ids[0]], 100) << "undecided until the last guess";
            ASSERT_TRUE(RunUntil("PHASE_LIAR_SELECT"));
        } else {
            // the result narration, then waiting; everyone plays the next round
            double at = result->at;
            // The result stays up for 10 s: a quarter second before that the status still holds,
            // and at 10 s the round is over.
            Run(9.75);
            EXPECT_EQ(room.gameStatus, "GAME_RESULT");
            Run(0.25);
            EXPECT_EQ(now, start + engine::TimeSpan::FromSeconds(at + 10));
            EXPECT_FALSE(round->Running());
            // GAME_EXPLAIN is not in the list because the fixture's Start sets it, as the room
            // does. The round reports only the changes it makes itself.
            EXPECT_EQ(statuses, (std::vector<std::string>{"GAME_TALK", "GAME_VOTE", "GAME_RESULT", "GAME_NONE"}));
        }
    }
}

// The liar is caught in every case here, and his first word settles the round, right or wrong, on
// offer or not. Words from others and later words change nothing. Saying nothing loses.
TEST_F(RoundTest, ACaughtLiarsFirstPickDecidesTheRound) {
    struct Case {
        const char* name;
        std::vector<std::pair<int, std::string>> picks;  // sender seat, word ("KEY" for the keyword)
        bool waitOut;                                    // no pick: the timer and its grace run out
        std::string selected;
        bool liarWins;
    };
    const std::vector<Case> cases = {
        {"the keyword", {{1, "KEY"}, {1, ""}}, false, "KEY", true},
        {"another word", {{0, "KEY"}, {1, "OTHER"}, {1, "KEY"}}, false, "OTHER", false},
        {"a word not offered", {{1, "없는 말"}}, false, "없는 말", false},
        {"no pick", {}, true, "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sent.clear();
        statuses.clear();
        MakeRoom(4, 1, 8);
        dev::FixedRound fix;
        fix.liarId = ids[1];
        fix.subjectId = 1;
        fix.keyword = "사과";
        StartFixed(fix);
        RunToVote();
        // B is voted for by the other three and does not vote himself, so the vote runs until its
        // timer ends.
        for (int voter : {0, 2, 3}) Vote(ids[voter], ids[1]);
        // Sent during the vote. If the round kept this word for later, the guess phase would be
        // decided before it opened.
        Send(ids[1], "LIAR_SELECT", R"({"userId":0,"selectedWord":"사과"})");  // too early
        const Sent* result = RunUntil("SERVER_VOTE_END");
        ASSERT_TRUE(result);
        EXPECT_TRUE(result->payload["liarArrested"].get<bool>());
        // Copied now, because the next RunUntil stores more messages and `result` may no longer be
        // valid after it.
        double resultAt = result->at;
        const Sent* phase = RunUntil("PHASE_LIAR_SELECT");
        ASSERT_TRUE(phase);
        EXPECT_EQ(phase->at, resultAt + 10);
        EXPECT_EQ(room.gameStatus, "GAME_LIAR_SELECT");
        auto presents = phase->payload["presents"].get<std::vector<std::string>>();
        EXPECT_EQ(presents.size(), 8u);
        EXPECT_EQ(std::count(presents.begin(), presents.end(), "사과"), 1);
        // The draw decides the candidates, so the wrong word is picked from what was offered. No
        // candidate is repeated, so if the first one is the keyword, the second is not.
        std::string other = presents[0] == "사과" ? presents[1] : presents[0];
        // The liar's timer starts at its plain 3 s, without the lead that the explanation and the
        // vote have.
        EXPECT_EQ(sent.back().payload, json::Value::parse(R"({"name":"liar","sec":3,"userId":)" +
                                                            std::to_string(ids[1]) + "}"));
        Run(1);
        std::map<int64_t, int32_t> lpAtResult;
        onSent = [&](const Sent& s) {
            if (s.code == "SERVER_LIAR_SELECT_END")
                for (int64_t id : ids) lpAtResult[id] = Lp(id);
        };
        std::size_t mark = sent.size();
        for (const auto& [seat, word] : c.picks)
            Pick(ids[seat], word == "KEY" ? "사과" : word == "OTHER" ? other : word);
        if (c.waitOut) {
            // One second has passed already, so this reaches the tick at 0 and nothing but ticks
            // goes out. The end comes only after the 2 s of grace, which leaves time for a pick
            // sent at the last moment.
            Run(2);  // the tick at 0 comes, then 2 s of grace
            EXPECT_EQ(Codes(mark), std::vector<std::string>{});
            Run(2);
        }
        onSent = nullptr;
        ASSERT_EQ(Codes(mark), std::vector<std::string>{"SERVER_LIAR_SELECT_END"});
        const Sent& end = *Last("SERVER_LIAR_SELECT_END");
        std::string selected = c.selected == "KEY" ? "사과" : c.selected == "OTHER" ? other : c.selected;
        EXPECT_EQ(end.payload["selectedWord"], selected);
        EXPECT_EQ(end.payload["isLiarWin"], c.liarWins);
        // The round and the separate winner rule must agree, so the expected value is checked a
        // second time through LiarSideWins.
        EXPECT_EQ(end.payload["isLiarWin"].get<bool>(), dev::LiarSideWins(true, false, selected, "사과"));
        int sign = c.liarWins ? 1 : -1;
        // If the liar wins he ends at 105 and the others at 97. If he loses it is 95 and 103.
        EXPECT_EQ(lpAtResult[ids[1]], 100 + 5 * sign);
        EXPECT_EQ(lpAtResult[ids[0]], 100 - 3 * sign);
        // LastLoss is asked for one player of each side: the loser has what he just lost, 3 or 5,
        // and the winner has 0.
        EXPECT_EQ(store->LastLoss(ids[c.liarWins ? 0 : 1]), c.liarWins ? 3 : 5);
        EXPECT_EQ(store->LastLoss(ids[c.liarWins ? 1 : 0]), 0);
        // no tick after the pick; waiting again 4 s later
        std::size_t ended = sent.size();
        Run(3.75);
        EXPECT_EQ(sent.size(), ended);
        EXPECT_EQ(room.gameStatus, "GAME_LIAR_SELECT");
        Run(0.25);
        EXPECT_EQ(room.gameStatus, "GAME_NONE");
    }
}

// A caught liar's pick alone decides, even when the spy was caught too. The word must match
// exactly: "K" does not count for "k", and an empty or missing pick loses. If only the spy is
// caught the liar's side loses, and if nobody is caught it wins.
TEST(RoundWinnerTest, TheWinnerRuleIsTheClientsTable) {
    struct Case {
        bool liarArrested, spyArrested;
        std::optional<std::string> pick;
        bool liarSide;
    };
    for (const Case& c : {Case{true, false, "k", true}, Case{true, true, "k", true}, Case{true, false, "x", false},
                          Case{true, false, "", false}, Case{true, false, std::nullopt, false},
                          Case{true, false, "K", false}, Case{false, true, std::nullopt, false},
                          Case{false, false, std::nullopt, true}}) {
        EXPECT_EQ(dev::LiarSideWins(c.liarArrested, c.spyArrested, c.pick, "k"), c.liarSide)
            << c.liarArrested << c.spyArrested << c.pick.value_or("(none)");
    }
}

TEST_F(RoundTest, PointsNeverTakeLpBelowZeroAndAFriendlyMatchMovesNone) {
    for (bool friendly : {false, true}) {
        SCOPED_TRACE(friendly ? "friendly" : "ranked");
        sent.clear();
        statuses.clear();
        MakeRoom(3);
        // Set after MakeRoom, which starts from an empty room and would wipe the option.
        room.optionFriendlyMatch = friendly;
        ASSERT_EQ(store->ChangeGoods(ids[0], dev::Goods::Lp, -98), dev::Outcome::Ok);  // 2 LP
        dev::FixedRound fix;
        fix.liarId = ids[1];
        StartFixed(fix);
        RunToVote();
        RunUntil("SERVER_VOTE_END");  // nobody votes: the liar's side wins
        auto account = store->Account(ids[0]).value();
        // A loss costs 3, but this player has 2, so he ends at 0. LastLoss has to record the 2
        // that were really taken, not the 3 of the rule.
        EXPECT_EQ(account.Lpoints, friendly ? 2 : 0);
        EXPECT_EQ(store->LastLoss(ids[0]), friendly ? 0 : 2);
        // A friendly match leaves LP, the last loss and AccLP alone, but the experience is still
        // given.
        EXPECT_EQ(account.ExpNo, 10);
        auto liar = store->Account(ids[1]).value();
        EXPECT_EQ(liar.Lpoints, friendly ? 100 : 105);
        EXPECT_EQ(liar.AccLP, friendly ? 0 : 5);
    }
}

// A round needs its liar, its spy in the spy mode, and three players. Losing a role cancels with
// reason 1, falling to two players with reason 2. In the third case the first leaver still leaves
// three, so only the second one cancels.
TEST_F(RoundTest, LeavingCancelsARoundThatCannotGoOn) {
    struct Case {
        const char* name;
        int mode;
        int members;
        std::vector<int> leavers;  // seats, in order; the liar is seat 1, the spy seat 2
        int reason;                // 0: the round goes on
    };
    for (const Case& c : {Case{"the liar leaves", 1, 4, {1}, 1}, Case{"the spy leaves", 2, 5, {2}, 1},
                          Case{"two players remain", 1, 4, {0, 3}, 2},
                          Case{"three players remain", 1, 4, {3}, 0}}) {
        SCOPED_TRACE(c.name);
        sent.clear();
        statuses.clear();
        MakeRoom(c.members, c.mode);
        dev::FixedRound fix;
        fix.liarId = ids[1];
        if (c.mode == 2) fix.spyId = ids[2];
        StartFixed(fix);
        RunUntil("TICK");
        std::size_t mark = sent.size();
        for (int seat : c.leavers) {
            int64_t gone = ids[seat];
            std::erase_if(room.clients, [&](const Client& m) { return m.userId == gone; });
            round->Left(room, gone, now);
        }
        if (c.reason == 0) {
            EXPECT_TRUE(round->Running());
            auto codes = Codes(mark);
            // Only the absence of a cancel is checked. The turn order is drawn here, and a leaver
            // whose turn it was would also bring an EXPLAIN_TIMEOUT.
            EXPECT_EQ(std::count(codes.begin(), codes.end(), "GAME_CANCEL"), 0);
            continue;
        }
        ASSERT_EQ(Codes(mark), std::vector<std::string>{"GAME_CANCEL"});
        EXPECT_EQ(sent.back().payload["reason"], c.reason);
        EXPECT_EQ(room.gameStatus, "GAME_NONE");
        EXPECT_EQ(statuses.back(), "GAME_NONE");
        EXPECT_FALSE(round->Running());
        for (const auto& m : room.clients) EXPECT_EQ(Lp(m.userId), 100);
        // Half a minute is longer than any phase running here, and ticks are included in the
        // check, so a timer that survived the cancel would show up.
        Run(30);
        EXPECT_EQ(Codes(mark, true), std::vector<std::string>{"GAME_CANCEL"}) << "nothing after a cancel";
    }
}

TEST_F(RoundTest, AnExplainerWhoLeavesTimesOutAndTheNextTurnFollows) {
    MakeRoom(5);
    dev::FixedRound fix;
    // E is the liar because A and C leave: losing the liar would cancel the round. B, D and E
    // remain, just the three players a round needs.
    fix.liarId = ids[4];
    fix.order = std::vector<int64_t>{ids[0], ids[1], ids[2]};
    StartFixed(fix);
    // The first tick belongs to A's turn, so A is explaining and C is still waiting when they
    // leave.
    RunUntil("TICK");
    // C leaves before his turn: skipped; A leaves during his: timed out
    for (int seat : {2, 0}) {
        int64_t gone = ids[seat];
        std::erase_if(room.clients, [&](const Client& m) { return m.userId == gone; });
        round->Left(room, gone, now);
    }
    EXPECT_EQ(sent.back().code, "EXPLAIN_TIMEOUT");
    EXPECT_EQ(sent.back().payload["userId"], ids[0]);
    std::vector<int64_t> turns;
    for (int i = 0; i < 3; ++i) turns.push_back(RunUntil("SERVER_EXPLAIN")->payload["userId"].get<int64_t>());
    // B follows as ordered, C's place is passed over, and D and E come in seat order because the
    // fixed order did not name them.
    EXPECT_EQ(turns, (std::vector<int64_t>{ids[1], ids[3], ids[4]}));
}

TEST_F(RoundTest, AnObserverGetsTheRoundDataButNoTurnNoVoteAndPlaysTheNextRound) {
    MakeRoom(3);
    dev::FixedRound fix;
    // The liar is fixed to a player nobody votes for. He goes free, so the round ends after the
    // result without a last guess.
    fix.liarId = ids[2];
    StartFixed(fix);
    EXPECT_TRUE(round->GameInfo().has_value());
    const Client observer = AdmitObserver();

    json::Value p;
    // What a late arrival needs to catch up. It has to agree with the start message the others
    // received, and it exists only while a round runs.
    ASSERT_TRUE(json::Parse(round->GameInfo().value(), p));
    EXPECT_EQ(p["gameMode"], 1);
    EXPECT_EQ(p["gameSequence"], 1);
    EXPECT_EQ(p["liarId"], ids[2]);
    EXPECT_EQ(p["spyId"], 0);
    EXPECT_EQ(p["presentInfo"]["presentNm"], sent[0].payload["presentInfo"]["presentNm"]);
    EXPECT_EQ(p["baboPresentInfo"]["presentNm"], "");

    std::vector<int64_t> turns;
    for (int i = 0; i < 3; ++i) turns.push_back(RunUntil("SERVER_EXPLAIN")->payload["userId"].get<int64_t>());
    EXPECT_EQ(std::count(turns.begin(), turns.end(), observer.userId), 0);
    RunUntil("PHASE_VOTE");
    std::size_t mark = sent.size();
    Vote(observer.userId, ids[0]);
    EXPECT_EQ(Codes(mark), std::vector<std::string>{});
    Vote(ids[0], ids[1]);
    Vote(ids[1], observer.userId);  // not a player of the round
    const Sent* result = RunUntil("SERVER_VOTE_END");
    ASSERT_TRUE(result);
    // The vote for the observer does not count for him but as an abstention. Together with the
    // player who did not vote that makes two, so the numbers still add up to the three players.
    EXPECT_EQ(json::Dump(result->payload["voteResult"]),
              R"([{"userId":)" + std::to_string(ids[1]) + R"(,"qty":1},{"userId":-1,"qty":2}])");
    EXPECT_EQ(Lp(observer.userId), 100);
    Run(10);
    EXPECT_FALSE(round->GameInfo().has_value());

    // Cleared so that sent[0] is the start message of the second round, in which the former
    // observer is the fourth player.
    sent.clear();
    Start();
    EXPECT_EQ(sent[0].payload["players"].size(), 4u);
    EXPECT_EQ(room.gameSequence, 2);
}

// A skip must leave the same trace as a timer that ran out, including the tick at 0. Skip returns
// an error text when there is nothing to skip.
TEST_F(RoundTest, SkipEndsTheRunningTimedPhaseAsIfItsTimerReachedZero) {
    MakeRoom(3);
    dev::FixedRound fix;
    fix.liarId = ids[0];
    StartFixed(fix);
    EXPECT_TRUE(round->Skip(room, now).has_value()) << "the start's pause is no timed phase";
    RunUntil("SERVER_EXPLAIN");
    std::size_t mark = sent.size();
    EXPECT_FALSE(round->Skip(room, now).has_value());
    EXPECT_EQ(Codes(mark, true), (std::vector<std::string>{"TICK", "EXPLAIN_TIMEOUT"}));
    EXPECT_EQ(sent[mark].payload["sec"], 0);
    RunUntil("PHASE_TALK");
    mark = sent.size();
    EXPECT_FALSE(round->Skip(room, now).has_value()) << "the talk's lead counts as the talk";
    EXPECT_EQ(Codes(mark), std::vector<std::string>{"SERVER_TALK_END"});
    RunUntil("PHASE_VOTE");
    // One vote is enough for an arrest here: the two others abstain, and abstentions do not stand
    // against the liar.
    Vote(ids[1], ids[0]);
    EXPECT_FALSE(round->Skip(room, now).has_value());
    EXPECT_TRUE(Last("SERVER_VOTE_END")->payload["liarArrested"].get<bool>());
    RunUntil("PHASE_LIAR_SELECT");
    mark = sent.size();
    // The last guess takes two skips, the first for its timer and the second for its grace. After
    // the first only a tick may have gone out.
    EXPECT_FALSE(round->Skip(room, now).has_value());
    EXPECT_EQ(Codes(mark), std::vector<std::string>{});
    EXPECT_FALSE(round->Skip(room, now).has_value()) << "and its grace";
    EXPECT_EQ(Codes(mark), std::vector<std::string>{"SERVER_LIAR_SELECT_END"});
    EXPECT_EQ(Last("SERVER_LIAR_SELECT_END")->payload["selectedWord"], "");
}

TEST_F(RoundTest, AFixedRoundMustFitTheRoomAndTheBank) {
    // With 12 candidates the ten colours are too few, which the case of the too small subject
    // relies on.
    MakeRoom(4, 1, 12);
    const int64_t stranger = 999999;
    struct Case {
        const char* name;
        dev::FixedRound fix;
        bool ok;
    };
    // Builds a FixedRound from nothing but the fields a case sets, so each row shows only what it
    // is about. The table reads `ids` and so has to come after MakeRoom.
    auto with = [](auto set) {
        dev::FixedRound f;
        set(f);
        return f;
    };
    const std::vector<Case> cases = {
        {"a member as liar", with([&](auto& f) { f.liarId = ids[3]; }), true},
        {"a stranger as liar", with([&](auto& f) { f.liarId = stranger; }), false},
        {"liar and spy the same", with([&](auto& f) { f.liarId = f.spyId = ids[0]; }), false},
        {"a keyword finds its subject", with([&](auto& f) { f.keyword = "포도"; }), true},
        {"a word of no subject", with([&](auto& f) { f.keyword = "자동차"; }), false},
        {"a keyword outside the subject", with([&](auto& f) { f.subjectId = 1; f.keyword = "빨강"; }), false},
        {"a subject too small for 12 words", with([&](auto& f) { f.subjectId = 2; }), false},
        {"an unknown subject", with([&](auto& f) { f.subjectId = 42; }), false},
        {"the fool's word is the keyword", with([&](auto& f) { f.keyword = f.foolWord = "감"; }), false},
        {"an order with a stranger", with([&](auto& f) { f.order = std::vector<int64_t>{ids[0], stranger}; }), false},
        {"an order twice over", with([&](auto& f) { f.order = std::vector<int64_t>{ids[0], ids[0]}; }), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // All cases go to the same round one after another. An accepted one does not block the
        // next, and a refused one returns an error text.
        EXPECT_EQ(!round->FixNext(room, c.fix).has_value(), c.ok);
    }
    // what was fixed last is the next round
    ASSERT_FALSE(round->FixNext(room, with([&](auto& f) {
                                   f.keyword = "포도";
                                   f.liarId = ids[2];
                               })).has_value());
    // Plain Start, because the round is fixed already. The liar is ids[2] and not the ids[3]
    // accepted in the loop, so the last wish has replaced it.
    Start();
    EXPECT_EQ(sent[0].payload["presentInfo"]["presentNm"], "포도");
    EXPECT_EQ(sent[0].payload["liarId"], ids[2]);
}

// The names left out of the text keep their defaults: "explain=4,talk=12" leaves vote and liar at
// 15. The value talkSec is read as 0 per player. Zero seconds, a negative scale, unknown names,
// missing values and a trailing comma are refused.
TEST(RoundTimesTest, PhaseSecondsAreReadOverTheDefaults) {
    struct Case {
        const char* text;
        bool ok;
        int explain = 0, talk = 0, talkPerPlayer = 0, vote = 0, liar = 0;
        double pauseScale = 0;
    };
    for (const Case& c : {Case{"explain=20,talk-per-player=talkSec,vote=15,liar=15,kick=15,pause-scale=1", true, 20,
                               0, 0, 15, 15, 1},
                          Case{"explain=4,talk=12", true, 4, 12, 0, 15, 15, 1},
                          Case{"talk-per-player=7,pause-scale=0.25", true, 20, 0, 7, 15, 15, 0.25},
                          Case{"vote=0", false}, Case{"liar=x", false}, Case{"speed=2", false},
                          Case{"explain", false}, Case{"explain=5,", false}, Case{"pause-scale=-1", false}}) {
        SCOPED_TRACE(c.text);
        dev::RoundTimes times;
        std::string error;
        ASSERT_EQ(dev::ParsePhaseSeconds(c.text, times, error), c.ok) << error;
        if (!c.ok) {
            EXPECT_FALSE(error.empty());
            // The text "explain=5," begins with a valid entry, yet explain stays at 20, so nothing
            // may be written to `times` before the whole text has been accepted.
            EXPECT_EQ(times.explain, 20) << "a refused text changes nothing";
            continue;
        }
        EXPECT_EQ(times.explain, c.explain);
        EXPECT_EQ(times.talk, c.talk);
        EXPECT_EQ(times.talkPerPlayer, c.talkPerPlayer);
        EXPECT_EQ(times.vote, c.vote);
        EXPECT_EQ(times.liar, c.liar);
        EXPECT_EQ(times.pauseScale, c.pauseScale);
    }
}

}  // namespace
