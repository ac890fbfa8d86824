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
// (coding 80) come with the files of their frame codec (zezizo1/tds/
// cmp16sbi), which this module locates with the dictionary, loads with it
// and decodes with a decoder of its own; a unit's frames are decoded from
// its first frame, whole frames covering its lead and its marks, and the
// lead is dropped.
#pragma once

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "global/appl/vox.h"
#include "global/syc/sykimpl.h"
#include "zezizo1/rgl/diphone_dict.h"
#include "zezizo1/rgl/uac_items.h"
#include "zezizo1/tds/cmp16sbi/cmp_decoder.h"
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

  // With the channel's standard voice in Brazilian Portuguese, units of
  // coded frames are decoded one frame short, as that language's
  // dictionaries are made.
  void SetStandardLanguage(int32_t language) { m_short_frames = language == SYC_LNG_BRAZILIAN; }

  // The frame decoder of a coding-80 dictionary (null for other codings).
  CmpDecoder* Codec(const DiphoneDicophone& d) const;

 protected:
  bool LocateExtra(DiphoneDicophone* d, const DicophonDesc& desc) override;
  bool LoadExtra(DiphoneDicophone* d, int voice) override;
  void ReleaseExtra(DiphoneDicophone* d) override;

 private:
  // The bytes of a unit's signal for the current reference: 0 with *bytes
  // set (null when they lie outside what the reference gives) and *shared
  // telling whether they outlive the unit, or TDS_FIN after its message.
  int signal_bytes(const DiphoneDicophone& d, const UacRef& ref, const UacFacHeader& header, int64_t need,
                   const uint8_t** bytes, bool* shared);
  // Decodes a unit's frames into its own buffer and drops the lead.
  int decode_frames(const DiphoneDicophone& d, const UacFacHeader& header, const uint8_t* bytes, int frames,
                    int decoded, TdsUnit* unit);
  // The held bytes of a part (null when not held in memory).
  const uint8_t* part_bytes(const DiphoneDicophone& d, int part, int64_t* size) const;
  // The bytes at an offset into static data, when they lie in a held part.
  const uint8_t* static_bytes(const DiphoneDicophone& d, uint32_t origin, int64_t need) const;
  int fail(int line, int status, const char* text);

  std::vector<std::pair<const DiphoneDicophone*, std::unique_ptr<CmpDecoder>>> m_codecs;
  bool m_short_frames = false;
};
