#pragma once
// The plain D/L/P recurrence over plain arrays, written as directly as possible: the
// yardstick the alignment is checked against in the tests and timed against in the
// benchmarks. Sums wrap in 32 bits like the real thing.

#include <array>
#include <cstdint>
#include <vector>

namespace varnik::reference {

struct TPlainResult {
    // (n1 + 1) x (n2 + 1) matrices, row-major.
    std::vector<std::int32_t> D, L, P;
    int Columns = 0;
};

inline std::int32_t Add(std::int32_t x, std::int32_t y) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(x) + static_cast<std::uint32_t>(y));
}

// a[1..n1], b[1..n2] code indexes (a[0], b[0] unused); w[x][y] weights 26 x 26.
// The tie rule a template argument, as the scalar fill has it: a benchmark's baseline must
// not pay for a run-time choice the fill it is measured against does not make.
template <int TieRule>
void PlainAlignFixedRule(const std::int32_t* a, int n1, const std::int32_t* b, int n2,
                         const std::int32_t (*w)[26], TPlainResult& r) {
    static constexpr int orders[4][3] = {{1, 2, 3}, {1, 3, 2}, {2, 1, 3}, {3, 1, 2}};
    const int stride = n2 + 1;
    r.D.assign(static_cast<std::size_t>((n1 + 1) * stride), 0);
    r.L.assign(r.D.size(), 0);
    r.P.assign(r.D.size(), 0);
    auto at = [stride](int i, int j) { return static_cast<std::size_t>(i * stride + j); };
    for (int i = 1; i <= n1; ++i)
        r.P[at(i, 0)] = 1;
    for (int j = 0; j <= n2; ++j)
        r.P[at(0, j)] = 2;
    for (int i = 1; i <= n1; ++i)
        r.D[at(i, 0)] = Add(r.D[at(i - 1, 0)], w[a[i]][0]);
    for (int j = 1; j <= n2; ++j)
        r.D[at(0, j)] = Add(r.D[at(0, j - 1)], w[0][b[j]]);
    for (int i = 1; i <= n1; ++i) {
        for (int j = 1; j <= n2; ++j) {
            std::int32_t c[4];
            c[1] = Add(r.D[at(i - 1, j - 1)], w[a[i]][b[j]]);
            c[2] = Add(r.D[at(i - 1, j)], w[a[i]][0]);
            c[3] = Add(r.D[at(i, j - 1)], w[0][b[j]]);
            constexpr const int* order = orders[TieRule];
            int choice = order[0];
            for (int k = 1; k < 3; ++k) {
                if (c[order[k]] < c[choice])
                    choice = order[k];
            }
            r.D[at(i, j)] = c[choice];
            if (choice == 1) {
                r.L[at(i, j)] = r.L[at(i - 1, j - 1)] + 1;
                r.P[at(i, j)] = 3;
            } else if (choice == 2) {
                r.L[at(i, j)] = r.L[at(i - 1, j)];
                r.P[at(i, j)] = 1;
            } else {
                r.L[at(i, j)] = r.L[at(i, j - 1)];
                r.P[at(i, j)] = 2;
            }
        }
    }
    int i = n1, j = n2, columns = 0;
    while (i > 0 || j > 0) {
        const int move = r.P[at(i, j)];
        i -= move != 2;
        j -= move != 1;
        ++columns;
    }
    r.Columns = columns;
}

inline void PlainAlign(const std::int32_t* a, int n1, const std::int32_t* b, int n2,
                       const std::int32_t (*w)[26], int tieRule, TPlainResult& r) {
    switch (tieRule) {
    case 0:
        return PlainAlignFixedRule<0>(a, n1, b, n2, w, r);
    case 1:
        return PlainAlignFixedRule<1>(a, n1, b, n2, w, r);
    case 2:
        return PlainAlignFixedRule<2>(a, n1, b, n2, w, r);
    default:
        return PlainAlignFixedRule<3>(a, n1, b, n2, w, r);
    }
}

} // namespace varnik::reference
