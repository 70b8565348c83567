#pragma once
// Internal: which content folders this very build has already loaded without a single error.
//
// Loading checks every file, which is what a developer editing content needs and what a player's
// phone does not: the shipped files are the same at every start. So a load that found no error
// leaves a fingerprint of what it read in its cache folder, and a later load of the same files by
// the same build may take their soundness as known and build scenes only when they are first
// played. The fingerprint covers every file's path and text and the running program's build id:
// an edited file, a file added or removed, or a rebuilt program (whose checks may differ) all make
// another fingerprint, and that load checks everything again. A program without a build id never
// trusts anything.
#include "platform/content/ContentLibrary.h"

#include <cstdint>
#include <filesystem>
#include <optional>

namespace br {

/// The fingerprint of `files` as loaded by this program; empty when the program carries no build id.
std::optional<std::uint64_t> ContentFingerprint(const ContentFiles& files);

/// Whether a load of files with this fingerprint found no error before (recorded under `cacheFolder`).
bool IsKnownGood(const std::filesystem::path& cacheFolder, std::uint64_t fingerprint);

/// Records the fingerprint (keeping the few most recent, so switching between a handful of content
/// folders does not check each again every time). Quietly does nothing when the folder cannot be
/// written: the next load just checks everything.
void RecordKnownGood(const std::filesystem::path& cacheFolder, std::uint64_t fingerprint);

} // namespace br
