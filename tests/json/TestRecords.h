/*
 * Plain structs that the JSON tests fill in and write out. Their field lists, made by
 * MURVALE_JSON_FIELDS or a hand-written Fields, set the order of the keys in the text, so
 * reordering one breaks the expected strings. Many are also brace-initialised by position, so
 * declaration order matters too.
 */
#pragma once
// Records shaped like the game's socket and REST records, declared the way
// the game declares them.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "json/Record.h"

namespace jsontest {

struct Client {
    int64_t userId = 0;
    std::string userNickname;
    int32_t lp = 0;
    bool isReady = false;
    MURVALE_JSON_FIELDS(userId, userNickname, lp, isReady)
};

template <class T>
struct Envelope {
    std::string code;
    T payload{};
    int64_t senderId = 0;
    MURVALE_JSON_FIELDS(code, payload, senderId)
};

struct ReadyPayload {
    int64_t user_id = 0;
    // Unset and empty are different states; both writers give null for an unset list.
    std::optional<std::vector<Client>> clients;
    MURVALE_JSON_FIELDS(user_id, clients)
};

struct LiarChoicePayload {
    int64_t userId = 0;
    std::optional<std::string> selectedWord;
    MURVALE_JSON_FIELDS(userId, selectedWord)
};

struct PresentInfo {
    std::string subjectNm;
    std::string presentNm;
    MURVALE_JSON_FIELDS(subjectNm, presentNm)
};

struct NewRound {
    int64_t liarId = 0;
    PresentInfo presentInfo;
    std::vector<Client> clients;
    std::vector<std::string> presents;
    MURVALE_JSON_FIELDS(liarId, presentInfo, clients, presents)
};

struct BasicPayload {
    std::string code2;
    std::string msg;
    MURVALE_JSON_FIELDS(code2, msg)
};

// Extends another record: its fields come first.
struct WinnerPayload : BasicPayload {
    json::OrderedMap<int32_t> points;
    std::string answer;
    // This hides the base's Fields, so without the explicit call code2 and msg would be missing
    // from the text.
    void Fields(json::FieldList& f) {
        BasicPayload::Fields(f);
        f("points", points)("answer", answer);
    }
};

struct ConFuncElement {
    int64_t ItemId = 0;
    json::DateTimeOffset DueDt;
    std::optional<json::DateTimeOffset> DelDt;
    std::string ItemNm;
    MURVALE_JSON_FIELDS(ItemId, DueDt, DelDt, ItemNm)
};

struct Account {
    int64_t Id = 0;
    // Some defaults here are not zero, so an untouched member differs from one set to 0 or "".
    int32_t Coins = 7;
    std::string NickName = "unset";
    std::string LanIp;
    bool IsLogin = true;
    // A whole number in a double keeps its fraction in the text: 12345 becomes 12345.0.
    double UserId = 0;
    float Rate = 0;
    uint8_t IsHidden = 0;
    std::vector<int64_t> bannedUserId{1};
    std::optional<std::string> Comment;
    MURVALE_JSON_FIELDS(Id, Coins, NickName, LanIp, IsLogin, UserId, Rate, IsHidden, bannedUserId, Comment)
};

struct StampData {
    int64_t UserId = 0;
    int32_t StampId = 0;
    MURVALE_JSON_FIELDS(UserId, StampId)
};

struct StatsData {
    int32_t NORMALTOT = 0;
    int32_t NORMALWIN = 0;
    MURVALE_JSON_FIELDS(NORMALTOT, NORMALWIN)
};

struct SkinList {
    // Starts with one default element, so a fresh SkinList is not empty.
    std::vector<StampData> result{StampData{}};
    MURVALE_JSON_FIELDS(result)
};

// Elements shared between a list and its copies.
struct SkinDataElement {
    std::string Id;
    int32_t IsUse = 0;
    MURVALE_JSON_FIELDS(Id, IsUse)
};

struct SkinData {
    // An entry may be null.
    std::vector<std::shared_ptr<SkinDataElement>> result;
    MURVALE_JSON_FIELDS(result)
};

}  // namespace jsontest
