#pragma once
// The game's logger: callers build their messages, and the game discards them. A sink can be
// installed for tests and developer builds; none is installed in the game.
#include <functional>
#include <string>

namespace br {

class Object;

enum class LogLevel { Info = 0, Warning = 1, Error = 2 };

class Logger {
public:
    using Sink = std::function<void(const std::string& message, LogLevel level, const Object* context)>;

    static void Log(const std::string& message, LogLevel level) { Log(message, level, nullptr); }
    static void Log(const std::string& message, LogLevel level, const Object* context);

    /// Replaces the sink (an empty function restores the silent default). Returns the previous one.
    static Sink SetSink(Sink sink);
};

} // namespace br
