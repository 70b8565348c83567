#pragma once
#include <string>

namespace br {

/// A problem in a sound or music definition: where (a JSON pointer into the file) and why.
struct DefinitionError {
    std::string pointer;
    std::string reason;
};

} // namespace br
