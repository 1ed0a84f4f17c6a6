#pragma once
// The executable's settings: command line over an optional key=value file.
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace app {

struct AppConfig {
    bool headless = false;
    bool console = false;
    bool virtualClock = false;  // --clock virtual (the real clock otherwise)
    std::string dataDir;        // preferences and saves
    std::string serverUrl;      // a development server; set means a test build
    std::string country;        // the device's country the platform reports; empty: its default
    std::optional<int> seed;    // random seed; unset: seeded from the clock
    std::string configFile;     // the file that was read; empty when none
    std::string resourcesDir;   // the data root of resources
    // Build settings of the game from the file (server.*, build.*, sdk.*,
    // ads.*: see MurvaleCommon::GameSettings), checked, in file order.
    std::vector<std::pair<std::string, std::string>> gameSettings;
    // The desktop platform's ads (file keys platform.ads_load, platform.ad_seconds).
    bool adsLoad = true;
    double adSeconds = 3.0;
    bool adConsentGiven = true;  // the answer to the ad consent dialog (platform.ad_consent)

    bool testBuild() const { return !serverUrl.empty(); }
};

// Where defaults come from (the environment, the executable's location).
struct ConfigDefaults {
    std::string xdgDataHome;
    std::string home;
    std::string resourcesDir;  // the default data root

    // From XDG_DATA_HOME, HOME and the data folder found for the executable.
    static ConfigDefaults FromEnvironment(const char* argv0);
};

struct ConfigResult {
    AppConfig config;
    std::string error;  // empty on success
    bool help = false;  // --help: print the usage and stop
    bool ok() const { return error.empty(); }
};

// Parses the arguments (without the program name). The configuration file is
// --config FILE, else config.ini in the resources folder when it exists;
// options on the command line win over the file.
ConfigResult ParseAppConfig(const std::vector<std::string>& args, const ConfigDefaults& defaults);

// One line on how to call the program.
const char* AppUsage();

}  // namespace app
