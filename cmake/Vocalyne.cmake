# Helpers that give every target of ours the same shape and warnings.
include(GoogleTest)

set(VOCALYNE_RESOURCE_DIR ${CMAKE_SOURCE_DIR}/resources)

function(vocalyne_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Werror)
endfunction()

# vocalyne_library(<name> SOURCES ... DEPS ...): one static library per folder;
# includes are written from the repository root ("platform/foundation/Foo.h").
function(vocalyne_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  vocalyne_warnings(${name})
endfunction()

# vocalyne_test(<name> SOURCES ... DEPS ...): a GoogleTest program on the shared
# test main; every case becomes its own CTest test so `ctest -j` runs them apart.
function(vocalyne_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE test_support ${ARG_DEPS})
  vocalyne_warnings(${name})
  gtest_discover_tests(${name}
    DISCOVERY_TIMEOUT 60
    PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen")
endfunction()

# vocalyne_benchmark(<name> SOURCES ... DEPS ...): a Google Benchmark program on the
# shared benchmark main; not run by CTest.
function(vocalyne_benchmark name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE bench_support ${ARG_DEPS})
  vocalyne_warnings(${name})
endfunction()

# vocalyne_test_per_file(<prefix> DEPS ...): in a test folder that several people
# fill at once, every *Tests.cpp file is its own test program named <prefix>_<file>.
function(vocalyne_test_per_file prefix)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*Tests.cpp)
  foreach(source IN LISTS sources)
    get_filename_component(stem ${source} NAME_WE)
    vocalyne_test(${prefix}_${stem} SOURCES ${source} DEPS ${ARG_DEPS})
  endforeach()
endfunction()

# Links each of the given targets that exists; for folders whose neighbours land one by one.
function(vocalyne_link_if_present target)
  foreach(library IN LISTS ARGN)
    if(TARGET ${library})
      target_link_libraries(${target} PUBLIC ${library})
    endif()
  endforeach()
endfunction()
