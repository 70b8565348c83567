#include "platform/core/Logger.h"

namespace br {
namespace {
Logger::Sink& CurrentSink() {
    // Process-wide: Logger::Log is static and called from every runtime module, most of which hold
    // no world to ask. The game installs no sink; only tests and developer builds do.
    static Logger::Sink sink;
    return sink;
}
} // namespace

void Logger::Log(const std::string& message, LogLevel level, const Object* context) {
    if (auto& sink = CurrentSink()) sink(message, level, context);
}

Logger::Sink Logger::SetSink(Sink sink) {
    Sink previous = std::move(CurrentSink());
    CurrentSink() = std::move(sink);
    return previous;
}

} // namespace br
