// Feeds arbitrary bytes to the content loader in one of the roles a file can play (the project
// settings, a scene on the build list, a template the scene instances, a recipe), chosen by the
// input's first byte; see ContentFuzzInput.h. The loader must never crash, hang or leak.
#include "ContentFuzzInput.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    br::fuzz::RunContentInput(data, size);
    return 0;
}
