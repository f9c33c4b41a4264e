# Shared target settings and the helpers every CMakeLists.txt uses: libraries, executables, tests
# and benchmarks. Include paths start at the repository root (#include "core/mmdb/mmdb_reader.h");
# each target carries that path itself and passes it on only through what it links, so a target
# sees the headers of the libraries it names and no others (tovrel_check_layering checks this).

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

# What every compiled target of project code gets: the root include path, the warnings, and
# connections that always name a context object (takes effect from Qt 6.7; harmless before).
# QT turns on moc and rcc for the target.
function(tovrel_target_defaults target)
  cmake_parse_arguments(ARG "QT" "" "" ${ARGN})
  target_include_directories(${target} PRIVATE ${PROJECT_SOURCE_DIR})
  target_compile_definitions(${target} PRIVATE QT_NO_CONTEXTLESS_CONNECT)
  tovrel_warnings(${target})
  if(ARG_QT)
    set_target_properties(${target} PROPERTIES AUTOMOC ON AUTORCC ON)
  endif()
endfunction()

# Remembers which folder a target was declared in and what it links, for tovrel_check_layering.
function(tovrel_register target kind)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;PUBLIC_DEPS" ${ARGN})
  file(RELATIVE_PATH folder ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  set_property(GLOBAL APPEND PROPERTY TOVREL_TARGETS ${target})
  set_property(GLOBAL PROPERTY TOVREL_FOLDER_${target} ${folder})
  set_property(GLOBAL PROPERTY TOVREL_KIND_${target} ${kind})
  set_property(GLOBAL PROPERTY TOVREL_DEPS_${target} ${ARG_DEPS} ${ARG_PUBLIC_DEPS})
  set_property(GLOBAL PROPERTY TOVREL_PUBLIC_DEPS_${target} ${ARG_PUBLIC_DEPS})
  set(paths "")
  foreach(source IN LISTS ARG_SOURCES)
    cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR} OUTPUT_VARIABLE path)
    list(APPEND paths ${path})
  endforeach()
  set_property(GLOBAL PROPERTY TOVREL_SOURCES_${target} ${paths})
  if(kind STREQUAL "library")
    set_property(GLOBAL PROPERTY TOVREL_OWNER_${folder} ${target})
  endif()
endfunction()

# tovrel_add_library(NAME [QT] SOURCES a.cpp a.h ... [DEPS lib ...] [PRIVATE_DEPS lib ...])
# One static library per folder, every source listed. DEPS are what its headers include (passed
# on to whoever links it), PRIVATE_DEPS what only its .cpp files include. A folder of headers
# only becomes an interface library.
function(tovrel_add_library name)
  cmake_parse_arguments(ARG "QT" "" "SOURCES;DEPS;PRIVATE_DEPS" ${ARGN})
  set(compiled ${ARG_SOURCES})
  list(FILTER compiled INCLUDE REGEX "\\.(cpp|qrc)$")
  if(compiled)
    add_library(${name} STATIC)
    target_sources(${name} PRIVATE ${ARG_SOURCES})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
    if(ARG_QT)
      tovrel_target_defaults(${name} QT)
    else()
      tovrel_target_defaults(${name})
    endif()
  else()
    if(ARG_PRIVATE_DEPS)
      message(FATAL_ERROR "${name}: a library of headers only has no PRIVATE_DEPS")
    endif()
    add_library(${name} INTERFACE)
    target_sources(${name} INTERFACE FILE_SET HEADERS BASE_DIRS ${PROJECT_SOURCE_DIR}
                   FILES ${ARG_SOURCES})
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${ARG_DEPS})
  endif()
  tovrel_register(${name} library SOURCES ${ARG_SOURCES} PUBLIC_DEPS ${ARG_DEPS}
                  DEPS ${ARG_PRIVATE_DEPS})
endfunction()

# tovrel_add_executable(NAME [QT] SOURCES main.cpp ... DEPS lib ...)
function(tovrel_add_executable name)
  cmake_parse_arguments(ARG "QT" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS})
  if(ARG_QT)
    tovrel_target_defaults(${name} QT)
  else()
    tovrel_target_defaults(${name})
  endif()
  tovrel_register(${name} executable SOURCES ${ARG_SOURCES} DEPS ${ARG_DEPS})
endfunction()

# The environment of every test process: sanitizer options, and the offscreen platform for QT.
function(tovrel_test_environment out qt)
  set(env "ASAN_OPTIONS=detect_leaks=0:abort_on_error=0" "UBSAN_OPTIONS=print_stacktrace=1")
  if(qt)
    list(APPEND env "QT_QPA_PLATFORM=offscreen")
  endif()
  set(${out} ${env} PARENT_SCOPE)
endfunction()

# tovrel_add_test(NAME SOURCES a.cpp b.cpp LIBS lib1 lib2 [QT])
# One GoogleTest executable per library; each test case is registered with CTest. A test that
# skips (GTEST_SKIP) is reported by CTest as skipped, with its reason in the output.
# QT marks tests that create Qt widgets: they run on the offscreen platform.
function(tovrel_add_test name)
  cmake_parse_arguments(ARG "QT" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} tovrel_test_support GTest::gmock GTest::gtest
                                        GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE TOVREL_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
                                             TOVREL_BINARY_DIR="${PROJECT_BINARY_DIR}")
  tovrel_target_defaults(${name})
  tovrel_register(${name} test SOURCES ${ARG_SOURCES} DEPS ${ARG_LIBS} tovrel_test_support)
  tovrel_test_environment(env "${ARG_QT}")
  # The environment goes on the command line: gtest_discover_tests keeps only the first entry of
  # a list given as the ENVIRONMENT property.
  set_target_properties(${name} PROPERTIES CROSSCOMPILING_EMULATOR "${CMAKE_COMMAND};-E;env;${env}")
  gtest_discover_tests(${name}
    WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
    DISCOVERY_MODE PRE_TEST
    PROPERTIES SKIP_REGULAR_EXPRESSION "\\[  SKIPPED \\]")
endfunction()

# tovrel_add_bench(NAME SOURCES a.cpp LIBS lib1 lib2)
function(tovrel_add_bench name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} benchmark::benchmark)
  target_compile_definitions(${name} PRIVATE TOVREL_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  tovrel_target_defaults(${name})
  tovrel_register(${name} bench SOURCES ${ARG_SOURCES} DEPS ${ARG_LIBS})
endfunction()

# tovrel_add_folders(BASE dir FOLDERS a b ... [OPTIONAL])
# Adds each listed folder under BASE. A listed folder without a CMakeLists.txt stops the
# configuration (with OPTIONAL, only one that holds sources of its own: tests of a library are
# optional, a test folder that is not built is not). A folder under BASE's SCAN roots that has a
# CMakeLists.txt but is not listed stops it too, so no folder is left out silently.
function(tovrel_add_folders)
  cmake_parse_arguments(ARG "OPTIONAL" "BASE" "FOLDERS;SCAN" ${ARGN})
  foreach(dir IN LISTS ARG_FOLDERS)
    set(path ${ARG_BASE}/${dir})
    if(EXISTS ${path}/CMakeLists.txt)
      add_subdirectory(${path})
    elseif(ARG_OPTIONAL)
      file(GLOB own_sources ${path}/*.cpp ${path}/*.h)
      if(own_sources)
        message(FATAL_ERROR "${path} holds sources but no CMakeLists.txt: they would not be built.")
      endif()
    else()
      message(FATAL_ERROR "${path} is listed as a folder of the build but has no CMakeLists.txt. "
                          "Give it one, or take it off the list.")
    endif()
  endforeach()
  foreach(root IN LISTS ARG_SCAN)
    file(GLOB_RECURSE found RELATIVE ${ARG_BASE} ${ARG_BASE}/${root}/CMakeLists.txt)
    foreach(file IN LISTS found)
      cmake_path(GET file PARENT_PATH dir)
      if(NOT dir IN_LIST ARG_FOLDERS)
        message(FATAL_ERROR "${ARG_BASE}/${dir} has a CMakeLists.txt but is not in the folder "
                            "list of ${ARG_BASE}/CMakeLists.txt: add it there, in dependency "
                            "order.")
      endif()
    endforeach()
  endforeach()
endfunction()

# The project targets that a target sees: those it links, and what they pass on.
function(tovrel_visible_targets target out)
  get_property(pending GLOBAL PROPERTY TOVREL_DEPS_${target})
  set(seen ${target})
  while(pending)
    list(POP_FRONT pending dep)
    if(dep IN_LIST seen)
      continue()
    endif()
    list(APPEND seen ${dep})
    get_property(passed GLOBAL PROPERTY TOVREL_PUBLIC_DEPS_${dep})
    list(APPEND pending ${passed})
  endwhile()
  set(${out} ${seen} PARENT_SCOPE)
endfunction()

# Stops the configuration when a source includes a project header whose library its target does
# not link (directly, or passed on by what it links). A target's own folder and those below it,
# and the tests' headers under tests/, are always in sight.
function(tovrel_check_layering)
  get_property(targets GLOBAL PROPERTY TOVREL_TARGETS)
  set(problems "")
  # Every source in a target's folder is listed, so none escapes the check or the build.
  set(listed "")
  set(folders "")
  foreach(target IN LISTS targets)
    get_property(sources GLOBAL PROPERTY TOVREL_SOURCES_${target})
    list(APPEND listed ${sources})
    get_property(folder GLOBAL PROPERTY TOVREL_FOLDER_${target})
    list(APPEND folders ${folder})
  endforeach()
  list(REMOVE_DUPLICATES folders)
  foreach(folder IN LISTS folders)
    file(GLOB present ${PROJECT_SOURCE_DIR}/${folder}/*.cpp ${PROJECT_SOURCE_DIR}/${folder}/*.h)
    foreach(source IN LISTS present)
      if(NOT source IN_LIST listed)
        file(RELATIVE_PATH shown ${PROJECT_SOURCE_DIR} ${source})
        list(APPEND problems "${shown} is in no target's list of sources")
      endif()
    endforeach()
  endforeach()
  foreach(target IN LISTS targets)
    tovrel_visible_targets(${target} visible)
    get_property(own_folder GLOBAL PROPERTY TOVREL_FOLDER_${target})
    get_property(sources GLOBAL PROPERTY TOVREL_SOURCES_${target})
    foreach(source IN LISTS sources)
      if(NOT source MATCHES "\\.(cpp|h)$")
        continue()
      endif()
      file(STRINGS ${source} lines REGEX "^#include \"")
      foreach(line IN LISTS lines)
        string(REGEX REPLACE "^#include \"([^\"]*)\".*" "\\1" header "${line}")
        if(header MATCHES "^tests/" OR NOT header MATCHES "/")
          continue()
        endif()
        cmake_path(GET header PARENT_PATH folder)
        if(folder STREQUAL own_folder OR folder MATCHES "^${own_folder}/")
          continue()
        endif()
        get_property(owner GLOBAL PROPERTY TOVREL_OWNER_${folder})
        file(RELATIVE_PATH shown ${PROJECT_SOURCE_DIR} ${source})
        if(NOT owner)
          list(APPEND problems "${shown} (${target}) includes ${header}, which no library owns")
        elseif(NOT owner IN_LIST visible)
          list(APPEND problems "${shown} (${target}) includes ${header} but does not link ${owner}")
        endif()
      endforeach()
    endforeach()
  endforeach()
  if(problems)
    list(JOIN problems "\n  " text)
    message(FATAL_ERROR "The targets do not match their sources:\n  ${text}")
  endif()
endfunction()
