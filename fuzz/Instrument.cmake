# The fuzzing build (VARNIK_FUZZ, clang only): every target of the tree instrumented for
# libFuzzer's coverage and for AddressSanitizer and UndefinedBehaviorSanitizer, so that the
# fuzz targets see into the core, the import and the command line alike. Sets
# VARNIK_LIBFUZZER when libFuzzer links (Debian: clang and libclang-rt-14-dev).
set(VARNIK_LIBFUZZER OFF)
if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(WARNING "VARNIK_FUZZ needs clang (CXX=clang++): the fuzz targets replay their seeds only")
    return()
endif()
include(CheckCXXSourceCompiles)
set(CMAKE_REQUIRED_FLAGS -fsanitize=fuzzer)
set(CMAKE_REQUIRED_LINK_OPTIONS -fsanitize=fuzzer)
check_cxx_source_compiles([[
#include <cstddef>
#include <cstdint>
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t*, std::size_t) { return 0; }
]] VARNIK_HAVE_LIBFUZZER)
unset(CMAKE_REQUIRED_FLAGS)
unset(CMAKE_REQUIRED_LINK_OPTIONS)
if(NOT VARNIK_HAVE_LIBFUZZER)
    message(WARNING "libFuzzer not found (Debian: libclang-rt-14-dev): the fuzz targets replay their seeds only")
    return()
endif()
set(VARNIK_LIBFUZZER ON)
target_compile_options(varnik_build_flags INTERFACE
    -fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined
    -fno-omit-frame-pointer
    -fsanitize-coverage-ignorelist=${CMAKE_CURRENT_LIST_DIR}/coverage-ignore.txt)
target_link_options(varnik_build_flags INTERFACE -fsanitize=address,undefined)
