/*
 * Matches requests and upgrades against the registered rules and keeps the request log and the
 * socket records. A socket passes through SocketOpened, which issues its id, then SocketReceived
 * for each text, then SocketEnded. The shared lists are read and changed under one mutex, while
 * handlers run after it is released: the mutex is not recursive, so a handler that came back into
 * these methods would otherwise deadlock.
 */
#include "server/Core.h"

#include <cctype>
#include <exception>

namespace devserver::server {

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    // The casts matter because tolower is undefined for negative char values other than EOF.
    for (std::size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// Greedy matching that goes back only to the latest '*', letting it take one more character after
// each mismatch. With "/a*c" and "/abcc", the star first takes nothing, then "b"; the first "c"
// matches but text is left over, so the star takes "bc" and the last "c" completes the match.
bool GlobMatch(std::string_view pattern, std::string_view text) {
    std::size_t p = 0, t = 0, star = std::string_view::npos, mark = 0;
    while (t < text.size()) {
        if (p < pattern.size() && pattern[p] == '*') {
            star = p++;
            mark = t;
        } else if (p < pattern.size() && pattern[p] == text[t]) {
            ++p;
            ++t;
        } else if (star != std::string_view::npos) {
            p = star + 1;
            t = ++mark;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == '*') ++p;
    // Only trailing stars may be left over once the text is used up, as they can match nothing.
    return p == pattern.size();
}

void Core::Record(const Request& request) {
    if (options.requestLogLimit == 0) return;
    {
        std::lock_guard lock(mutex);
        if (log.size() >= options.requestLogLimit) log.pop_front();
        log.push_back(request);
    }
    changed.notify_all();
}

Response Core::Answer(const Request& request) {
    std::shared_ptr<const Handler> handler;
    {
        std::lock_guard lock(mutex);
        for (auto it = routes.rbegin(); it != routes.rend(); ++it) {
            if (it->method != "*" && !EqualsIgnoreCase(it->method, request.method)) continue;
            if (it->port != 0 && it->port != request.port) continue;
            if (!GlobMatch(it->pattern, request.path)) continue;
            if (it->queue) {
                // A used-up queue lets older routes answer: with two responses queued, the third
                // request goes on to the next match.
                if (it->queue->empty()) continue;
                Response r = std::move(it->queue->front());
                it->queue->pop_front();
                return r;
            }
            // This copy of the pointer keeps the handler alive after the lock is released, even if
            // the route list changes.
            handler = it->handler;
            break;
        }
    }
    if (!handler || !*handler) return Response{404, "", "text/plain"};
    try {
        return (*handler)(request);
    } catch (const std::exception& e) {
        return Response{500, e.what(), "text/plain"};
    }
}

int Core::DecideUpgrade(const Request& request) {
    if (request.port != TestServer::kHubPort) return 404;
    std::function<int(const Request&)> decide;
    {
        std::lock_guard lock(mutex);
        for (auto it = upgrades.rbegin(); it != upgrades.rend(); ++it)
            if (GlobMatch(it->pattern, request.path)) {
                decide = it->decide;
                break;
            }
    }
    // With no matching rule, or one whose function is empty, the upgrade is accepted.
    return decide ? decide(request) : 101;
}

int Core::SocketOpened(const Request& request) {
    SocketInfo info;
    std::vector<std::function<void(const SocketInfo&)>> handlers;
    {
        std::lock_guard lock(mutex);
        info.id = nextSocket++;
        info.port = request.port;
        info.path = request.path;
        info.query = request.query;
        info.queryParams = request.queryParams;
        info.headers = request.headers;
        info.open = true;
        // Stored before the waiters wake and the handlers run, so both can already find the socket
        // under its id.
        sockets[info.id] = info;
        handlers = openedHandlers;
    }
    changed.notify_all();
    for (const auto& handler : handlers) handler(info);
    return info.id;
}

void Core::SocketReceived(int id, const std::string& text) {
    std::vector<std::function<void(int, const std::string&)>> handlers;
    {
        std::lock_guard lock(mutex);
        // The id must come from SocketOpened, since the lookup would create a blank record for an
        // unknown one.
        sockets[id].received.push_back(text);
        handlers = messageHandlers;
    }
    changed.notify_all();
    for (const auto& handler : handlers) handler(id, text);
}

void Core::SocketEnded(int id, bool clean, int code) {
    SocketInfo ended;
    std::vector<std::function<void(const SocketInfo&)>> handlers;
    {
        std::lock_guard lock(mutex);
        auto& info = sockets[id];
        info.open = false;
        info.closedCleanly = clean;
        info.closeCode = code;
        // The record stays in the map after the end; handlers get a copy taken under the lock.
        ended = info;
        handlers = closedHandlers;
    }
    changed.notify_all();
    for (const auto& handler : handlers) handler(ended);
}

}  // namespace devserver::server
