#include "platform/core/Reflection.h"

#include <algorithm>

namespace br {

const FieldAccess* TypeInfo::FindField(const std::string& fieldName) const {
    for (auto& f : fields)
        if (f->name() == fieldName) return f.get();
    return nullptr;
}

TypeRegistry& TypeRegistry::Get() {
    // Process-wide: descriptions of C++ types, filled by the catalogue before any world exists and
    // only read after; no world's state lives here.
    static TypeRegistry registry;
    return registry;
}

const TypeInfo& TypeRegistry::Add(std::unique_ptr<TypeInfo> info) {
    auto& slot = types_[info->name];
    // Registering twice (two test fixtures, say) keeps the first description.
    if (!slot) slot = std::move(info);
    return *slot;
}

const TypeInfo* TypeRegistry::Find(const std::string& name) const {
    auto it = types_.find(name);
    return it == types_.end() ? nullptr : it->second.get();
}

std::vector<const TypeInfo*> TypeRegistry::All() const {
    std::vector<const TypeInfo*> out;
    for (auto& [name, info] : types_) out.push_back(info.get());
    std::sort(out.begin(), out.end(), [](auto* a, auto* b) { return a->name < b->name; });
    return out;
}

} // namespace br
