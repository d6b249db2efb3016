# Helpers that give every target of ours the same shape and warnings.

set(VOCALYNE_RESOURCE_DIR ${CMAKE_SOURCE_DIR}/resources)

# In a batch every source but the first counts as a header, where GCC would warn on test
# fixtures that derive from a class in an anonymous namespace.
function(vocalyne_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Werror $<$<CXX_COMPILER_ID:GNU>:-Wno-subobject-linkage>)
endfunction()

# Qt's core headers and the standard library make up most of what every translation
# unit parses. They are precompiled twice in all, once for the libraries and once (with
# GoogleTest) for the test programs, and every target reuses one of the two: a copy per
# target cost about a tenth of the whole build. The compile flags are the same for all
# of ours, so one header serves them all.
set(VOCALYNE_PRECOMPILED_HEADERS
  <QByteArray> <QDir> <QFile> <QFileInfo> <QHash> <QList> <QString> <QStringList> <QUrl> <QVariant> <QVariantMap>
  <algorithm> <atomic> <cmath> <functional> <map> <memory> <mutex> <optional> <vector>)

# vocalyne_precompiled_header(<name> LIBS ... HEADERS ...): a target that only
# precompiles, for others to reuse.
function(vocalyne_precompiled_header name)
  cmake_parse_arguments(ARG "" "" "LIBS;HEADERS" ${ARGN})
  set(source ${CMAKE_BINARY_DIR}/${name}.cpp)
  file(CONFIGURE OUTPUT ${source} CONTENT "// Compiles the precompiled header and nothing else.\n")
  add_library(${name} OBJECT ${source})
  set_target_properties(${name} PROPERTIES POSITION_INDEPENDENT_CODE ON)
  target_link_libraries(${name} PRIVATE ${ARG_LIBS})
  target_precompile_headers(${name} PRIVATE ${ARG_HEADERS})
  vocalyne_warnings(${name})
endfunction()
vocalyne_precompiled_header(vocalyne_library_pch LIBS Qt6::Core HEADERS ${VOCALYNE_PRECOMPILED_HEADERS})
vocalyne_precompiled_header(vocalyne_test_pch LIBS Qt6::Core GTest::gtest HEADERS ${VOCALYNE_PRECOMPILED_HEADERS} <gtest/gtest.h>)

# The test programs' own code is set-up and assertions around the libraries, which
# keep their full optimisation; most of compiling it went to optimising it. Every
# target that reuses the test header needs the same level, or GCC breaks on it.
set(VOCALYNE_TEST_OPTIMISATION $<$<CONFIG:RelWithDebInfo,Release>:-O1>)
target_compile_options(vocalyne_test_pch PRIVATE ${VOCALYNE_TEST_OPTIMISATION})

# vocalyne_test_header(<target>): a test program's shared header and the
# optimisation level it was built at, which must go together.
function(vocalyne_test_header target)
  target_precompile_headers(${target} REUSE_FROM vocalyne_test_pch)
  target_compile_options(${target} PRIVATE ${VOCALYNE_TEST_OPTIMISATION})
endfunction()

# vocalyne_library_header(<target>): the libraries' shared header, for the programs and
# support libraries that keep the libraries' optimisation (benchmarks, fuzz targets).
function(vocalyne_library_header target)
  target_precompile_headers(${target} REUSE_FROM vocalyne_library_pch)
endfunction()

# vocalyne_library(<name> SOURCES ... DEPS ...): one static library per folder;
# includes are written from the repository root ("platform/foundation/Foo.h").
function(vocalyne_library name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_library(${name} STATIC ${ARG_SOURCES})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  vocalyne_library_header(${name})
  vocalyne_warnings(${name})
endfunction()

# vocalyne_test(<name> SOURCES ... DEPS ... [SEPARATE_CASES <suite>...] [SERIAL <suite>...]):
# a GoogleTest program on the shared test main; every suite becomes its own CTest test so
# `ctest -j` runs the suites apart, every case of a suite named in SEPARATE_CASES its own,
# and the suites named in SERIAL run while nothing else does.
function(vocalyne_test name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS;SEPARATE_CASES;SERIAL" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE test_support ${ARG_DEPS})
  vocalyne_test_header(${name})
  vocalyne_warnings(${name})
  vocalyne_add_test_suites(${name} SEPARATE_CASES ${ARG_SEPARATE_CASES} SERIAL ${ARG_SERIAL})
endfunction()

# vocalyne_add_test_suites(<program> [SEPARATE_CASES <suite>...] [SERIAL <suite>...]): after
# every link, lists the program's suites into the CTest file this directory includes
# (cmake/AddTestSuites.cmake).
function(vocalyne_add_test_suites program)
  cmake_parse_arguments(ARG "" "" "SEPARATE_CASES;SERIAL" ${ARGN})
  set(ctest_file ${CMAKE_CURRENT_BINARY_DIR}/${program}_suites.cmake)
  add_custom_command(TARGET ${program} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -D TEST_EXECUTABLE=$<TARGET_FILE:${program}> -D CTEST_FILE=${ctest_file}
            -D WORKING_DIRECTORY=${CMAKE_CURRENT_BINARY_DIR} -D ENVIRONMENT=QT_QPA_PLATFORM=offscreen
            "-DSEPARATE_CASES=${ARG_SEPARATE_CASES}" "-DSERIAL=${ARG_SERIAL}" -P ${CMAKE_SOURCE_DIR}/cmake/AddTestSuites.cmake
    BYPRODUCTS ${ctest_file}
    VERBATIM)
  set(include_file ${CMAKE_CURRENT_BINARY_DIR}/${program}_include.cmake)
  file(WRITE ${include_file}
       "if(EXISTS [==[${ctest_file}]==])\n  include([==[${ctest_file}]==])\n"
       "else()\n  add_test(${program}_NOT_BUILT ${program}_NOT_BUILT)\nendif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${include_file})
endfunction()

# vocalyne_benchmark(<name> SOURCES ... DEPS ...): a Google Benchmark program on the
# shared benchmark main; not run by CTest.
function(vocalyne_benchmark name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE bench_support ${ARG_DEPS})
  vocalyne_library_header(${name})
  vocalyne_warnings(${name})
endfunction()
