/*
 * Turns a JSON settings file into a settings struct, collecting problems as text instead of
 * throwing. Loading reads and parses the file, then hands the JSON to the field parser, which
 * starts from the defaults and overwrites only fields whose values pass their check. One bad field
 * therefore costs neither the others nor the start of the game.
 */
#include "platform/services/AnalyticsSettings.h"

#include "platform/core/RegularFile.h"

#include <nlohmann/json.hpp>

namespace br {

AnalyticsSettings ParseAnalyticsSettings(const nlohmann::json& value, std::vector<std::string>& errors) {
    AnalyticsSettings s;
    if (!value.is_object()) {
        errors.push_back(": expected an object");
        return s;
    }
    // Paired by index with stringNames: entry i of one must match entry i of the other, or a value
    // lands in the wrong field.
    std::string* const strings[] = {&s.gameAnalyticsGameKey, &s.gameAnalyticsSecretKey, &s.appEventsAppId,
                                    &s.appEventsClientToken};
    const char* const stringNames[] = {"gameAnalyticsGameKey", "gameAnalyticsSecretKey", "appEventsAppId",
                                       "appEventsClientToken"};
    for (auto it = value.begin(); it != value.end(); ++it) {
        const std::string& key = it.key();
        const std::string where = "/" + key;
        bool known = false;
        for (std::size_t i = 0; i < std::size(stringNames); ++i) {
            if (key != stringNames[i]) continue;
            known = true;
            // The message gives the key and the expected type but not the value, so a mistyped
            // secret is not copied into the errors.
            if (it->is_string()) *strings[i] = it->get<std::string>();
            else errors.push_back(where + ": expected a string");
        }
        if (key == "appEventsInitFrames") {
            known = true;
            // The type test comes first, so get runs only on an integer. 600 is accepted; 601, 0
            // and 2.0 are reported and leave the default of 2.
            if (it->is_number_integer() && it->get<long long>() >= 1 && it->get<long long>() <= 600)
                s.appEventsInitFrames = it->get<int>();
            else
                errors.push_back(where + ": expected an integer in [1, 600]");
        } else if (key == "appEventsFailInit") {
            known = true;
            if (it->is_boolean()) s.appEventsFailInit = it->get<bool>();
            else errors.push_back(where + ": expected a boolean");
        }
        if (!known) errors.push_back(where + ": unknown setting");
    }
    return s;
}

AnalyticsSettings LoadAnalyticsSettings(const std::filesystem::path& file, std::vector<std::string>& errors) {
    constexpr std::size_t kMaxBytes = 64 * 1024; // a handful of keys
    std::string text;
    std::string why;
    switch (ReadRegularFile(file, text, why, kMaxBytes)) {
    // A missing file returns the defaults silently, while a refused one also returns them but adds
    // an error.
    case FileRead::Missing: return {};
    case FileRead::Refused: errors.push_back(file.string() + ": " + why + "; the defaults are used"); return {};
    case FileRead::Ok: break;
    }
    // No exceptions: a number out of range (1e400) is an error of the file like any other.
    nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded()) {
        errors.push_back(file.string() + ": not valid JSON (or a number out of range); the defaults are used");
        return {};
    }
    // Gathered apart from errors so the file name goes only before this file's problems, not
    // before entries the caller already had.
    std::vector<std::string> problems;
    AnalyticsSettings s = ParseAnalyticsSettings(j, problems);
    for (std::string& p : problems) errors.push_back(file.string() + ": " + p);
    return s;
}

} // namespace br
