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

enum class Making { Now, OnFirstUse };

// The definition is parsed on every load (its errors are the file's), but rendered only when the
// load's cache folder does not already hold its clip.
template <class Definition>
std::unique_ptr<Asset> Build(const nlohmann::json& doc, AssetContext& ctx, std::string_view kind, Making making,
                             std::optional<Definition> (*parse)(const nlohmann::json&, std::vector<DefinitionError>&,
                                                                const std::string&),
                             AudioClip (*render)(const Definition&, const std::string&)) {
    std::vector<DefinitionError> errors;
    auto def = parse(doc, errors, "");
    for (DefinitionError& e : errors) ctx.ErrorAtPointer(std::move(e.pointer), std::move(e.reason));
    if (!def) return nullptr;
    // Everything the maker needs is copied now: the document and the load's context are gone by
    // the time a clip made on use is first asked for.
    AudioClipAsset::Maker make = [name = ClipName(ctx.file()), folder = ctx.cacheFolder(),
                                  text = ClipDefinitionText(kind, doc), def = std::move(*def), render](bool& onDisk) {
        AudioClip clip = CachedOrRendered(folder, text, [&] { return render(def, name); }, &onDisk);
        clip.name = name;
        return clip;
    };
    if (making == Making::OnFirstUse) return std::make_unique<AudioClipAsset>(std::move(make));
    bool onDisk = false;
    return std::make_unique<AudioClipAsset>(std::make_shared<const AudioClip>(make(onDisk)));
}

} // namespace

AudioClipPtr AudioClipAsset::clip() const {
    const std::lock_guard lock(mutex_);
    if (held_) return held_;
    if (AudioClipPtr playing = lent_.lock()) return playing;
    if (!make_) return nullptr;
    bool onDisk = false;
    auto made = std::make_shared<const AudioClip>(make_(onDisk));
    if (onDisk) lent_ = made;
    else held_ = made;
    return made;
}

bool AudioClipAsset::resident() const {
    const std::lock_guard lock(mutex_);
    return held_ || !lent_.expired();
}

void RegisterAudioTypes() {
    AssetKinds::Register({"sounds", "sound", [](const nlohmann::json& doc, AssetContext& ctx) {
                              return Build<SoundDefinition>(doc, ctx, "sounds", Making::Now, &ParseSoundDefinition, &RenderSound);
                          }});
    AssetKinds::Register({"music", "music", [](const nlohmann::json& doc, AssetContext& ctx) {
                              return Build<MusicDefinition>(doc, ctx, "music", Making::OnFirstUse, &ParseMusicDefinition,
                                                            &RenderMusic);
                          }});
}

} // namespace br
