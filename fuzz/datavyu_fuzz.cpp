// One or two Datavyu spreadsheets through the source-format interface (SourceFormatFuzz.h).

#include "fuzz/SourceFormatFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    varnik::fuzz::FuzzSourceFormat(varnik::sources::DatavyuFormat(), {"ana.csv", "ben.csv"},
                                   varnik::fuzz::AsText(data, size));
    return 0;
}
