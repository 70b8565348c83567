# The layering is a build fact, not a convention.
#
# Every module publishes its headers under an include root of its own in the build tree:
#   build/include/<target>/<prefix>/<Header>.h   a link to each public header of the module
# where <prefix> is the folder's path under src/ ("platform/physics", "units"). A target sees the
# roots of the modules it links, and no others: a runtime file that includes a game header, or a
# game subsystem that includes a subsystem it did not declare, fails to compile ("No such file").
# Headers in a module's internal/ folder are not published; the module's own sources see them
# through a private root (build/include-private/<target>/<prefix>: the same links and internal/).
#
# Modules are declared in dependency order: a module may depend only on modules declared before it
# (checked below), so the dependency graph cannot hold a cycle.

# Links <dir>'s top-level headers into the public root, and them and internal/ into the private one.
function(_br_publish_headers target dir)
  file(RELATIVE_PATH prefix ${CMAKE_SOURCE_DIR}/src ${dir})
  set(public_root ${CMAKE_BINARY_DIR}/include/${target})
  set(private_root ${CMAKE_BINARY_DIR}/include-private/${target})
  # Stale links of removed or moved headers must not linger.
  file(REMOVE_RECURSE ${public_root} ${private_root})
  file(MAKE_DIRECTORY ${public_root}/${prefix})
  file(GLOB headers CONFIGURE_DEPENDS RELATIVE ${dir} ${dir}/*.h)
  foreach(header ${headers})
    file(CREATE_LINK ${dir}/${header} ${public_root}/${prefix}/${header} SYMBOLIC)
  endforeach()
  # The private root holds the same headers plus internal/, and nothing of the folder's other
  # subfolders: those are modules of their own (ui/hud).
  file(MAKE_DIRECTORY ${private_root}/${prefix})
  foreach(header ${headers})
    file(CREATE_LINK ${dir}/${header} ${private_root}/${prefix}/${header} SYMBOLIC)
  endforeach()
  # Globbed only so that a first internal header makes the build configure again and link it.
  file(GLOB internal_headers CONFIGURE_DEPENDS ${dir}/internal/*.h)
  if(internal_headers)
    file(CREATE_LINK ${dir}/internal ${private_root}/${prefix}/internal SYMBOLIC)
  endif()
  set(BR_PUBLIC_ROOT ${public_root} PARENT_SCOPE)
  set(BR_PRIVATE_ROOT ${private_root} PARENT_SCOPE)
endfunction()

# A dependency on one of our own modules must name a module declared earlier.
function(_br_check_declared target)
  foreach(dep ${ARGN})
    if(dep MATCHES "^(br|game)_" AND NOT TARGET ${dep})
      message(FATAL_ERROR
        "${target} depends on ${dep}, which is not declared before it. Modules are declared in "
        "dependency order (src/platform/CMakeLists.txt, then src/CMakeLists.txt), so a dependency "
        "on a later module would be a cycle or a layering inversion.")
    endif()
  endforeach()
endfunction()

# br_module(NAME <target> DIR <dir> [SOURCES <files>] [DEPS ...] [PRIVATE_DEPS ...])
# A static library of every .cpp in <dir> (or of SOURCES), publishing <dir>'s headers as above.
# DEPS are public: the module's headers may include theirs. PRIVATE_DEPS stay behind its .cpp files.
function(br_module)
  cmake_parse_arguments(M "" "NAME;DIR" "SOURCES;DEPS;PRIVATE_DEPS" ${ARGN})
  _br_check_declared(${M_NAME} ${M_DEPS} ${M_PRIVATE_DEPS})
  _br_publish_headers(${M_NAME} ${M_DIR})
  if(M_SOURCES)
    set(sources ${M_SOURCES})
  else()
    file(GLOB sources CONFIGURE_DEPENDS ${M_DIR}/*.cpp)
  endif()
  if(NOT sources)
    # Headers only: nothing to compile yet.
    add_library(${M_NAME} INTERFACE)
    target_include_directories(${M_NAME} INTERFACE ${BR_PUBLIC_ROOT})
    target_link_libraries(${M_NAME} INTERFACE ${M_DEPS} ${M_PRIVATE_DEPS})
    return()
  endif()
  add_library(${M_NAME} STATIC ${sources})
  target_include_directories(${M_NAME} PUBLIC ${BR_PUBLIC_ROOT} PRIVATE ${BR_PRIVATE_ROOT})
  target_link_libraries(${M_NAME} PUBLIC ${M_DEPS} PRIVATE br_warnings ${M_PRIVATE_DEPS})
endfunction()

# br_internal_headers(<target> <module>) — lets <target> (a test) include <module>'s internal
# headers. Only for tests that check an engine detail no public call can reach; say why beside it.
function(br_internal_headers target module)
  target_include_directories(${target} PRIVATE ${CMAKE_BINARY_DIR}/include-private/${module})
endfunction()

# br_test(NAME <exe> DIR <dir> DEPS ...) — one test executable per test folder. Tests link what
# they test (and the fixtures' helpers), never the shell unless they test the shell.
function(br_test)
  cmake_parse_arguments(T "" "NAME;DIR" "DEPS;LABELS;ENVIRONMENT" ${ARGN})
  file(GLOB T_SOURCES CONFIGURE_DEPENDS ${T_DIR}/*.cpp)
  if(NOT T_SOURCES)
    return()
  endif()
  add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE ${T_DEPS} br_warnings GTest::gtest GTest::gmock GTest::gtest_main)
  # A test folder's own helpers (fixtures, test support headers) sit beside its tests.
  target_include_directories(${T_NAME} PRIVATE ${T_DIR})
  target_compile_definitions(${T_NAME} PRIVATE BR_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
    BR_CONTENT_DIR="${BR_CONTENT_DIR}" BR_BINARY_DIR="${CMAKE_BINARY_DIR}")
  # Parameterised cases are named by their suffix (".../ReadOnlyFolder"): a printed parameter
  # would put the bytes of a struct, addresses included, into the name and pad every line of
  # ctest's output to the longest of them.
  if(T_ENVIRONMENT)
    gtest_discover_tests(${T_NAME} DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES PROPERTIES LABELS "${T_LABELS}" ENVIRONMENT "${T_ENVIRONMENT}")
  else()
    gtest_discover_tests(${T_NAME} DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES PROPERTIES LABELS "${T_LABELS}")
  endif()
endfunction()
