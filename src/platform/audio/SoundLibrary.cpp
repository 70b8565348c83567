/*
 * JSON definitions become finished clips stored by name. AddDirectory calls AddFile for each file,
 * and AddFile reads the text and hands the parsed value to Add, which validates, renders and
 * stores it. A failure at any stage becomes a ClipLoadError and a false result, and clips loaded
 * earlier stay in place. Sounds and music share one map, so a name can be used by only one of
 * them.
 */
#include "platform/audio/SoundLibrary.h"

#include "platform/audio/internal/MusicDefinition.h"
#include "platform/audio/internal/SoundDefinition.h"
#include "platform/audio/internal/Synthesiser.h"

#include <algorithm>
#include <fstream>
#include <sstream>

namespace br {

// The parsed result is dropped because only the errors matter, and entries already in `errors` do
// not affect the answer.
bool ValidateClipDefinition(ClipSource source, const nlohmann::json& definition, std::vector<DefinitionError>& errors) {
    const std::size_t before = errors.size();
    if (source == ClipSource::Sound) (void)ParseSoundDefinition(definition, errors);
    else (void)ParseMusicDefinition(definition, errors);
    return errors.size() == before;
}

bool SoundLibrary::Add(const std::string& name, ClipSource source, const nlohmann::json& definition,
                       const std::string& file, std::vector<ClipLoadError>& errors) {
    // Checking the name first spares a duplicate the cost of rendering and keeps the clip that was
    // loaded earlier.
    if (clips_.contains(name)) {
        errors.push_back({file, "", "a clip named \"" + name + "\" is already loaded"});
        return false;
    }
    std::vector<DefinitionError> problems;
    AudioClip clip;
    if (source == ClipSource::Sound) {
        auto def = ParseSoundDefinition(definition, problems);
        if (def) clip = RenderSound(*def, name);
    } else {
        auto def = ParseMusicDefinition(definition, problems);
        if (def) clip = RenderMusic(*def, name);
    }
    // The parsers know only positions inside the JSON, so the file is attached here. Returning
    // before the emplace keeps a failed clip out of the map.
    if (!problems.empty()) {
        for (DefinitionError& p : problems) errors.push_back({file, std::move(p.pointer), std::move(p.reason)});
        return false;
    }
    clips_.emplace(name, std::make_shared<const AudioClip>(std::move(clip)));
    return true;
}

bool SoundLibrary::AddFile(const std::filesystem::path& file, ClipSource source, std::vector<ClipLoadError>& errors) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        errors.push_back({file.string(), "", "cannot open the file"});
        return false;
    }
    std::ostringstream text;
    text << in.rdbuf();
    nlohmann::json json;
    try {
        json = nlohmann::json::parse(text.str());
    } catch (const nlohmann::json::parse_error& e) {
        errors.push_back({file.string(), "", e.what()});
        return false;
    }
    // Only the stem becomes the name, so "win.json" in both the sound and the music folder would
    // collide.
    return Add(file.stem().string(), source, json, file.string(), errors);
}

bool SoundLibrary::AddDirectory(const std::filesystem::path& folder, ClipSource source,
                                std::vector<ClipLoadError>& errors) {
    std::error_code ec;
    if (!std::filesystem::is_directory(folder, ec)) {
        errors.push_back({folder.string(), "", "not a folder"});
        return false;
    }
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
        if (entry.is_regular_file() && entry.path().extension() == ".json") files.push_back(entry.path());
    // Directory iteration has no specified order. Sorting makes loading and error messages follow
    // the same sequence on each run.
    std::sort(files.begin(), files.end());
    bool ok = true;
    // AddFile must stay on the left of &&, otherwise the first failure would skip all the
    // remaining files.
    for (const auto& f : files) ok = AddFile(f, source, errors) && ok;
    return ok;
}

// Mixer::PlayOneShot ignores a null clip, so a missing name there results in silence.
AudioClipPtr SoundLibrary::Find(const std::string& name) const {
    auto it = clips_.find(name);
    return it == clips_.end() ? nullptr : it->second;
}

// The map is ordered, so the names come out sorted.
std::vector<std::string> SoundLibrary::Names() const {
    std::vector<std::string> names;
    for (const auto& [name, clip] : clips_) names.push_back(name);
    return names;
}

} // namespace br
