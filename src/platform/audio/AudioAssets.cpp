#include "platform/audio/AudioAssets.h"

#include "platform/audio/internal/ClipCache.h"
#include "platform/audio/internal/MusicDefinition.h"
#include "platform/audio/internal/SoundDefinition.h"
#include "platform/audio/internal/Synthesiser.h"
#include "platform/content/AssetKinds.h"

#include <nlohmann/json.hpp>

namespace br {

namespace {

/// "sounds/fx/Hit.json" is the clip "fx/Hit", as the loader names the asset.
std::string ClipName(const std::string& file) {
    std::string name = file;
    if (const auto slash = name.find('/'); slash != std::string::npos) name.erase(0, slash + 1);
    if (name.size() > 5 && name.ends_with(".json")) name.resize(name.size() - 5);
    return name;
}

// The definition is parsed on every load (its errors are the file's), but rendered only when the
// load's cache folder does not already hold its clip.
template <class Definition>
std::unique_ptr<Asset> Build(const nlohmann::json& doc, AssetContext& ctx, std::string_view kind,
                             std::optional<Definition> (*parse)(const nlohmann::json&, std::vector<DefinitionError>&,
                                                                const std::string&),
                             AudioClip (*render)(const Definition&, const std::string&)) {
    std::vector<DefinitionError> errors;
    auto def = parse(doc, errors, "");
    for (DefinitionError& e : errors) ctx.ErrorAtPointer(std::move(e.pointer), std::move(e.reason));
    if (!def) return nullptr;
    const std::string name = ClipName(ctx.file());
    AudioClip clip = CachedOrRendered(ctx.cacheFolder(), kind, doc, [&] { return render(*def, name); });
    clip.name = name;
    return std::make_unique<AudioClipAsset>(std::make_shared<const AudioClip>(std::move(clip)));
}

} // namespace

void RegisterAudioTypes() {
    AssetKinds::Register({"sounds", "sound", [](const nlohmann::json& doc, AssetContext& ctx) {
                              return Build<SoundDefinition>(doc, ctx, "sounds", &ParseSoundDefinition, &RenderSound);
                          }});
    AssetKinds::Register({"music", "music", [](const nlohmann::json& doc, AssetContext& ctx) {
                              return Build<MusicDefinition>(doc, ctx, "music", &ParseMusicDefinition, &RenderMusic);
                          }});
}

} // namespace br
