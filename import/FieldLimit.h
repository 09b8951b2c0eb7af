#pragma once
// The longest field a source may hold: a table's field, a JSON string or key, an ELAN
// annotation's value. Far beyond any real code or name, and small enough that one broken or
// hostile field cannot make the import hold many copies of itself on its way to the event
// files (each event keeps its code, each file its word).

#include <cstddef>
#include <string>

namespace varnik::sources {

inline constexpr std::size_t MaxFieldBytes = std::size_t{1} << 16;

// "a field of 104857600 bytes, more than the 65536 a field may hold"
std::string FieldTooLong(std::size_t bytes);

} // namespace varnik::sources
