// One or two ELAN files through the source-format interface (SourceFormatFuzz.h).

#include "fuzz/SourceFormatFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    varnik::fuzz::FuzzSourceFormat(varnik::sources::ElanFormat(), {"ana.eaf", "ben.eaf"},
                                   varnik::fuzz::AsText(data, size));
    return 0;
}
