/*
 * Words the refusal of an oversized field, giving its size beside the limit.
 */
#include "import/FieldLimit.h"

namespace varnik::sources {

std::string FieldTooLong(std::size_t bytes) {
    return "a field of " + std::to_string(bytes) + " bytes, more than the " +
           std::to_string(MaxFieldBytes) + " a field may hold";
}

} // namespace varnik::sources
