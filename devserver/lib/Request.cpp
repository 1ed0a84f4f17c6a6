// Requests as the tests see them, form decoding and gates: no I/O here.
#include "TestServer.h"

#include "server/Core.h"

namespace devserver {
namespace {

// The first match wins, so "a=1&a=2" gives "1" for "a". The comparison is case-sensitive, and an
// absent key looks the same as an empty value.
std::string Lookup(const Fields& fields, std::string_view key) {
    for (const auto& [k, v] : fields)
        if (k == key) return v;
    return {};
}

}  // namespace

// Decodes in one pass, so "%252B" becomes "%2B" and not "+". A '%' without two hex digits after it
// is kept as it is: "100%" stays "100%".
std::string FormDecode(std::string_view text) {
    auto hex = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    };
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '+') {
            out += ' ';
        } else if (c == '%' && i + 2 < text.size() && hex(text[i + 1]) >= 0 && hex(text[i + 2]) >= 0) {
            out += static_cast<char>(hex(text[i + 1]) * 16 + hex(text[i + 2]));
            i += 2;
        } else {
            out += c;
        }
    }
    return out;
}

// Splits before decoding, so an encoded separator stays inside its value: "a=1%262&b" gives a =
// "1&2" and b = "". Only the first '=' splits a pair, and empty pairs are skipped.
Fields ParseFormFields(std::string_view text) {
    Fields fields;
    while (!text.empty()) {
        auto amp = text.find('&');
        std::string_view pair = text.substr(0, amp);
        if (!pair.empty()) {
            auto eq = pair.find('=');
            if (eq == std::string_view::npos)
                fields.emplace_back(FormDecode(pair), "");
            else
                fields.emplace_back(FormDecode(pair.substr(0, eq)), FormDecode(pair.substr(eq + 1)));
        }
        // Must come before remove_prefix: npos + 1 wraps to 0, which would remove nothing and loop
        // forever.
        if (amp == std::string_view::npos) break;
        text.remove_prefix(amp + 1);
    }
    return fields;
}

std::string Request::Header(std::string_view name) const {
    for (const auto& [k, v] : headers)
        if (server::EqualsIgnoreCase(k, name)) return v;
    return {};
}

bool Request::HasHeader(std::string_view name) const {
    for (const auto& [k, v] : headers)
        if (server::EqualsIgnoreCase(k, name)) return true;
    return false;
}

std::string Request::Query(std::string_view key) const { return Lookup(queryParams, key); }
std::string Request::Field(std::string_view name) const { return Lookup(form, name); }
std::string SocketInfo::Query(std::string_view key) const { return Lookup(queryParams, key); }

// The callbacks run after the lock is dropped, so they may use this gate again. A second Release
// finds the list empty and runs nothing twice.
void Gate::Release() {
    std::vector<std::function<void()>> waiting;
    {
        std::lock_guard lock(mutex_);
        released_ = true;
        waiting.swap(waiting_);
    }
    for (auto& fn : waiting) fn();
}

bool Gate::Released() const {
    std::lock_guard lock(mutex_);
    return released_;
}

// The test and the push share one lock, so a Release in between cannot miss fn. It runs either on
// the releasing thread or right here on the caller's.
void Gate::WhenReleased(std::function<void()> fn) {
    {
        std::lock_guard lock(mutex_);
        if (!released_) {
            waiting_.push_back(std::move(fn));
            return;
        }
    }
    fn();
}

}  // namespace devserver
