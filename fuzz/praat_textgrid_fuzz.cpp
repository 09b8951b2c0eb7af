// One or two Praat TextGrids through the source-format interface (SourceFormatFuzz.h).

#include "fuzz/SourceFormatFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    varnik::fuzz::FuzzSourceFormat(varnik::sources::PraatTextGridFormat(),
                                   {"ana.TextGrid", "ben.TextGrid"},
                                   varnik::fuzz::AsText(data, size));
    return 0;
}
