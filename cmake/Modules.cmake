# br_module(NAME <target> DIR <dir> [DEPS ...]) — a static library made of every .cpp in <dir>.
# Each platform service is its own target so that the link graph shows who may call whom.
function(br_module)
  cmake_parse_arguments(M "" "NAME;DIR" "DEPS;PRIVATE_DEPS" ${ARGN})
  file(GLOB M_SOURCES CONFIGURE_DEPENDS ${M_DIR}/*.cpp)
  if(NOT M_SOURCES)
    # Headers only (or a folder still being started): nothing to compile yet.
    add_library(${M_NAME} INTERFACE)
    target_include_directories(${M_NAME} INTERFACE ${CMAKE_SOURCE_DIR}/src)
    target_link_libraries(${M_NAME} INTERFACE ${M_DEPS} ${M_PRIVATE_DEPS})
    return()
  endif()
  add_library(${M_NAME} STATIC ${M_SOURCES})
  target_include_directories(${M_NAME} PUBLIC ${CMAKE_SOURCE_DIR}/src)
  target_link_libraries(${M_NAME} PUBLIC ${M_DEPS} PRIVATE br_warnings ${M_PRIVATE_DEPS})
endfunction()

# br_test(NAME <exe> DIR <dir> DEPS ...) — one test executable per test folder.
function(br_test)
  cmake_parse_arguments(T "" "NAME;DIR" "DEPS;LABELS;ENVIRONMENT" ${ARGN})
  file(GLOB T_SOURCES CONFIGURE_DEPENDS ${T_DIR}/*.cpp)
  if(NOT T_SOURCES)
    return()
  endif()
  add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE ${T_DEPS} br_warnings GTest::gtest GTest::gmock GTest::gtest_main)
  target_compile_definitions(${T_NAME} PRIVATE BR_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
    BR_CONTENT_DIR="${BR_CONTENT_DIR}" BR_BINARY_DIR="${CMAKE_BINARY_DIR}")
  if(T_ENVIRONMENT)
    gtest_discover_tests(${T_NAME} DISCOVERY_TIMEOUT 60 PROPERTIES LABELS "${T_LABELS}" ENVIRONMENT "${T_ENVIRONMENT}")
  else()
    gtest_discover_tests(${T_NAME} DISCOVERY_TIMEOUT 60 PROPERTIES LABELS "${T_LABELS}")
  endif()
endfunction()
