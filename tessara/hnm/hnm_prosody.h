// Prosody controls of the synthesis: the voice's own settings (from its
// voice-table entry, relative to its unit dictionary), the listener's
// settings (parameter changes of the channel controller, kept across
// utterances) and changes carried in the item stream (SYC_PARAM, until the
// next refresh of the factors) combine into effective pitch, duration and
// energy factors.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// F0 mapping of one or two lines: breakpoint -1 no mapping, 0 the upper line
// for every F0, else the lower line for F0 at or below the breakpoint.
struct HnmPitchMap {
  double upper_slope = 1.0;
  double upper_intercept = 0.0;
  double lower_slope = 1.0;
  double lower_intercept = 0.0;
  int32_t breakpoint = -1;

  double map(double f0) const;
};

// A voice's own scaling.
struct HnmVoiceScaling {
  double energy = 1.0;
  double phoneme = 1.0;  // duration factors
  double silence = 1.0;
  HnmPitchMap pitch;
};

// The numbers the scaling is computed from: the voice entry's (0 when not
// given) and the unit dictionary's.
struct HnmVoiceNumbers {
  int32_t pitch[3] = {0, 0, 0};  // min, medium, max (Hz)
  int32_t speed[2] = {0, 0};     // phoneme, silence
  int32_t energy = 0;
};
struct HnmDictNumbers {
  int32_t pitch[3] = {0, 0, 0};
  int32_t speed = 0;
  int32_t energy = 0;
};
HnmVoiceScaling hnm_voice_scaling(const HnmVoiceNumbers& voice, const HnmDictNumbers& dict);

// A report to the channel controller (message type 17): code and value.
struct HnmNotice {
  int code;
  int32_t value;
};

class HnmProsody {
 public:
  // The voice whose settings apply; refreshes the effective factors.
  void select(const HnmVoiceScaling& voice);
  // Back to the state of an open: user factors 1, voice settings on.
  void reset_user();

  void set_pitch(double x);
  void set_duration(double x);
  void set_energy(double x);

  // One parameter change (SYC_PARAM with store false, the channel
  // controller's with store true). Returns 1 for a known code, else 0. The
  // reports go to notices, the trace lines to trace (both may be null).
  int param(int code, int value, bool store, std::vector<HnmNotice>* notices, std::vector<std::string>* trace);

  const HnmPitchMap& pitch() const { return m_pitch; }
  double phoneme_factor() const { return m_phoneme; }
  double silence_factor() const { return m_silence; }
  double energy_factor() const { return m_energy; }
  double pitch_ratio() const { return m_pitch_ratio; }
  double duration_ratio() const { return m_duration_ratio; }

 private:
  void refresh();
  void trace_pitch(std::vector<std::string>* trace) const;

  HnmVoiceScaling m_voice;
  bool m_voice_settings = true;
  double m_user_pitch = 1.0;
  double m_user_duration = 1.0;
  double m_user_energy = 1.0;
  HnmPitchMap m_pitch;
  double m_phoneme = 1.0;
  double m_silence = 1.0;
  double m_energy = 1.0;
  double m_pitch_ratio = 1.0;
  double m_duration_ratio = 1.0;
};
