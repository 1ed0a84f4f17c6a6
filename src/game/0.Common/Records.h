#pragma once
// The records the client exchanges with the game server over REST. Member
// names are the JSON keys and their order is the written order.
//
// Strings: a record the client only reads holds plain strings (a missing key
// or null reads as ""); a record the client writes holds
// std::optional<std::string>, so an unset string is "" for the simple writer
// and null for the full one, as the server expects. Lists that may be absent
// on the wire but that the client never writes read as empty.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "json/Record.h"

namespace MurvaleCommon {

// The answers that arrive as a bare array, wrapped by JsonHelper::FixJson.
template <class T>
struct ResultList {
    std::vector<T> result;
    MURVALE_JSON_FIELDS(result)
};

// ---- account and rooms -------------------------------------------------------

// GET ":7004/user/" + id; simple reader.
struct AccountInfo {
    int64_t Id = 0;
    int32_t Title = 0;
    std::string NickName;
    int32_t Status = 0;  // 2 banned until BenEndDt, 9 banned
    int32_t TopRanker = 0;
    int32_t Ranker = 0;
    int32_t IsLogin = 0;
    int32_t Coins = 0;
    int32_t Rubies = 0;
    int32_t Hearts = 0;
    int32_t Tickets = 0;
    int64_t AccLP = 0;
    int32_t Lpoints = 0;
    int32_t LimitFriends = 0;
    std::string Comment;
    int32_t IsTutorial = 0;
    std::string SignInDt;
    std::string SignOutDt;
    int32_t LevelNo = 0;
    int32_t ExpNo = 0;
    int32_t GoalExp = 0;
    std::string LanIp;
    std::string CreateDt;
    std::string UpdateDt;
    std::string BenEndDt;
    std::string DeleteDt;  // set while a deletion of the account is pending
    MURVALE_JSON_FIELDS(Id, Title, NickName, Status, TopRanker, Ranker, IsLogin, Coins, Rubies, Hearts, Tickets,
                        AccLP, Lpoints, LimitFriends, Comment, IsTutorial, SignInDt, SignOutDt, LevelNo, ExpNo,
                        GoalExp, LanIp, CreateDt, UpdateDt, BenEndDt, DeleteDt)
};

// One room member.
struct Client {
    int64_t userId = 0;
    std::string userNickname;
    int32_t lp = 0;
    int32_t index = 0;  // seat order
    bool isConnected = false;
    bool isPlayer = false;  // false for an observer
    bool isReady = false;
    bool isLiar = false;
    bool isSpy = false;
    bool isMaster = false;
    MURVALE_JSON_FIELDS(userId, userNickname, lp, index, isConnected, isPlayer, isReady, isLiar, isSpy, isMaster)
};

// One room as the hub lists it; full reader.
struct RoomDataElement {
    std::string id;
    int32_t limit = 0;
    int32_t index = 0;
    std::string name;
    int64_t masterId = 0;  // a user id, so 64-bit like every other one
    std::string masterNickname;
    int32_t gameMode = 0;  // 1 normal, 2 spy, 3 fool
    bool isObserved = false;
    bool isOpenObservPresentation = false;
    std::vector<int64_t> bannedUserId;
    int32_t talkSec = 0;
    std::vector<Client> clients;
    std::string password;  // "" for an open room
    std::string roomStatus;
    std::string gameStatus;
    bool optionOpenBook = false;
    int64_t gameSequence = 0;
    std::vector<int32_t> subjectList;
    // Liar room: candidate words; talk-only room: the mini game (1 quiz,
    // 2 spy game), above 10000 while it runs.
    int32_t presentQty = 0;
    int32_t optionMinLP = 0;
    int32_t optionMaxLP = 0;
    bool optionFriendlyMatch = false;
    bool optionJustChat = false;
    MURVALE_JSON_FIELDS(id, limit, index, name, masterId, masterNickname, gameMode, isObserved,
                        isOpenObservPresentation, bannedUserId, talkSec, clients, password, roomStatus, gameStatus,
                        optionOpenBook, gameSequence, subjectList, presentQty, optionMinLP, optionMaxLP,
                        optionFriendlyMatch, optionJustChat)
};

// GET ":8080/hub/free/room"; full reader.
struct NewRoomData {
    std::vector<RoomDataElement> rooms;
    MURVALE_JSON_FIELDS(rooms)
};

struct SubjectDataElement {
    int32_t SubjectId = 0;
    std::string SubjectNm;
    MURVALE_JSON_FIELDS(SubjectId, SubjectNm)
};
struct SubjectData : ResultList<SubjectDataElement> {};

// GET ":8080/hub/free/user": the simple reader reads it as ConnectedUsers,
// the friends scene as CurrentConnectedUser with the full reader.
struct ConnectedUsers {
    std::vector<int64_t> currentUsers;
    MURVALE_JSON_FIELDS(currentUsers)
};
using CurrentConnectedUser = ConnectedUsers;

// ---- player statistics and rankings ------------------------------------------

struct PastRecordDatum {
    int32_t Id = 0;
    int32_t SeasonNo = 0;
    int32_t Rank = 0;
    int32_t LP = 0;
    MURVALE_JSON_FIELDS(Id, SeasonNo, Rank, LP)
};
struct PastRecordData : ResultList<PastRecordDatum> {};

// The one element of the stats array, unwrapped by JsonHelper::FixJson2.
struct StatsData {
    int32_t NORMALTOT = 0;
    int32_t NORMALWIN = 0;
    int32_t SPYTOT = 0;
    int32_t SPYWIN = 0;
    int32_t BABOTOT = 0;
    int32_t BABOWIN = 0;
    int32_t LIARCOUNT = 0;
    int32_t LIARMAXCOUNT = 0;
    MURVALE_JSON_FIELDS(NORMALTOT, NORMALWIN, SPYTOT, SPYWIN, BABOTOT, BABOWIN, LIARCOUNT, LIARMAXCOUNT)
};

// The body of a refused special nickname change; full reader.
struct WebError {
    int32_t errorCode = 0;
    std::string error;
    MURVALE_JSON_FIELDS(errorCode, error)
};

struct UserRankingElement {
    int64_t Id = 0;
    std::string NickName;
    int32_t Lpoints = 0;
    int32_t AccLP = 0;
    int32_t LevelNo = 0;
    int32_t Ranker = 0;
    int32_t TopRanker = 0;
    MURVALE_JSON_FIELDS(Id, NickName, Lpoints, AccLP, LevelNo, Ranker, TopRanker)
};
struct UserRankingData : ResultList<UserRankingElement> {};

struct FriendDataElement {
    int64_t OtherUserId = 0;
    std::string OtherUserNickName;
    int32_t Type = 0;  // 1 friend, 2 offer received
    std::string Comment;
    MURVALE_JSON_FIELDS(OtherUserId, OtherUserNickName, Type, Comment)
};
struct FriendData : ResultList<FriendDataElement> {};

// ---- items and skins -----------------------------------------------------------

struct ItemDataElement {
    std::string Id;
    std::string Name;
    std::string Type;
    int32_t NeedRubies = 0;
    int32_t NeedCoins = 0;
    int32_t LimitLevel = 0;
    int32_t IsUse = 0;
    int32_t IsNowSell = 0;  // on sale when 1
    MURVALE_JSON_FIELDS(Id, Name, Type, NeedRubies, NeedCoins, LimitLevel, IsUse, IsNowSell)
};
struct ItemData : ResultList<ItemDataElement> {};

// One owned consumable; GET ":7006/user/item/" + id is a bare array of them
// (full reader into a std::vector).
struct UserOwnItemDataElement {
    int32_t Id = 0;
    int32_t ItemId = 0;
    std::string ItemNm;
    int32_t Qty = 0;
    MURVALE_JSON_FIELDS(Id, ItemId, ItemNm, Qty)
};

// One skin part: a catalogue row, or an owned row (then SkinId names the
// catalogue part).
struct SkinDataElement {
    std::string Id;
    std::string SkinId;
    std::string Name;  // the picture name
    int32_t Type = 0;  // part type 1 .. 15
    std::string TypeName;
    std::string ParentId;
    int32_t NeedRubies = 0;
    // A palette position (one or two digits, 0 untinted) or six or eight hex digits.
    std::string SkinColor;
    int32_t IsGacha = 0;
    int32_t IsBase = 0;
    int32_t IsUse = 0;  // 1 = worn
    int32_t IsNowSell = 0;
    int32_t IsAdmin = 0;
    int32_t IsNew = 0;
    int32_t IsMasking = 0;  // a type-10 part that masks the hair
    int32_t LimitLevel = 0;
    int32_t IsDiscount = 0;
    int32_t DisRubieQty = 0;
    MURVALE_JSON_FIELDS(Id, SkinId, Name, Type, TypeName, ParentId, NeedRubies, SkinColor, IsGacha, IsBase, IsUse,
                        IsNowSell, IsAdmin, IsNew, IsMasking, LimitLevel, IsDiscount, DisRubieQty)
};

// The skin catalogue or a player's owned parts. Elements are shared objects:
// copies of the record (DeepCopy included) hold their own list of the same
// elements, so a worn flag changed through one is seen through all.
struct SkinData : ResultList<std::shared_ptr<SkinDataElement>> {
    // A new list holding the same element objects.
    SkinData DeepCopy() const { return *this; }
    // The parts the player wears (IsUse 1), in list order.
    std::vector<std::shared_ptr<SkinDataElement>> Worn() const {
        std::vector<std::shared_ptr<SkinDataElement>> worn;
        for (const auto& part : result)
            if (part && part->IsUse == 1) worn.push_back(part);
        return worn;
    }
};

// An active time-limited convenience function; full reader (DueDt keeps its offset).
struct ConFuncElement {
    int64_t ItemId = 0;  // 14 ad pass, 17 room user list, 18 super host, 19 knock
    json::DateTimeOffset DueDt;
    std::string ItemNm;
    MURVALE_JSON_FIELDS(ItemId, DueDt, ItemNm)
};
struct ConFunctionData : ResultList<ConFuncElement> {};

// ---- letters, quests, titles, stamps ---------------------------------------------

struct MessageNoteElement {
    int64_t Id = 0;
    int64_t UserId = 0;
    int64_t FromUserId = 0;
    std::string FromUserNickname;
    int32_t Type = 0;  // letter paper
    int32_t StampType = 0;
    std::string Body;
    int32_t IsRead = 0;
    int32_t ContainigSkinId = 0;
    int32_t IsClaimSkin = 0;
    int32_t IsKeep = 0;
    std::string CreateDt;
    std::optional<json::DateTimeOffset> DelDt;
    MURVALE_JSON_FIELDS(Id, UserId, FromUserId, FromUserNickname, Type, StampType, Body, IsRead, ContainigSkinId,
                        IsClaimSkin, IsKeep, CreateDt, DelDt)
};

// The mailbox; full reader.
struct MessageNote {
    std::vector<MessageNoteElement> messages;
    json::DateTimeOffset serverTime;
    int32_t keepCount = 0;
    MURVALE_JSON_FIELDS(messages, serverTime, keepCount)
};

struct PaperDatum {
    int32_t MessagePaperId = 0;
    int32_t NeedRuby = 0;
    int32_t Qty = 0;
    int32_t isOwn = 0;
    MURVALE_JSON_FIELDS(MessagePaperId, NeedRuby, Qty, isOwn)
};

struct QuestDatum {
    int32_t Id = 0;
    int32_t DayType = 0;
    std::string Title;
    int32_t RewardType = 0;
    int32_t RewardQty = 0;
    int32_t CompleteQty = 0;
    int32_t Qty = 0;
    int32_t IsComplete = 0;
    int32_t IsReward = 0;
    int32_t AccRewardQty = 0;
    MURVALE_JSON_FIELDS(Id, DayType, Title, RewardType, RewardQty, CompleteQty, Qty, IsComplete, IsReward,
                        AccRewardQty)
};
struct QuestData : ResultList<QuestDatum> {};

struct UserTitleDatum {
    int64_t UserId = 0;  // a user id: exact, never a float
    int32_t ParentId = 0;
    int32_t TitleId = 0;
    uint8_t IsComplete = 0;
    uint8_t IsReward = 0;
    uint8_t IsHidden = 0;
    MURVALE_JSON_FIELDS(UserId, ParentId, TitleId, IsComplete, IsReward, IsHidden)
};
struct UserTitleData : ResultList<UserTitleDatum> {};

// One collected stamp; the answer is a bare array of them (full reader).
struct StampData {
    int64_t UserId = 0;
    int32_t StampId = 0;
    int64_t FromUserId = 0;
    std::string FromUserNick;
    MURVALE_JSON_FIELDS(UserId, StampId, FromUserId, FromUserNick)
};

// ---- request bodies ------------------------------------------------------------

// POST ":8080/hub/free/room/" (simple writer).
struct MakeRoomData {
    int32_t limit = 0;
    std::optional<std::string> password;
    std::optional<std::string> roomName;
    int64_t userId = 0;
    std::optional<std::string> userNickname;
    int32_t gameMode = 0;
    bool isObserved = false;
    bool isOpenObservPresentation = false;
    int32_t talkSec = 0;
    int32_t presentQty = 0;
    bool optionOpenBook = false;
    int32_t optionMaxLP = 0;
    int32_t optionMinLP = 0;
    bool optionFriendlyMatch = false;
    bool optionJustChat = false;
    MURVALE_JSON_FIELDS(limit, password, roomName, userId, userNickname, gameMode, isObserved,
                        isOpenObservPresentation, talkSec, presentQty, optionOpenBook, optionMaxLP, optionMinLP,
                        optionFriendlyMatch, optionJustChat)
};

// The friend request, confirm, reject, cancel and delete posts.
struct RequestFriendC {
    int64_t userid = 0;
    std::optional<std::string> otherusernickname;
    int64_t otheruserid = 0;
    MURVALE_JSON_FIELDS(userid, otherusernickname, otheruserid)
};

struct RequestFriendCommentUpdate {
    int64_t userid = 0;
    int64_t otheruserid = 0;
    std::optional<std::string> comment;
    MURVALE_JSON_FIELDS(userid, otheruserid, comment)
};

// POST ":7006/user/itemuse" and ":7006/users/ingameitemuse".
struct ItemUseStruct {
    int32_t qty = 0;
    int64_t userid = 0;
    int32_t itemid = 0;
    int32_t value = 0;
    MURVALE_JSON_FIELDS(qty, userid, itemid, value)
};

// ---- built by the client ---------------------------------------------------------

// A ruby pack as the shop maps it from the store.
struct RubyDataElement {
    std::string Id;     // the store product id
    std::string Name;   // "ruby0" .. "ruby4"
    std::string Price;  // the store's display price
    MURVALE_JSON_FIELDS(Id, Name, Price)
};
struct RubyData : ResultList<RubyDataElement> {};

}  // namespace MurvaleCommon
