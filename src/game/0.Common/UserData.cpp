/*
 * Tracks the current holder of the player's data in instance_ and loads the blocked ids from the
 * stored preferences. Start takes the place over from an earlier holder, and OnDestroy gives it
 * up.
 */
#include "0.Common/UserData.h"

#include <charconv>

#include "engine/Log.h"
#include "engine/Prefs.h"

UserData* UserData::Instance() { return instance_.Get(); }

std::int64_t UserData::OwnId() {
    auto* user = Instance();
    return user ? user->info.Id : 0;
}

UserData::UserOwnItemDataElement UserData::Item(int itemId) const {
    for (const auto& item : items)
        if (item.ItemId == itemId) return item;
    UserOwnItemDataElement none;
    none.ItemId = itemId;
    none.Qty = 0;
    return none;
}

std::vector<std::int64_t> UserData::ParseBlockedUsers(std::string_view stored) {
    std::vector<std::int64_t> ids;
    while (!stored.empty()) {
        const auto comma = stored.find(',');
        // Without a comma, find gives npos and substr takes the whole rest, so the last id needs
        // no closing comma.
        const auto part = stored.substr(0, comma);
        stored = comma == std::string_view::npos ? std::string_view{} : stored.substr(comma + 1);
        if (part.empty()) continue;
        std::int64_t id = 0;
        auto [end, ec] = std::from_chars(part.data(), part.data() + part.size(), id);
        // from_chars stops at the first character it cannot use: "12a" reads 12 without an error,
        // and just the end check rejects it.
        if (ec != std::errc() || end != part.data() + part.size()) {
            engine::Log::Warning("UserData: a stored blocked id is not a number; skipped");
            continue;
        }
        ids.push_back(id);
    }
    return ids;
}

void UserData::Start() {
    if (auto* earlier = instance_.Get(); earlier && earlier != this) {
        // the newer holder (sign-in reached again) takes over; the old one goes
        engine::GameObject::Destroy(&earlier->gameObject());
    }
    instance_ = SelfRef<UserData>();
    engine::GameObject::DontDestroyOnLoad(&gameObject());
    blockedUserNicks = ParseBlockedUsers(engine::PlayerPrefs::GetString(kBlockedUsersKey));
}

void UserData::OnDestroy() {
    // A replaced holder may be destroyed after the newer one has registered; the check keeps it
    // from clearing the newer one's entry.
    if (instance_.Get() == this) instance_ = nullptr;
}
