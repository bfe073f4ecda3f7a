# Shared settings for every Keldara target.

function(keldara_wanted folder out)
  if(KELDARA_ONLY STREQUAL "")
    set(${out} TRUE PARENT_SCOPE)
  elseif(folder IN_LIST KELDARA_ONLY)
    set(${out} TRUE PARENT_SCOPE)
  else()
    set(${out} FALSE PARENT_SCOPE)
  endif()
endfunction()

function(keldara_options target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic)
  # GCC 12 warns falsely about std::string concatenation at -O2 (its bug 105329).
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    target_compile_options(${target} PRIVATE -Wno-restrict)
  endif()
  # In a unity build each source is an included file, and GCC then takes the file's own
  # anonymous-namespace types for header types (subobject-linkage).
  if(CMAKE_UNITY_BUILD AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
  endif()
  if(KELDARA_SANITIZE)
    target_compile_options(${target} PRIVATE -fsanitize=address,undefined -fno-omit-frame-pointer
                                             -fno-sanitize-recover=undefined)
    target_link_options(${target} PRIVATE -fsanitize=address,undefined)
  endif()
  # Coverage feedback for libFuzzer in every library; the fuzz programs link the driver.
  if(KELDARA_FUZZ)
    target_compile_options(${target} PRIVATE -fsanitize=fuzzer-no-link,address,undefined
                                             -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
    target_link_options(${target} PRIVATE -fsanitize=address,undefined)
  endif()
endfunction()

# keldara_library(NAME SOURCES... [DEPS libs...])
function(keldara_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;PRIVATE_DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS} PRIVATE ${ARG_PRIVATE_DEPS})
  keldara_options(${name})
endfunction()

# keldara_test(NAME SOURCES... DEPS libs... [LONG] [XSERVER]): one GoogleTest executable
# registered with CTest. LONG marks tests that play the whole shipped world for minutes of
# game time: the sanitizer run leaves them to the normal run (label "long"). XSERVER marks
# tests that start a virtual X server: they take turns, since servers started side by side
# may pick the same display number.
function(keldara_test name)
  cmake_parse_arguments(ARG "LONG;XSERVER" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE KELDARA_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  keldara_options(${name})
  set(properties TIMEOUT 120)
  if(ARG_LONG)
    set(properties TIMEOUT 300 LABELS long)
  endif()
  if(ARG_XSERVER)
    list(APPEND properties RESOURCE_LOCK xserver)
  endif()
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 PROPERTIES ${properties})
endfunction()

# keldara_bench(NAME SOURCES... DEPS libs...)
# ALLOCATIONS links bench/support/allocations.cpp, which counts every heap allocation.
function(keldara_bench name)
  cmake_parse_arguments(ARG "ALLOCATIONS" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  if(ARG_ALLOCATIONS)
    target_sources(${name} PRIVATE ${PROJECT_SOURCE_DIR}/bench/support/allocations.cpp)
  endif()
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} benchmark::benchmark benchmark::benchmark_main)
  target_compile_definitions(${name} PRIVATE KELDARA_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  keldara_options(${name})
endfunction()
