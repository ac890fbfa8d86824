// The signal module's unit dictionaries and the signal of each unit.
//
// The module holds the signal of the parts it reads itself (those below
// the split) and, when the regulator addresses units by offsets into the
// engine's static data (split 0), of every part: its user count keeps those
// bytes loaded while units that point into them wait in its input, and
// every offset is checked against them before a sample is read.
//
// A unit's signal is used in place when it is 16-bit linear and aligned;
// otherwise it is expanded (mu-law through the dictionary table, A-law by
// G.711) or copied into the unit's own buffer. Frame-coded dictionaries
// (coding 80) are decoded by the frame codec of zezizo1/tds/cmp16sbi; until
// that codec is built in, a voice of that coding is refused at open.
#pragma once

#include <cstdint>

#include "global/syc/sykimpl.h"
#include "zezizo1/rgl/diphone_dict.h"
#include "zezizo1/rgl/uac_items.h"
#include "zezizo1/tds/tds_synth.h"

inline constexpr const char* TDS_SOURCE_DIC_TDS = "zezizo1/tds/dic_tds";
inline constexpr int TDS_FIN = 1776;

// Expansion of the mu-law codes of coding 1 (the dictionaries' own table).
int16_t tds_mulaw_sample(uint8_t code);

class TdsDictionaries : public DiphoneDictionaries {
 public:
  TdsDictionaries(SycProcess* engine, SycTask* task, const char* module, int split);

  // Gives the unit its signal for the current reference. 0, TDS_FIN after
  // its message when the reference cannot serve, or -1 after a message when
  // the unit's marks leave the signal it names (the unit is dropped).
  int UnitSignal(const DiphoneDicophone& d, const UacRef& ref, const UacFacHeader& header, TdsUnit* unit);

 private:
  // The held bytes of a part (null when not held in memory).
  const uint8_t* part_bytes(const DiphoneDicophone& d, int part, int64_t* size) const;
  // The bytes at an offset into static data, when they lie in a held part.
  const uint8_t* static_bytes(const DiphoneDicophone& d, uint32_t origin, int64_t need) const;
  int fail(int line, int status, const char* text);
};
