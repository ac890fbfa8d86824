// Constant tables of the phonetic alphabets, one set per language code.
//
// Per language: the phone inventory (label in user notation, engine code,
// class and subclass) and the user-notation table (the labels a user writes
// and the codes they stand for), both sorted by label in byte order for
// binary search; and the SAMPA table (key, engine codes, spelling), in
// match order and ended by a row with an empty key.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

struct PhoneRow {
  const char* label;
  const char* code;
  uint32_t flags;  // feature flags (not filled in)
  uint8_t phone_class;
  uint8_t subclass;
};

struct SampaRow {
  const char* key;
  const char* code;
  const char* spelling;
};

struct PhoneTable {
  const PhoneRow* rows;
  int count;
};

// The table of a constant row array.
template <size_t N>
constexpr PhoneTable phone_table(const PhoneRow (&rows)[N]) {
  return {rows, static_cast<int>(N)};
}
template <size_t N>
constexpr PhoneTable phone_table(const std::array<PhoneRow, N>& rows) {
  return {rows.data(), static_cast<int>(N)};
}

// Language codes with alphabets: 1 French, 2 German, 3 Italian, 4 English,
// 5 Spanish, 9 Russian, 10 Brazilian Portuguese, 11 Polish, 12 Arabic,
// 13 Dutch. Other codes give an empty table.
PhoneTable phontab_inventory(int language);
PhoneTable phontab_user(int language);
// English has a SAMPA table for the British country code 826 only; null
// when the language (and country) has none.
const SampaRow* phontab_sampa(int language, int country);
