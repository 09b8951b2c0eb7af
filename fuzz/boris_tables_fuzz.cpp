// One or two BORIS tabular exports (CSV or TSV, told by content) through the source-format
// interface (SourceFormatFuzz.h).

#include "fuzz/SourceFormatFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    varnik::fuzz::FuzzSourceFormat(varnik::sources::BorisTableFormat(), {"ana.txt", "ben.txt"},
                                   varnik::fuzz::AsText(data, size));
    return 0;
}
