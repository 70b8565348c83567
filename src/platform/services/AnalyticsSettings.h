#pragma once
// The analytics accounts' keys and identifiers, and the switches that make the local services
// behave like the outside ones in tests. They are settings, read from analytics-settings.json in
// the data folder; every key defaults to empty, so a build never carries an account in its code.
//
//   { "gameAnalyticsGameKey": "...", "gameAnalyticsSecretKey": "...",
//     "appEventsAppId": "...", "appEventsClientToken": "...",
//     "appEventsInitFrames": 2, "appEventsFailInit": false }
#include <nlohmann/json_fwd.hpp>

#include <filesystem>
#include <string>
#include <vector>

namespace br {

struct AnalyticsSettings {
    static constexpr const char* kFileName = "analytics-settings.json";

    std::string gameAnalyticsGameKey;
    std::string gameAnalyticsSecretKey; ///< never written anywhere
    std::string appEventsAppId;
    std::string appEventsClientToken;   ///< never written anywhere
    /// Frames between Init and its completion [1, 600]: the outside service answers later, and the
    /// game must not rely on it answering at once.
    int appEventsInitFrames = 2;
    /// Makes the app-events initialisation fail, to exercise the game's failure path.
    bool appEventsFailInit = false;
};

/// Reads the settings from a JSON object. Unknown fields and wrong types are errors (as
/// "pointer: reason"); the fields concerned keep their defaults.
AnalyticsSettings ParseAnalyticsSettings(const nlohmann::json& value, std::vector<std::string>& errors);
/// Reads the settings file; a missing file is not an error and gives the defaults. Errors name
/// the file.
AnalyticsSettings LoadAnalyticsSettings(const std::filesystem::path& file, std::vector<std::string>& errors);

} // namespace br
