// The harmonic-plus-noise synthesis module `hnm`: the signal generator of
// the unit-selection back end, behind the unit selection.
//
// It collects each phoneme's target prosody (SYC_PHO) and the unit requests
// naming the recorded units chosen for them (SYC_UAC_ID, SYC_UAC_ID2,
// announced by SYC_C_UAC), and at every flush point plays the pending
// request: each phoneme is the second half of the previous unit and the
// first half of the current one, synthesised into 16-bit samples (SYC_SIG)
// or, for a voice coded 120, forwarded as packets of coded frames
// (SYC_HNM_SIG) after the voice's dequantisation table (SYC_HNM_QUANT_TAB).
// Pauses become SYC_SIL items for the audio output. Pitch, duration and
// energy follow the voice's settings, the channel controller's changes
// (SYC_INT_PARAM) and SYC_PARAM items; SYC_CTRL_HNM carries spectral
// controls.
#pragma once

#include <array>
#include <memory>
#include <string>

#include "global/appl/appl.h"
#include "global/syc/sykimpl.h"
#include "tessara/hnm/hnm_control.h"
#include "tessara/hnm/hnm_prosody.h"
#include "tessara/hnm/hnm_synth.h"
#include "tessara/hnm/hnm_unit.h"
#include "tessara/hnm/hnm_voice.h"

inline constexpr int HNM_MAX_PHONEMES = 50;  // phoneme records of a request
inline constexpr int HNM_RING = 20;          // items held while a request is pending
inline constexpr int HNM_SIG_MAX_SAMPLES = 16383;  // samples of one SYC_SIG item
inline constexpr int HNM_SILENCE_KEPT = 100;       // ms of pause kept pending at a boundary

struct HnmRingDeleter {
  void operator()(SycItemRing* ring) const { item_ring_free(ring); }
};

class HnmModule {
 public:
  static constexpr const char* kSource = HNM_SOURCE;

  bool Open(SycTask* task, int32_t* voices, int argc, char** argv);
  void Step(SycTask* task);
  int Intr(SycTask* task, int code, void* argument);
  ~HnmModule();

 private:
  // Voices and their checks (syc_hnm.cpp).
  // restoring: the voice before a selection whose rates did not agree.
  int select_voice(int voice, bool restoring = false);
  bool rates_agree();
  int reset_state();
  int send_table();
  int param(int code, int value, bool store);
  void clear();

  // The item loop (syc_hnm.cpp).
  void hold(SycItem* item);
  void pass_queued();
  void control(SycItem item);

  // Request playback (hnm_play.cpp).
  int take_phoneme(SycItem item);
  // Scales the records of the first count phonemes once (or drops their
  // prosody for a voice that keeps its units' own).
  void prepare_prosody(int count);
  int flush(SycItem trigger);
  bool is_request(const SycItem& item) const;
  void fetch(const HnmRequest& request, int k, HnmUnit* unit);
  int play_phoneme(int i, const SycItem& trigger, bool last);
  int emit_silence(int ms);
  int emit_samples(const int16_t* samples, int count);
  int emit_packets(const HnmPhonemeFrames& frames, const HnmProsodyRecord& record, int samples);
  void clear_request();
  int natural_ms(int frames, int factor) const { return frames * factor * 5; }

  SycTask* m_task = nullptr;
  SycProcess* m_engine = nullptr;
  std::unique_ptr<HnmVoices> m_voices;
  std::vector<HnmSlotValues> m_slots;
  // The current voice.
  HnmSlotValues m_values;
  HnmVoiceFiles m_files;
  int m_rate = 0;  // output rate of the current voice
  HnmProsody m_prosody;
  std::unique_ptr<SycItemRing, HnmRingDeleter> m_ring;
  HnmControl m_control;
  bool m_has_control = false;
  // Request state.
  int m_expected = SYC_UAC_ID;
  HnmRequest m_request;
  int m_request_n = 0;  // phonemes of the pending request, 0: none
  std::array<HnmProsodyRecord, HNM_MAX_PHONEMES> m_records{};
  int m_received = 0;
  HnmUnit m_previous;
  int m_pending_silence = 0;  // ms
  HnmSynthState m_state;
};

SycModuleDesc hnm_module_desc();
