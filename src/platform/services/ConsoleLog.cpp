/*
 * Writes the view's bytes by length, since a string_view need not end in a null.
 */
#include "platform/services/ConsoleLog.h"

#include <cstdio>

namespace br {

void StdoutConsoleLog::WriteLine(std::string_view line) {
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

} // namespace br
