/*
 * Answers sign-in, account and skin shop requests, and attaches the lobby, chat, room, match and
 * round parts to the same TestServer. The constructor builds one shared Impl, and Install then
 * registers a catch-all followed by the real routes. A request to one of the handlers here passes
 * through Impl::Route, which holds Impl for the length of the call, turns exceptions into a 500
 * and logs the result. Handlers check the input and the session before they change the Store, and
 * mostly answer with the account as it stands afterwards. SignIn issues the session tokens that
 * SessionUser later checks.
 */
#include "dev/GameServer.h"

#include <openssl/rand.h>

#include <algorithm>
#include <charconv>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

#include "dev/Answers.h"
#include "TestServer.h"
#include "dev/LobbyChat.h"
#include "dev/LobbyRoutes.h"
#include "dev/MatchRoutes.h"
#include "dev/Rooms.h"
#include "dev/RoundHub.h"
#include "dev/Store.h"
#include "dev/WorldFiles.h"
#include "engine/Log.h"
#include "engine/Text.h"
#include "game/0.Common/Records.h"
#include "json/Json.h"
#include "json/Value.h"

namespace devserver::dev {
namespace {

// The segments of `path` after `prefix` ("/user/goods/5/2" after "/user/goods/" -> 5, 2).
std::vector<std::string> SegmentsAfter(const std::string& path, std::string_view prefix) {
    // A path without the prefix gives no segments, but one equal to the prefix gives a single
    // empty segment, and a trailing slash adds another: "/user/goods/5/" gives "5" and "".
    // ParseInt refuses empty text, so such paths end in a 400 or 404.
    std::vector<std::string> out;
    if (!path.starts_with(prefix)) return out;
    std::string_view rest(path);
    rest.remove_prefix(prefix.size());
    while (true) {
        auto slash = rest.find('/');
        // Without a slash the length is npos, and substr then takes all that is left, which is the
        // last segment.
        out.emplace_back(rest.substr(0, slash));
        if (slash == std::string_view::npos) break;
        rest.remove_prefix(slash + 1);
    }
    return out;
}

// The fields of a form or JSON object body, values as text.
struct Input {
    Fields fields;
    std::vector<std::string> numbers;  // JSON fields that were not strings
    std::string error;                 // why the body was refused; empty when read

    const std::string* Find(std::string_view name) const {
        // The first field of a name wins when it is repeated. The pointer leads into fields, so it
        // holds as long as this Input lives and its fields are not changed.
        for (const auto& [k, v] : fields)
            if (k == name) return &v;
        return nullptr;
    }
};

// Callers must look at error before using the fields. A blank body is no error: it gives no
// fields, and the check for a needed field then reports which one is missing.
Input ReadInput(const Request& request) {
    Input in;
    std::string type = request.contentType;
    // The lambda takes unsigned char because tolower is undefined for negative char values. Lower
    // case lets "Application/JSON; charset=utf-8" match the search for "json" below.
    std::transform(type.begin(), type.end(), type.begin(), [](unsigned char c) { return std::tolower(c); });
    auto first = request.body.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return in;
    // A body without a content type counts as JSON when its first non-blank character is an
    // opening brace; otherwise it falls through to the refusal at the end.
    bool isJson = type.find("json") != std::string::npos || (type.empty() && request.body[first] == '{');
    if (isJson) {
        json::Value value;
        if (!json::Parse(request.body, value)) {
            in.error = "body is not JSON";
            return in;
        }
        if (!value.is_object()) {
            in.error = "body is not a JSON object";
            return in;
        }
        for (const auto& [key, item] : value.items()) {
            // A null counts as a field left out, so NeedInt calls it missing and MayInt uses its
            // fallback.
            if (item.is_null()) continue;
            if (item.is_string()) {
                in.fields.emplace_back(key, item.get<std::string>());
                continue;
            }
            // numbers as written; anything else is refused by the number checks
            in.numbers.push_back(key);
            // The number 5 becomes "5" and passes ParseInt, while 5.5, true or [5] become text
            // that it refuses. The key noted above lets Register tell the number 12345 from the
            // string "12345".
            in.fields.emplace_back(key, json::Dump(item));
        }
        return in;
    }
    if (type.find("x-www-form-urlencoded") != std::string::npos) {
        in.fields = request.form;
        return in;
    }
    in.error = "expected a form or a JSON body";
    return in;
}

// A field that must hold a whole number; nullopt with a 400 in `refusal`.
std::optional<int64_t> NeedInt(const Input& in, std::string_view name, Response& refusal) {
    // refusal is written on failure alone, so callers may pass the same Response to several checks
    // in a row and return it at the first nullopt.
    const std::string* text = in.Find(name);
    if (!text) {
        refusal = Text(400, "field " + std::string(name) + " missing");
        return std::nullopt;
    }
    auto value = ParseInt(*text);
    if (!value) refusal = Text(400, "field " + std::string(name) + " is not a whole number");
    return value;
}

// A whole-number field that may be left out, then `fallback`.
std::optional<int64_t> MayInt(const Input& in, std::string_view name, int64_t fallback, Response& refusal) {
    // The fallback stands in for an absent field and not for a malformed one: "abc" is still
    // refused. A nullopt therefore means that refusal is filled in.
    if (!in.Find(name)) return fallback;
    return NeedInt(in, name, refusal);
}

// Each byte gives two hex digits, high half first, so the 32 bytes make a token of 64 characters;
// the byte 0xAF is written as "af".
std::string RandomToken() {
    unsigned char bytes[32];
    // SignIn makes the token before it calls the store, so a failure here records no session, and
    // Route answers 500.
    if (RAND_bytes(bytes, sizeof bytes) != 1) throw std::runtime_error("no random bytes for a session token");
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    for (unsigned char b : bytes) {
        out += kHex[b >> 4];
        out += kHex[b & 15];
    }
    return out;
}

// The nickname rule of the client: Latin letters, digits and complete Hangul
// syllables, each letter or digit weighing 1 and each syllable 2, 4 to 16 in all.
bool NicknameAllowed(std::string_view nickname) {
    // This has to come first: the loop gives weight 2 to whatever is not a Latin letter or digit,
    // which is right only once other characters are ruled out.
    if (!engine::AllLatinDigitOrHangul(nickname)) return false;
    int weight = 0;
    for (std::size_t pos = 0; pos < nickname.size();) {
        auto d = engine::DecodeUtf8(nickname, pos);
        pos += static_cast<std::size_t>(d.length);
        weight += engine::IsLatinOrDigit(d.code) ? 1 : 2;
    }
    // "ab12" weighs 4 and so do two syllables, both just enough. Eight syllables weigh 16 and
    // pass, nine weigh 18 and are refused.
    return weight >= 4 && weight <= 16;
}

}  // namespace

// The order of the members matters, because they are built from top to bottom and destroyed in
// reverse. options comes first since the others are built from it, store and world come before the
// parts that use them, and rooms comes before rounds, which is built from its channel. Moving a
// member above one it depends on would hand it an object that is not built yet.
struct GameServer::Impl {
    GameOptions options;
    Store store;
    WorldFiles world;
    LobbyRoutes lobby;
    LobbyChat chat;
    Rooms rooms;
    std::shared_ptr<RoundHub> rounds;
    MatchRoutes match;
    std::string listenAddress;

    explicit Impl(GameOptions o)
        : options(std::move(o)),
          store(options.dataDir),
          world(options.worldDir),
          lobby(store, world, options.newAccount),
          chat(store, lobby.Data(), options.dataDir),
          rooms(store, lobby.Data(), world),
          rounds(std::make_shared<RoundHub>(rooms.Channel(), options.rounds, world, store)),
          match(store, lobby.Data(), rooms, options.dataDir) {
        // rounds needs the channel of rooms when it is built, so rooms can learn of rounds only
        // afterwards, here.
        rooms.SetRounds(rounds);
        rooms.SetKickVoteSeconds(options.rounds.times.kick);
    }
    // The rounds' timers stop before the rooms they speak to go.
    ~Impl() {
        rooms.SetRounds(nullptr);
        rounds->Stop();
    }

    // ---- world files ------------------------------------------------------------

    // skins.json parsed, with the version of the file it came from
    mutable std::mutex skinsMutex;
    // Guarded by skinsMutex together with skins; the two change as a pair. Holding the pointer
    // also keeps that version of the file in memory, so a later version cannot get the same
    // address and be taken for this one.
    mutable std::shared_ptr<const WorldFile> skinsFrom;
    mutable std::shared_ptr<const std::map<std::string, MurvaleCommon::SkinDataElement>> skins;

    Response ServeWorldFile(const std::string& name) const {
        // The text goes out as stored, without being parsed. A missing file is answered 500 and
        // not 404, because the route exists and it is the server's data that is absent.
        auto file = world.Get(name);
        if (!file->exists) return Text(500, "world file " + name + " missing");
        return Json(file->text);
    }

    static std::optional<std::map<std::string, MurvaleCommon::SkinDataElement>> ParseSkins(const std::string& text) {
        json::Value rows;
        // Nullopt is for text that is not a JSON array as a whole. Single rows that are no
        // objects, do not convert or have an empty Id are dropped, and the rest still make a
        // catalogue.
        if (!json::Parse(text, rows) || !rows.is_array()) return std::nullopt;
        std::map<std::string, MurvaleCommon::SkinDataElement> out;
        for (auto& row : rows) {
            if (!row.is_object()) continue;
            // ids written as numbers count too
            if (row.contains("Id") && row["Id"].is_number_integer())
                row["Id"] = std::to_string(row["Id"].get<int64_t>());
            MurvaleCommon::SkinDataElement skin;
            if (!json::FromValue(json::Mode::Full, row, skin) || skin.Id.empty()) continue;
            // emplace does not replace an entry, so the first row of a repeated id is kept.
            out.emplace(skin.Id, std::move(skin));
        }
        return out;
    }

    // The skin catalogue by id (parsed once per version of the file); null
    // when the file is missing or unreadable.
    using Catalogue = std::map<std::string, MurvaleCommon::SkinDataElement>;
    std::shared_ptr<const Catalogue> SkinCatalogue() const {
        auto file = world.Get("skins.json");
        std::lock_guard lock(skinsMutex);
        // Versions are told apart by pointer, not by content.
        if (file != skinsFrom) {
            auto parsed = file->exists ? ParseSkins(file->text) : std::nullopt;
            skins = parsed ? std::make_shared<const Catalogue>(std::move(*parsed)) : nullptr;
            // Set after a failed parse too, so a broken file is tried once per version and not
            // again on each request.
            skinsFrom = file;
        }
        // The caller shares ownership, so its catalogue stays valid after the lock is released,
        // even if another request puts a newer one in place.
        return skins;
    }

    // ---- sessions ---------------------------------------------------------------

    std::chrono::system_clock::time_point Now() const {
        return options.clock ? options.clock() : std::chrono::system_clock::now();
    }

    // The player of the request's session, from a sign-in less than the
    // session lifetime ago; 0 for a request without one where that is
    // allowed. A missing, wrong or expired session is refused.
    std::optional<Response> SessionUser(const Request& request, int64_t& user) {
        // An empty return means the request is accepted, and a Response is the refusal to send.
        // Callers read 0 as "accepted without a session", so user is cleared before any check can
        // return.
        user = 0;
        std::string header = request.Header("Authorization");
        if (header.empty()) {
            if (!options.requireSession) return std::nullopt;
            return Text(401, "session token missing");
        }
        // The match is case-sensitive and includes the space, so "Bearer abc" looks up "abc".
        constexpr std::string_view kBearer = "Bearer ";
        if (!header.starts_with(kBearer)) return Text(401, "Authorization is not a bearer token");
        auto session = store.SessionOf(header.substr(kBearer.size()));
        if (!session) return Text(401, "session token not valid");
        // An age equal to the lifetime is already too old: with 24 hours, a sign-in exactly 24
        // hours ago is refused.
        if (Now() - session->signedInAt >= options.sessionLifetime) return Text(401, "session token expired");
        user = session->userId;
        return std::nullopt;
    }

    // A request acting for userId carries that player's session.
    std::optional<Response> RefuseSession(const Request& request, int64_t userId) {
        int64_t user = 0;
        if (auto r = SessionUser(request, user)) return r;
        // A user of 0 got through without a session, which SessionUser allows when requireSession
        // is off, and the id in the request then stands. Otherwise a session of player 5 asking
        // for player 7 gets a 401.
        if (user != 0 && user != userId) return Text(401, "session token not valid for this player");
        return std::nullopt;
    }

    // The user id of a path like "/user/skin/{id}", checked against the
    // session: the player's own, or any player's for public data.
    enum class Reader { Owner, AnyPlayer };
    std::optional<int64_t> PathUser(const Request& request, std::string_view prefix, Response& refusal,
                                    Reader reader = Reader::Owner) {
        auto segments = SegmentsAfter(request.path, prefix);
        // With the prefix "/user/", the path "/user/5" has one segment and goes on, while
        // "/user/5/2" has two and is answered 404.
        if (segments.size() != 1) {
            refusal = Text(404, "no such endpoint");
            return std::nullopt;
        }
        auto id = ParseInt(segments[0]);
        if (!id) {
            refusal = Text(400, "user id is not a whole number");
            return std::nullopt;
        }
        int64_t sessionUser = 0;
        // Reader::AnyPlayer still runs the session check but does not compare its player with the
        // id in the path, so sessionUser is not used afterwards.
        auto r = reader == Reader::Owner ? RefuseSession(request, *id) : SessionUser(request, sessionUser);
        if (r) {
            refusal = *r;
            return std::nullopt;
        }
        return id;
    }

    Response AccountAnswer(int64_t userId) {
        // Reads the account from the store again, so a handler that has just changed it answers
        // with the new values.
        auto account = store.Account(userId);
        if (!account) return Text(404, "no such player");
        return Json(json::WriteSimple(*account));
    }

    static Response OutcomeAnswer(Outcome outcome) {
        // There is no default case, which lets compilers warn when a new Outcome is not handled
        // here. The 500 below catches a value outside the enum.
        switch (outcome) {
            case Outcome::Ok: return Json("{}");
            case Outcome::NoAccount: return Text(404, "no such player");
            case Outcome::NicknameTaken: return Text(400, "nickname in use");
            case Outcome::AlreadyNamed: return Text(400, "the account has a nickname already");
            case Outcome::NotEnough: return Text(400, "not enough for this change");
            case Outcome::OutOfRange: return Text(400, "value out of range");
        }
        return Text(500, "unknown outcome");
    }

    // ---- handlers ---------------------------------------------------------------

    Response SignIn(const Request& request) {
        // The checks run from the body's form to the token's signature, and the store is not
        // touched until all of them have passed.
        Input in = ReadInput(request);
        if (!in.error.empty()) return Text(400, in.error);
        Response refusal;
        auto platformId = NeedInt(in, "platformid", refusal);
        if (!platformId) return refusal;
        if (*platformId <= 0) return Text(400, "field platformid is not a player id");
        const std::string* token = in.Find("token");
        if (!token || token->empty()) return Text(401, "sign-in token missing");
        auto signedId = engine::sdk::VerifySigninToken(*token, options.signinSecret);
        if (!signedId) return Text(401, "sign-in token not valid");
        // The field alone proves nothing; the signed token does. A token signed for player 5 sent
        // with platformid 7 stops here.
        if (*signedId != *platformId) return Text(401, "sign-in token is for another player");
        const std::string* lanIp = in.Find("lanip");
        std::string session = RandomToken();
        // The store receives the token along with the sign-in, and SessionUser finds it there
        // later. The returned id is the one that paths and "userid" fields carry from now on; it
        // need not equal platformid.
        int64_t id = store.SignIn(*platformId, lanIp ? *lanIp : "", session);
        json::Value answer = json::Value::object();
        answer["id"] = id;
        answer["token"] = session;
        return Json(json::Dump(answer));
    }

    Response GetAccount(const Request& request) {
        Response refusal;
        auto id = PathUser(request, "/user/", refusal, Reader::AnyPlayer);
        if (!id) return refusal;
        return AccountAnswer(*id);
    }

    Response Register(const Request& request) {
        Response refusal;
        // The default Reader::Owner applies here, so a player can register a nickname for their
        // own account alone, unlike GetAccount, which reads any player's.
        auto id = PathUser(request, "/user/", refusal);
        if (!id) return refusal;
        Input in = ReadInput(request);
        if (!in.error.empty()) return Text(400, in.error);
        const std::string* nickname = in.Find("nickname");
        if (!nickname) return Text(400, "field nickname missing");
        // The JSON number 12345 was stored as the text "12345", which NicknameAllowed would
        // accept. Form bodies leave numbers empty, so the same digits sent in a form are allowed.
        if (std::find(in.numbers.begin(), in.numbers.end(), "nickname") != in.numbers.end())
            return Text(400, "field nickname is not a string");
        if (!NicknameAllowed(*nickname)) return Text(400, "nickname not allowed");
        Outcome outcome = store.Register(*id, *nickname);
        if (outcome != Outcome::Ok) return OutcomeAnswer(outcome);
        return AccountAnswer(*id);
    }

    // Bodies that name their player in the field "userid".
    std::optional<int64_t> BodyUser(const Request& request, const Input& in, Response& refusal) {
        // Reports the body's read error itself, so handlers can pass the result of ReadInput
        // straight in. They must call this before they use other fields, as it also checks the
        // session.
        if (!in.error.empty()) {
            refusal = Text(400, in.error);
            return std::nullopt;
        }
        auto id = NeedInt(in, "userid", refusal);
        if (!id) return std::nullopt;
        if (auto r = RefuseSession(request, *id)) {
            refusal = *r;
            return std::nullopt;
        }
        return id;
    }

    Response CancelDeletion(const Request& request) {
        Input in = ReadInput(request);
        Response refusal;
        auto id = BodyUser(request, in, refusal);
        if (!id) return refusal;
        Outcome outcome = store.CancelDeletion(*id);
        if (outcome != Outcome::Ok) return OutcomeAnswer(outcome);
        return AccountAnswer(*id);
    }

    Response ChangeGoods(const Request& request) {
        // "/user/goods/5/2" means player 5 and goods kind 2; the amount comes in the body.
        auto segments = SegmentsAfter(request.path, "/user/goods/");
        if (segments.size() != 2) return Text(404, "no such endpoint");
        auto id = ParseInt(segments[0]);
        if (!id) return Text(400, "user id is not a whole number");
        auto kind = ParseInt(segments[1]);
        // Kinds 1 to 4 and 6 are accepted. The check has to stay ahead of the cast to Goods below,
        // which would turn any number into an enum value.
        if (!kind || (*kind < 1 || *kind > 6 || *kind == 5)) return Text(400, "unknown goods kind");
        if (auto r = RefuseSession(request, *id)) return *r;
        Input in = ReadInput(request);
        if (!in.error.empty()) return Text(400, in.error);
        Response refusal;
        // A negative number parses as well. Whether the change fits the account is left to the
        // store, whose NotEnough and OutOfRange come back as a 400.
        auto value = NeedInt(in, "value", refusal);
        if (!value) return refusal;
        Outcome outcome = store.ChangeGoods(*id, static_cast<Goods>(*kind), *value);
        if (outcome != Outcome::Ok) return OutcomeAnswer(outcome);
        return AccountAnswer(*id);
    }

    Response OwnedSkinsAnswer(int64_t userId) {
        if (!store.Exists(userId)) return Text(404, "no such player");
        auto owned = store.OwnedSkins(userId);
        auto catalogue = SkinCatalogue();
        // A player who owns nothing gets an empty array even without a catalogue. Past this line
        // the catalogue is non-null whenever the loop has a part to look up.
        if (!owned.empty() && !catalogue) return Text(500, "world file skins.json missing or not a JSON array");
        std::vector<MurvaleCommon::SkinDataElement> rows;
        for (const auto& part : owned) {
            MurvaleCommon::SkinDataElement row;
            // A part whose skin is no longer in the catalogue is still listed, with default values
            // apart from the fields set below.
            if (auto it = catalogue->find(part.skinId); it != catalogue->end()) row = it->second;
            // In the catalogue Id names the skin, but in this answer it names the owned part. Part
            // 12 of skin "305" goes out with Id "12" and SkinId "305", so two copies of one skin
            // can be told apart.
            row.Id = std::to_string(part.id);
            row.SkinId = part.skinId;
            row.SkinColor = part.skinColor;
            row.IsUse = part.worn ? 1 : 0;
            rows.push_back(std::move(row));
        }
        return Json(json::WriteFull(rows));
    }

    Response OwnedSkins(const Request& request) {
        Response refusal;
        auto id = PathUser(request, "/user/skin/", refusal, Reader::AnyPlayer);
        if (!id) return refusal;
        return OwnedSkinsAnswer(*id);
    }

    Response BuySkin(const Request& request) {
        Input in = ReadInput(request);
        Response refusal;
        auto id = BodyUser(request, in, refusal);
        if (!id) return refusal;
        // The fields are all read before the catalogue or the store is used, so a malformed one is
        // refused with nothing changed.
        auto skinId = NeedInt(in, "skinid", refusal);
        if (!skinId) return refusal;
        auto rubies = MayInt(in, "rubies", 0, refusal);
        if (!rubies) return refusal;
        auto color = MayInt(in, "colorid", 0, refusal);
        if (!color) return refusal;
        auto tutorial = MayInt(in, "istutorial", 0, refusal);
        if (!tutorial) return refusal;
        auto catalogue = SkinCatalogue();
        if (!catalogue) return Text(500, "world file skins.json missing or not a JSON array");
        // Going through the number gives the same text as the catalogue's keys, so a skinid sent
        // as "007" finds skin "7".
        auto part = catalogue->find(std::to_string(*skinId));
        if (part == catalogue->end()) return Text(400, "no such skin");
        // the first avatar's purchases run again after a refused equip: a
        // starter part already owned takes the new colour instead of a copy
        if (*tutorial == 1 && part->second.IsBase == 1 &&
            lobby.Data().Recolour(*id, part->first, std::to_string(*color)))
            return AccountAnswer(*id);
        // Starter parts of the tutorial come here too when Recolour returned false, and are then
        // added like any other purchase.
        Outcome outcome = store.AddSkin(*id, std::to_string(*skinId), std::to_string(*color), *rubies);
        if (outcome != Outcome::Ok) return OutcomeAnswer(outcome);
        return AccountAnswer(*id);
    }

    // Wears the latest owned part of every type.
    Response InitSkinEquip(const Request& request) {
        Input in = ReadInput(request);
        Response refusal;
        auto id = BodyUser(request, in, refusal);
        if (!id) return refusal;
        // Without this check an unknown player would have an empty list of parts and be told of a
        // missing type instead of a missing account.
        if (!store.Account(*id)) return Text(404, "no such player");
        auto catalogue = SkinCatalogue();
        if (!catalogue) return Text(500, "world file skins.json missing or not a JSON array");
        // Maps a skin type to an owned part's id. Later parts overwrite earlier ones: if parts 10
        // and 14 both have type 1 and come in that order, 14 is worn. The result relies on
        // OwnedSkins listing the latest part last.
        std::map<int32_t, int64_t> latestOfType;
        for (const auto& part : store.OwnedSkins(*id)) {
            auto it = catalogue->find(part.skinId);
            // A part that is not in the catalogue has no known type and cannot be chosen.
            if (it != catalogue->end()) latestOfType[it->second.Type] = part.id;
        }
        // a lobby where no room can be entered is no place to send a player
        for (int type : {1, 2, 4, 5, 6, 7})
            if (!latestOfType.contains(type))
                return Text(400, "the player owns no part of essential type " + std::to_string(type));
        // Takes one part for each type found, including types outside the essential list above,
        // and passes them to the store in a single call.
        std::vector<int64_t> wear;
        for (const auto& [type, owned] : latestOfType) wear.push_back(owned);
        Outcome outcome = store.Wear(*id, wear);
        if (outcome != Outcome::Ok) return OutcomeAnswer(outcome);
        return OwnedSkinsAnswer(*id);
    }

    // ---- routing ----------------------------------------------------------------

    static void LogLine(const Request& request, const Response& response) {
        // The target goes through RedactUrl before it reaches the log. Static, because the
        // catch-all and the address and version routes log without an Impl.
        std::string line = "devserver: " + request.method + " :" + std::to_string(request.port) +
                           engine::RedactUrl(request.target) + " -> " + std::to_string(response.status);
        // Plain-text refusals are quoted with at most 120 characters, so a sign-in without a token
        // ends in "-> 401 (sign-in token missing)". JSON bodies are left out.
        if (response.status >= 400 && response.contentType == "text/plain" && !response.body.empty())
            line += " (" + response.body.substr(0, 120) + ")";
        engine::Log::Info(line);
    }

    void Route(TestServer& server, const char* method, int port, const char* pattern,
               std::function<Response(Impl&, const Request&)> handler) {
        // The server stores the handler and may outlive this object. A weak pointer neither
        // dangles nor keeps Impl alive; lock() then holds Impl until the handler has returned, and
        // gives null once it is gone, which is answered 503.
        std::weak_ptr<Impl> weak = self;
        server.On(method, port, pattern, [weak, handler = std::move(handler)](const Request& request) {
            Response response;
            auto impl = weak.lock();
            if (!impl) {
                response = Text(503, "server shutting down");
            } else {
                try {
                    response = handler(*impl, request);
                } catch (const std::exception& e) {
                    // The exception's text goes to the log, while the client sees just "internal
                    // error".
                    engine::Log::Error(std::string("devserver: ") + e.what());
                    response = Text(500, "internal error");
                }
            }
            LogLine(request, response);
            return response;
        });
    }

    // Route copies this into the handlers, so it must be set before Install runs. It is weak
    // because an owning pointer to itself would keep Impl from ever being freed.
    std::weak_ptr<Impl> self;
};

GameServer::GameServer(GameOptions options) : impl_(std::make_shared<Impl>(std::move(options))) {
    // Impl's own constructor cannot do this, since the shared pointer exists only after
    // make_shared returns.
    impl_->self = impl_;
}

// Drops this object's share of Impl. A request still in a handler holds its own share, so ~Impl
// can run later, at the end of that request.
GameServer::~GameServer() = default;

const GameOptions& GameServer::Options() const { return impl_->options; }

std::optional<MurvaleCommon::RoomDataElement> GameServer::RoomRecord(const std::string& id) const {
    return impl_->rooms.Room(id);
}

// The reference points into Impl, so callers must not keep it longer than this GameServer.
Rooms& GameServer::HubRooms() { return impl_->rooms; }

void GameServer::Install(TestServer& server) {
    auto& impl = *impl_;
    // First, so every route added later wins over it.
    server.On("*", 0, "*", [](const Request& request) {
        Response response = Text(404, "no such endpoint");
        Impl::LogLine(request, response);
        return response;
    });
    server.OnUpgrade("*", [](const Request& request) {
        // An upgrade is refused with a bare status; the Response is built just to give LogLine
        // something to print.
        Impl::LogLine(request, Text(404, "no sockets on this server"));
        return 404;
    });

    // The address is read once, here, so the server must already know it when Install is called.
    // The two routes below hold copies of their text and do not need Impl.
    std::string address = impl.options.lookupAddress.empty() ? server.Address() : impl.options.lookupAddress;
    std::string version = impl.options.version;
    server.On("GET", kContentPort, "/dev/ip", [address](const Request& request) {
        Response response = Text(200, address);
        Impl::LogLine(request, response);
        return response;
    });
    server.On("GET", kContentPort, "/dev/version.csv", [version](const Request& request) {
        Response response{200, version, "text/csv"};
        Impl::LogLine(request, response);
        return response;
    });

    using I = Impl;
    struct WorldRoute {
        int port;
        const char* path;
        const char* file;
    };
    for (const WorldRoute& w : {WorldRoute{kContentPort, "/language", "language.json"},
                                WorldRoute{kContentPort, "/roompresents", "roompresents.json"},
                                WorldRoute{kShopPort, "/skins", "skins.json"},
                                WorldRoute{kShopPort, "/items", "items.json"}}) {
        // The route keeps the file's name and not its text, so each request asks WorldFiles for
        // the current version.
        std::string file = w.file;
        impl.Route(server, "GET", w.port, w.path, [file](Impl& i, const Request&) { return i.ServeWorldFile(file); });
    }

    // A pointer to a member function fits Route's handler type, because std::function calls it on
    // its first argument, the Impl.
    impl.Route(server, "POST", kSignInPort, "/signin", &I::SignIn);
    impl.Route(server, "GET", kAccountPort, "/user/*", &I::GetAccount);
    impl.Route(server, "POST", kAccountPort, "/user/*", &I::Register);
    // A path such as "/user/goods/5/2" also begins with "/user/", and Register would answer it 404
    // for its three segments. This pattern is therefore added after the wider one.
    impl.Route(server, "POST", kAccountPort, "/user/goods/*", &I::ChangeGoods);
    impl.Route(server, "POST", kAccountPort, "/userdeletecancel", &I::CancelDeletion);
    impl.Route(server, "GET", kShopPort, "/user/skin/*", &I::OwnedSkins);
    impl.Route(server, "POST", kShopPort, "/skins/buy", &I::BuySkin);
    impl.Route(server, "POST", kShopPort, "/user/initskinequip", &I::InitSkinEquip);

    std::weak_ptr<Impl> weak = impl_;
    LobbyHooks hooks;
    // The two session hooks below hold a plain reference to Impl. Whoever calls them must first
    // take this pointer, find it non-null and hold it during the call. Its void type spares the
    // other parts from knowing Impl.
    hooks.keepAlive = [weak]() -> std::shared_ptr<void> { return weak.lock(); };
    hooks.refuseOwner = [&impl](const Request& request, int64_t userId) { return impl.RefuseSession(request, userId); };
    hooks.sessionUser = [&impl](const Request& request, int64_t& user) { return impl.SessionUser(request, user); };
    hooks.log = &Impl::LogLine;
    // These parts are members of Impl themselves, so hooks that owned Impl could keep it alive
    // through its own members.
    impl.lobby.Install(server, hooks);
    impl.chat.Install(server, hooks);
    impl.match.Install(server, hooks);
    impl.rooms.Install(server, hooks);
    impl.rounds->Install(server, hooks);
}

}  // namespace devserver::dev
