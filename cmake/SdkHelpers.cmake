# Shared build rules: one library per source folder, one GoogleTest
# executable per test group, threading tests collected for ThreadSanitizer.

set(SDK_WARNINGS -Wall -Wextra)
if(SDK_WERROR)
  list(APPEND SDK_WARNINGS -Werror)
endif()

add_custom_target(threading_tests)

# sdk_library(<name> [DEPS <targets>...] [PRIVATE_DEPS <targets>...])
# Compiles every .cpp below the calling folder (recursively); header-only
# folders become interface libraries. Includes are rooted at src/.
function(sdk_library name)
  cmake_parse_arguments(ARG "" "" "DEPS;PRIVATE_DEPS;EXCLUDE" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  foreach(pattern IN LISTS ARG_EXCLUDE)
    list(FILTER sources EXCLUDE REGEX "${pattern}")
  endforeach()
  if(sources)
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
    target_compile_options(${name} PRIVATE ${SDK_WARNINGS})
    target_link_libraries(${name} PUBLIC ${ARG_DEPS} Threads::Threads PRIVATE ${ARG_PRIVATE_DEPS})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} INTERFACE ${ARG_DEPS} Threads::Threads)
  endif()
endfunction()

# sdk_test(<name> SOURCES <files>... [LIBS <targets>...] [THREADING] [ENV <VAR=value>...])
# THREADING marks the group for the ThreadSanitizer run (ctest -L threading).
function(sdk_test name)
  cmake_parse_arguments(ARG "THREADING" "" "SOURCES;LIBS;ENV" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/src ${PROJECT_SOURCE_DIR}/tests)
  target_compile_options(${name} PRIVATE ${SDK_WARNINGS})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gtest_main GTest::gmock Threads::Threads)
  set(labels ${name})
  if(ARG_THREADING)
    list(APPEND labels threading)
    add_dependencies(threading_tests ${name})
  endif()
  gtest_discover_tests(${name}
    DISCOVERY_TIMEOUT 120
    PROPERTIES LABELS "${labels}" TIMEOUT 300
               ENVIRONMENT "SDL_VIDEODRIVER=offscreen;SDL_AUDIODRIVER=dummy;${ARG_ENV}")
endfunction()

# sdk_fuzz(<name> SOURCES <files>... [LIBS <targets>...])
# A libFuzzer target; the fuzz configuration builds the whole tree with clang
# and the fuzzer's coverage instrumentation. Collected by the fuzz_all target.
if(SDK_FUZZ)
  add_custom_target(fuzz_all)
endif()
function(sdk_fuzz name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/src)
  target_compile_options(${name} PRIVATE ${SDK_WARNINGS} -fsanitize=fuzzer)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  target_link_libraries(${name} PRIVATE ${ARG_LIBS})
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/fuzzers)
  add_dependencies(fuzz_all ${name})
endfunction()
