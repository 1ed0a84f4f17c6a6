/*
 * Runs a whole single-device party round, from set-up to the result page. The word list is
 * downloaded once after Start and sorted into subjects and words, which share one index; the
 * arrival handler then subscribes to events and opens the set-up page. StartSingle checks the
 * settings and draws the keyword, roles and candidates. ShowWord and NextTurn then alternate until
 * everyone has looked, and a countdown, optional drawing turns and an optional vote lead to
 * ShowResult. Reset brings the scene back to set-up. Delayed steps run as coroutines holding a
 * generation number, so work left from an earlier round or countdown stops itself.
 */
#include "2.Single/SingleManager.h"

#include <algorithm>
#include <set>
#include <span>
#include <utility>

#include "0.Common/AdManager.h"
#include "0.Common/JsonHelper.h"
#include "0.Common/Murvale.h"
#include "0.Common/PopupManager.h"
#include "0.Common/SceneRefs.h"
#include "0.Common/WebDispatcher.h"
#include "2.Single/SingleDrawing.h"
#include "engine/Application.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "engine/Text.h"
#include "engine/ui/Builders.h"
#include "json/Json.h"

using MurvaleCommon::Murvale;
using MurvaleCommon::SetActive;
using MurvaleCommon::SetText;

const std::string_view SingleManager::kNoWordsText = "이 주제에는 제시어가 없습니다. 다른 주제를 골라주세요.";
const std::string_view SingleManager::kNoFoolWordText =
    "이 주제에는 바보 모드에 쓸 서로 다른 제시어가 모자랍니다. 다른 주제나 모드를 골라주세요.";
const std::string_view SingleManager::kFewWordsText =
    "이 주제에는 후보 제시어가 모자랍니다. 후보 제시어 수를 줄이거나 다른 주제를 골라주세요.";
const std::string_view SingleManager::kScienceDoneText = "초등용 제시어로 변환 완료됐습니다.";
const std::string_view SingleManager::kScienceSubject = "과학";
// SplitAtComma cuts this list without trimming, so a blank next to a comma would become part of a
// word. Blanks inside an entry, as in "지구의 자전", are kept and shown.
const std::string_view SingleManager::kScienceWords =
    "풀,나무,수생식물,부레옥잠,강낭콩,떡잎,꼬투리,선인장,배추흰나비,장수풍뎅이,잠자리,애벌레,알,번데기,완전탈바꿈,"
    "불완전탈바꿈,세포,한살이,암수,생식,포자,열매,뿌리,줄기,잎,꽃,씨,싹,눈,코,입,귀,혀,위,간,쓸개,큰창자,작은창자,"
    "항문,심장,혈관,피,근육,뼈,신경,뇌,요도,콩팥,방광,먹이사슬,먹이그물,1차소비자,분해자,적응,진화,한해살이,"
    "여러해살이,쌍떡잎식물,외떡잎식물,침,녹말,지구의 자전,지구의 공전,달의 공전,보름달,상현달,초승달,하현달,그믐달,"
    "지층,휘어진 지층,끊어진 지층,화석,산호,고사리,퇴적암,역암,이암,사암,현무암,화강암,화산,화산재,화산탄,지진,"
    "내진설계,물,수증기,얼음,공기,고기압,저기압,구름,안개,이슬,비,눈,바람,일기예보,날씨,f태양계,태양,수성,금성,"
    "지구,화성,소행성,목성,토성,천왕성,해왕성,혜성,행성,위성,북극성,오리온자리,큰곰자리,처녀자리,사자자리,"
    "거문고자리,은하,별자리,자전축,해풍,육풍,바다,기단,곰팡이,누룩,효모,물질,금속,나무,고무,유리,종이,고체,기체,"
    "액체,용해,용액,용질,혼합물,체,염기성,산성,페놀프탈레인용액,리트머스,염화코발트,지시약,양배추,백반,설탕,"
    "이산화망가니즈,묽은 과산화수소수,산소,이산화탄소,질소,묽은 염산,묽은 수산화나트륨용액,아이오딘화칼륨,"
    "탄산수소나트륨,연소,소화,탈 물질,ABC소화기,K급 소화기,하론 소화기,질량,진한 식초,빛,굴절,그림자,속력,열,투명,"
    "거울,반사,렌즈,프리즘,소리,온도,전도,대류,단열,전기,전류,전압,전지,직렬,병렬,전구,전자석,전기 회로,전선,"
    "닫힌 회로,위치에너지,운동에너지,화학에너지,온실 효과";

namespace {

constexpr const char* kWordListOrder = ":7005/roompresents";

// Hands back a reference into the text table, without a copy and without a range check of its own.
// The index must exist in the table.
const std::string& T(const MurvaleCommon::TextList& list, int index) { return list[index]; }

// Switches the object that carries the component, not the component itself. An unset reference is
// skipped, so callers need no check for widgets that are absent.
template <class C>
void SetActiveOf(const engine::Ref<C>& component, bool active) {
    if (auto* c = component.Get()) c->gameObject().SetActive(active);
}

// Without a popup manager the refusal goes to the log, so the reason is still recorded.
void Message(std::string_view text) {
    if (auto* popup = PopupManager::Instance())
        popup->PopupPanelOn(std::string(text), false);
    else
        engine::Log::Warning("Single: " + std::string(text));
}

// Keeps empty pieces: "a,,b" gives three entries, a trailing comma adds an empty last one, and an
// empty list gives one empty string. The loop ends only after the piece behind the last comma has
// been stored.
std::vector<std::string> SplitAtComma(std::string_view list) {
    std::vector<std::string> out;
    std::size_t start = 0;
    while (true) {
        const auto comma = list.find(',', start);
        out.emplace_back(list.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start));
        if (comma == std::string_view::npos) break;
        start = comma + 1;
    }
    return out;
}

// A button's label text (its first Text below it).
engine::ui::Text* LabelOf(const engine::Ref<engine::ui::Button>& button) {
    auto* b = button.Get();
    if (!b) return nullptr;
    for (auto& child : b->gameObject().children())
        if (auto* t = child->GetComponent<engine::ui::Text>()) return t;
    return nullptr;
}

}  // namespace

// ---- small widgets ----------------------------------------------------------------

void SubjectButton::OnClick() {
    auto& self = gameObject();
    // The sibling position doubles as the index into subjects. This holds because entries are
    // created in the order of subjects and nothing else may be placed in their container.
    const int position = self.GetSiblingIndex();
    SingleManager::SUBJECT_CHANGE.Invoke(position);
    // the list is the parent of the entries' container
    if (auto* container = self.parent())
        if (auto* list = container->parent()) list->SetActive(false);
}

// ---- set-up -----------------------------------------------------------------------

void SingleManager::Awake() {
    // one layout unit of the drawing board is one screen pixel, so the board
    // is captured by pixel coordinates
    if (auto* o = drawingCanvas.Get())
        if (auto* canvas = o->GetComponent<engine::ui::Canvas>())
            canvas->referenceResolution = {static_cast<float>(engine::Screen::width),
                                           static_cast<float>(engine::Screen::height)};
}

// The fixed captions are filled before the download begins, so they do not depend on its success.
// The player count reads 2 at this point; the arrival of the words raises it to the minimum of 3.
void SingleManager::Start() {
    SetText(txt_loading, T(Murvale::SingleSceneText, 0));
    SetText(txt_subjectTitle, T(Murvale::RoomOptionText, 20));
    SetText(txt_change, T(Murvale::SingleSceneText, 1));
    SetText(txt_playerCountTitle, T(Murvale::RoomOptionText, 1));
    SetText(txt_modeTitle, T(Murvale::RoomOptionText, 2));
    SetText(txt_wordCountTitle, T(Murvale::RoomOptionText, 4));
    SetText(txt_playerCountNotice, T(Murvale::SingleSceneText, 2));
    SetText(txt_wordCountNotice, T(Murvale::SingleSceneText, 3));
    SetText(txt_drawingMode, T(Murvale::SingleSceneText, 4));
    SetText(txt_oneDrawing, T(Murvale::SingleSceneText, 5));
    SetText(txt_nameUse, T(Murvale::SingleSceneText, 6));
    SetText(txt_nameHint, T(Murvale::SingleSceneText, 7));
    SetText(txt_liarSelect, T(Murvale::SingleSceneText, 8));
    SetText(txt_adNotice, T(Murvale::SingleSceneText, 11));
    SetText(txt_start, T(Murvale::IngameSceneText, 4));
    SetText(txt_subjectNotice, T(Murvale::SingleSceneText, 15));
    SetText(txt_wordConfirm, T(Murvale::SingleSceneText, 16));
    SetText(txt_checkNotice, T(Murvale::SingleSceneText, 64));
    SetText(txt_voteTitle, T(Murvale::SingleSceneText, 65));
    SetText(txt_wordSelectTitle, T(Murvale::SingleSceneText, 26));
    SetText(txt_wordSelectTitle2, T(Murvale::SingleSceneText, 26));
    SetText(txt_resultTitle, T(Murvale::SingleSceneText, 20));
    SetText(txt_drawStart, T(Murvale::SingleSceneText, 66));
    SetText(txt_drawTimeOver, T(Murvale::SingleSceneText, 33));
    SetText(txt_wordCount, std::to_string(numberOfkeyword));
    SetText(txt_playerCount, std::to_string(playerCount));
    RefreshAdCount();
    RunTask(LoadWords(), "SingleManager.LoadWords");
}

// the subscriptions end by themselves when the scene is switched off
void SingleManager::OnDisable() { subscribed_ = false; }

engine::Task<void> SingleManager::LoadWords() {
    auto answer = co_await WebDispatcher::GetThroughInstance(kWordListOrder);
    // anything but 200 leaves the download notice up; there is no retry
    if (answer.status != 200) co_return;
    if (!ReadWordList(answer.body)) co_return;
    OnWordsArrived();
}

// Parses into a local value first, so a body that cannot be read leaves the current subjects and
// words as they were. Rows of one subject need not be adjacent: each row is matched by subject
// name, and a name seen for the first time gets the next index.
bool SingleManager::ReadWordList(const std::string& body) {
    SingleWordData data;
    if (auto read = json::ReadSimple(MurvaleCommon::JsonHelper::FixJson(body), data); !read) {
        engine::Log::Error("Single: the word list cannot be read: " + read.error);
        return false;
    }
    wordData = std::move(data);
    subjects.clear();
    words.clear();
    for (const auto& row : wordData.result) {
        auto it = std::find(subjects.begin(), subjects.end(), row.SubjectNm);
        // The index is taken before push_back, which may invalidate the iterator. For a new name
        // it equals the old size, which is exactly the slot the name is about to fill.
        const int k = static_cast<int>(it - subjects.begin());
        if (it == subjects.end()) subjects.push_back(row.SubjectNm);
        words[k].push_back(row.PresentNm);
    }
    return true;
}

// Turns the loaded lists into a usable set-up page. The download panel is hidden last among the
// widgets, so players cannot reach the settings through it before they are filled in.
void SingleManager::OnWordsArrived() {
    SetText(txt_mode, Murvale::GetSafeText(Murvale::mode, modeInt));
    // playerCount starts at 2, one below kMinPlayers. Going through the normal change makes it 3
    // and refreshes the count and the timer text together: 3 players times 25 gives 75.
    ChangePlayerCount(1);
    if (!subjects.empty()) ChangeSubject(subjectIdx);
    // The events outlive this component, so a second subscription while one is active would handle
    // each event twice, for instance adding 20 instead of 10 for one reward.
    if (!subscribed_) {
        using engine::Until;
        SUBJECT_CHANGE.Subscribe(*this, [this](int x) { ChangeSubject(x); }, Until::Disabled);
        AdManager::REWARD_FINISH.Subscribe(
            *this,
            [this] {
                noAdCount += 10;
                RefreshAdCount();
            },
            Until::Disabled);
        AdManager::INTERSTITIAL_CLOSED.Subscribe(
            *this,
            [this] {
                // The same event ends two different requests. When the player asked for the menu
                // the scene is left; otherwise the closed advertisement pays for the next two
                // resets.
                if (wannaMenu) {
                    engine::SceneManager::LoadScene(scenes::SignIn);
                    return;
                }
                noAdCount += 2;
                RefreshAdCount();
            },
            Until::Disabled);
        subscribed_ = true;
    }
    for (const auto& name : subjects) MakeSubjectEntry(name);
    FontSizeChange();
    SetActive(downloadPanel, false);
    SetHelp(T(Murvale::SingleHelp, 0));
}

// Entries must be made in the order of subjects, since a pressed entry reports only its position.
// A missing container or template means that no entry appears.
void SingleManager::MakeSubjectEntry(const std::string& name) {
    auto* content = subjectContent.Get();
    if (!content || !subjectEntryTemplate) return;
    auto* entry = engine::ui::Instantiate(subjectEntryTemplate, content);
    if (!entry) return;
    if (auto* button = entry->GetComponent<SubjectButton>()) SetText(button->subjectText, name);
}

// Steps through the modes as a ring that leaves out index 0. With four table entries, 3 + 1 = 4
// wraps to 1 and 1 - 1 = 0 wraps to 3. A table with fewer than two entries pins the mode to 1.
void SingleManager::ChangeMode(int ud) {
    const int length = Murvale::mode.Count();
    modeInt += ud;
    if (length < 2) {
        modeInt = 1;
    } else if (modeInt >= length) {
        modeInt = 1;
    } else if (modeInt <= 0) {
        modeInt = length - 1;
    }
    SetText(txt_mode, Murvale::GetSafeText(Murvale::mode, modeInt));
}

// A step that would leave the range 3 to 20 is dropped whole, with no text touched. The name rows
// are not adjusted here; StartSingle compares their number with the player count later.
void SingleManager::ChangePlayerCount(int x) {
    const int count = playerCount + x;
    if (count < kMinPlayers || count > kMaxPlayers) return;
    // Above eight players drawing mode cannot be started, so the help line changes as soon as the
    // count passes that limit, whether or not drawing mode is on.
    SetHelp(T(Murvale::SingleHelp, count > kMaxDrawingPlayers ? 8 : 0));
    playerCount = count;
    SetText(txt_playerCount, std::to_string(playerCount));
    SetText(txt_timer, std::to_string(playerCount * timerX));
}

// Moves between 10, 15 and 20. The upper end must not exceed kButtonCount, because each candidate
// needs its own button. A num other than 1 or -1 only rewrites the text.
void SingleManager::ChangeWordCount(int num) {
    if (num == 1 && numberOfkeyword < 20) numberOfkeyword += 5;
    if (num == -1 && numberOfkeyword > 10) numberOfkeyword -= 5;
    SetText(txt_wordCount, std::to_string(numberOfkeyword));
}

// An index outside the list is ignored and the earlier choice stays, so subjectIdx is changed only
// to a value that has a subject.
void SingleManager::ChangeSubject(int x) {
    if (x < 0 || x >= static_cast<int>(subjects.size())) return;
    subjectIdx = x;
    SetText(txt_subject, subjects[static_cast<std::size_t>(x)]);
}

void SingleManager::OpenSubjectList() { SetActive(subjectList, true); }

void SingleManager::AddName() {
    const int rows = static_cast<int>(nameList.size());
    // The fixed cap is tested before the player count. With 12 players the tenth row is the last
    // one accepted, and since StartSingle wants one name per player, names can be used with at
    // most ten.
    if (rows >= kMaxNames) return Message(T(Murvale::SingleSceneText, 61));
    if (rows >= playerCount) return Message(T(Murvale::SingleSceneText, 62));
    auto* content = nameContent.Get();
    if (!content || !nameRowTemplate) return;
    auto* object = engine::ui::Instantiate(nameRowTemplate, content);
    auto* row = object ? object->GetComponent<Single_Name>() : nullptr;
    if (!row) return;
    // The newest row goes to the top of the screen but to the end of nameList, so the two orders
    // are opposite. Nothing relies on them matching, as StartSingle shuffles the list.
    object->SetAsFirstSibling();
    nameList.push_back(row->SelfRef<Single_Name>());
    if (auto* sub = row->btn_sub.Get()) {
        // The listener holds a checked reference in place of the raw pointer, so a press that
        // arrives after the row is gone finds nothing and does no harm.
        auto ref = row->SelfRef<Single_Name>();
        sub->onClick.AddListener([this, ref] {
            if (auto* r = ref.Get()) SubName(r);
        });
    }
}

void SingleManager::SubName(Single_Name* row) {
    if (!row) return;
    // The row leaves the list before its object is destroyed, and references that have already
    // expired are dropped in the same pass. This keeps the row count tested in AddName correct.
    std::erase_if(nameList, [row](const engine::Ref<Single_Name>& r) { return r.Get() == row || !r; });
    engine::GameObject::Destroy(&row->gameObject());
}

void SingleManager::NameNoticeSetting() {
    SetText(txt_nameNotice, engine::Format(T(Murvale::SingleSceneText, 63), playerCount));
}

// This is a toggle, and OnWordsArrived calls it once. The initial true therefore becomes false
// when the words arrive, and the first round uses the larger sizes unless the player presses the
// button.
void SingleManager::FontSizeChange() {
    isNormalSizeFont = !isNormalSizeFont;
    SetText(txt_fontSize, T(Murvale::SingleSceneText, isNormalSizeFont ? 9 : 10));
}

void SingleManager::ShowCountHelpPopup() { Message(T(Murvale::SingleSceneText, 12)); }
void SingleManager::ShowModeHelpPopup() { Message(T(Murvale::SingleSceneText, 13)); }
void SingleManager::ShowLiarSelectToggleHelpPopup() { Message(T(Murvale::SingleSceneText, 14)); }

// ---- a round ------------------------------------------------------------------------

std::string_view SingleManager::WordShortage() const {
    auto it = words.find(subjectIdx);
    // A missing subject is treated like an empty one. This check also protects the rest of the
    // function, which needs at least one word for its range.
    if (it == words.end() || it->second.empty()) return kNoWordsText;
    const auto& list = it->second;
    const int n = static_cast<int>(list.size());
    if (modeInt == 3) {
        // the keyword and the fool's word both come from the first n - 1 words
        const int drawn = std::max(1, n - 1);
        // StartSingle redraws the fool's word until it differs from the keyword. Two distinct
        // words in the stretch it draws from are what lets that loop end; a list of "a, a, b" is
        // refused, because only the two equal words can be drawn.
        std::set<std::string> distinct(list.begin(), list.begin() + drawn);
        if (distinct.size() < 2) return kNoFoolWordText;
    }
    // Counts the words left once the keyword, and in mode 3 the fool's word, are taken out. For 20
    // candidates 19 others are needed, so a subject must hold 20 words, or 21 in mode 3.
    const int pool = n - 1 - (modeInt == 3 ? 1 : 0);
    if (pool < numberOfkeyword - 1) return kFewWordsText;
    return {};
}

// The index is a position in the reveal order, the same one that liarIdx and spyIdx use. If names
// are off, or the row no longer exists, the player is shown by number, so position 0 becomes "1".
std::string SingleManager::PlayerName(int idx) const {
    if (isNameUse && idx >= 0 && idx < static_cast<int>(nameList.size()))
        if (auto* row = nameList[static_cast<std::size_t>(idx)].Get()) return row->Name();
    return std::to_string(idx + 1);
}

// All refusals come before the first change of round state, so a rejected start leaves the set-up
// page untouched. Later steps lean on these checks: four or more players in mode 2, a name for
// each player, and enough words for the draws.
void SingleManager::StartSingle() {
    if (isDrawingMode && playerCount > kMaxDrawingPlayers) return Message(T(Murvale::SingleSceneText, 17));
    if (modeInt == 2 && playerCount <= 3) return Message(T(Murvale::IngameSceneText, 18));
    // Expired rows must go first, since the checks below compare the list's size with the player
    // count and then dereference each entry.
    std::erase_if(nameList, [](const engine::Ref<Single_Name>& r) { return !r; });
    if (isNameUse && static_cast<int>(nameList.size()) != playerCount) return Message(T(Murvale::SingleSceneText, 18));
    if (isNameUse)
        for (const auto& row : nameList)
            if (row->Name().empty()) return Message(T(Murvale::SingleSceneText, 19));
    if (auto shortage = WordShortage(); !shortage.empty()) return Message(shortage);

    // Makes typing or waiting tasks of an earlier round stale before this one changes anything
    // they would write to.
    ++roundGeneration_;
    if (isNameUse) {
        // Shuffling the rows decides the order in which players look at their word. It has to
        // happen before PlayerName(0) is read, and the list must keep this order until Reset
        // because the roles are stored as positions in it.
        Murvale::Shuffle(nameList);
        engine::ui::SetPlayerText(txt_order.Get(), engine::Format(T(Murvale::SingleSceneText, 31), PlayerName(0)));
        SetActiveOf(txt_order, true);
    } else {
        SetActiveOf(txt_order, false);
    }
    SetActive(subjectList, false);
    SetText(txt_timer, std::to_string(playerCount * timerX));

    const auto& list = words[subjectIdx];
    const int n = static_cast<int>(list.size());
    // The upper bound is exclusive, so with 30 words the draw covers indices 0 to 28. WordShortage
    // tests the same stretch, and the two must change together or the search for a second word
    // might not end.
    auto drawWord = [&] { return list[static_cast<std::size_t>(engine::Random::Range(0, n - 1))]; };
    keyword = drawWord();
    if (modeInt == 3) {
        baboWord = drawWord();
        while (baboWord == keyword) baboWord = drawWord();
    }

    SetActive(setPage, false);
    SetActive(subjectBtn, false);
    SetActive(checkPage, true);
    SetHelp(T(Murvale::SingleHelp, 1));
    SetActive(btn_Reset, true);
    SetActive(btn_Home, false);

    // Roles are positions in the reveal order, from 0 to playerCount - 1. Redrawing the spy until
    // it differs from the liar ends because mode 2 was refused for three players or fewer.
    liarIdx = engine::Random::Range(0, playerCount);
    if (modeInt == 2) {
        spyIdx = engine::Random::Range(0, playerCount);
        while (spyIdx == liarIdx) spyIdx = engine::Random::Range(0, playerCount);
    }
    if (modeInt == 3) {
        baboWord = drawWord();
        while (baboWord == keyword) baboWord = drawWord();
    }

    // All buttons are hidden first, since an earlier round may have used more of them: after 20
    // candidates, a round with 10 would otherwise still show ten old words.
    for (auto& b : btns_WordSelection) SetActiveOf(b, false);
    candidates.assign(static_cast<std::size_t>(numberOfkeyword), std::string());
    candidates[0] = keyword;
    // Works on a copy because picked words are erased from it, while the subject's own list must
    // stay whole for later rounds.
    std::vector<std::string> pool = list;
    auto removeFirst = [&pool](const std::string& word) {
        // Removes a single occurrence, which matches the count made in WordShortage. A word that
        // is listed twice still has one entry left in the pool.
        if (auto it = std::find(pool.begin(), pool.end(), word); it != pool.end()) pool.erase(it);
    };
    removeFirst(keyword);
    // Keeps the drawn fool's word from being offered as an ordinary candidate, which is why mode 3
    // needs one more word.
    if (modeInt == 3) removeFirst(baboWord);
    for (std::size_t i = 1; i < candidates.size() && !pool.empty(); ++i) {
        const auto pick = static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(pool.size())));
        candidates[i] = pool[pick];
        // Erasing the pick prevents the same pool entry from being chosen twice. The loop also
        // stops on an empty pool, so Range is not asked for an empty interval.
        pool.erase(pool.begin() + static_cast<std::ptrdiff_t>(pick));
    }
    // The keyword was stored at index 0, so without this shuffle it would always be on the first
    // button. From here on the order of candidates is the order of the buttons.
    Murvale::Shuffle(std::span<std::string>(candidates));
    for (std::size_t i = 0; i < candidates.size() && i < btns_WordSelection.size(); ++i) {
        auto* label = LabelOf(btns_WordSelection[i]);
        if (label) {
            label->text = candidates[i];
            label->bestFitMaxSize = ButtonFontMax();
        }
        SetActiveOf(btns_WordSelection[i], true);
    }
}

// Shows the card of the player at position clickCount without advancing, so calling it again shows
// the same card. Outside mode 2 spyIdx is expected to be -1, as Reset leaves it, so that no
// position matches the spy's card.
void SingleManager::ShowWord() {
    if (auto* card = txt_card.Get()) card->fontSize = isNormalSizeFont ? 50 : 60;
    const int p = clickCount;
    const auto number = p + 1;
    if (p == liarIdx) {
        if (modeInt == 3) {
            // The fool's card uses the same text and help line as an ordinary player's, with only
            // the word swapped. A different wording here would give the role away.
            SetText(txt_card, engine::Format(T(Murvale::SingleSceneText, 22), baboWord, number));
            SetHelp(T(Murvale::SingleHelp, 2));
        } else {
            // This card carries the player number but no word, so the liar learns the role from
            // it.
            SetText(txt_card, engine::Format(T(Murvale::SingleSceneText, 21), number));
            SetHelp(T(Murvale::SingleHelp, 3));
        }
    } else if (p == spyIdx) {
        SetText(txt_card, engine::Format(T(Murvale::SingleSceneText, 23), keyword, number));
        SetHelp(T(Murvale::SingleHelp, 4));
    } else {
        SetText(txt_card, engine::Format(T(Murvale::SingleSceneText, 22), keyword, number));
        SetHelp(T(Murvale::SingleHelp, 2));
    }
    SetActiveOf(txt_card, true);
    SetActive(wordWindow, true);
}

// Moves on to the next player, or to the explanation once all have looked. With three players the
// first two calls return early and the third, with clickCount at 3, opens the explanation page.
void SingleManager::NextTurn() {
    clickCount += 1;
    if (clickCount < playerCount) {
        if (isNameUse)
            engine::ui::SetPlayerText(txt_order.Get(),
                                      engine::Format(T(Murvale::SingleSceneText, 31), PlayerName(clickCount)));
        SetHelp(T(Murvale::SingleHelp, 1));
        SetActive(wordWindow, false);
        return;
    }
    SetActive(wordWindow, false);
    SetHelp(T(Murvale::SingleHelp, 5));
    // Must be set before StartTimer, because the countdown loop runs only while it is true. In
    // drawing mode it stays set through the drawing turns, and AfterDrawings reads it to see that
    // the phase was not left early.
    timerOn = true;
    SetText(txt_nextPhase, T(Murvale::SingleSceneText, isSelectLiar ? 65 : 26));
    if (auto* next = btn_nextPhase.Get()) {
        // The button is kept between rounds, so listeners added earlier would pile up and could
        // open both the vote and the word selection with one press.
        next->onClick.RemoveAllListeners();
        if (isSelectLiar)
            next->onClick.AddListener([this] { OpenLiarSelection(); });
        else
            next->onClick.AddListener([this] { OpenWordSelection(); });
    }
    if (isDrawingMode) {
        std::string help = T(Murvale::SingleSceneText, 27);
        if (isOneDrawing) help += T(Murvale::SingleSceneText, 28);
        SetHelp(std::move(help));
        SetActive(drawingParent, true);
    } else {
        // Without drawing the countdown starts at once. In drawing mode it waits until the last
        // drawing is finished and AfterDrawings starts it.
        StartTimer();
        SetActive(drawingParent, false);
    }
    std::string notice = T(Murvale::SingleSceneText, 29);
    if (modeInt == 2) notice += T(Murvale::SingleSceneText, 30);
    SetText(txt_explainNotice, std::move(notice));
    SetActiveOf(txt_explainNotice, true);
    SetActive(timerImage, true);
    SetActive(checkPage, false);
    SetActive(explainPage, true);
}

// Raising the generation before the start ends any countdown still waiting, so at most one run
// goes on writing the timer text.
void SingleManager::StartTimer() { RunTask(Timer(++timerGeneration_), "SingleManager.Timer"); }

// Counts down from playerCount * timerX, one step per second: four players give 100. The
// generation matters beside timerOn because a reset and a new round can both fall within one wait,
// leaving the flag true again for the old run.
engine::Task<void> SingleManager::Timer(int generation) {
    int t = playerCount * timerX;
    SetText(txt_timer, std::to_string(t));
    while (timerOn) {
        co_await engine::Delay(1);
        // cleared, restarted or reset while waiting: this run is over
        if (!timerOn || generation != timerGeneration_) co_return;
        t -= 1;
        SetText(txt_timer, std::to_string(t));
        if (t <= 0) {
            const std::string& over = T(Murvale::SingleSceneText, isSelectLiar ? 32 : 33);
            SetText(txt_timeOver, over);
            SetText(txt_drawTimeOvePanel, over);
            // Cleared before the panel opens, so the flag already says that no countdown is
            // running when the players go on to the next phase.
            timerOn = false;
            SetActive(isDrawingMode ? drawTimeOvePanel : timeOverPanel, true);
            SetHelp(T(Murvale::SingleHelp, 6));
            co_return;
        }
    }
}

// Without a board or colours the turn does not start and the blocker stays up. The colour index
// begins at -1, so the first turn uses colour 0; the modulo starts over when there are more turns
// than colours.
void SingleManager::StartDrawing() {
    auto* board = drawingManager.Get();
    if (!board || brushColors.empty()) return;
    brushColorIdx += 1;
    board->SetBrushColor(brushColors[static_cast<std::size_t>(brushColorIdx) % brushColors.size()]);
    board->canDraw = true;
    SetActive(drawingBlocker, false);
    board->DrawingTime();
}

// drawingOrder is the turn now ending, counted from 1. With three players the first two calls move
// it to 2 and 3, and the third finds it equal to the player count and ends the drawing phase.
void SingleManager::DrawOver() {
    if (drawingOrder == playerCount) {
        SetActive(btn_StartDrawing, false);
        SetText(txt_drawingNotice, T(Murvale::SingleSceneText, 59));
        SetActive(drawingBlocker, true);
        RunTask(AfterDrawings(roundGeneration_), "SingleManager.AfterDrawings");
        return;
    }
    drawingOrder += 1;
    std::string help = engine::Format(T(Murvale::SingleSceneText, 57), drawingOrder);
    if (isOneDrawing) help += T(Murvale::SingleSceneText, 58);
    SetHelp(std::move(help));
    SetActive(drawingBlocker, true);
}

engine::Task<void> SingleManager::AfterDrawings(int generation) {
    co_await engine::Delay(kDrawingsDoneSeconds);
    // a reset while waiting: this round is gone
    if (generation != roundGeneration_ || !timerOn) co_return;
    SetActive(drawingBlocker, false);
    SetHelp(T(Murvale::SingleSceneText, 60));
    StartTimer();
}

void SingleManager::OpenLiarSelection() {
    // Hiding all buttons first removes those of an earlier round with more players. Button i
    // stands for reveal position i, the same numbering as liarIdx.
    for (auto& b : btns_LiarSelection) SetActiveOf(b, false);
    for (int i = 0; i < playerCount && i < kButtonCount; ++i) {
        const auto& button = btns_LiarSelection[static_cast<std::size_t>(i)];
        if (auto* label = LabelOf(button)) {
            engine::ui::SetPlayerText(label, PlayerName(i));
            label->bestFitMaxSize = ButtonFontMax();
        }
        SetActiveOf(button, true);
    }
    SetActive(explainPage, false);
    SetActive(drawingParent, false);
    SetActive(timeOverPanel, false);
    SetActive(drawTimeOvePanel, false);
    // Stops a countdown that is still running when the players go on early. Its task notices this
    // at its next wake-up and ends without opening the time-over panel.
    timerOn = false;
    SetActive(liarSelectPanel, true);
}

void SingleManager::SelectLiar(int idx) {
    selectLiarIdx = idx;
    SetActive(liarSelectPanel, false);
    SetActive(liarResultPanel, true);
    RunTask(TypeLiarResult(roundGeneration_), "SingleManager.SelectLiar");
}

// Types an announcement of the pick, waits two seconds, then types the verdict behind it. The text
// is only ever appended here, so it relies on Reset having emptied the label.
engine::Task<void> SingleManager::TypeLiarResult(int generation) {
    auto* label = txt_liarResult.Get();
    if (!label) co_return;
    label->richText = false;  // names are shown as typed
    label->fontSize = isNormalSizeFont ? 50 : 65;
    // Copied before the first wait, because Reset sets selectLiarIdx to -1 while this task may
    // still be suspended.
    const int idx = selectLiarIdx;
    const auto& S = Murvale::SingleSceneText;
    std::string first = T(S, 34) +
                        (isNameUse ? engine::Format(T(S, 35), PlayerName(idx)) : engine::Format(T(S, 36), idx + 1)) +
                        T(S, 37);
    if (!co_await TypeInto(std::move(first), generation)) co_return;
    co_await engine::Delay(1);
    co_await engine::Delay(1);
    if (generation != roundGeneration_) co_return;

    std::string second;
    // The spy is tested before the liar and before the mode. For a wrong vote the text names the
    // roles by mode: the liar alone in mode 1, liar and spy in mode 2, liar and fool's word in
    // mode 3.
    if (idx == spyIdx) {
        second = T(S, 38);
    } else if (idx == liarIdx) {
        second = T(S, 39);
    } else if (modeInt == 1) {
        second = T(S, 40) + (isNameUse ? engine::Format(T(S, 41), PlayerName(liarIdx))
                                       : engine::Format(T(S, 42), liarIdx + 1));
    } else if (modeInt == 2) {
        second = T(S, 43) + (isNameUse ? engine::Format(T(S, 44), PlayerName(liarIdx), PlayerName(spyIdx))
                                       : engine::Format(T(S, 45), liarIdx + 1, spyIdx + 1));
    } else if (modeInt == 3) {
        second = T(S, 46) +
                 (isNameUse ? engine::Format(T(S, 47), PlayerName(liarIdx)) : engine::Format(T(S, 48), liarIdx + 1)) +
                 T(S, 49) + baboWord;
    }
    if (!co_await TypeInto(std::move(second), generation)) co_return;
    // Only a correct vote reveals the button that leads on. For any other pick this task leaves it
    // hidden.
    if (idx == liarIdx) SetActive(btn_liarResultNext, true);
}

// Takes the text by value, since the coroutine outlives the caller's expression and a reference
// could dangle after the first wait. Stepping by code point keeps a multi-byte Korean letter
// whole. At 0.05 seconds a step, 40 characters take about two seconds.
engine::Task<bool> SingleManager::TypeInto(std::string text, int generation) {
    for (char32_t c : engine::ToUtf32(text)) {
        // Fetched again at each step because the label may have been destroyed during the wait. A
        // pointer kept from before the loop would not show that.
        auto* label = txt_liarResult.Get();
        if (!label || generation != roundGeneration_) co_return false;
        engine::AppendUtf8(label->text, c);
        co_await engine::Delay(kTypingStepSeconds);
    }
    co_return generation == roundGeneration_;
}

// Reached either straight from the explanation or after a vote, so it closes the pages of both
// paths.
void SingleManager::OpenWordSelection() {
    SetActive(explainPage, false);
    SetActive(liarSelectPanel, false);
    SetActive(liarResultPanel, false);
    SetActive(drawingParent, false);
    SetActive(timeOverPanel, false);
    SetActive(drawTimeOvePanel, false);
    timerOn = false;
    SetActive(wordSelectPanel, true);
}

// Fills the rows for the keyword, the pick and the liar. The fourth row is shown only in mode 2,
// for the spy, or mode 3, for the fool's word; Reset hides it again so that it does not linger in
// a mode 1 round.
void SingleManager::ShowResult(const std::string& pick) {
    SetActive(wordSelectPanel, false);
    const auto& S = Murvale::SingleSceneText;
    const auto& I = Murvale::IngameSceneText;
    auto row = [this](int i, std::string title, std::string contents) {
        auto* r = resultRows[static_cast<std::size_t>(i)].Get();
        if (!r) return;
        SetText(r->title, std::move(title));
        engine::ui::SetPlayerText(r->contents.Get(), std::move(contents));
    };
    row(0, T(S, 50), keyword);
    row(1, T(S, 51), pick);
    if (isNameUse)
        row(2, T(I, 84), PlayerName(liarIdx));
    else
        row(2, T(S, 52), engine::Format(T(S, 53), liarIdx + 1));
    if (modeInt == 3) {
        // In mode 3 only the title of the third row is replaced; the contents written just above
        // still name the player at liarIdx.
        if (auto* r = resultRows[2].Get())
            SetText(r->title, isNameUse ? Murvale::GetSafeText(Murvale::shortMode, 3) : T(S, 54));
        row(3, T(I, 90), baboWord);
        SetActiveOf(resultRows[3], true);
    }
    if (modeInt == 2) {
        if (isNameUse)
            row(3, Murvale::GetSafeText(Murvale::shortMode, 2), PlayerName(spyIdx));
        else
            row(3, T(S, 55), engine::Format(T(S, 53), spyIdx + 1));
        SetActiveOf(resultRows[3], true);
    }
    // The comparison is on the text itself, so pick must be the exact label of a candidate button,
    // with nothing added for display.
    const bool right = pick == keyword;
    const std::string& outcome = T(I, right ? 92 : 91);
    if (modeInt == 2)
        SetText(txt_resultFinal, T(I, 84) + " & " + Murvale::GetSafeText(Murvale::shortMode, 2) + outcome);
    else
        SetText(txt_resultFinal, T(I, 84) + " " + outcome);
    SetHelp(T(S, 56));
    SetActive(explainPage, false);
    SetActive(resultPage, true);
}

// Ends the round from any phase and restores what StartSingle expects. Settings, names and the
// chosen subject are kept, so the same group can start again at once.
void SingleManager::Reset() {
    // Both numbers are raised first, so suspended typing, waiting and countdown tasks find
    // themselves stale and do not write to the widgets cleared below.
    ++roundGeneration_;
    ++timerGeneration_;
    SetText(txt_drawingNotice, "");
    SetHelp(T(Murvale::SingleHelp, 0));
    drawingOrder = 1;
    for (auto* panel : {&timeOverPanel, &drawTimeOvePanel, &wordWindow, &checkPage, &explainPage, &resultPage,
                        &liarSelectPanel, &liarResultPanel, &btn_Reset, &wordSelectPanel})
        SetActive(*panel, false);
    SetActiveOf(txt_card, false);
    SetActiveOf(txt_explainNotice, false);
    SetActive(btn_StartDrawing, true);
    timerOn = false;
    SetText(txt_timer, std::to_string(playerCount * timerX));
    clickCount = 0;
    // With -1 no reveal position can match. This matters most for spyIdx, which StartSingle draws
    // only in mode 2.
    liarIdx = spyIdx = -1;
    // Each reset spends one credit, and with none left an advertisement is requested. Starting
    // from 1, the first reset lowers the counter to 0 and the second asks for an advertisement;
    // closing it adds 2, which covers two more resets.
    if (noAdCount <= 0) {
        if (auto* ads = AdManager::Instance()) ads->ShowInterstitial();
    } else {
        noAdCount -= 1;
    }
    RefreshAdCount();
    SetActive(timerImage, false);
    SetActive(setPage, true);
    SetActive(subjectBtn, true);
    SetActiveOf(txt_card, true);
    baboWord.clear();
    SetText(txt_liarResult, "");
    if (auto* board = drawingManager.Get()) board->ResetData();
    // StartDrawing increments before it reads, so -1 gives the first player of the next round
    // colour 0.
    brushColorIdx = -1;
    SetActive(drawingBlocker, true);
    SetActive(drawingParent, false);
    SetActiveOf(resultRows[3], false);
    SetActive(btn_liarResultNext, false);
    selectLiarIdx = -1;
    SetActive(btn_Home, true);
}

// ---- elsewhere -------------------------------------------------------------------------

void SingleManager::OpenHowToPlay() {
    // Additive loading lays the rules over this scene, so the settings and a running round
    // survive. The check keeps a second press from loading another copy.
    if (!engine::SceneManager::IsLoaded(kHowToPlayScene))
        engine::SceneManager::LoadScene(kHowToPlayScene, engine::LoadSceneMode::Additive);
}

void SingleManager::RequestInterstitial() {
    // Set before the advertisement is requested, so the close handler already knows that it should
    // leave for the menu and not add credits.
    wannaMenu = true;
    if (auto* ads = AdManager::Instance())
        ads->ShowInterstitial();
    else
        engine::SceneManager::LoadScene(scenes::SignIn);  // nothing to wait for
}

void SingleManager::RequestReward() {
    if (auto* ads = AdManager::Instance()) ads->ShowRewarded(false);
}

// The first nine taps only count up to 9. The tenth and later ones open the popup, until the
// conversion has been done.
void SingleManager::ReadyToEE() {
    if (eeCount < kTapsToScience - 1) {
        ++eeCount;
        return;
    }
    if (!isConversion) SetActive(popup_ee, true);
}

// Replaces all subjects with the built-in one. Its words go under key 0 to match its position in
// subjects, and the old entries must be cleared so that the new entry's position is 0 as well.
void SingleManager::ConversionKoreanElemantaryGrade() {
    isConversion = true;
    subjects.clear();
    words.clear();
    if (auto* content = subjectContent.Get()) engine::ui::DestroyChildren(content);
    subjects.emplace_back(kScienceSubject);
    words[0] = SplitAtComma(kScienceWords);
    ChangeSubject(0);
    // Resets spend one credit each, so this covers 10000 of them before an advertisement is
    // requested.
    noAdCount = 10000;
    RefreshAdCount();
    MakeSubjectEntry(subjects[0]);
    SetActive(popup_ee, false);
    SetHelp(std::string(kScienceDoneText));
}

void SingleManager::Quit() { engine::Application::Quit(); }

void SingleManager::SetHelp(std::string text) { SetText(helpNoticeTxt, std::move(text)); }

void SingleManager::RefreshAdCount() { SetText(txt_adCount, std::to_string(noAdCount)); }
