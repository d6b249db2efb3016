# VOCALYNE_SANITIZE: an instrumented build, in a build folder of its own, made with
# clang. Every target gets AddressSanitizer and UndefinedBehaviorSanitizer, plus the
# coverage libFuzzer steers by, and each fuzz target of tests/fuzz also builds as a
# libFuzzer program. One such build serves both scripts/test --sanitize (the whole
# suite) and scripts/fuzz. Undefined behaviour stops the program, so neither a test
# nor a fuzz run can pass over it.
option(VOCALYNE_SANITIZE "Build with AddressSanitizer, UndefinedBehaviorSanitizer and fuzz coverage (clang)" OFF)

if(VOCALYNE_SANITIZE)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "VOCALYNE_SANITIZE needs clang: configure with CC=clang CXX=clang++ (the scripts do)")
  endif()
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
  add_compile_options(-fsanitize=fuzzer-no-link)
endif()
