#pragma once
// A multicast callback list, the kind the game keeps in static fields to let
// scenes talk to each other. Handlers run in subscription order. During a
// dispatch, a handler that is removed before its turn does not run, and a
// handler added does not run until the next Invoke.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace engine {

// Names one subscription; 0 is never handed out.
using SubscriptionId = std::uint64_t;

template <typename... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;

    SubscriptionId Subscribe(Handler handler) {
        if (!handler) return 0;
        const SubscriptionId id = ++lastId_;
        entries_.push_back({id, std::make_shared<Handler>(std::move(handler))});
        return id;
    }

    // False when the id is not (or no longer) subscribed.
    bool Unsubscribe(SubscriptionId id) {
        for (auto& e : entries_) {
            if (e.id == id && e.handler) {
                e.handler.reset();
                dirty_ = true;
                if (depth_ == 0) Compact();
                return true;
            }
        }
        return false;
    }

    SubscriptionId operator+=(Handler handler) { return Subscribe(std::move(handler)); }
    Event& operator-=(SubscriptionId id) {
        Unsubscribe(id);
        return *this;
    }

    void Invoke(Args... args) {
        ++depth_;
        const std::size_t count = entries_.size();  // later additions wait for the next Invoke
        for (std::size_t i = 0; i < count; ++i) {
            // A copy keeps the handler alive if it unsubscribes itself.
            std::shared_ptr<Handler> handler = entries_[i].handler;
            if (handler) (*handler)(args...);
        }
        if (--depth_ == 0 && dirty_) Compact();
    }
    void operator()(Args... args) { Invoke(args...); }

    bool HasSubscribers() const {
        for (const auto& e : entries_)
            if (e.handler) return true;
        return false;
    }

    std::size_t SubscriberCount() const {
        std::size_t n = 0;
        for (const auto& e : entries_)
            if (e.handler) ++n;
        return n;
    }

    void Clear() {
        for (auto& e : entries_) e.handler.reset();
        dirty_ = true;
        if (depth_ == 0) Compact();
    }

private:
    struct Entry {
        SubscriptionId id;
        std::shared_ptr<Handler> handler;  // null once unsubscribed
    };

    void Compact() {
        std::erase_if(entries_, [](const Entry& e) { return !e.handler; });
        dirty_ = false;
    }

    std::vector<Entry> entries_;
    SubscriptionId lastId_ = 0;
    int depth_ = 0;
    bool dirty_ = false;
};

}  // namespace engine
