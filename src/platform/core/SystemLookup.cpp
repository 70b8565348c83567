/*
 * Builds the error line for a component whose world lacks a system and logs it with that component
 * as context.
 */
#include "platform/core/SystemLookup.h"

#include "platform/core/GameObject.h"
#include "platform/core/Logger.h"

#include <string>

namespace br {

void ReportMissingSystem(const Component& component, const char* systemName) {
    Logger::Log(std::string(component.typeName()) + " on '" + component.gameObject().name +
                    "' stays inert: its world has no " + systemName,
                LogLevel::Error, &component);
}

} // namespace br
