// The regulator's unit dictionaries: one record per dictionary descriptor,
// shared by the channel's voices that name it, with the segmentation and
// signal files of its audio parts; loading and release of those files, the
// resolution of a unit of a SYC_UAC_ID into its pitch marks, and the
// unit's signal as the signal module is to reach it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "global/appl/dicophon.h"
#include "global/syc/sykimpl.h"
#include "zezizo1/rgl/rgl_types.h"
#include "zezizo1/rgl/rgl_voice.h"
#include "zezizo1/rgl/uac_items.h"

inline constexpr const char* RGL_SOURCE_DIC_REG = "zezizo1/rgl/dic_reg";

struct RglDicophone {
  std::string path;       // the descriptor's path (the record's key)
  std::string directory;  // where the files it names are searched
  bool loaded_at_open = false;
  int32_t loads = 0;      // loads of this module not released yet
  int32_t rate = 0;
  int32_t samples_10ms = 0;
  int32_t samples_100ms = 0;
  int32_t coding = 0;
  bool compressed = false;
  int32_t parts = 0;
  SycStad* segmentation[DICOPHON_MAX_PARTS] = {};
  SycStad* signal[DICOPHON_MAX_PARTS] = {};  // null for the parts the signal module reads itself
};

class RglDictionaries {
 public:
  // split: the parts below it are read by the signal module; signal: a
  // signal file that replaces every part's ("" for none).
  RglDictionaries(SycProcess* engine, SycTask* task, const char* module, int split, std::string signal);

  // The record of a descriptor (found or created), with the numbers the
  // voice model needs; null after the messages when it cannot be had.
  RglDicophone* Access(const char* name, RglDictNumbers* numbers);

  // Loads the segmentation of every part and the signal of the parts at or
  // above the split (voice: the index named by the messages). false after a
  // message.
  bool Load(RglDicophone* d, int voice);
  // Releases what Load took, once per Load.
  void Unload(RglDicophone* d);
  // Releases every load of every record.
  void UnloadAll();

  // Unit k of a sequence: its signal's place, marks and voicing. 0, or the
  // status of the failure after its message (the unit is then empty).
  int Resolve(const RglDicophone& d, const UacId& uac, int k, int voice, RglUnit* unit);

  // Where the signal module is to find a unit of a part: UAC_SOURCE_STATIC,
  // the part itself, or UAC_SOURCE_INLINE.
  int SourceOf(const RglDicophone& d, int part) const;
  // The offset of a unit's signal from the base of the static-data segment
  // that holds it (source UAC_SOURCE_STATIC).
  uint32_t StaticOrigin(const RglDicophone& d, const RglUnit& unit) const;
  // Copies a unit's signal (unit.length bytes) for an inline reference.
  bool ReadSignal(const RglDicophone& d, const RglUnit& unit, uint8_t* out) const;

 private:
  bool record_bytes(const RglDicophone& d, const UacId& uac, int k, const uint8_t** bytes, int64_t* size);
  // The bytes of a part's signal held in memory, or its file's size.
  int64_t signal_size(const RglDicophone& d, int part) const;
  void where(int line) const;

  SycProcess* m_engine;
  SycTask* m_task;
  std::string m_module;
  int m_split;
  std::string m_signal;
  std::vector<std::unique_ptr<RglDicophone>> m_list;
  std::vector<uint8_t> m_read;  // records read from files
};
