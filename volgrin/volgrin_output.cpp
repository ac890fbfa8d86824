// The output of a sentence, word by word: the kept items where their
// words stood, each word transcribed, coded and timed, its phonemes sent
// as SYC_PHO items with up to three prosody points, and the pause after
// it as a "# " phoneme and a SYC_SIL item.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "base/byteio.h"
#include "volgrin/volgrin_stages.h"

namespace {

float param(const Canal* canal, int n) { return canal->ProsoPar != nullptr ? canal->ProsoPar[n] : 1.0f; }
int32_t start_pitch(const Canal* canal) {
  return canal->Globals != nullptr ? std::max<int32_t>(1, canal->Globals->StartPitch) : 83;
}

int16_t saturate16(int64_t v) { return static_cast<int16_t>(std::clamp<int64_t>(v, INT16_MIN, INT16_MAX)); }

// The pitch step of a point: the low 8 bits of the scaled difference.
int8_t pitch_step(const Canal* canal, int32_t to, int32_t from) {
  const int32_t step = volgrin_scale_pitch(canal, to) - volgrin_scale_pitch(canal, from);
  return static_cast<int8_t>(static_cast<uint8_t>(static_cast<uint32_t>(step) & 0xFF));
}

void put_pho(Canal* canal, const char code[2], int32_t start, int n, const uint8_t* durations, const int8_t* steps) {
  uint8_t payload[8 + 4 * 3];
  const size_t size = volgrin_pho_payload(payload, code, start, n, durations, steps);
  SycItem item = SycItemWithPayload(SYC_PHO, static_cast<int16_t>(size), payload);
  SycPut(canal->Task, &item);
}

void put_silence(Canal* canal, int64_t ms) {
  SycItem item = SycItemMake(SYC_SIL, static_cast<int32_t>(std::clamp<int64_t>(ms, 0, INT32_MAX)));
  SycPut(canal->Task, &item);
}

}  // namespace

size_t volgrin_pho_payload(uint8_t* out, const char code[2], int32_t start_pitch, int n, const uint8_t* durations,
                           const int8_t* steps) {
  n = std::clamp(n, 0, 3);
  std::memset(out, 0, 8 + 4 * static_cast<size_t>(n));
  kvx::put_le16(out, static_cast<uint16_t>(n));
  out[2] = static_cast<uint8_t>(code[0]);
  out[3] = static_cast<uint8_t>(code[1] != '\0' ? code[1] : ' ');
  kvx::put_le16(out + 4, static_cast<uint16_t>(saturate16(std::max<int32_t>(start_pitch, 0))));
  for (int k = 0; k < n; ++k) {
    out[8 + 4 * k] = durations[k];
    out[9 + 4 * k] = static_cast<uint8_t>(steps[k]);
  }
  return 8 + 4 * static_cast<size_t>(n);
}

int32_t volgrin_scale_pitch(const Canal* canal, int32_t p) {
  const float band = param(canal, 28);
  if (band == 1.0f || p == 0) return p;
  const int32_t sp = start_pitch(canal);
  const float scaled = band * static_cast<float>(p - sp);
  return sp + static_cast<int32_t>(std::trunc(scaled));
}

double volgrin_pitch_factor(const Canal* canal, int32_t p) {
  const double factor = static_cast<double>(p) / start_pitch(canal);
  return std::max<double>(std::min<double>(factor, param(canal, 19)), param(canal, 20));
}

void volgrin_send_sentence(Canal* canal) {
  volgrin_send_pending(canal, 0, 0);
  if (canal->MuteMs != 0.0) {
    put_silence(canal, static_cast<int64_t>(std::trunc(canal->MuteMs)));
    canal->MuteMs = 0.0;
  }
  canal->LastPitch = start_pitch(canal);
  for (int w = 1; w <= canal->AbzCount; ++w) {
    canal->CurPar = w;
    volgrin_transcribe_word(canal, w);
    volgrin_allophone_codes(canal);
    volgrin_allophone_timing(canal);
    volgrin_send_word(w, canal);
    volgrin_send_pending(canal, w, 0);
  }
}

void volgrin_send_word(int w, Canal* canal) {
  if (canal->LastPitch <= 0) {
    int32_t found = canal->LastPitch;
    for (int e = 0; e < canal->AlloCount && found <= 0; ++e) {
      for (int k = 0; k < VOLGRIN_ALLO_PHONES && canal->Allo[e].Letters[k] != '\0'; ++k) {
        found = canal->Allo[e].Pitch[k][0];
        if (found > 0) break;
      }
    }
    canal->LastPitch = found;
  }
  int32_t c = 0;
  const int32_t r_floor = static_cast<int32_t>(std::trunc(param(canal, 34)));
  for (int e = 0; e < canal->AlloCount; ++e) {
    VolgrinAllo& a = canal->Allo[e];
    for (int k = 0; k < VOLGRIN_ALLO_PHONES && a.Letters[k] != '\0'; ++k) {
      int32_t* p = a.Pitch[k];
      if (c == 0) c = canal->LastPitch;
      if (p[0] == -2) c = 0;
      else if (p[0] == -1) c = canal->LastPitch;
      const int32_t start = c < 0 ? 0 : volgrin_scale_pitch(canal, c);
      if (p[0] == p[1] && p[1] == p[2]) {
        const int32_t s = (p[0] - c) / 3;
        p[0] = c + s;
        p[1] = c + 2 * s;
      }
      uint8_t durations[3] = {};
      int8_t steps[3] = {};
      int n = 0;
      const bool trill = a.Code[k][0] == 'r' && (a.Code[k][1] == '\0' || a.Code[k][1] == ' ');
      const int32_t scaled = volgrin_scale_pitch(canal, c);
      if (!(trill && scaled >= 0 && scaled <= r_floor)) {
        int32_t base = 0;
        do {
          int32_t t = p[n];
          if (t == -2) t = 0;
          if (t == -1) t = canal->LastPitch;
          if (base == 0) base = a.Duration[k];
          if (t != 0) {
            const double d = volgrin_pitch_factor(canal, t) * base * param(canal, 29);
            a.Duration[k] = static_cast<int32_t>(std::clamp<double>(std::trunc(d), INT32_MIN, INT32_MAX));
          }
          durations[n] = static_cast<uint8_t>(std::clamp(a.Duration[k], 0, 255));
          steps[n] = t >= 1 ? pitch_step(canal, t, canal->LastPitch) : 0;
          if (t != 0) canal->LastPitch = t;
          ++n;
        } while (n < 3 && p[n] != 0);
      }
      put_pho(canal, a.Code[k], start, n, durations, steps);
    }
  }
  const char* pause = volgrin_pause(canal, w);
  if (pause[0] == '\0') return;
  const uint8_t pause_duration[1] = {50};
  const int8_t pause_step[1] = {0};
  put_pho(canal, "# ", 0, 1, pause_duration, pause_step);
  const size_t marks = std::strlen(pause);
  const int64_t g = static_cast<int64_t>(std::trunc(param(canal, marks == 1 ? 30 : marks == 2 ? 31 : 32)));
  const int64_t length = g - static_cast<int64_t>(std::trunc(0.1 * static_cast<double>(g)));
  put_silence(canal, static_cast<int64_t>(std::trunc(static_cast<double>(length) * canal->DurScale)));
}
