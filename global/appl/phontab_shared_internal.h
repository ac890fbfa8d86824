// The rows that a language's phone inventory and its user-notation table
// have alike (same label, code, flags and classes), written once; each table
// adds its own rows with merged_rows, which keeps the byte order of labels.
#pragma once

#include <array>
#include <cstddef>

#include "global/appl/phontab.h"

namespace phontab_internal {

// Byte order of two labels (the bytes read as unsigned).
constexpr bool label_before(const char* a, const char* b) {
  // Steps through both labels up to the first byte that differs. The closing quote takes part in
  // the order: k" comes before k'" because the quote (0x22) is below the apostrophe (0x27), as in
  // the Polish rows.
  for (;; ++a, ++b) {
    // Plain char is signed on some platforms, where bytes from 0x80 up would sort before the ASCII
    // ones and the tables would no longer fit a byte-order search.
    const auto x = static_cast<unsigned char>(*a);
    const auto y = static_cast<unsigned char>(*b);
    // This also settles a label that is the beginning of the other: its terminator, 0, is below
    // whatever byte the longer label has there.
    if (x != y) return x < y;
    // Both labels ended together. Equal labels are not before each other, which keeps the order
    // strict and stops the loop from running past the terminators.
    if (x == 0) return false;
  }
}

// The rows of two label-sorted arrays as one label-sorted array.
template <size_t N, size_t M>
constexpr std::array<PhoneRow, N + M> merged_rows(const PhoneRow (&a)[N], const PhoneRow (&b)[M]) {
  // The array is value-initialised because a constexpr function could not hold an uninitialised
  // local before C++20; the loop below then overwrites each row.
  std::array<PhoneRow, N + M> out{};
  // i and j count the rows taken from a and b. Their sum is the number of rows written, so after N
  // + M steps both arrays are used up and no row is lost.
  size_t i = 0;
  size_t j = 0;
  // The order of the tests keeps both reads in bounds: j == M is checked before b[j] is compared,
  // and i < N before a[i]. Merging a", c" with b" takes a", then b", then c" because b is used up.
  // Rows with equal labels are both kept, the one from b first. The result is sorted only if both
  // inputs are, which is not checked here, so a new row must be put at its place in byte order.
  for (PhoneRow& row : out) row = j == M || (i < N && label_before(a[i].label, b[j].label)) ? a[i++] : b[j++];
  return out;
}

// Russian, 65 rows.
inline constexpr PhoneRow kRussianShared[] = {
    {"A0\"", "A0", 0, 0, 0},
    {"A1\"", "A1", 0, 0, 0},
    {"C0\"", "C", 0, 0, 0},
    {"CH\"", "CH", 0, 0, 0},
    {"E0\"", "E0", 0, 0, 0},
    {"E4\"", "E4", 0, 0, 0},
    {"O0\"", "O0", 0, 0, 0},
    {"SC\"", "SC", 0, 0, 0},
    {"U0\"", "U0", 0, 0, 0},
    {"U4\"", "U4", 0, 0, 0},
    {"X0\"", "X", 0, 0, 0},
    {"a0\"", "a0", 0, 0, 0},
    {"a1\"", "a1", 0, 0, 0},
    {"a3\"", "a3", 0, 0, 0},
    {"a4\"", "a4", 0, 0, 0},
    {"a5\"", "a5", 0, 0, 0},
    {"b0\"", "b", 0, 0, 0},
    {"b1\"", "b'", 0, 0, 0},
    {"c0\"", "c", 0, 0, 0},
    {"ch\"", "ch", 0, 0, 0},
    {"d0\"", "d", 0, 0, 0},
    {"d1\"", "d'", 0, 0, 0},
    {"e0\"", "e0", 0, 0, 0},
    {"e4\"", "e4", 0, 0, 0},
    {"f0\"", "f", 0, 0, 0},
    {"f1\"", "f'", 0, 0, 0},
    {"g0\"", "g", 0, 0, 0},
    {"g1\"", "g'", 0, 0, 0},
    {"i0\"", "i0", 0, 0, 0},
    {"i1\"", "i1", 0, 0, 0},
    {"i4\"", "i4", 0, 0, 0},
    {"j0\"", "j", 0, 0, 0},
    {"k0\"", "k", 0, 0, 0},
    {"k1\"", "k'", 0, 0, 0},
    {"l0\"", "l", 0, 0, 0},
    {"l1\"", "l'", 0, 0, 0},
    {"m0\"", "m", 0, 0, 0},
    {"m1\"", "m'", 0, 0, 0},
    {"n0\"", "n", 0, 0, 0},
    {"n1\"", "n'", 0, 0, 0},
    {"o0\"", "o0", 0, 0, 0},
    {"o1\"", "o1", 0, 0, 0},
    {"p0\"", "p", 0, 0, 0},
    {"p1\"", "p'", 0, 0, 0},
    {"r0\"", "r", 0, 0, 0},
    {"r1\"", "r'", 0, 0, 0},
    {"s0\"", "s", 0, 0, 0},
    {"s1\"", "s'", 0, 0, 0},
    {"sc\"", "sc", 0, 0, 0},
    {"sh\"", "sh", 0, 0, 0},
    {"t0\"", "t", 0, 0, 0},
    {"t1\"", "t'", 0, 0, 0},
    {"u0\"", "u0", 0, 0, 0},
    {"u1\"", "u1", 0, 0, 0},
    {"u4\"", "u4", 0, 0, 0},
    {"v0\"", "v", 0, 0, 0},
    {"v1\"", "v'", 0, 0, 0},
    {"x0\"", "x", 0, 0, 0},
    {"x1\"", "x'", 0, 0, 0},
    {"y0\"", "y0", 0, 0, 0},
    {"y1\"", "y1", 0, 0, 0},
    {"y4\"", "y4", 0, 0, 0},
    {"z0\"", "z", 0, 0, 0},
    {"z1\"", "z'", 0, 0, 0},
    {"zh\"", "zh", 0, 0, 0},
};

// Polish, 37 rows.
inline constexpr PhoneRow kPolishShared[] = {
    {"Dz\"", "Dz", 0, 0, 0},
    {"I\"", "I ", 0, 0, 0},
    {"N\"", "N ", 0, 0, 0},
    {"S\"", "S ", 0, 0, 0},
    {"Ts\"", "Ts", 0, 0, 0},
    {"Z\"", "Z ", 0, 0, 0},
    {"a\"", "a ", 0, 0, 0},
    {"b\"", "b ", 0, 0, 0},
    {"d\"", "d ", 0, 0, 0},
    {"dZ\"", "dZ", 0, 0, 0},
    {"dz\"", "dz", 0, 0, 0},
    {"e\"", "e ", 0, 0, 0},
    {"f\"", "f ", 0, 0, 0},
    {"g\"", "g ", 0, 0, 0},
    {"i\"", "i ", 0, 0, 0},
    {"j\"", "j ", 0, 0, 0},
    {"k\"", "k ", 0, 0, 0},
    {"k'\"", "k'", 0, 0, 0},
    {"l\"", "l ", 0, 0, 0},
    {"m\"", "m ", 0, 0, 0},
    {"n\"", "n ", 0, 0, 0},
    {"n'\"", "n'", 0, 0, 0},
    {"o\"", "o ", 0, 0, 0},
    {"p\"", "p ", 0, 0, 0},
    {"r\"", "r ", 0, 0, 0},
    {"rr\"", "rr", 0, 0, 0},
    {"s\"", "s ", 0, 0, 0},
    {"s'\"", "s'", 0, 0, 0},
    {"t\"", "t ", 0, 0, 0},
    {"tS\"", "tS", 0, 0, 0},
    {"ts\"", "ts", 0, 0, 0},
    {"u\"", "u ", 0, 0, 0},
    {"v\"", "v ", 0, 0, 0},
    {"w\"", "w ", 0, 0, 0},
    {"x\"", "x ", 0, 0, 0},
    {"z\"", "z ", 0, 0, 0},
    {"z'\"", "z'", 0, 0, 0},
};

// Dutch, 34 rows.
inline constexpr PhoneRow kDutchShared[] = {
    {"$\"", "$", 0, 0, 0},
    {"A\"", "A", 0, 0, 0},
    {"E\"", "E", 0, 0, 0},
    {"G\"", "G", 0, 0, 0},
    {"H\"", "H", 0, 0, 0},
    {"I\"", "I", 0, 0, 0},
    {"O\"", "O", 0, 0, 0},
    {"S\"", "S", 0, 0, 0},
    {"V\"", "V", 0, 0, 0},
    {"Z\"", "Z", 0, 0, 0},
    {"^\"", "^", 0, 0, 0},
    {"a\"", "a", 0, 0, 0},
    {"b\"", "b", 0, 0, 0},
    {"d\"", "d", 0, 0, 0},
    {"e\"", "e", 0, 0, 0},
    {"f\"", "f", 0, 0, 0},
    {"g\"", "g", 0, 0, 0},
    {"h\"", "h", 0, 0, 0},
    {"i\"", "i", 0, 0, 0},
    {"j\"", "j", 0, 0, 0},
    {"k\"", "k", 0, 0, 0},
    {"l\"", "l", 0, 0, 0},
    {"m\"", "m", 0, 0, 0},
    {"n\"", "n", 0, 0, 0},
    {"o\"", "o", 0, 0, 0},
    {"p\"", "p", 0, 0, 0},
    {"r\"", "r", 0, 0, 0},
    {"s\"", "s", 0, 0, 0},
    {"t\"", "t", 0, 0, 0},
    {"u\"", "u", 0, 0, 0},
    {"v\"", "v", 0, 0, 0},
    {"w\"", "w", 0, 0, 0},
    {"y\"", "y", 0, 0, 0},
    {"z\"", "z", 0, 0, 0},
};

}  // namespace phontab_internal
