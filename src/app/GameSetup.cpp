/*
 * Carries the parsed configuration into the two places the game reads it from: the shared game
 * settings and the platform object installed last, once its settings are complete.
 */
#include "app/GameSetup.h"

#include <memory>

#include "0.Common/GameSettings.h"
#include "engine/Log.h"
#include "engine/sdk/LocalPlatform.h"

namespace app {

void ConfigureGame(const AppConfig& config) {
    auto& settings = MurvaleCommon::GameSettings::Get();
    for (const auto& [key, value] : config.gameSettings) {
        std::string error;
        // checked when the file was read
        if (!settings.Apply(key, value, &error)) engine::Log::Error("configuration: " + error);
    }
    // Comes after the file's settings, so the server address given here replaces any they set.
    if (config.testBuild()) {
        settings.developmentServerUrl = config.serverUrl;
        settings.isTestBuild = true;
    }

    engine::sdk::LocalPlatformSettings platform;
    // An empty country leaves the platform's own default in place.
    if (!config.country.empty()) platform.deviceCountry = config.country;
    platform.dataFolder = config.dataDir;
    platform.adsLoad = config.adsLoad;
    platform.adSeconds = config.adSeconds;
    platform.adConsentGiven = config.adConsentGiven;
    engine::sdk::SetPlatform(std::make_unique<engine::sdk::LocalPlatform>(std::move(platform)));
}

}  // namespace app
