/*
 * Serves two POST routes: one takes used-up items out of a player's stock, the other appends sent
 * channel lines to a log file. Install stores the hooks and registers both handlers through
 * Guarded. Each handler parses the JSON body, lets BodyPlayer settle whose request it is, and only
 * then changes anything. UseItem works on the LobbyStore passed in, while KeepLine writes to the
 * file under its own mutex.
 */
#include "dev/LobbyChat.h"

#include <filesystem>
#include <fstream>
#include <mutex>
#include <utility>

#include "dev/Answers.h"
#include "dev/LobbyStore.h"
#include "dev/Store.h"
#include "engine/DateTime.h"
#include "engine/Log.h"
#include "engine/Text.h"
#include "json/Json.h"
#include "json/Value.h"

namespace devserver::dev {

struct LobbyChat::Impl {
    Store& store;
    LobbyStore& lobby;
    std::filesystem::path logFile;
    LobbyHooks hooks;
    std::mutex mutex;  // one line written at a time

    Impl(Store& s, LobbyStore& l, const std::string& dataDir)
        : store(s), lobby(l), logFile(std::filesystem::path(dataDir) / "channelchat.log") {}

    // An owned item used up, e.g. a megaphone for one channel line.
    Response UseItem(const Request& request) {
        Response refusal;
        auto parsed = JsonObject(request, refusal);
        if (!parsed) return refusal;
        const json::Value& body = *parsed;
        auto userId = BodyPlayer(hooks, store, request, body, refusal);
        if (!userId) return refusal;
        auto itemId = IntField(body, "itemid");
        auto qty = IntField(body, "qty");
        if (!itemId) return Text(400, "field itemid missing or not a whole number");
        if (!qty || *qty < 1 || *qty > 100000) return Text(400, "field qty must be 1 or more");
        // GrantItem adds the amount to what is owned, so it goes in negated: qty 1 with 3 owned
        // leaves 2. BodyPlayer has already found the account, so false is answered as owning too
        // few.
        if (!lobby.GrantItem(*userId, *itemId, -*qty)) return Text(400, "the player owns fewer");
        return Response{200, "{}", "application/json"};
    }

    Response KeepLine(const Request& request) {
        Response refusal;
        auto parsed = JsonObject(request, refusal);
        if (!parsed) return refusal;
        const json::Value& body = *parsed;
        auto userId = BodyPlayer(hooks, store, request, body, refusal);
        if (!userId) return refusal;
        auto message = body.find("message");
        if (message == body.end() || !message->is_string()) return Text(400, "field message missing or not a string");
        // what the channel relays of it, no more
        json::Value entry = json::Value::object();
        entry["time"] = engine::Clock::UtcNow().Format("yyyy-MM-ddTHH:mm:ssZ");
        entry["userid"] = *userId;
        entry["message"] = engine::Utf16Cut(engine::Trim(message->get<std::string>()), LobbyRoutes::kChannelLineLimit);
        std::lock_guard lock(mutex);
        // Binary mode keeps '\n' from becoming two characters on Windows. If the file cannot be
        // opened, the line is lost with a warning and the player still gets 200.
        std::ofstream out(logFile, std::ios::app | std::ios::binary);
        out << json::Dump(entry) << '\n';
        if (!out) engine::Log::Warning("devserver: channel chat history not written to " + logFile.string());
        return Response{200, "{}", "application/json"};
    }

    void Route(TestServer& server, int port, const char* pattern, Response (Impl::*handler)(const Request&)) {
        server.On("POST", port, pattern,
                  Guarded(hooks, [this, handler](const Request& request) { return (this->*handler)(request); }));
    }
};

LobbyChat::LobbyChat(Store& store, LobbyStore& lobby, std::string dataDir)
    : impl_(std::make_unique<Impl>(store, lobby, dataDir)) {}

LobbyChat::~LobbyChat() = default;

void LobbyChat::Install(TestServer& server, LobbyHooks hooks) {
    // The hooks must be in place before Route runs, because Guarded copies keepAlive and log out
    // of them at that moment.
    impl_->hooks = std::move(hooks);
    impl_->Route(server, kShopPort, "/user/itemuse", &Impl::UseItem);
    impl_->Route(server, kContentPort, "/setchannelchathistory", &Impl::KeepLine);
}

}  // namespace devserver::dev
