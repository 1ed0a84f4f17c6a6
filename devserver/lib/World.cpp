// Canned GET answers from a folder of JSON files (see docs/net.md).
#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "TestServer.h"
#include "engine/Log.h"

namespace devserver {
namespace {

// Binary mode keeps the file's bytes as they are, so the answer is not changed by line-ending
// translation. A file that cannot be opened reads as an empty string.
std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// "7006_user_skin_.json" -> port 7006, pattern "/user/skin/*"
bool RouteFromFileName(const std::string& stem, int& port, std::string& pattern) {
    // The first underscore ends the port. A name with no underscore, or with nothing in front of
    // it, has no port and so names no route.
    auto underscore = stem.find('_');
    if (underscore == std::string::npos || underscore == 0) return false;
    try {
        // stoi throws both when there are no digits and when the number does not fit an int;
        // either way the file names no route.
        port = std::stoi(stem.substr(0, underscore));
    } catch (const std::exception&) {
        return false;
    }
    pattern = "/" + stem.substr(underscore + 1);
    for (auto& c : pattern)
        if (c == '_') c = '/';
    // The size check keeps "7006_" as the plain path "/" instead of turning it into a wildcard for
    // the whole port.
    if (pattern.size() > 1 && pattern.back() == '/') pattern += '*';
    return true;
}

// "GET :7005/language" -> method, port, pattern
bool RouteFromKey(const std::string& key, std::string& method, int& port, std::string& pattern) {
    auto space = key.find(' ');
    if (space == std::string::npos) return false;
    method = key.substr(0, space);
    std::string rest = key.substr(space + 1);
    // The shortest usable rest is a colon, one digit and a slash, which makes three characters.
    if (rest.size() < 3 || rest[0] != ':') return false;
    auto slash = rest.find('/');
    if (slash == std::string::npos) return false;
    try {
        // For ":7005/language" the slash is at 5, so this takes the four characters "7005". In
        // ":/x" nothing lies between colon and slash, and stoi throws on the empty text.
        port = std::stoi(rest.substr(1, slash - 1));
    } catch (const std::exception&) {
        return false;
    }
    pattern = rest.substr(slash);
    return true;
}

}  // namespace

// Returns how many answers were added, file answers first and then those of routes.json. Names or
// keys that cannot be read are logged and skipped, so one bad entry does not stop the rest.
int TestServer::LoadWorld(const std::string& dir) {
    namespace fs = std::filesystem;
    int added = 0;
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) {
        engine::Log::Warning("devserver: no world folder " + dir);
        return 0;
    }
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(dir, ec))
        if (entry.is_regular_file() && entry.path().extension() == ".json") files.push_back(entry.path());
    // directory_iterator gives entries in no fixed order; sorting makes the order of registration
    // the same on every run.
    std::sort(files.begin(), files.end());

    for (const auto& path : files) {
        std::string stem = path.stem().string();
        // This file is a table of routes, read below, and not an answer itself.
        if (stem == "routes") continue;
        int port = 0;
        std::string pattern;
        if (!RouteFromFileName(stem, port, pattern)) {
            engine::Log::Warning("devserver: world file " + path.filename().string() + " names no route");
            continue;
        }
        Answer("GET", port, pattern, Response{200, ReadFile(path), "application/json"});
        ++added;
    }

    fs::path routes = fs::path(dir) / "routes.json";
    if (fs::exists(routes, ec)) {
        nlohmann::json table;
        try {
            table = nlohmann::json::parse(ReadFile(routes));
        } catch (const std::exception& e) {
            // The answers from single files are already registered at this point, so they stay and
            // are counted.
            engine::Log::Error("devserver: " + routes.string() + ": " + e.what());
            return added;
        }
        for (const auto& [key, value] : table.items()) {
            std::string method, pattern;
            int port = 0;
            if (!RouteFromKey(key, method, port, pattern)) {
                engine::Log::Warning("devserver: routes.json key \"" + key + "\" is not \"METHOD :port/path\"");
                continue;
            }
            Response response;
            // An object with "body" describes a whole response. Any other value is the body
            // itself, sent with the status and content type a new Response starts with.
            if (value.is_object() && value.contains("body")) {
                // value() throws on a field of another type; such a route is skipped like a bad key
                if ((value.contains("status") && !value["status"].is_number_integer()) ||
                    (value.contains("contentType") && !value["contentType"].is_string())) {
                    engine::Log::Warning("devserver: routes.json \"" + key +
                                         "\": status must be a whole number and contentType a string");
                    continue;
                }
                response.status = value.value("status", 200);
                response.contentType = value.value("contentType", std::string("application/json"));
                const auto& body = value["body"];
                // A JSON string is sent as its bare text, without quotes; any other value is
                // written back out as JSON.
                response.body = body.is_string() ? body.get<std::string>() : body.dump();
            } else {
                response.body = value.is_string() ? value.get<std::string>() : value.dump();
            }
            Answer(method, port, pattern, std::move(response));
            ++added;
        }
    }
    return added;
}

}  // namespace devserver
