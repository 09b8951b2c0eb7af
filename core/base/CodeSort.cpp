#include "core/base/CodeSort.h"

#include "core/base/LowerAscii.h"

#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <optional>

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
    // Built once for the environment that names it (a study sorts the codes of every pair, and
    // building a locale cost a seventh of a small pair's time), again when that changes.
    static std::mutex guard;
    static std::string builtFor;
    static std::optional<std::locale> built;
    std::string environment;
    for (const char* name : {"LC_ALL", "LC_COLLATE", "LANG"}) {
        const char* value = std::getenv(name);
        environment.append(value ? value : "").push_back('\n');
    }
    const std::lock_guard<std::mutex> lock(guard);
    if (!built || environment != builtFor) {
        try {
            built = std::locale(std::locale::classic(), std::locale(""), std::locale::collate);
        } catch (const std::exception&) {
            built = std::locale::classic();
        }
        builtFor = std::move(environment);
    }
    return *built;
}

void SortCodeList(std::vector<std::string>& codes, const std::locale& collation) {
    std::sort(codes.begin(), codes.end(), [&collation](const std::string& a, const std::string& b) {
        return CodeLess(a, b, collation);
    });
}

} // namespace varnik
