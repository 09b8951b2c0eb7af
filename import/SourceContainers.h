#pragma once
// The files that hold a source inside another file: a BORIS project saved compressed
// (.boris.gz), BORIS's exports saved as spreadsheets (.xlsx, .ods), a Datavyu project (.opf, a
// zip archive of its database text). Each is unpacked to the text its reader reads: the
// project's JSON, the first sheet as CSV (one line a row, so a problem's line is the sheet's
// row), the database text.

#include <string>
#include <string_view>

namespace varnik::sources {

// text as read from path, unpacked when it is one of the containers above (by its content,
// and for the zip archives by path's ending). Throws FileError naming path and why an archive
// cannot be read.
std::string UnpackedSourceText(std::string_view path, std::string text);

} // namespace varnik::sources
