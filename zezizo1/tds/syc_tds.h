// The signal module tds: the third module of the diphone back end
// (appr -> rgl -> tds -> waveout).
//
// It reads the regulator's unit items (SYC_UAC_REF, SYC_UAC_FAC), fetches
// each unit's recorded signal and produces 16-bit linear speech by
// pitch-synchronous overlap-add, in SYC_SIG items announced by a SYC_C_SIG
// format item. Other items pass through, placed after the audio that
// precedes them.
//
// Options: -C [n] (the parts below n, 6 without n, are read here; the
// regulator must be given the same split), -H (no voice data).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "global/syc/sykimpl.h"
#include "zezizo1/app/item_port.h"
#include "zezizo1/rgl/diphone_voices.h"
#include "zezizo1/tds/dic_tds.h"
#include "zezizo1/tds/tds_output.h"
#include "zezizo1/tds/tds_synth.h"

inline constexpr const char* TDS_TEXT = "tds 1.0.3 24/02/97 (trait. psola - zezizo1)";
inline constexpr const char* TDS_SOURCE_SYC_TDS = "zezizo1/tds/syc_tds";

// SYC_C_SIG payload: seven i32 (sample frequency, bytes per sample, 1,
// bits per sample, byte order 1 = little-endian, coding, 1).
inline constexpr int TDS_FORMAT_SIZE = 28;

// The module's task context (its row comes from the module kit).
class TdsContext {
 public:
  static constexpr const char* kSource = TDS_SOURCE_SYC_TDS;

  TdsContext();
  bool Open(SycTask* task, int32_t* voices, int argc, char** argv);
  void Step(SycTask* task);
  int Intr(SycTask* task, int code, void* argument);
  ~TdsContext();

 private:
  bool open_windows();
  void dispatch(SycItem item);
  int flush(bool final);
  int ref_in(SycItem* item);
  int unit_in(SycItem* item);
  void put_format(int32_t rate);
  void drop_malformed(SycItem* item);
  int voice_switch(int voice);
  int restart(int voice);
  bool active() const { return m_voices->active(); }
  void reset();
  void release_ref();

  SycTask* m_task = nullptr;
  SycProcess* m_engine = nullptr;
  std::string m_name;
  bool m_no_voice_data = false;
  int m_split = 0;
  std::unique_ptr<TdsDictionaries> m_dicts;
  std::unique_ptr<DiphoneVoices> m_voices;
  int32_t m_format = 3;  // 16-bit linear, for the module's whole life

  // The current reference (its item owns an inline signal).
  bool m_has_ref = false;
  SycItem m_ref_item{SYC_NULL, 0, 0};
  UacRef m_ref{};

  std::unique_ptr<TdsUnit> m_units[2];
  TdsUnit* m_prev = nullptr;  // the unit the next one joins onto

  const uint8_t* m_windows = nullptr;
  std::unique_ptr<TaskItemPort> m_port;
  std::unique_ptr<TdsOutput> m_out;
  std::unique_ptr<TdsSynth> m_synth;
};

// The module's registry row (descriptor text TDS_TEXT).
SycModuleDesc tds_module_desc();
