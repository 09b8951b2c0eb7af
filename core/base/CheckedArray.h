#pragma once
// A fixed-size array with a declared index range Low..High. Every indexed access is checked
// and throws RangeError outside the range, so no out-of-bounds read or write can happen.
// Hot loops prove their bounds once and then work on data().

#include "core/base/Errors.h"

#include <array>
#include <cstddef>

namespace varnik {

template <typename T, int Low, int High> class CheckedArray {
    static_assert(Low <= High);

public:
    static constexpr int LowIndex = Low;
    static constexpr int HighIndex = High;
    static constexpr std::size_t Size = static_cast<std::size_t>(High - Low + 1);

    T& operator[](int index) { return items_[Offset(index)]; }
    const T& operator[](int index) const { return items_[Offset(index)]; }

    static constexpr bool Contains(int index) { return index >= Low && index <= High; }

    // The element at index Low; element i lives at data()[i - Low].
    T* data() { return items_.data(); }
    const T* data() const { return items_.data(); }

    void Fill(const T& value) { items_.fill(value); }

private:
    static std::size_t Offset(int index) {
        if (!Contains(index))
            throw RangeError();
        return static_cast<std::size_t>(index - Low);
    }

    std::array<T, Size> items_{};
};

} // namespace varnik
