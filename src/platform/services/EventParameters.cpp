/*
 * Keeps names unique by scanning the vector in order, which suits short lists.
 */
#include "platform/services/EventParameters.h"

namespace br {

EventParameters& EventParameters::Set(const std::string& name, EventParameterValue value) {
    for (auto& [n, v] : entries_)
        if (n == name) {
            v = std::move(value);
            return *this;
        }
    entries_.emplace_back(name, std::move(value));
    return *this;
}

// Null when the name is absent; a later Set that appends may reallocate and leave the pointer
// dangling.
const EventParameterValue* EventParameters::Find(const std::string& name) const {
    for (const auto& [n, v] : entries_)
        if (n == name) return &v;
    return nullptr;
}

} // namespace br
