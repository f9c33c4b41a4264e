# Shared target settings: warnings, sanitizers, tests and benchmarks.

set(TOVREL_WARNING_FLAGS -Wall -Wextra -Wpedantic -Wshadow -Wconversion)
if(TOVREL_WARNINGS_AS_ERRORS)
  list(APPEND TOVREL_WARNING_FLAGS -Werror)
endif()

if(TOVREL_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
  add_link_options(-fsanitize=address,undefined)
endif()

# Applies the project's warning set to a target of project code.
function(tovrel_warnings target)
  target_compile_options(${target} PRIVATE ${TOVREL_WARNING_FLAGS})
endfunction()

# tovrel_add_test(NAME SOURCES a.cpp b.cpp LIBS lib1 lib2 [QT])
# One GoogleTest executable per library; each test case is registered with CTest.
# QT marks tests that create Qt widgets: they run on the offscreen platform.
function(tovrel_add_test name)
  cmake_parse_arguments(ARG "QT" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gmock GTest::gtest GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE TOVREL_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
                                             TOVREL_BINARY_DIR="${PROJECT_BINARY_DIR}")
  tovrel_warnings(${name})
  set(env "ASAN_OPTIONS=detect_leaks=0:abort_on_error=0" "UBSAN_OPTIONS=print_stacktrace=1")
  if(ARG_QT)
    list(APPEND env "QT_QPA_PLATFORM=offscreen")
  endif()
  # The environment goes on the command line: gtest_discover_tests keeps only the first entry of
  # a list given as the ENVIRONMENT property.
  set_target_properties(${name} PROPERTIES CROSSCOMPILING_EMULATOR "${CMAKE_COMMAND};-E;env;${env}")
  gtest_discover_tests(${name}
    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
    DISCOVERY_MODE PRE_TEST)
endfunction()

# tovrel_add_bench(NAME SOURCES a.cpp LIBS lib1 lib2)
function(tovrel_add_bench name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} benchmark::benchmark)
  target_compile_definitions(${name} PRIVATE TOVREL_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  tovrel_warnings(${name})
endfunction()
