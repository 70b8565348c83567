#pragma once
// Rendered clips kept on disk between runs, so that starting the game reads its sounds instead of
// synthesising them (rendering the two music loops alone takes longer than the rest of the start).
//
// A clip is kept in <folder>/clips/<key>.clip, where the key hashes the definition's text (as
// loaded, in its canonical form) together with the synthesiser's version: a definition edited, or
// a build whose synthesis code or compiler differs, looks for another file and renders afresh.
// Nothing found there is trusted blindly: a file is used only when its size adds up, its checksum
// matches its samples and it holds the very definition text it was rendered from (so a hash
// collision or a file copied from elsewhere is not mistaken for ours). Anything else is rendered
// again and the file rewritten. Writing goes to a temporary file renamed into place, so a run that
// dies mid-write, or two runs writing at once, never leave half a clip; a folder that cannot be
// written only means nothing is kept.
#include "platform/audio/AudioClip.h"

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace br {

/// Identifies the code that turns a definition into samples (a hash of its sources and of the
/// compiler that built them); part of every key.
std::uint64_t SynthesiserVersion();

/// The text a clip of `kind` ("sounds", "music") is keyed and checked by: the kind, the
/// synthesiser's version and the definition in canonical form (key order and spacing of the file
/// do not matter; every value does).
std::string ClipDefinitionText(std::string_view kind, const nlohmann::json& definition);

/// Where the clip of this definition text is kept under `folder`.
std::filesystem::path CachedClipPath(const std::filesystem::path& folder, const std::string& definitionText);

/// The clip kept in `file`, if the file is intact and was rendered from exactly `definitionText`.
/// The clip's name is left empty: names are the loader's, not the definition's.
std::optional<AudioClip> ReadCachedClip(const std::filesystem::path& file, const std::string& definitionText);

/// Keeps `clip` in `file` (creating its folder). False when the folder or file cannot be written;
/// no partial file is left behind either way.
bool WriteCachedClip(const std::filesystem::path& file, const std::string& definitionText, const AudioClip& clip);

/// The clip of `definition`: read from the cache under `folder` when it holds it intact, else made
/// by `render` and kept there for the next run. An empty `folder` renders without keeping.
AudioClip CachedOrRendered(const std::filesystem::path& folder, std::string_view kind, const nlohmann::json& definition,
                           const std::function<AudioClip()>& render);

/// The same for a definition already in ClipDefinitionText form. `onDisk` (when given) is set to
/// whether the clip now lies in the cache, read back or written: a caller may then drop its
/// samples and read them again later at the price of a file read instead of a render.
AudioClip CachedOrRendered(const std::filesystem::path& folder, const std::string& definitionText,
                           const std::function<AudioClip()>& render, bool* onDisk = nullptr);

} // namespace br
