/*
 * Collects log lines in one process-wide state and masks credentials in text. Each line that
 * passes the minimum level goes to a history that can be searched and to a pending list that a
 * reader empties, both bounded and guarded by one mutex. The masking helpers touch none of that
 * state, and writing does not call them, so a caller has to mask a value before logging it.
 */
#include "engine/Log.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <mutex>

namespace engine {
namespace {

// The mutex is not recursive, so code holding it must not call back into Log.
struct LogState {
    std::mutex mutex;
    std::vector<std::string> pending;
    std::vector<std::string> history;
    bool echo = true;
    LogLevel minimum = LogLevel::Debug;
};

// Built on first use, so logging from another file's static initialiser works.
LogState& State() {
    static LogState state;
    return state;
}

const char* LevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Debug: return "debug";
        case LogLevel::Info: return "info";
        case LogLevel::Warning: return "warning";
        case LogLevel::Error: return "error";
    }
    return "?";
}

constexpr std::size_t kHistoryLimit = 20000;

}  // namespace

void Log::Write(LogLevel level, std::string_view message) {
    auto& s = State();
    std::string line = std::string("[") + LevelName(level) + "] " + std::string(message);
    std::lock_guard lock(s.mutex);
    if (level < s.minimum) return;
    if (s.echo) std::fprintf(stderr, "%s\n", line.c_str());
    // When full, pending refuses new lines, while history drops its oldest half: at 20000 lines it
    // erases 10000 and then holds 10001.
    if (s.pending.size() < kHistoryLimit) s.pending.push_back(line);
    if (s.history.size() >= kHistoryLimit) s.history.erase(s.history.begin(), s.history.begin() + kHistoryLimit / 2);
    s.history.push_back(std::move(line));
}

std::vector<std::string> Log::TakeLines() {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    std::vector<std::string> out;
    // Leaves pending empty, so each line is handed out once.
    out.swap(s.pending);
    return out;
}

std::vector<std::string> Log::History() {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    // Copied under the lock, so the caller can read it while others write.
    return s.history;
}

void Log::ClearHistory() {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    s.history.clear();
    s.pending.clear();
}

bool Log::Contains(std::string_view needle) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    return std::any_of(s.history.begin(), s.history.end(),
                       [&](const std::string& l) { return l.find(needle) != std::string::npos; });
}

void Log::SetEcho(bool echo) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    s.echo = echo;
}

void Log::SetMinimumLevel(LogLevel level) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    s.minimum = level;
}

namespace {
bool LooksSecret(std::string_view key) {
    std::string k(key);
    // tolower is undefined for negative char values, hence the unsigned char.
    std::transform(k.begin(), k.end(), k.begin(), [](unsigned char c) { return std::tolower(c); });
    // Matches anywhere in the name, so access_token and apiKey both count.
    for (const char* word : {"password", "passwd", "token", "secret", "key", "auth"})
        if (k.find(word) != std::string::npos) return true;
    return false;
}
}  // namespace

std::string RedactUrl(std::string_view url) {
    std::string out(url);
    // user:password@ in the authority
    auto scheme = out.find("://");
    if (scheme != std::string::npos) {
        auto authorityStart = scheme + 3;
        auto authorityEnd = out.find_first_of("/?#", authorityStart);
        if (authorityEnd == std::string::npos) authorityEnd = out.size();
        // The last @ ends the user part, so for user:p@ss@host the whole p@ss is masked. A colon
        // after it belongs to the port and changes nothing.
        auto at = out.rfind('@', authorityEnd);
        if (at != std::string::npos && at >= authorityStart) {
            auto colon = out.find(':', authorityStart);
            if (colon != std::string::npos && colon < at) out.replace(colon + 1, at - colon - 1, "***");
        }
    }
    // secret-looking query values
    auto q = out.find('?');
    if (q == std::string::npos) return out;
    std::string result = out.substr(0, q + 1);
    std::string_view query(out);
    query.remove_prefix(q + 1);
    std::string fragment;
    if (auto hash = query.find('#'); hash != std::string_view::npos) {
        fragment = std::string(query.substr(hash));
        query = query.substr(0, hash);
    }
    bool first = true;
    // Turns token=abc&page=2 into token=***&page=2; empty pairs and pairs without = are copied as
    // they are.
    while (true) {
        auto amp = query.find('&');
        std::string_view pair = query.substr(0, amp);
        if (!first) result += '&';
        first = false;
        auto eq = pair.find('=');
        if (eq != std::string_view::npos && LooksSecret(pair.substr(0, eq)))
            result += std::string(pair.substr(0, eq)) + "=***";
        else
            result += std::string(pair);
        if (amp == std::string_view::npos) break;
        query.remove_prefix(amp + 1);
    }
    return result + fragment;
}

std::string RedactSecret(std::string_view secret) {
    return "<redacted " + std::to_string(secret.size()) + " chars>";
}

}  // namespace engine
