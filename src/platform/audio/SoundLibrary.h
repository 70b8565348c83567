#pragma once
// Every clip of the game, rendered once when content loads: sound effects from content/sounds/
// and music loops from content/music/, one JSON definition per file, each named by its file name
// without the extension ("win.json" is the clip "win").
#include "platform/audio/AudioClip.h"
#include "platform/audio/DefinitionError.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace br {

enum class ClipSource { Sound, Music };

/// A definition that could not be loaded: the file, the JSON pointer inside it and why.
struct ClipLoadError {
    std::string file;
    std::string pointer;
    std::string reason;
};

class SoundLibrary {
public:
    /// Parses, validates and renders one definition. Returns false (and adds to `errors`) when the
    /// definition is bad or the name is taken; the library is then unchanged.
    bool Add(const std::string& name, ClipSource source, const nlohmann::json& definition, const std::string& file,
             std::vector<ClipLoadError>& errors);
    /// Reads one file (a JSON syntax error is reported with its line and column).
    bool AddFile(const std::filesystem::path& file, ClipSource source, std::vector<ClipLoadError>& errors);
    /// Every *.json file of a folder, in name order. A missing folder is an error.
    bool AddDirectory(const std::filesystem::path& folder, ClipSource source, std::vector<ClipLoadError>& errors);

    /// The clip with this name, or null.
    AudioClipPtr Find(const std::string& name) const;
    std::size_t size() const { return clips_.size(); }
    std::vector<std::string> Names() const;

private:
    std::map<std::string, AudioClipPtr> clips_;
};

/// Validates one definition without rendering it (what --validate needs): the errors carry
/// pointers into the value.
bool ValidateClipDefinition(ClipSource source, const nlohmann::json& definition, std::vector<DefinitionError>& errors);

} // namespace br
