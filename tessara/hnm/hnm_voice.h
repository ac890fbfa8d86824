// The synthesis's voices: the shared voice handling of the unit-selection
// modules with hnm's own files (segmentation, coded signal and
// dequantisation table per voice) and the per-voice values computed at
// open (prosody scaling, output rate and coding, prosody source).
#pragma once

#include <string>
#include <vector>

#include "tessara/hnm/hnm_prosody.h"
#include "tessara/hnm/hnm_unit.h"
#include "tessara/lib_rule/us_voices.h"

inline constexpr const char* HNM_TEXT = "hnm 1.0 11/12/00 (synthese harmonique + bruit TESSARA)";
inline constexpr const char* HNM_SOURCE = "tessara/hnm/syc_hnm";

// What a voice's entry and descriptor give the synthesis.
struct HnmSlotValues {
  HnmVoiceScaling scaling;
  int rate = -1;     // output rate, -1: the dictionary's
  int coding = 0;    // SYC_VOX_SIGNAL_LINEAR or SYC_VOX_SIGNAL_HNM
  bool natural = false;  // the units' own prosody instead of the targets'
};

class HnmVoices : public UsVoices {
 public:
  // signal: the -@ file ("" none); invert: the -Q option.
  HnmVoices(SycTask* task, std::string signal, bool invert);
  ~HnmVoices() override { close(); }

  // The values of a voice with a record (defaults otherwise).
  HnmSlotValues values(int voice) const;
  // The files of a loaded voice; false when they are not all there.
  bool files(int voice, HnmVoiceFiles* out) const;

 protected:
  bool locate_files(UsVoiceData& d) override;
  bool load_files(int voice, UsVoiceSlot& s) override;
  void unload_files(UsVoiceSlot& s, bool release) override;

 private:
  HnmFile file_of(const SycStad* stad) const;

  std::string m_signal;
  bool m_invert;
};
