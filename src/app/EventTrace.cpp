#include "app/EventTrace.h"

#include "platform/core/World.h"

#include <cassert>
#include <cerrno>
#include <cstring>

namespace br::app {

EventTrace::~EventTrace() {
    if (file_) std::fclose(file_);
}

bool EventTrace::Open(const std::filesystem::path& file, std::string& error) {
    file_ = std::fopen(file.c_str(), "w");
    if (!file_) error = "cannot write the event trace '" + file.string() + "': " + std::strerror(errno);
    return file_ != nullptr;
}

void EventTrace::Write(const char* type, nlohmann::json fields) {
    if (!file_) return;
    // The line's own keys win: a field named like one would make the line lie about what it is.
    assert(!fields.contains("type") && !fields.contains("frame") && !fields.contains("t"));
    nlohmann::json line = nlohmann::json::object();
    for (auto& [k, v] : fields.items()) line[k] = v;
    line["frame"] = world_ ? world_->time().frameCount : 0;
    line["t"] = world_ ? world_->time().time : 0.0;
    line["type"] = type;
    const std::string text = line.dump() + "\n";
    std::fwrite(text.data(), 1, text.size(), file_);
    // Flushed per line so that a crash still leaves a readable trace up to the last event.
    std::fflush(file_);
}

} // namespace br::app
