# Warning and sanitizer settings shared by every target of our own.

# Applies the project's warning policy to one of our own targets.
function(skinpress_warnings target)
  # -Wshadow: a name declared again in an inner scope (a loop's `c` over the
  # pixel classes inside a loop over control nodes `c`) silently changes what
  # the code below it reads.
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wshadow -Werror)
  # GCC 12 at -O2 and above reports -Wrestrict on plain string concatenations
  # ("text" + std::string) that cannot overlap (a known false positive of
  # that release); it would fail optimised builds of correct code.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    target_compile_options(${target} PRIVATE -Wno-restrict)
  endif()
endfunction()

if(SKINPRESS_SANITIZE)
  # Global so that every object of a test binary carries the same instrumentation.
  add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=all)
  add_link_options(-fsanitize=address,undefined)
endif()

if(SKINPRESS_BUILD_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "The fuzz targets need clang (libFuzzer): configure with CXX=clang++")
  endif()
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()
