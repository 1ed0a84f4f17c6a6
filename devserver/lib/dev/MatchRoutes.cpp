/*
 * Serves three POST routes a player uses around a match: reporting the room, using an in-match
 * item and recovering lost LP. Requests go through the wrapper built in Route, which reads the
 * body as an object and settles the player before the handler runs. The report and the in-match
 * item are paid first and refunded when the following step fails. Tickets, items and rounds belong
 * to the stores and rooms held here by reference, so those must outlive this object. Install hands
 * over the hooks and has to run before a request can arrive.
 */
#include "dev/MatchRoutes.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <utility>

#include "dev/Answers.h"
#include "dev/LobbyStore.h"
#include "dev/Rooms.h"
#include "dev/Store.h"
#include "engine/DateTime.h"
#include "engine/Log.h"
#include "json/Json.h"
#include "json/Value.h"

namespace devserver::dev {
namespace {

constexpr int64_t kLpRecoveryItem = 30;

}  // namespace

struct MatchRoutes::Impl {
    Store& store;
    LobbyStore& lobby;
    Rooms& rooms;
    std::filesystem::path reportFile;
    // Empty until Install moves the caller's hooks in.
    LobbyHooks hooks;
    std::mutex mutex;  // one report written at a time

    Impl(Store& s, LobbyStore& l, Rooms& r, const std::string& dataDir)
        : store(s), lobby(l), rooms(r), reportFile(std::filesystem::path(dataDir) / "reports.log") {}

    // A report on a room costs one ticket; the operators read reports.log.
    Response Report(const json::Value& body, int64_t userId) {
        auto roomId = body.find("roomid");
        auto comment = body.find("comment");
        if (roomId == body.end() || !roomId->is_string()) return Text(400, "field roomid missing or not a string");
        if (comment == body.end() || !comment->is_string()) return Text(400, "field comment missing or not a string");
        json::Value entry = json::Value::object();
        entry["time"] = engine::Clock::UtcNow().Format("yyyy-MM-ddTHH:mm:ssZ");
        entry["roomid"] = *roomId;
        entry["userid"] = userId;
        // When IntField yields nothing for channelid or type, 0 is recorded; these two fields do
        // not refuse a report, unlike roomid and comment.
        entry["channelid"] = IntField(body, "channelid").value_or(0);
        entry["type"] = IntField(body, "type").value_or(0);
        entry["comment"] = *comment;

        // Held from the charge to the refund, so two reports cannot mix their lines in the file.
        std::lock_guard lock(mutex);
        if (store.ChangeGoods(userId, Goods::Tickets, -1) != Outcome::Ok) return Text(400, "no report ticket left");
        std::ofstream out(reportFile, std::ios::app | std::ios::binary);
        out << json::Dump(entry) << '\n';
        // Pushes the line out of the stream's buffer first; otherwise a full disk could show only
        // when the stream is destroyed, after the check below had passed.
        out.flush();
        if (!out) {
            // a report that is not kept costs nothing
            store.ChangeGoods(userId, Goods::Tickets, 1);
            engine::Log::Error("devserver: report not written to " + reportFile.string());
            return Text(500, "the report could not be kept");
        }
        engine::Log::Info("devserver: report on room " + roomId->get<std::string>() + " by " + std::to_string(userId));
        return Json("{}");
    }

    // The time change (31) or the word eraser (32), paid first and given
    // back when the player's round does not take it.
    Response InMatchItem(const json::Value& body, int64_t userId) {
        auto itemId = IntField(body, "itemid");
        auto qty = IntField(body, "qty");
        if (!itemId || (*itemId != Rooms::kTimeChangeItem && *itemId != Rooms::kEraserItem))
            return Text(400, "field itemid must be 31 or 32");
        // An empty optional also differs from 1, so a missing qty is refused here too.
        if (qty != 1) return Text(400, "field qty must be 1");
        // Taking the item before asking the round keeps two simultaneous requests from spending
        // one item twice: the second finds none left.
        if (!lobby.GrantItem(userId, *itemId, -1)) return Text(400, "the player owns none");
        if (auto why = rooms.UseRoundItem(userId, static_cast<int32_t>(*itemId))) {
            lobby.GrantItem(userId, *itemId, 1);
            return Text(400, "item " + std::to_string(*itemId) + " not usable now: " + *why);
        }
        return Json("{}");
    }

    // LP recovery (item 30) after a lost round, at most what the loss allows.
    Response LpRecovery(const json::Value& body, int64_t userId) {
        auto amount = IntField(body, "lpAmount");
        // The upper bound keeps the cast to 32 bits below from changing the number.
        if (!amount || *amount < 1 || *amount > INT32_MAX) return Text(400, "field lpAmount must be 1 or more");
        // With a loss of 3 and 5 requested, the player gets min(5, 2) = 2 back.
        auto recovery = lobby.RecoverLastLoss(userId, kLpRecoveryItem, static_cast<int32_t>(*amount));
        switch (recovery.result) {
            case Recovery::Result::Ok: break;
            case Recovery::Result::NoAccount: return Text(404, "no such player");
            case Recovery::Result::NoItem: return Text(400, "the player owns no LP recovery");
            case Recovery::Result::NoLoss: return Text(400, "no LP lost in the last round");
        }
        engine::Log::Info("devserver: " + std::to_string(userId) + " recovered " + std::to_string(recovery.credited) +
                          " LP");
        return Json("{}");
    }

    // Each route's body is an object naming its player, who must be the session's.
    using Handler = Response (Impl::*)(const json::Value& body, int64_t userId);
    void Route(TestServer& server, int port, const char* pattern, Handler handler) {
        server.On("POST", port, pattern, Guarded(hooks, [this, handler](const Request& request) {
                      Response refusal;
                      auto body = JsonObject(request, refusal);
                      if (!body) return refusal;
                      auto userId = BodyPlayer(hooks, store, request, *body, refusal);
                      if (!userId) return refusal;
                      return (this->*handler)(*body, *userId);
                  }));
    }
};

MatchRoutes::MatchRoutes(Store& store, LobbyStore& lobby, Rooms& rooms, std::string dataDir)
    : impl_(std::make_unique<Impl>(store, lobby, rooms, dataDir)) {}

// Defined here because Impl is incomplete in the header, where the unique_ptr could not delete it.
MatchRoutes::~MatchRoutes() = default;

void MatchRoutes::Install(TestServer& server, LobbyHooks hooks) {
    // Must come before the Route calls, which pass these hooks to Guarded as they register.
    impl_->hooks = std::move(hooks);
    impl_->Route(server, kContentPort, "/roomcomplain", &Impl::Report);
    impl_->Route(server, kShopPort, "/users/ingameitemuse", &Impl::InMatchItem);
    impl_->Route(server, kShopPort, "/items/lprecovery", &Impl::LpRecovery);
}

}  // namespace devserver::dev
