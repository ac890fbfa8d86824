// The regulator's unit dictionaries: the resolution of a unit of a
// SYC_UAC_ID into its pitch marks from the segmentation, and the unit's
// signal as the signal module is to reach it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "global/syc/sykimpl.h"
#include "zezizo1/rgl/diphone_dict.h"
#include "zezizo1/rgl/rgl_types.h"
#include "zezizo1/rgl/uac_items.h"

inline constexpr const char* RGL_SOURCE_DIC_REG = "zezizo1/rgl/dic_reg";

// The regulator's dictionaries: the segmentation of every part, and the
// signal of the parts at or above the split (the signal module reads the
// others itself).
class RglDictionaries : public DiphoneDictionaries {
 public:
  // split: the parts below it are read by the signal module; signal: a
  // signal file that replaces every part's ("" for none).
  RglDictionaries(SycProcess* engine, SycTask* task, const char* module, int split, std::string signal);

  // Unit k of a sequence: its signal's place, marks and voicing. 0, or the
  // status of the failure after its message (the unit is then empty).
  int Resolve(const DiphoneDicophone& d, const UacId& uac, int k, int voice, RglUnit* unit);

  // Where the signal module is to find a unit of a part: UAC_SOURCE_STATIC,
  // the part itself, or UAC_SOURCE_INLINE.
  int SourceOf(const DiphoneDicophone& d, int part) const;
  // The offset of a unit's signal from the base of the static-data segment
  // that holds it (source UAC_SOURCE_STATIC).
  uint32_t StaticOrigin(const DiphoneDicophone& d, const RglUnit& unit) const;
  // Copies a unit's signal (unit.length bytes) for an inline reference.
  bool ReadSignal(const DiphoneDicophone& d, const RglUnit& unit, uint8_t* out) const;

 private:
  bool record_bytes(const DiphoneDicophone& d, const UacId& uac, int k, const uint8_t** bytes, int64_t* size);
  // The bytes of a part's signal held in memory, or its file's size; -1
  // for a part the signal module reads.
  int64_t signal_size(const DiphoneDicophone& d, int part) const;

  int m_split;
  std::vector<uint8_t> m_read;  // records read from files
};
