/*
 * Answers the lobby's HTTP requests on the account, content, shop and hub ports and relays chat
 * lines between lobby sockets. Install keeps the server and hooks, then registers the routes; each
 * request passes Guarded, then a handler that checks path, session or body and reads or changes
 * the LobbyStore. Sockets take a path of their own: DecideLobbySocket admits them, and
 * SocketMessage rebuilds each accepted line and pushes it to the open ones. No list of connected
 * players is kept here: it is worked out from the server's sockets when needed.
 */
#include "dev/LobbyRoutes.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <map>
#include <set>
#include <string_view>
#include <utility>
#include <vector>

#include "dev/Answers.h"
#include "dev/Store.h"
#include "dev/WorldFiles.h"
#include "engine/Log.h"
#include "engine/Text.h"
#include "json/Json.h"
#include "json/Record.h"
#include "json/Value.h"

namespace devserver::dev {
namespace {

// Dated convenience functions: ad pass, room user list, super host, knock.
constexpr int64_t kFunctionIds[] = {14, 17, 18, 19};

// DevGrant branches on this: these ids are granted by days, the others by quantity.
bool IsFunction(int64_t itemId) {
    return std::find(std::begin(kFunctionIds), std::end(kFunctionIds), itemId) != std::end(kFunctionIds);
}

// Whole seconds since the Unix epoch, the same unit as the stored due times it is compared with.
int64_t NowSeconds() {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// The user id in a path: "/user/item/1001" after "/user/item/" -> 1001, with
// `rest` the text after the id ("" or "/0").
std::optional<int64_t> IdAfter(const std::string& path, std::string_view prefix, std::string& rest) {
    if (!path.starts_with(prefix)) return std::nullopt;
    std::string_view tail(path);
    tail.remove_prefix(prefix.size());
    auto slash = tail.find('/');
    // Without a slash, find gives npos and substr takes the whole tail, so "1001" and "1001/0"
    // both yield 1001. `rest` is filled even when the id does not parse, but stays untouched when
    // the prefix does not match.
    auto id = ParseInt(tail.substr(0, slash));
    rest = slash == std::string_view::npos ? "" : std::string(tail.substr(slash));
    return id;
}

// The player `id`, when the session is that player's and the account exists;
// nullopt with the refusal.
std::optional<int64_t> SessionPlayer(const LobbyHooks& hooks, Store& store, const Request& request, int64_t id,
                                     Response& refusal) {
    // Ownership is checked before existence, so a request for someone else's id gets the hook's
    // refusal whether or not that account exists.
    if (auto r = hooks.refuseOwner(request, id)) {
        refusal = *r;
        return std::nullopt;
    }
    if (!store.Account(id)) {
        refusal = Text(404, "no such player");
        return std::nullopt;
    }
    return id;
}

}  // namespace

// Holds what the handlers share. `server` is null and the hooks are empty until Install fills
// them, so no handler may run before that. The routes capture a bare pointer to this object, which
// therefore has to live as long as keepAlive returns non-null.
struct LobbyRoutes::Impl {
    Store& store;
    const WorldFiles& world;
    LobbyStore data;
    TestServer* server = nullptr;
    LobbyHooks hooks;

    Impl(Store& s, const WorldFiles& w, NewAccount fresh) : store(s), world(w), data(s, fresh) {}

    // A missing file gives nullopt and leaves the reaction to the caller: Subjects answers 500,
    // while ItemNames goes on with no names.
    std::optional<std::string> WorldFile(const std::string& name) const {
        auto file = world.Get(name);
        if (!file->exists) return std::nullopt;
        return file->text;
    }

    // Item names of the catalogue by id ("22" -> "Megaphone").
    std::map<int64_t, std::string> ItemNames() const {
        std::map<int64_t, std::string> out;
        auto text = WorldFile("items.json");
        json::Value rows;
        // An absent or malformed catalogue gives an empty map. Item lists then carry empty names,
        // and DevGrant refuses the items it would look up here.
        if (!text || !json::Parse(*text, rows) || !rows.is_array()) return out;
        for (const auto& row : rows) {
            if (!row.is_object() || !row.contains("Id") || !row.contains("Name") || !row["Name"].is_string()) continue;
            std::optional<int64_t> id;
            // The id may be a JSON string or a number, "22" or 22. A row whose id is neither is
            // skipped, and of two rows with the same id the later one wins.
            if (row["Id"].is_string()) id = ParseInt(row["Id"].get<std::string>());
            if (row["Id"].is_number_integer()) id = row["Id"].get<int64_t>();
            if (id) out[*id] = row["Name"].get<std::string>();
        }
        return out;
    }

    // The owner's id from a path, checked against the session.
    std::optional<int64_t> Owner(const Request& request, std::string_view prefix, std::string& rest,
                                 Response& refusal) {
        // Handlers test `rest` themselves, after this call, so a wrong session is refused before
        // an unknown path ending gets its 404.
        auto id = IdAfter(request.path, prefix, rest);
        if (!id) {
            refusal = Text(400, "user id is not a whole number");
            return std::nullopt;
        }
        return SessionPlayer(hooks, store, request, *id, refusal);
    }

    // ---- account port: the lobby's alarm lists (quests and friends are still empty) ----

    Response Quests(const Request& request) {
        std::string rest;
        Response refusal;
        if (!Owner(request, "/user/questslist/", rest, refusal)) return refusal;
        // For "/user/questslist/1001/0" Owner leaves "/0" in `rest`; a path that ends at the id
        // leaves it empty and is answered 404 too.
        if (rest != "/0" && rest != "/1") return Text(404, "no such quest list");
        return Json("[]");
    }

    Response Friends(const Request& request) {
        std::string rest;
        Response refusal;
        if (!Owner(request, "/user/friend/", rest, refusal)) return refusal;
        if (!rest.empty()) return Text(404, "no such endpoint");
        return Json("[]");
    }

    Response Messages(const Request& request) {
        std::string rest;
        Response refusal;
        if (!Owner(request, "/users/", rest, refusal)) return refusal;
        if (rest != "/messages") return Text(404, "no such endpoint");
        json::Value note = json::Value::object();
        note["messages"] = json::Value::array();
        // FromParts is given milliseconds, hence the factor of 1000 on the seconds;
        // FunctionsAnswer does the same with due times.
        note["serverTime"] = json::DateTimeOffset::FromParts(NowSeconds() * 1000, 0).text;
        note["keepCount"] = 0;
        return Json(json::Dump(note));
    }

    // ---- content port ----------------------------------------------------------------

    Response Subjects(const Request&) {
        auto text = WorldFile("subjects.json");
        if (!text) return Text(500, "world file subjects.json missing");
        return Json(std::move(*text));
    }

    // ---- shop port: owned items and dated functions ----------------------------------

    Response ItemsAnswer(int64_t userId) {
        // The store knows items only by number, so the names are joined in here. The catalogue is
        // parsed once per answer, not once per row. An item without a catalogue entry is still
        // listed, with an empty name.
        auto names = ItemNames();
        json::Value rows = json::Value::array();
        for (const auto& item : data.Items(userId)) {
            json::Value row = json::Value::object();
            row["Id"] = item.id;
            row["ItemId"] = item.itemId;
            auto name = names.find(item.itemId);
            row["ItemNm"] = name == names.end() ? "" : name->second;
            row["Qty"] = item.qty;
            rows.push_back(std::move(row));
        }
        return Json(json::Dump(rows));
    }

    Response FunctionsAnswer(int64_t userId) {
        auto names = ItemNames();
        json::Value rows = json::Value::array();
        // The current time goes along so that the store can leave out functions already past their
        // due time.
        for (const auto& f : data.Functions(userId, NowSeconds())) {
            json::Value row = json::Value::object();
            row["ItemId"] = f.itemId;
            row["DueDt"] = json::DateTimeOffset::FromParts(f.dueUnixSeconds * 1000, 0).text;
            auto name = names.find(f.itemId);
            row["ItemNm"] = name == names.end() ? "" : name->second;
            rows.push_back(std::move(row));
        }
        return Json(json::Dump(rows));
    }

    Response Items(const Request& request) {
        std::string rest;
        Response refusal;
        auto id = Owner(request, "/user/item/", rest, refusal);
        if (!id) return refusal;
        if (!rest.empty()) return Text(404, "no such endpoint");
        return ItemsAnswer(*id);
    }

    Response Functions(const Request& request) {
        std::string rest;
        Response refusal;
        auto id = Owner(request, "/user/expireditem/", rest, refusal);
        if (!id) return refusal;
        if (!rest.empty()) return Text(404, "no such endpoint");
        return FunctionsAnswer(*id);
    }

    // ---- development controls --------------------------------------------------------

    Response DevAccount(const Request& request) {
        Response refusal;
        auto body = JsonObject(request, refusal);
        if (!body) return refusal;
        auto userId = IntField(*body, "userid");
        if (!userId) return Text(400, "field userid missing or not a whole number");
        // Changes are collected first and written only after the whole body has passed, so a bad
        // field anywhere in it leaves the account as it was.
        std::vector<std::pair<std::string, std::string>> values;
        for (const auto& [key, value] : body->items()) {
            if (key == "userid") continue;
            if (!LobbyStore::IsSettableColumn(key)) return Text(400, "field " + key + " cannot be set");
            if (LobbyStore::IsTextColumn(key)) {
                if (!value.is_string()) return Text(400, "field " + key + " is not a string");
                values.emplace_back(key, value.get<std::string>());
                continue;
            }
            if (!value.is_number_integer()) return Text(400, "field " + key + " is not a whole number");
            int64_t number = value.get<int64_t>();
            // Numbers must fit 32 bits: 2147483647 passes and 2147483648 is refused. They travel
            // on as decimal text because SetAccount takes every value as a string.
            if (number < INT32_MIN || number > INT32_MAX) return Text(400, "field " + key + " out of range");
            values.emplace_back(key, std::to_string(number));
        }
        if (!data.SetAccount(*userId, values)) return Text(404, "no such player");
        // Read back after the write, so the answer shows the account as it is now stored.
        auto account = store.Account(*userId);
        if (!account) return Text(404, "no such player");
        return Json(json::WriteSimple(*account));
    }

    Response DevGrant(const Request& request) {
        Response refusal;
        auto body = JsonObject(request, refusal);
        if (!body) return refusal;
        auto userId = IntField(*body, "userid");
        auto itemId = IntField(*body, "itemid");
        if (!userId || !itemId) return Text(400, "fields userid and itemid must be whole numbers");
        // Dated functions need no catalogue entry, and a `qty` sent with them is not read. They
        // are answered with the function list, other grants with the item list.
        if (IsFunction(*itemId)) {
            auto days = IntField(*body, "days");
            if (!days || *days < 1 || *days > 3650) return Text(400, "field days must be 1 to 3650");
            if (!data.GrantFunction(*userId, *itemId, *days, NowSeconds())) return Text(404, "no such player");
            return FunctionsAnswer(*userId);
        }
        if (!ItemNames().contains(*itemId)) return Text(400, "no such item");
        auto qty = IntField(*body, "qty");
        // A negative qty takes items away. Zero passes as well and leaves the amount as it is.
        if (!qty || *qty < -100000 || *qty > 100000) return Text(400, "field qty must be a whole number");
        // GrantItem returns false both for an unknown player and for too few items. Looking up the
        // account first lets the two get different answers.
        if (!store.Account(*userId)) return Text(404, "no such player");
        if (!data.GrantItem(*userId, *itemId, *qty)) return Text(400, "the player owns fewer");
        return ItemsAnswer(*userId);
    }

    // ---- hub: connected users, the channel socket ---------------------------------------

    static bool IsLobbySocket(const SocketInfo& s) { return s.port == kHubPort && s.path == kLobbySocketPath; }

    // The set removes duplicates and sorts: open sockets of 1003, 1001 and 1003 give [1001, 1003].
    // Sockets without a readable userId are left out.
    std::vector<int64_t> ConnectedUsers() const {
        std::set<int64_t> ids;
        for (const auto& s : server->Sockets())
            if (s.open && IsLobbySocket(s))
                if (auto id = ParseInt(s.Query("userId"))) ids.insert(*id);
        return {ids.begin(), ids.end()};
    }

    // The session's player is dropped, because the list is the same for each reader; only a
    // refusal matters.
    std::optional<Response> RefuseReader(const Request& request) {
        int64_t user = 0;
        return hooks.sessionUser(request, user);
    }

    Response CurrentUsers(const Request& request) {
        if (auto r = RefuseReader(request)) return *r;
        json::Value answer = json::Value::object();
        answer["currentUsers"] = ConnectedUsers();
        return Json(json::Dump(answer));
    }

    // Returns the HTTP status for the upgrade request: 101 lets the socket open, anything else
    // refuses it. All checks come before the closing loop, so a refused request does not cost the
    // player the socket he already has.
    int DecideLobbySocket(const Request& request) {
        auto userId = ParseInt(request.Query("userId"));
        if (!userId) return 400;
        int64_t sessionOwner = 0;
        // Whatever status the hook's refusal carries, the upgrade is answered 403. A sessionOwner
        // of 0 means the request carried no session, so there is no owner to compare with.
        if (hooks.sessionUser(request, sessionOwner)) return 403;
        if (sessionOwner != 0 && sessionOwner != *userId) return 403;
        if (!store.Account(*userId)) return 404;
        // a newer lobby socket of the same player replaces the older one
        for (const auto& s : server->Sockets())
            if (s.open && IsLobbySocket(s) && ParseInt(s.Query("userId")) == userId) server->CloseSocket(s.id, 1000);
        return 101;
    }

    // A channel line goes to every open lobby socket, the sender's included,
    // with the sender and nickname the server knows.
    void SocketMessage(int id, const std::string& text) {
        auto socket = server->Socket(id);
        if (!socket || !IsLobbySocket(*socket)) return;
        // The sender is the userId the socket was opened with, which DecideLobbySocket checked
        // then. A sender named inside the message is not read.
        auto sender = ParseInt(socket->Query("userId"));
        json::Value message;
        if (!sender || !json::Parse(text, message) || !message.is_object()) {
            engine::Log::Info("devserver: lobby socket " + std::to_string(id) + ": dropped a message that is not JSON");
            return;
        }
        if (!message.contains("code") || message["code"] != "HWAK" || !message.contains("payload") ||
            !message["payload"].is_object()) {
            engine::Log::Info("devserver: lobby socket " + std::to_string(id) + ": dropped a message that is not HWAK");
            return;
        }
        auto account = store.Account(*sender);
        if (!account) return;
        const auto& payload = message["payload"];
        // A missing or non-text message becomes an empty line, which is still relayed.
        std::string line = payload.contains("message") && payload["message"].is_string()
                               ? payload["message"].get<std::string>()
                               : "";
        // The relay is built afresh instead of passing the received object on, so extra fields
        // from the client do not reach the other players.
        json::Value out = json::Value::object();
        out["code"] = "HWAK";
        out["payload"] = json::Value::object();
        // Trimming comes first, so blanks at the front do not use up the limit: 5 spaces and 90
        // plain letters become 80 letters.
        out["payload"]["message"] = engine::Utf16Cut(engine::Trim(line), kChannelLineLimit);
        out["payload"]["userNickname"] = account->NickName;
        out["senderId"] = *sender;
        std::string relay = json::Dump(out);
        int reached = 0;
        // The sockets are listed anew for each line, so players who joined or left since the last
        // one are accounted for. `reached` counts only the pushes that succeeded.
        for (const auto& s : server->Sockets())
            if (s.open && IsLobbySocket(s) && server->Push(s.id, relay)) ++reached;
        engine::Log::Info("devserver: HWAK from " + std::to_string(*sender) + " to " + std::to_string(reached) +
                          " lobby sockets");
    }

    // Binds a member function to this object and wraps it in Guarded. It needs `server` and
    // `hooks` already set.
    void Route(const char* method, int port, const char* pattern, Response (Impl::*handler)(const Request&)) {
        server->On(method, port, pattern,
                   Guarded(hooks, [this, handler](const Request& request) { return (this->*handler)(request); }));
    }
};

std::optional<json::Value> JsonObject(const Request& request, Response& refusal) {
    json::Value value;
    // Valid JSON of another kind, such as [] or 5, is refused too, so callers can look up fields
    // without checking the type again.
    if (!json::Parse(request.body, value) || !value.is_object()) {
        refusal = Text(400, "body is not a JSON object");
        return std::nullopt;
    }
    return value;
}

std::optional<int64_t> IntField(const json::Value& object, const char* name) {
    auto it = object.find(name);
    // A number in quotes, such as "5", does not count as a whole number here.
    if (it == object.end() || !it->is_number_integer()) return std::nullopt;
    return it->get<int64_t>();
}

std::optional<int64_t> BodyPlayer(const LobbyHooks& hooks, Store& store, const Request& request,
                                  const json::Value& body, Response& refusal) {
    auto userId = IntField(body, "userid");
    if (!userId) {
        refusal = Text(400, "field userid missing or not a whole number");
        return std::nullopt;
    }
    return SessionPlayer(hooks, store, request, *userId, refusal);
}

Handler Guarded(const LobbyHooks& hooks, Handler handler) {
    // keepAlive and log are copied into the closure, so later changes to `hooks` do not reach
    // routes already made.
    return [keep = hooks.keepAlive, log = hooks.log, handler = std::move(handler)](const Request& request) {
        // `hold` stays in scope until the answer has been logged, so the game server cannot go
        // away halfway through a request. The 503 below returns without logging.
        auto hold = keep();
        if (!hold) return Text(503, "server shutting down");
        Response response;
        try {
            response = handler(request);
        } catch (const std::exception& e) {
            engine::Log::Error(std::string("devserver: ") + e.what());
            response = Text(500, "internal error");
        }
        log(request, response);
        return response;
    };
}

LobbyRoutes::LobbyRoutes(Store& store, const WorldFiles& world, NewAccount fresh)
    : impl_(std::make_unique<Impl>(store, world, fresh)) {}

LobbyRoutes::~LobbyRoutes() = default;

// Gives other parts the same store the routes use. The reference is good only as long as this
// LobbyRoutes lives.
LobbyStore& LobbyRoutes::Data() { return impl_->data; }

void LobbyRoutes::Install(TestServer& server, LobbyHooks hooks) {
    auto& impl = *impl_;
    // Both assignments must come before the first Route call, which registers on `server` and
    // copies from `hooks`.
    impl.server = &server;
    impl.hooks = std::move(hooks);
    using I = Impl;
    impl.Route("GET", kAccountPort, "/user/questslist/*", &I::Quests);
    impl.Route("GET", kAccountPort, "/user/friend/*", &I::Friends);
    impl.Route("GET", kAccountPort, "/users/*/messages", &I::Messages);
    impl.Route("GET", kContentPort, "/roomsubjects", &I::Subjects);
    impl.Route("POST", kContentPort, "/dev/account", &I::DevAccount);
    impl.Route("POST", kContentPort, "/dev/grant", &I::DevGrant);
    impl.Route("GET", kShopPort, "/user/item/*", &I::Items);
    impl.Route("GET", kShopPort, "/user/expireditem/*", &I::Functions);
    impl.Route("GET", kHubPort, "/hub/free/user", &I::CurrentUsers);

    // The socket callbacks return a status or nothing instead of a Response, so they cannot go
    // through Guarded and repeat its steps: hold the server, catch exceptions, log.
    Impl* self = &impl;
    server.OnUpgrade(kLobbySocketPath, [self](const Request& request) {
        auto hold = self->hooks.keepAlive();
        if (!hold) return 503;
        // Starting at 500 means an exception in the decision refuses the upgrade and is still
        // logged with a status.
        int status = 500;
        try {
            status = self->DecideLobbySocket(request);
        } catch (const std::exception& e) {
            engine::Log::Error(std::string("devserver: ") + e.what());
        }
        self->hooks.log(request, Response{status, "", "text/plain"});
        return status;
    });
    server.OnSocketMessage([self](int id, const std::string& text) {
        auto hold = self->hooks.keepAlive();
        if (!hold) return;
        try {
            self->SocketMessage(id, text);
        } catch (const std::exception& e) {
            engine::Log::Error(std::string("devserver: ") + e.what());
        }
    });
}

}  // namespace devserver::dev
