// The work record of one phone of a chunk: what the rules made of an input
// phoneme (or of an extra phone a rule created), and the unit chosen to
// begin at it.
#pragma once

#include <cstdint>
#include <memory>

#include "zezizo1/app/pho_record.h"

// Most phones of one unit, and offsets of a SYC_UAC_ID payload.
inline constexpr int APP_UNIT_MAX_PHONES = 32;
// Phone byte of a wildcard unit.
inline constexpr uint8_t APP_WILDCARD_PHONE = 255;

struct PhonemeWork {
  int16_t unit_length = 0;  // phones of the unit beginning here (0: none)
  int16_t unit_part = -1;   // its dictionary part
  int32_t offsets[APP_UNIT_MAX_PHONES] = {};
  uint8_t unit_phones[APP_UNIT_MAX_PHONES] = {};  // unit_length bytes
  int16_t dict_phone = -1;  // the dictionary phone this became (-1: deleted)
  PhoBlock owned;           // a record made by the rules (the owned flag)
  PhoView record;           // the input payload, or the owned record
  std::unique_ptr<PhonemeWork> next;  // extra phones a rule made of the same input phoneme

  // Gives this work record a record of its own.
  void own(PhoBlock block) {
    owned = std::move(block);
    record = pho_view(owned);
  }
};

// One phone of a chunk: its phone index and its work record.
struct ChunkPhone {
  int phone;
  PhonemeWork* work;
};
