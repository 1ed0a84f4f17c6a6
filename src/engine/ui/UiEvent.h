#pragma once
// The listener list of a widget (a button's onClick, a toggle's
// onValueChanged). Two kinds of listeners: persistent ones, fixed by the
// scene builder, and runtime ones that code adds and removes.
// RemoveAllListeners removes only the runtime ones. Invoke runs the
// persistent listeners first, then the runtime ones, each in the order added;
// a listener removed during a dispatch before its turn does not run, one
// added during a dispatch waits for the next Invoke.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace engine::ui {

using ListenerId = std::uint64_t;  // 0 is never handed out

template <typename... Args>
class UiEvent {
public:
    using Listener = std::function<void(Args...)>;

    ListenerId AddListener(Listener fn) { return Add(std::move(fn), false); }
    ListenerId AddPersistentListener(Listener fn) { return Add(std::move(fn), true); }

    // Removes one runtime listener; false when it is not there.
    bool RemoveListener(ListenerId id) {
        for (auto& e : entries_)
            if (e->id == id && !e->persistent && !e->removed) {
                e->removed = true;
                Compact();
                return true;
            }
        return false;
    }
    // Every runtime listener; the persistent ones stay.
    void RemoveAllListeners() {
        for (auto& e : entries_)
            if (!e->persistent) e->removed = true;
        Compact();
    }

    void Invoke(Args... args) {
        std::vector<std::shared_ptr<Entry>> snapshot;
        snapshot.reserve(entries_.size());
        for (auto& e : entries_)
            if (e->persistent) snapshot.push_back(e);
        for (auto& e : entries_)
            if (!e->persistent) snapshot.push_back(e);
        for (auto& e : snapshot)
            if (!e->removed) e->fn(args...);
    }

    std::size_t listenerCount() const { return Count(false); }
    std::size_t persistentListenerCount() const { return Count(true); }

private:
    struct Entry {
        ListenerId id;
        Listener fn;
        bool persistent;
        bool removed = false;
    };
    ListenerId Add(Listener fn, bool persistent) {
        if (!fn) return 0;
        const ListenerId id = ++lastId_;
        entries_.push_back(std::make_shared<Entry>(Entry{id, std::move(fn), persistent}));
        return id;
    }
    std::size_t Count(bool persistent) const {
        std::size_t n = 0;
        for (auto& e : entries_)
            if (e->persistent == persistent && !e->removed) ++n;
        return n;
    }
    void Compact() {
        std::erase_if(entries_, [](const std::shared_ptr<Entry>& e) { return e->removed; });
    }

    std::vector<std::shared_ptr<Entry>> entries_;
    ListenerId lastId_ = 0;
};

}  // namespace engine::ui
