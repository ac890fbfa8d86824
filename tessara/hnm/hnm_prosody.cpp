// Prosody controls (see hnm_prosody.h).
#include "tessara/hnm/hnm_prosody.h"

#include <algorithm>
#include <cstdio>

#include "global/syc/sycitems.h"
#include "tessara/hnm/hnm_text.h"

namespace {

constexpr double kMinFactor = 0.1;
constexpr double kMaxFactor = 5.0;

bool in_range(double f) { return f >= kMinFactor && f <= kMaxFactor; }
double bounded(double f) { return std::clamp(f, kMinFactor, kMaxFactor); }


}  // namespace

// The sign of breakpoint selects the form: negative leaves F0 as it is, zero uses the upper line
// alone, and positive uses the lower line up to and including the breakpoint.
double HnmPitchMap::map(double f0) const {
  if (breakpoint < 0) return f0;
  if (breakpoint > 0 && f0 <= breakpoint) return lower_slope * f0 + lower_intercept;
  return upper_slope * f0 + upper_intercept;
}

// A value of 0 in the voice means not set, and the matching factor keeps its default. Ratios of
// speed are dictionary over voice, because they multiply durations: 150 over 200 gives 0.75, a
// shorter phoneme.
HnmVoiceScaling hnm_voice_scaling(const HnmVoiceNumbers& v, const HnmDictNumbers& d) {
  HnmVoiceScaling s;
  if (v.energy != 0 && d.energy != 0) s.energy = static_cast<double>(v.energy) / d.energy;
  const double speed = d.speed;
  if (v.speed[0] != 0) {
    s.phoneme = speed / v.speed[0];
    s.silence = v.speed[1] != 0 ? speed / v.speed[1] : 1.0;
  } else if (v.speed[1] != 0) {
    // With only the second speed set, phonemes and pauses share it.
    s.phoneme = s.silence = speed / v.speed[1];
  }
  const double vmin = v.pitch[0], vmed = v.pitch[1], vmax = v.pitch[2];
  const double dmin = d.pitch[0], dmed = d.pitch[1], dmax = d.pitch[2];
  HnmPitchMap& p = s.pitch;
  if (vmed != 0 && vmin == 0 && vmax == 0) {
    // The dictionary gives nothing to divide by, so the pitch map keeps its defaults while the
    // energy and speed factors already set are returned.
    if (dmed == 0) return s;
    p.upper_slope = vmed / dmed;
    p.upper_intercept = 0;
    p.breakpoint = 0;
  } else if (vmed == 0 && vmin != 0 && vmax != 0) {
    if (dmax == dmin) return s;
    // The line takes the dictionary's range onto the voice's: 100 to 300 Hz onto 150 to 250 Hz
    // gives slope 0.5 and intercept 100.
    p.upper_slope = (vmax - vmin) / (dmax - dmin);
    p.upper_intercept = (vmin * dmax - vmax * dmin) / (dmax - dmin);
    p.breakpoint = 0;
  } else if (vmed != 0 && vmin != 0 && vmax != 0) {
    if (dmax == dmed || dmed == dmin) return s;
    // Two lines that meet at the medians. For dictionary 80, 120, 200 and voice 100, 130, 210, the
    // upper line is F0 + 10 and the lower 0.75 * F0 + 40; both give 130 at 120 Hz.
    p.upper_slope = (vmax - vmed) / (dmax - dmed);
    p.upper_intercept = (vmed * dmax - vmax * dmed) / (dmax - dmed);
    p.lower_slope = (vmed - vmin) / (dmed - dmin);
    p.lower_intercept = (dmed * vmin - vmed * dmin) / (dmed - dmin);
    p.breakpoint = d.pitch[1];
  }
  return s;
}

// The user's factors are kept across a change of voice and applied again on the new base.
void HnmProsody::select(const HnmVoiceScaling& voice) {
  m_voice = voice;
  refresh();
}

// Also brings back the voice's own settings after SAP_NO_MOD_IN_HNM.
void HnmProsody::reset_user() {
  m_user_pitch = m_user_duration = m_user_energy = 1.0;
  m_voice_settings = true;
  refresh();
}

// In each setter 0 restarts from the base and a positive value multiplies what is there. Without
// the call with 0 first, the user's factors would pile up at every refresh.
void HnmProsody::refresh() {
  set_duration(0);
  if (m_user_duration != 1.0) set_duration(m_user_duration);
  set_pitch(0);
  if (m_user_pitch != 1.0) set_pitch(m_user_pitch);
  set_energy(0);
  if (m_user_energy != 1.0) set_energy(m_user_energy);
}

void HnmProsody::set_pitch(double x) {
  HnmPitchMap& p = m_pitch;
  if (x > 0) {
    if (p.breakpoint < 0) {
      p = HnmPitchMap{x, 0.0, 1.0, 0.0, 0};
    } else {
      // Slope and intercept grow together so that the mapped F0 as a whole is multiplied by x. The
      // breakpoint is compared with the unmapped F0 and stays put.
      p.upper_slope *= x;
      p.upper_intercept *= x;
      if (p.breakpoint != 0) {
        p.lower_slope *= x;
        p.lower_intercept *= x;
      }
    }
  } else if (m_voice_settings) {
    p = m_voice.pitch;
    if (!in_range(p.upper_slope)) p.upper_slope = 1.0;
  } else {
    p = HnmPitchMap{};
  }
  // A map with a breakpoint of 2 Hz or more is not bounded here. When the slope has to be held to
  // the limits, the intercept is dropped.
  if (p.breakpoint < 2 && !in_range(p.upper_slope)) {
    p.upper_slope = bounded(p.upper_slope);
    p.upper_intercept = 0;
  }
  const double own = m_voice.pitch.breakpoint >= 0 ? m_voice.pitch.upper_slope : 0.0;
  // The ratio is relative to the voice's own slope: a slope of 0.5 multiplied by 1.2 becomes 0.6
  // and is reported as 1.2.
  m_pitch_ratio = own != 0 ? p.upper_slope / own : p.upper_slope;
}

void HnmProsody::set_duration(double x) {
  if (x > 0) {
    m_phoneme *= x;
    m_silence *= x;
  } else if (m_voice_settings) {
    // A voice factor out of range is replaced by 1.0, whereas a product with a user factor is held
    // to the limits below: 4.0 times 2 becomes 5.0.
    m_phoneme = in_range(m_voice.phoneme) ? m_voice.phoneme : 1.0;
    m_silence = in_range(m_voice.silence) ? m_voice.silence : 1.0;
  } else {
    m_phoneme = m_silence = 1.0;
  }
  m_phoneme = bounded(m_phoneme);
  m_silence = bounded(m_silence);
  m_duration_ratio = m_voice.phoneme != 0 ? m_phoneme / m_voice.phoneme : m_phoneme;
}

// The energy factor is multiplied without limits, unlike the duration factors.
void HnmProsody::set_energy(double x) {
  if (x > 0) {
    m_energy *= x;
  } else {
    m_energy = m_voice_settings ? m_voice.energy : 1.0;
  }
}

void HnmProsody::trace_pitch(std::vector<std::string>* trace) const {
  const HnmPitchMap& p = m_pitch;
  char text[160];
  if (p.breakpoint < 0) {
    std::snprintf(text, sizeof text, "Pitch= F0\n");
  } else if (p.breakpoint > 0) {
    std::snprintf(text, sizeof text, "Pitch= %.3G*F0 + %.3G > %d Hz < %.3G*F0 + %.3G\n", p.lower_slope,
                  p.lower_intercept, p.breakpoint, p.upper_slope, p.upper_intercept);
  } else {
    std::snprintf(text, sizeof text, "Pitch= %.3G*F0 + %.3G\n", p.upper_slope, p.upper_intercept);
  }
  trace->push_back(text);
}

// Returns 1 for a code handled here and 0 for any other, which changes nothing. Both notices and
// trace may be null.
int HnmProsody::param(int code, int value, bool store, std::vector<HnmNotice>* notices,
                      std::vector<std::string>* trace) {
  // Just the low 16 bits of value count, read as a signed number.
  const double v = static_cast<int16_t>(value);
  auto report = [&](int report_code, double product) {
    if (notices != nullptr) notices->push_back({report_code, static_cast<int32_t>(product)});
  };
  const int given = static_cast<int16_t>(value);
  auto line = [&](const char* text) {
    if (trace != nullptr) trace->push_back(hnm_format(text, given));
  };
  if (code == SAP_NO_MOD_IN_HNM) {
    if (trace != nullptr)
      trace->push_back("SAP_NO_MOD_IN_HNM : a partir de maintenant, le synthetiseur ne traite plus les modifs de "
                       "pitch, de duree et d'energie de voix.dsc\n");
    m_voice_settings = false;
    // The base factors become 1.0 while the stored user factors are applied again.
    refresh();
    report(MOD_DUREE, m_phoneme * 100);
    report(MOD_PITCH, m_pitch.upper_slope * 100);
    report(SAP_SET_EHNM, m_energy * 100);
    return 1;
  }
  enum class Quantity { pitch, duration, energy };
  Quantity quantity;
  double t = 0;
  switch (code) {
    // The MOD_ codes give a change in percent and the SET ones a percentage: 20 here and 120 for
    // MOD_SET_PITCH both mean 1.2.
    case MOD_PITCH: quantity = Quantity::pitch, t = (v + 100) / 100, line("pitch modifie %d\n"); break;
    case MOD_SET_PITCH: quantity = Quantity::pitch, t = v / 100, line("pitch modifie %d\n"); break;
    case MOD_DUREE: quantity = Quantity::duration, t = (v + 100) / 100, line("duree modifiee %d\n"); break;
    case SET_DUREE: quantity = Quantity::duration, t = v / 100, line("duree modifiee %d\n"); break;
    case SET_VITESSE:
      // Speed is the inverse of duration: 200 gives a factor of 0.5.
      quantity = Quantity::duration, t = v != 0 ? 100 / v : 0, line("set vitesse %d\n");
      break;
    case SAP_SET_EHNM: quantity = Quantity::energy, t = v / 100, line("energie totale modifiee %d\n"); break;
    default: return 0;
  }
  double* user = quantity == Quantity::pitch ? &m_user_pitch
                 : quantity == Quantity::duration ? &m_user_duration
                                                  : &m_user_energy;
  // Starts again from the base, so a new command replaces the previous one instead of adding to
  // it.
  auto apply = [&](double factor) {
    if (quantity == Quantity::pitch) {
      set_pitch(0);
      if (factor != 0) set_pitch(factor);
    } else if (quantity == Quantity::duration) {
      set_duration(0);
      if (factor != 0) set_duration(factor);
    } else {
      set_energy(0);
      if (factor != 0) set_energy(factor);
    }
  };
  // A value that is not stored holds until the next refresh or command. A value of 0 with store
  // forgets the user's factor; without store it goes back to the stored one.
  if (v != 0) {
    if (store) *user = t;
    apply(t);
  } else if (store) {
    *user = 1.0;
    apply(0);
  } else {
    apply(*user != 1.0 ? *user : 0);
  }
  if (quantity == Quantity::pitch) {
    if (trace != nullptr) trace_pitch(trace);
    report(MOD_PITCH, m_pitch_ratio * 100);
  } else if (quantity == Quantity::duration) {
    if (trace != nullptr) {
      trace->push_back(hnm_format("Duree Phoneme= %.3G*d\n", m_phoneme));
      trace->push_back(hnm_format("Duree Silence= %.3G*d\n", m_silence));
    }
    report(code == SET_VITESSE ? SET_VITESSE : MOD_DUREE, m_duration_ratio * (code == SET_VITESSE ? 10000 : 100));
  } else if (trace != nullptr) {
    trace->push_back(hnm_format("Energie= %.3G*E\n", m_energy));
  }
  return 1;
}
