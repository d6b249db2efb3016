# Optional instrumented builds, each in a build folder of its own:
#   VOCALYNE_SANITIZE  every target with AddressSanitizer and UndefinedBehaviorSanitizer
#                      (scripts/test --sanitize, into build-sanitize/);
#   VOCALYNE_FUZZ      the same with clang, plus libFuzzer coverage, and the fuzz
#                      targets as libFuzzer programs (scripts/fuzz, into build-fuzz/).
# Undefined behaviour stops the program, so a test or a fuzz run cannot pass over it.
option(VOCALYNE_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
option(VOCALYNE_FUZZ "Build the fuzz targets as libFuzzer programs (needs clang)" OFF)

if(VOCALYNE_SANITIZE OR VOCALYNE_FUZZ)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()
if(VOCALYNE_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "VOCALYNE_FUZZ needs clang (scripts/fuzz sets it)")
  endif()
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()
