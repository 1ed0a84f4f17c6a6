#pragma once
// A multicast callback list, the kind the game keeps in static fields to let
// scenes talk to each other. Handlers run in subscription order. During a
// dispatch, a handler that is removed before its turn does not run, and a
// handler added does not run until the next Invoke.
//
// A subscription can be bound to an owning component: it ends by itself when
// the owner is destroyed, or already when it is disabled, as the subscriber
// chooses, so no controller has to keep ids to unsubscribe by hand.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace engine {

class Component;

// Names one subscription; 0 is never handed out.
using SubscriptionId = std::uint64_t;

// When an owner-bound subscription (or action) ends.
enum class Until {
    Destroyed,  // the owner is destroyed
    Disabled,   // the owner is disabled (or destroyed)
};

namespace detail {

// One-shot callbacks a component runs when it is disabled or destroyed;
// owner-bound subscriptions and actions end through them.
class OwnerHooks {
public:
    std::uint64_t Add(Until until, std::function<void()> fn) {
        hooks_.push_back({++lastId_, until, std::move(fn)});
        return lastId_;
    }
    void Remove(std::uint64_t id) {
        std::erase_if(hooks_, [id](const Hook& h) { return h.id == id; });
    }
    // Runs and drops the hooks that end here (a destruction ends every kind).
    // A hook may add or remove others.
    void Fire(bool destroyed) {
        std::vector<Hook> due;
        std::erase_if(hooks_, [&](Hook& h) {
            if (!destroyed && h.until != Until::Disabled) return false;
            due.push_back(std::move(h));
            return true;
        });
        for (auto& h : due) h.fn();
    }
    std::size_t size() const { return hooks_.size(); }

private:
    struct Hook {
        std::uint64_t id;
        Until until;
        std::function<void()> fn;
    };
    std::vector<Hook> hooks_;
    std::uint64_t lastId_ = 0;
};

// The owner's hooks (made on first use); defined with the components.
std::shared_ptr<OwnerHooks> HooksOf(Component& owner);

}  // namespace detail

// Runs fn once when `owner` is destroyed (or already when it is disabled,
// with Until::Disabled): for things bound to an owner that are not events.
inline std::uint64_t WhenOwnerEnds(Component& owner, Until until, std::function<void()> fn) {
    return detail::HooksOf(owner)->Add(until, std::move(fn));
}

template <typename... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;

    Event() = default;
    // An event is a place, not a value: copies would split its subscribers.
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    SubscriptionId Subscribe(Handler handler) { return s_->Add(std::move(handler)); }

    // Ends by itself when `owner` is destroyed, or disabled with
    // Until::Disabled.
    SubscriptionId Subscribe(Component& owner, Handler handler, Until until = Until::Destroyed) {
        const SubscriptionId id = s_->Add(std::move(handler));
        if (id == 0) return 0;
        auto hooks = detail::HooksOf(owner);
        std::weak_ptr<State> state = s_;
        const auto hookId = hooks->Add(until, [state, id] {
            if (auto s = state.lock()) s->Remove(id, false);
        });
        auto& e = s_->entries.back();
        e.owner = hooks;
        e.hookId = hookId;
        return id;
    }

    // False when the id is not (or no longer) subscribed.
    bool Unsubscribe(SubscriptionId id) { return s_->Remove(id, true); }

    SubscriptionId operator+=(Handler handler) { return Subscribe(std::move(handler)); }
    Event& operator-=(SubscriptionId id) {
        Unsubscribe(id);
        return *this;
    }

    void Invoke(Args... args) {
        // the state outlives a handler that destroys the event's owner
        std::shared_ptr<State> s = s_;
        ++s->depth;
        const std::size_t count = s->entries.size();  // later additions wait for the next Invoke
        for (std::size_t i = 0; i < count; ++i) {
            // A copy keeps the handler alive if it unsubscribes itself.
            std::shared_ptr<Handler> handler = s->entries[i].handler;
            if (handler) (*handler)(args...);
        }
        if (--s->depth == 0 && s->dirty) s->Compact();
    }
    void operator()(Args... args) { Invoke(args...); }

    bool HasSubscribers() const { return SubscriberCount() > 0; }

    std::size_t SubscriberCount() const {
        std::size_t n = 0;
        for (const auto& e : s_->entries)
            if (e.handler) ++n;
        return n;
    }

    void Clear() {
        for (auto& e : s_->entries) s_->Drop(e, true);
        s_->dirty = true;
        if (s_->depth == 0) s_->Compact();
    }

private:
    struct Entry {
        SubscriptionId id;
        std::shared_ptr<Handler> handler;  // null once unsubscribed
        std::weak_ptr<detail::OwnerHooks> owner;
        std::uint64_t hookId = 0;
    };

    struct State {
        std::vector<Entry> entries;
        SubscriptionId lastId = 0;
        int depth = 0;
        bool dirty = false;

        SubscriptionId Add(Handler handler) {
            if (!handler) return 0;
            const SubscriptionId id = ++lastId;
            entries.push_back({id, std::make_shared<Handler>(std::move(handler)), {}, 0});
            return id;
        }
        // `unhook`: also take the owner's hook back (not when the hook runs).
        bool Remove(SubscriptionId id, bool unhook) {
            for (auto& e : entries) {
                if (e.id == id && e.handler) {
                    Drop(e, unhook);
                    dirty = true;
                    if (depth == 0) Compact();
                    return true;
                }
            }
            return false;
        }
        void Drop(Entry& e, bool unhook) {
            e.handler.reset();
            if (unhook && e.hookId)
                if (auto hooks = e.owner.lock()) hooks->Remove(e.hookId);
            e.hookId = 0;
        }
        void Compact() {
            std::erase_if(entries, [](const Entry& e) { return !e.handler; });
            dirty = false;
        }
    };

    std::shared_ptr<State> s_ = std::make_shared<State>();
};

}  // namespace engine
