// The one-point phoneme record that prosody modules send as a SYC_PHO
// payload (global/syc/sycitems.h describes the layout), and the narrowing
// of a pitch change to the record's signed byte.
#pragma once

#include <cstdint>

// The 12-byte payload of a one-point SYC_PHO item (little-endian): the
// phoneme's two-character name, its start pitch, duration and pitch change.
inline constexpr int SYLL_PHO_SIZE = 12;
void syll_phoneme_record(uint8_t* record, const char name[2], int32_t f0, int duration, int32_t df0);
// A pitch change narrowed to the record's signed 8 bits.
int8_t syll_narrow_df0(int32_t df0);
