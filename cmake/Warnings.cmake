# One warning set for every target of ours; third-party headers come in as SYSTEM.
add_library(br_warnings INTERFACE)
target_compile_options(br_warnings INTERFACE
  -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Wold-style-cast -Wcast-align
  -Woverloaded-virtual -Wimplicit-fallthrough
  $<$<CXX_COMPILER_ID:GNU>:-Wno-missing-field-initializers>)
if(BR_WERROR)
  target_compile_options(br_warnings INTERFACE -Werror)
endif()
