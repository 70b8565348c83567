#pragma once
// The runtime's console: the one log the game writes (its own Logger discards everything). On
// every platform we run on, it is standard output.
#include "platform/core/World.h"

#include <string>
#include <string_view>
#include <vector>

namespace br {

class ConsoleLog : public Service {
public:
    /// Writes one line; a line break is added.
    virtual void WriteLine(std::string_view line) = 0;
};

/// Standard output, flushed per line so the log interleaves correctly with other output.
class StdoutConsoleLog final : public ConsoleLog {
public:
    void WriteLine(std::string_view line) override;
};

/// Keeps the lines, for tests.
class MemoryConsoleLog final : public ConsoleLog {
public:
    void WriteLine(std::string_view line) override { lines_.emplace_back(line); }
    const std::vector<std::string>& lines() const { return lines_; }

private:
    std::vector<std::string> lines_;
};

} // namespace br
