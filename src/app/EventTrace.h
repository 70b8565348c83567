#pragma once
// The event trace: one JSON object per line with "frame", "t" (game time) and "type", plus the
// event's own fields. The game never writes to it; the shell subscribes to what it reports.
#include <nlohmann/json.hpp>

#include <cstdio>
#include <filesystem>
#include <string>

namespace br {
class World;
}

namespace br::app {

class EventTrace {
public:
    EventTrace() = default;
    ~EventTrace();
    EventTrace(const EventTrace&) = delete;
    EventTrace& operator=(const EventTrace&) = delete;

    /// Opens (truncates) the file. Returns false with a message when it cannot.
    bool Open(const std::filesystem::path& file, std::string& error);
    bool open() const { return file_ != nullptr; }
    /// Stamps events with this world's frame and game time.
    void Attach(const World& world) { world_ = &world; }

    void Write(const char* type, nlohmann::json fields = nlohmann::json::object());

private:
    std::FILE* file_ = nullptr;
    const World* world_ = nullptr;
};

} // namespace br::app
