// The regulator module rgl: the second module of the diphone back end
// (appr -> rgl -> tds -> waveout).
//
// It reads the phonemes with their prosody (SYC_PHO), the pauses (SYC_SIL)
// and the matcher's unit sequences (SYC_UAC_ID), and writes for every
// diphone unit a factor item (SYC_UAC_FAC) that tells tds, pitch period by
// pitch period, where the unit's signal lies, how long each period is to
// last and how much its pitch is to change; where tds cannot reach the
// signal by itself a signal-reference item (SYC_UAC_REF) goes first. The
// voice table's pitch and speed settings, the user's changes (interrupts
// and SYC_PARAM items) and voice switches (SYC_VOX) shape the factors.
//
// Options: -@ file (one signal file for every part; files stay open and
// are read on demand), -C [n] (the parts below n, 6 without n, are read by
// tds itself), -H (no voice data), -Q (units keep their own prosody).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "global/appl/appl.h"
#include "global/syc/sykimpl.h"
#include "zezizo1/rgl/dic_reg.h"
#include "zezizo1/rgl/diphone_voices.h"
#include "zezizo1/rgl/rgl_param.h"
#include "zezizo1/rgl/rgl_types.h"
#include "zezizo1/rgl/uac_items.h"

inline constexpr const char* RGL_TEXT = "rgl 1.0.3 16/04/97 (regulateur zezizo1)";
inline constexpr const char* RGL_SOURCE_SYC_RGL = "zezizo1/rgl/syc_rgl";
inline constexpr const char* RGL_SOURCE_REGUL = "zezizo1/rgl/regul";

// Status given to SycPutFin when the regulator cannot go on.
inline constexpr int RGL_FIN_LOST = 1760;
inline constexpr int RGL_FIN_MEMORY = 1776;

// Items held while a unit sequence is pending.
inline constexpr int RGL_HELD_ITEMS = 20;

struct RglOptions {
  bool no_voice_data = false;  // -H
  int split = 0;               // -C
  bool no_prosody = false;     // -Q
  std::string signal;          // -@
};

// The module's task context (its row comes from the module kit).
class RglRegulator {
 public:
  static constexpr const char* kSource = RGL_SOURCE_SYC_RGL;

  bool Open(SycTask* task, int32_t* voices, int argc, char** argv);
  // One step of the item loop.
  void Step(SycTask* task);
  int Intr(SycTask* task, int code, void* argument);
  ~RglRegulator();

  // For the unit sequence (regul.cpp) -------------------------------------
  // SYC_PHO: buffers the phoneme; 0 or a status for SycPutFin.
  int phoneme_in(SycItem* item);
  // A sequence step on a SYC_SIL, SYC_UAC_ID, SYC_VOX, boundary, flush or
  // end item (or an extra phoneme); may turn the item into a SYC_NOP.
  int uac_step(SycItem* item);

 private:
  // The module frame (syc_rgl.cpp).
  bool read_options(int argc, char** argv);
  void dispatch(SycItem item);
  bool well_formed(const SycItem& item);
  void pass(SycItem* item);
  void flush_held();
  int param(int code, int v, bool persist);
  void trace_settings(int code, int v);
  int voice_switch(int voice);
  void apply_settings();
  int restart(int voice);
  void reset();

  // The unit sequence (regul.cpp).
  void prosody_convert(int n);
  void convert(RglPhoneme* phoneme);
  void merge_leading_pause(RglPhoneme* phoneme);
  void take_trailing_pause(RglPhoneme* phoneme, int32_t ms);
  void cap_pending();
  void put_silence(int32_t samples);
  void resolve(const UacId& uac, int k, RglUnit* unit);
  int put_unit(const RglUnit& unit, int position);
  int put_ref(int16_t kind);
  int put_ref_inline(const RglUnit& unit);
  int32_t silence_samples(int32_t ms) const;
  int phoneme_limit() const { return m_options.no_prosody ? MAX_PHON_UAC - 1 : MAX_PHON_UAC; }
  bool active() const { return m_voices->active(); }
  const DiphoneDicophone& dict() const { return *m_voices->dicophone(); }

  SycTask* m_task = nullptr;
  SycProcess* m_engine = nullptr;
  std::string m_name;  // the module's short name
  RglOptions m_options;
  std::unique_ptr<RglDictionaries> m_dicts;
  std::unique_ptr<DiphoneVoices> m_voices;
  std::vector<RglVoiceModel> m_models;  // per voice of the table

  SycItemRing* m_held = nullptr;
  int32_t m_pending_silence = 0;
  UacId m_uac{};  // n: phonemes of the pending sequence (0: none)
  RglPhoneme m_phonemes[MAX_PHON_UAC]{};
  int m_buffered = 0;
  std::unique_ptr<RglUnit> m_unit_a;
  std::unique_ptr<RglUnit> m_unit_b;
  RglUnit* m_left = nullptr;   // the unit that ends in the current phoneme
  RglUnit* m_right = nullptr;  // the unit that begins in it
  bool m_ref_pending = true;

  RglAdjust m_adjust{};
  RglUserFactors m_user{2048, 2048};
};

// The module's registry row (descriptor text RGL_TEXT).
SycModuleDesc rgl_module_desc();
