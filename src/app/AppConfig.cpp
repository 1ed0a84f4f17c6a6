/*
 * Builds the app's configuration from the command line, an optional key=value file and defaults
 * found in the environment. ParseAppConfig first collects the command line as raw text, because it
 * decides which file is read. It then passes the file's settings and after them the command line's
 * through Apply, so the later value wins; keys known only to the file go into the config while it
 * is read. Fields still empty at the end get their defaults. Errors travel as strings, empty
 * meaning success, and the first one ends the parse.
 */
#include "app/AppConfig.h"

#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <system_error>
#include <utility>

#include "0.Common/GameSettings.h"

namespace app {
namespace {

namespace fs = std::filesystem;

// An option's value as given, with where it came from for error messages.
struct Setting {
    std::string value;
    std::string origin;
};

// A Flag may stand alone or carry a boolean after '='; a Value must have text, either after '=' or
// as the next argument.
enum class OptionKind { Flag, Value };

// One table serves the command line and the file. A new Value name also needs a branch in Apply,
// which otherwise accepts it and stores nothing.
const std::map<std::string, OptionKind, std::less<>>& Options() {
    static const std::map<std::string, OptionKind, std::less<>> options = {
        {"headless", OptionKind::Flag}, {"console", OptionKind::Flag},  {"clock", OptionKind::Value},
        {"data-dir", OptionKind::Value}, {"server", OptionKind::Value}, {"country", OptionKind::Value},
        {"seed", OptionKind::Value},     {"config", OptionKind::Value}, {"resources", OptionKind::Value},
    };
    return options;
}

std::string Trim(std::string_view s) {
    auto begin = s.find_first_not_of(" \t\r\n");
    // Text of blanks only has no first character to keep, so it becomes an empty string here.
    if (begin == std::string_view::npos) return {};
    auto end = s.find_last_not_of(" \t\r\n");
    return std::string(s.substr(begin, end - begin + 1));
}

// Matches exact lower-case words; "True" gives nullopt, which lets callers tell a bad value from
// false.
std::optional<bool> ParseBool(std::string_view v) {
    if (v == "true" || v == "1" || v == "yes" || v == "on") return true;
    if (v == "false" || v == "0" || v == "no" || v == "off") return false;
    return std::nullopt;
}

bool IsGameSettingKey(std::string_view key) {
    for (auto k : MurvaleCommon::GameSettings::Keys())
        if (k == key) return true;
    return false;
}

// A key of the file that is no command-line option; "" when it fits.
std::string ApplyFileOnlyKey(const std::string& key, const std::string& value, AppConfig& c) {
    if (IsGameSettingKey(key)) {
        // The value is tried on a throwaway object, so a bad one is reported with its file and
        // line. The pair itself is kept as text, in file order, and a repeated key is kept twice.
        MurvaleCommon::GameSettings check;
        std::string error;
        if (!check.Apply(key, value, &error)) return error;
        c.gameSettings.emplace_back(key, value);
        return {};
    }
    if (key == "platform.ads_load" || key == "platform.ad_consent") {
        auto on = ParseBool(value);
        if (!on) return "'" + key + "' takes true or false, got '" + value + "'";
        (key == "platform.ads_load" ? c.adsLoad : c.adConsentGiven) = *on;
        return {};
    }
    if (key == "platform.ad_seconds") {
        char* end = nullptr;
        double seconds = std::strtod(value.c_str(), &end);
        // The range is written as a negated test so that "nan", which strtod accepts, fails too.
        // The end check refuses trailing text such as "5s".
        if (value.empty() || end != value.c_str() + value.size() || !(seconds >= 0 && seconds <= 3600))
            return "'" + key + "' takes seconds from 0 to 3600, got '" + value + "'";
        c.adSeconds = seconds;
        return {};
    }
    return "unknown key '" + key + "'";
}

// Reads key=value lines; '#' or ';' starts a comment line.
std::string ReadConfigFile(const std::string& path, std::map<std::string, Setting, std::less<>>& out,
                           AppConfig& fileOnly) {
    std::ifstream in(path);
    if (!in) return "cannot read configuration file '" + path + "'";
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        // Counts blank and comment lines as well, so the number in a message matches the line in
        // an editor.
        ++number;
        std::string where = path + ":" + std::to_string(number);
        auto text = Trim(line);
        if (text.empty() || text[0] == '#' || text[0] == ';') continue;
        // Splits at the first '=', so the value may contain more of them: "data-dir=/a=b" gives
        // "/a=b".
        auto eq = text.find('=');
        if (eq == std::string::npos) return where + ": expected key=value, got '" + text + "'";
        auto key = Trim(std::string_view(text).substr(0, eq));
        auto value = Trim(std::string_view(text).substr(eq + 1));
        auto option = Options().find(key);
        // The name is in the shared table, so without this test a file could set a key that is
        // never acted on.
        if (key == "config") return where + ": unknown key '" + key + "'";
        if (option == Options().end()) {
            if (auto error = ApplyFileOnlyKey(key, value, fileOnly); !error.empty()) return where + ": " + error;
            continue;
        }
        // Checked now because Apply would quietly take an unreadable flag as false.
        if (option->second == OptionKind::Flag && !ParseBool(value))
            return where + ": '" + key + "' takes true or false, got '" + value + "'";
        // A repeated key overwrites the earlier one, and its origin then points to the later line.
        out[key] = {value, where};
    }
    return {};
}

std::string Apply(const std::string& key, const Setting& s, AppConfig& c) {
    const auto& v = s.value;
    // The origin is either "command line" or the file path with its line number.
    auto bad = [&](const std::string& what) { return s.origin + ": " + what; };
    if (key == "headless" || key == "console") {
        bool on = ParseBool(v).value_or(false);
        (key == "headless" ? c.headless : c.console) = on;
    } else if (key == "clock") {
        if (v == "virtual")
            c.virtualClock = true;
        else if (v == "real")
            c.virtualClock = false;
        else
            return bad("--clock takes 'virtual' or 'real', got '" + v + "'");
    } else if (key == "seed") {
        long long n = 0;
        auto [end, ec] = std::from_chars(v.data(), v.data() + v.size(), n);
        // from_chars skips no blanks and stops at the first character that does not fit, so the
        // end check is what refuses "12x".
        if (ec != std::errc() || end != v.data() + v.size() || v.empty())
            return bad("--seed takes a whole number, got '" + v + "'");
        // Parsing into a wider type lets a number such as 3000000000 be reported as out of range
        // instead of as no number.
        if (n < INT_MIN || n > INT_MAX) return bad("--seed is out of range: '" + v + "'");
        c.seed = static_cast<int>(n);
    } else {
        // Reached with an empty value by "--data-dir=" or by a file line with nothing after the
        // '='.
        if (v.empty()) return bad("--" + key + " needs a value");
        if (key == "data-dir")
            c.dataDir = v;
        else if (key == "server")
            c.serverUrl = v;
        else if (key == "country")
            c.country = v;
        else if (key == "resources")
            c.resourcesDir = v;
    }
    return {};
}

bool IsDirectory(const fs::path& p) {
    std::error_code ec;
    return fs::is_directory(p, ec);
}

}  // namespace

const char* AppUsage() {
    return "usage: murvale [--headless] [--console] [--clock virtual|real] [--data-dir DIR] [--server URL]"
           " [--country CODE] [--seed N] [--config FILE] [--resources DIR] [--help]";
}

ConfigDefaults ConfigDefaults::FromEnvironment(const char* argv0) {
    ConfigDefaults d;
    // a relative XDG_DATA_HOME is to be ignored
    if (const char* x = std::getenv("XDG_DATA_HOME"); x && x[0] == '/') d.xdgDataHome = x;
    if (const char* h = std::getenv("HOME")) d.home = h;
#ifdef MURVALE_DATA_DIR
    // The folder set at build time counts only if it exists on this machine; otherwise the search
    // below runs.
    if (IsDirectory(MURVALE_DATA_DIR)) d.resourcesDir = MURVALE_DATA_DIR;
#endif
    if (d.resourcesDir.empty()) {
        // a data folder beside the executable or in one of its parents (a build tree)
        std::error_code ec;
        fs::path exe = fs::read_symlink("/proc/self/exe", ec);
        if (ec && argv0) exe = fs::absolute(argv0, ec);
        for (auto dir = exe.parent_path(); !ec && !dir.empty(); dir = dir.parent_path()) {
            // Both must be present, so an unrelated "data" folder in some parent is not taken for
            // the resources.
            if (IsDirectory(dir / "data") && fs::exists(dir / "CMakeLists.txt")) {
                d.resourcesDir = (dir / "data").string();
                break;
            }
            // The parent of the root is the root itself, so without this the loop would not end.
            if (dir == dir.root_path()) break;
        }
    }
    // Last resort, relative to the working folder and not checked for existence.
    if (d.resourcesDir.empty()) d.resourcesDir = "data";
    return d;
}

ConfigResult ParseAppConfig(const std::vector<std::string>& args, const ConfigDefaults& defaults) {
    ConfigResult result;
    std::map<std::string, Setting, std::less<>> cli;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--help" || arg == "-h") {
            result.help = true;  // whatever else is there
            return result;
        }
        if (arg.rfind("--", 0) != 0) {
            result.error = "unexpected argument '" + arg + "'";
            return result;
        }
        std::string name = arg.substr(2);
        std::optional<std::string> inlineValue;
        if (auto eq = name.find('='); eq != std::string::npos) {
            inlineValue = name.substr(eq + 1);
            name.resize(eq);
        }
        auto option = Options().find(name);
        if (option == Options().end()) {
            result.error = "unknown option '--" + name + "'";
            return result;
        }
        std::string origin = "--" + name;
        if (option->second == OptionKind::Flag) {
            if (inlineValue && !ParseBool(*inlineValue)) {
                result.error = origin + " takes no value";
                return result;
            }
            // A bare flag is stored as "true". Storing "--headless=no" as well lets the command
            // line switch off what the file switched on.
            cli[name] = {inlineValue.value_or("true"), "command line"};
            continue;
        }
        if (inlineValue) {
            cli[name] = {*inlineValue, "command line"};
        } else if (i + 1 < args.size()) {
            // The next argument is taken whatever it begins with, so "--seed -5" works.
            cli[name] = {args[++i], "command line"};
        } else {
            result.error = origin + " needs a value";
            return result;
        }
    }

    // the file first, so that the command line overrides it
    std::map<std::string, Setting, std::less<>> file;
    std::string configPath;
    if (auto it = cli.find("config"); it != cli.end()) {
        configPath = it->second.value;
        if (configPath.empty()) {
            result.error = "--config needs a value";
            return result;
        }
    } else {
        // Only --resources or the default can lead to config.ini; a resources key inside that file
        // takes effect later, when the file has already been chosen.
        auto root = cli.count("resources") ? cli["resources"].value : defaults.resourcesDir;
        std::error_code ec;
        auto candidate = fs::path(root) / "config.ini";
        // A missing config.ini is no error, whereas a file named by --config must be readable.
        if (fs::is_regular_file(candidate, ec)) configPath = candidate.string();
    }
    if (!configPath.empty()) {
        if (auto error = ReadConfigFile(configPath, file, result.config); !error.empty()) {
            result.error = error;
            return result;
        }
        result.config.configFile = configPath;
    }
    // The order of this list is the precedence: the command line is applied second and overwrites
    // what the file set.
    for (auto* settings : {&file, &cli})
        for (auto& [key, setting] : *settings) {
            if (key == "config") continue;
            if (auto error = Apply(key, setting, result.config); !error.empty()) {
                result.error = error;
                return result;
            }
        }

    auto& c = result.config;
    if (!c.serverUrl.empty()) {
        std::string error;
        // A throwaway GameSettings checks the address by the rule for the server.development key,
        // so both ways of giving it accept the same values.
        if (!MurvaleCommon::GameSettings{}.Apply("server.development", c.serverUrl, &error)) {
            result.error = "--server: " + error;
            return result;
        }
    }
    if (c.resourcesDir.empty()) c.resourcesDir = defaults.resourcesDir;
    // XDG_DATA_HOME comes first, then .local/share under HOME; with neither set, the data goes
    // into a folder relative to the working one.
    if (c.dataDir.empty()) {
        if (!defaults.xdgDataHome.empty())
            c.dataDir = (fs::path(defaults.xdgDataHome) / "murvale").string();
        else if (!defaults.home.empty())
            c.dataDir = (fs::path(defaults.home) / ".local" / "share" / "murvale").string();
        else
            c.dataDir = "murvale-data";
    }
    return result;
}

}  // namespace app
