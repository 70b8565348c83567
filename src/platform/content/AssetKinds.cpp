#include "platform/content/AssetKinds.h"

#include <algorithm>

namespace br {

namespace {
std::vector<std::unique_ptr<AssetKind>>& Kinds() {
    // Process-wide: how each folder of content is read, registered once before anything loads and
    // only read after; the assets themselves belong to each content library.
    static std::vector<std::unique_ptr<AssetKind>> kinds;
    return kinds;
}
} // namespace

void AssetKinds::Register(AssetKind kind) {
    // Scenes and templates are trees, not assets; a kind cannot take their folders.
    if (kind.folder.empty() || kind.folder == "scenes" || kind.folder == "templates" || Find(kind.folder)) return;
    Kinds().push_back(std::make_unique<AssetKind>(std::move(kind)));
}

const AssetKind* AssetKinds::Find(std::string_view folder) {
    for (auto& k : Kinds())
        if (k->folder == folder) return k.get();
    return nullptr;
}

std::vector<const AssetKind*> AssetKinds::All() {
    std::vector<const AssetKind*> out;
    for (auto& k : Kinds()) out.push_back(k.get());
    std::sort(out.begin(), out.end(), [](auto* a, auto* b) { return a->folder < b->folder; });
    return out;
}

} // namespace br
