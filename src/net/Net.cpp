/*
 * Keeps the layer's settings behind one mutex and encodes text for URLs and forms. Readers get a
 * copy made under the lock, so its holder keeps the same values while SetSettings or
 * SetDefaultHeaders replaces the stored ones.
 */
#include "net/Net.h"

#include <mutex>

#include "net/HttpRequest.h"

namespace net {
namespace {
std::mutex g_settingsMutex;
// Hands out a bare reference, so callers must hold g_settingsMutex while they use it.
Settings& StoredSettings() {
    static Settings settings;
    return settings;
}
}  // namespace

void SetSettings(Settings settings) {
    std::lock_guard lock(g_settingsMutex);
    StoredSettings() = std::move(settings);
}

Settings GetSettings() {
    std::lock_guard lock(g_settingsMutex);
    return StoredSettings();
}

void SetDefaultHeaders(Headers headers) {
    std::lock_guard lock(g_settingsMutex);
    StoredSettings().defaultHeaders = std::move(headers);
}

std::string UrlEncode(std::string_view value) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    out.reserve(value.size());
    // Read as unsigned, so bytes from 0x80 up give valid indexes below: 0xC3 becomes %C3 by way of
    // 12 and 3.
    for (unsigned char c : value) {
        bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                          c == '.' || c == '_' || c == '~';
        if (unreserved) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

Form& Form::Add(std::string name, std::string value) {
    fields_.emplace_back(std::move(name), std::move(value));
    return *this;
}

std::string Form::Encode() const {
    std::string out;
    for (const auto& [name, value] : fields_) {
        // A field with an empty name and value still adds '=', so out is empty only before the
        // first field.
        if (!out.empty()) out += '&';
        out += UrlEncode(name);
        out += '=';
        out += UrlEncode(value);
    }
    return out;
}

}  // namespace net
