/*
 * Sorts codes with a comparator that lower-cases copies of both, asks the locale's collate facet
 * and falls back on the raw bytes.
 */
#include "core/base/CodeSort.h"

#include "core/base/LowerAscii.h"

#include <algorithm>

namespace varnik {
namespace {

// True when a comes before b in the code order of the given locale.
bool CodeLess(const std::string& a, const std::string& b, const std::locale& collation) {
    const auto& collate = std::use_facet<std::collate<char>>(collation);
    const std::string la = LowerAscii(a);
    const std::string lb = LowerAscii(b);
    const int order =
        collate.compare(la.data(), la.data() + la.size(), lb.data(), lb.data() + lb.size());
    if (order != 0)
        return order < 0;
    // "a" and "A" fold alike, so their bytes put "A" first; only identical strings tie, so the
    // unstable std::sort still gives one order.
    return a < b;
}

} // namespace

std::locale UserCollationLocale() {
    try {
        // Only collation comes from the environment's locale, whose constructor throws when the
        // system lacks it.
        return std::locale(std::locale::classic(), std::locale(""), std::locale::collate);
    } catch (const std::exception&) {
        return std::locale::classic();
    }
}

void SortCodeList(std::vector<std::string>& codes, const std::locale& collation) {
    std::sort(codes.begin(), codes.end(), [&collation](const std::string& a, const std::string& b) {
        return CodeLess(a, b, collation);
    });
}

} // namespace varnik
