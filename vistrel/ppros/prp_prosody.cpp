// The Polish duration and intonation model. The arithmetic is as stated:
// the level and the duration factors are 32-bit floats, the syllable
// target's 0.3 a double; the folder builds without contraction of
// multiply-adds, so that every platform gives the same bytes.
#include <cmath>
#include <cstring>

#include "vistrel/pphon/php_codes.h"
#include "vistrel/ppros/prp_model.h"

namespace {

using namespace php;

constexpr int kLongPhrase = 2000;   // a "{" splits a phrase longer than this on both sides
// Limits the running level, not the pitch sent: an offset of -5 can still give a start of 35.
constexpr int kPitchFloor = 40;
// Added to the start and end pitch of the records after the first when the stretch ends in "!".
constexpr int kExclamationRaise = 10;

bool one_of(unsigned char c, const char* set) { return c != 0 && std::strchr(set, c) != nullptr; }
bool is_punct(unsigned char c) { return pprp_punct_class(c) != 0; }
int stress_of(uint8_t flags) { return flags & 3; }

// Clamps before the cast, since converting an out-of-range value would be undefined; fractions are
// cut, so 102.4 gives 102.
uint8_t to_byte(double value) {
  if (value < 0) return 0;
  if (value > 255) return 255;
  return static_cast<uint8_t>(value);
}

uint8_t pause_duration(unsigned char c) {
  switch (pprp_punct_class(c)) {
    case 1: return 100;
    case 2: return 60;
    default: return 200;
  }
}

// Forward and backward sums of the phrase split (step 1 b).
void phrase_sums(PolPhonemeRecord* r, int count) {
  // For the split, a holds the duration since the last punctuation mark and flags whether a "$"
  // came since then. The backward loop does the same with b and position, looking towards the next
  // mark. Both byte fields are borrowed here and get their real meaning in pprp_position_codes.
  for (int i = 1; i < count; ++i) {
    if (!is_punct(r[i].code)) {
      r[i].a = r[i].duration + r[i - 1].a;
      r[i].flags = r[i - 1].flags;
    } else {
      r[i].a = 0;
      r[i].flags = 0;
    }
    if (r[i].code == '$') r[i].flags = 1;
  }
  for (int i = count - 1; i >= 1; --i) {
    const int32_t next_b = i + 1 < count ? r[i + 1].b : 0;
    const uint8_t next_position = i + 1 < count ? r[i + 1].position : 0;
    if (!is_punct(r[i].code)) {
      r[i].b = r[i].duration + next_b;
      r[i].position = next_position;
    } else {
      r[i].b = 0;
      r[i].position = 0;
    }
    if (r[i].code == '$') r[i].position = 1;
  }
}

// Sums over runs: a record adds its duration to the previous record's sum
// while same(previous, record) holds, else starts at 0 (reset(record));
// then every record takes the sum of the last record of its run.
template <class Same, class Last>
void run_sums(PolPhonemeRecord* r, int count, Same same, Last last_of_run) {
  // The record that opens a run contributes nothing: durations 10, 20, 30 give 0, 20, 50, and the
  // backward loop then hands 50 to all three. Record 0 is not reset, so its sum must be set before
  // the call.
  for (int i = 1; i < count; ++i) r[i].a = same(r[i - 1], r[i]) ? r[i].duration + r[i - 1].a : 0;
  int32_t current = 0;
  for (int i = count - 1; i >= 0; --i) {
    if (i == count - 1 || last_of_run(r[i], r[i + 1])) current = r[i].a;
    r[i].a = current;
  }
}

}  // namespace

int pprp_punct_class(unsigned char c) {
  if (c == ':') return 1;
  if (c == ',' || c == '-') return 2;
  if (one_of(c, ";.!?>")) return 3;
  return 0;
}

// Stress picks a base factor, then the position stretches it towards the phrase end. With flags 0
// and position 63, a non-plosive of table duration 80 gets 0.8 * 1.6 * 80 = 102.4, stored as 102.
// Codes absent from the table use the zero row and get duration 0, so they are not sent.
uint8_t pprp_phoneme_duration(unsigned char code, unsigned char previous, uint8_t flags, uint8_t position,
                              const PolPhonemeRow* table) {
  const PolPhonemeRow& row = table[pprp_phoneme_row(code, table)];
  const bool vc = row.vc != 0;
  const bool pl = row.pl != 0;
  const int units = position % 10;
  float factor = 0.8f;
  if (stress_of(flags) == 1 && (flags & 4) == 0) factor = vc ? 0.9f : 0.8f;
  if (stress_of(flags) == 2) factor = pl ? 0.85f : 0.7f;
  if (flags == 0) factor = 0.8f;
  if ((flags & 4) != 0 && (position < 10 || units == 0 || units == 1) && !pl) factor = factor * 0.8f;
  if (position == 52) {
    factor = factor * 1.3f;
  } else if (position == 53) {
    factor = factor * 1.5f;
  } else if (pl || ((position == 62 || position == 72 || position == 82) && vc)) {
    factor = factor * 1.2f;
  }
  if (position == 63 || position == 83) factor = factor * (pl ? 1.3f : 1.6f);
  if (position == 73 && !pl) factor = factor * 1.4f;
  // After these codes the table duration is replaced by a fixed base of 30, still scaled by the
  // factor.
  if (code == kJ && one_of(previous, "bjvmf")) {
    const float d = factor * 30.0f;
    return d > 255.0f ? 255 : static_cast<uint8_t>(d);
  }
  return to_byte(static_cast<float>(row.duration) * factor);
}

// Returns the start pitch and leaves the end level in the state, where the next record picks it
// up. Records must therefore be passed in order, with one state for the whole stretch.
uint8_t pprp_pitch_step(unsigned char code, int32_t a, uint8_t flags, uint8_t position, uint8_t duration,
                        PprpPitch* p) {
  // The last two syllables before a boundary jump to a fixed level instead of continuing from the
  // previous record.
  switch (position) {
    case 52: p->level = 65.0f; break;
    case 53: p->level = 85.0f; break;
    case 62: p->level = 55.0f; break;
    case 63: p->level = 50.0f; break;
    case 72: p->level = 55.0f; break;
    case 73: p->level = 95.0f; break;
    case 82:
    case 83: p->level = 75.0f; break;
    default: break;
  }
  if (code == '/' || code == ']' || (code == '{' && duration != 0)) p->level = 65.0f;
  p->offset = 0;
  // Stressed syllable marks outside "@" chunks and before the phrase end alternate between -5 and
  // +5, beginning with -5. The offset lasts for one record; only the sign is remembered.
  if (code == '=' && stress_of(flags) == 1 && (position < 52 || position == 61) && (flags & 4) == 0) {
    p->offset = -5 * p->sign;
    p->sign = -p->sign;
  }
  if ((flags & 8) != 0) p->offset = 20;
  const int start = static_cast<int>(p->level);
  // Each record moves the level by its share of the run's duration: at position 3, 50 out of 200
  // raises it by 17 * 0.25 = 4.25. A zero sum gives no movement and avoids a division by zero.
  const float r = a != 0 ? static_cast<float>(duration) / static_cast<float>(a) : 0.0f;
  switch (position) {
    case 1: p->level = p->level + 10.0f * r; break;
    case 2: p->level = p->level - 10.0f * r; break;
    case 3:
    case 50:
    case 80: p->level = p->level + 17.0f * r; break;
    case 4:
    case 81: p->level = p->level - 17.0f * r; break;
    case 51:
    case 61:
    case 71: p->level = p->level - 10.0f * r; break;
    default: break;
  }
  if (p->level < static_cast<float>(kPitchFloor)) p->level = static_cast<float>(kPitchFloor);
  return static_cast<uint8_t>(start + p->offset);
}

// A fall from 65 to 60 is stored as 251.
uint8_t pprp_pitch_change(uint8_t start, uint8_t end) { return static_cast<uint8_t>((end - start) & 0xFF); }

// These durations, taken without stress and at a neutral position, serve to measure the phrases;
// pprp_prosody computes them anew once the positions are known.
void pprp_phrase_durations(PolPhonemeRecord* r, int count, const PolPhonemeRow* table) {
  for (int i = 0; i < count; ++i) {
    const unsigned char c = r[i].code;
    if (c == '*' || c == '=' || c == '_') {
      r[i].duration = 0;
    } else if (is_punct(c)) {
      r[i].duration = pause_duration(c);
    } else {
      r[i].duration = pprp_phoneme_duration(c, i > 0 ? r[i - 1].code : ' ', 0, 3, table);
    }
  }
  // Each split changes the sums around it, so they are rebuilt before the next search. The loop
  // ends because every pass turns one "{" into another code.
  for (;;) {
    phrase_sums(r, count);
    int split = -1;
    for (int i = 0; i < count && split < 0; ++i) {
      if (r[i].code == '{' && r[i].a > kLongPhrase && r[i].b > kLongPhrase && r[i].flags != 0 && r[i].position != 0) {
        split = i;
      }
    }
    if (split < 0) break;
    int syllable = split - 1;
    while (syllable >= 0 && r[syllable].code != '=') --syllable;
    if (syllable < 0) {
      // No syllable end before it: no split.
      r[split].code = '@';
      continue;
    }
    r[split].code = '=';
    // The pause goes to the syllable end before the "{", and the "{" becomes an ordinary syllable
    // mark in exchange.
    r[syllable].code = ',';
  }
  for (int i = 0; i < count; ++i) {
    if (r[i].code == '{') r[i].code = '@';
  }
}

// Walks backwards because a position depends on what follows. The tens digit tells the kind of
// ending and the units count down from 3 in the last syllable. The last record only selects the
// ending: "?" starts at 73, "!" at 83, and anything else, the falling question ">" included, at
// 63.
int pprp_position_codes(PolPhonemeRecord* r, int count) {
  if (count == 0) return 0;
  const unsigned char last = r[count - 1].code;
  int running = last == '?' ? 73 : last == '!' ? 83 : 63;
  int state = 0;
  for (int i = count - 2; i >= 0; --i) {
    r[i].position = static_cast<uint8_t>(running);
    r[i].flags = static_cast<uint8_t>(state);
    const unsigned char c = r[i].code;
    // Before "/" the code is 4, and 3 before the accent mark, which pprp_pitch_step turns into a
    // rise of 17 up to the accent and a fall of 17 after it. "]" gives 2 and 1, the same shape
    // with 10.
    if (c == '/') {
      running = 4;
    } else if (c == ']') {
      running = 2;
    } else if (c == '`') {
      if (running % 10 != 0) --running;
    } else if (is_punct(c)) {
      running = 53;
    } else if (c == '*' || c == '\'') {
      // Going backwards, 1 holds from the stress mark to the "=" before it, and 2 from there until
      // another mark. Index i + 1 is valid because the loop starts at count - 2.
      r[i + 1].flags = static_cast<uint8_t>((r[i + 1].flags & ~3) | 1);
      state = 1;
    } else if (c == '=' && state == 1) {
      state = 2;
    } else if (c == '_') {
      state = 0;
    }
    // Each syllable end steps 63 to 62 to 61 and stops there; only an accent mark can bring the
    // units to 0.
    if (running > 40 && c == '=' && running % 10 > 1) --running;
  }
  // Codes 50 and 80 mean a rise, but 60 and 70 have no movement of their own and join the fall of
  // 61 and 71.
  for (int i = 0; i < count; ++i) {
    if (r[i].position == 60) r[i].position = 61;
    if (r[i].position == 70) r[i].position = 71;
  }
  // The backward pass marks only part of a stressed syllable; this pass carries the value forward
  // to the next "=".
  int current = state;
  bool in_at = false;
  bool in_high = false;
  for (int i = 0; i < count; ++i) {
    const int value = stress_of(r[i].flags);
    if (value != 0) current = value;
    if (r[i].code == '=') {
      current = 0;
    } else if (value == 0) {
      r[i].flags = static_cast<uint8_t>(r[i].flags | current);
    }
    if (r[i].code == '@') in_at = true;
    if (r[i].code == '^') in_high = true;
    if (r[i].code == '_') in_at = in_high = false;
    if (in_at) r[i].flags |= 4;
    if (in_high) r[i].flags |= 8;
  }
  return last == '!' ? 1 : 0;
}

// The order matters: phrase splits change the codes that positions are read from, positions and
// stress set the durations, and the pitch needs the final durations.
int pprp_prosody(PolPhonemeRecord* r, int, int count, const PolPhonemeRow* table) {
  if (count <= 0) return 0;
  pprp_phrase_durations(r, count, table);
  const int exclamation = pprp_position_codes(r, count);
  for (int i = 0; i < count; ++i) {
    const unsigned char c = r[i].code;
    unsigned char previous = i > 0 ? r[i - 1].code : ' ';
    // Looks past one syllable mark, so that a phoneme opening a syllable still sees the one before
    // it.
    if (previous == '=' && i > 1) previous = r[i - 2].code;
    if (c == '*' || c == '=' || c == '|') {
      r[i].duration = 0;
    } else if (is_punct(c)) {
      r[i].duration = pause_duration(c);
      // As "#", a pause also ends a syllable in the sums below.
      r[i].code = '#';
    } else {
      r[i].duration = pprp_phoneme_duration(c, previous, r[i].flags, r[i].position, table);
    }
  }
  // Syllable sums and targets.
  r[0].a = 0;
  run_sums(
      r, count, [](const PolPhonemeRecord&, const PolPhonemeRecord& b) { return b.code != '=' && b.code != '#'; },
      [](const PolPhonemeRecord&, const PolPhonemeRecord& next) { return next.code == '=' || next.code == '#'; });
  for (int i = 1; i < count; ++i) {
    const PolPhonemeRow& row = table[pprp_phoneme_row(r[i].code, table)];
    if (r[i].a == 0 || r[i].duration == 0 || row.pl != 0) continue;
    const int value = stress_of(r[i].flags);
    // Moves each duration by 30 percent of the syllable's distance from its target. An unstressed
    // 60 in a syllable of 150 becomes 60 + 60 * 30 / 150 = 72. Plosives keep their length.
    const int target = value == 2 ? 200 : value == 1 ? 210 : 250;
    const double d = r[i].duration;
    r[i].duration = to_byte(std::trunc(d + d * (0.3 * (target - r[i].a)) / r[i].a));
  }
  for (int i = 0; i < count; ++i) {
    // Left until after the syllable sums, where a "#" in place of "|" would have cut the syllable.
    if (r[i].code == '|' || is_punct(r[i].code)) r[i].code = '#';
  }
  // Sums over runs of equal position codes; the first record keeps its sum.
  const int32_t first = r[0].a;
  run_sums(
      r, count, [](const PolPhonemeRecord& a, const PolPhonemeRecord& b) { return a.position == b.position; },
      [](const PolPhonemeRecord& a, const PolPhonemeRecord& next) { return a.position != next.position; });
  if (count == 1) r[0].a = first;
  PprpPitch pitch;
  const int e = exclamation != 0 ? kExclamationRaise : 0;
  for (int i = 0; i < count; ++i) {
    PolPhonemeRecord& rec = r[i];
    if (i == 0) {
      // Taken as a syllable mark whatever its code, and without the exclamation raise.
      rec.start_pitch = pprp_pitch_step('=', rec.a, rec.flags, rec.position, rec.duration, &pitch);
      rec.end_pitch = static_cast<uint8_t>(static_cast<int>(pitch.level));
    } else {
      rec.start_pitch = static_cast<uint8_t>(pprp_pitch_step(rec.code, rec.a, rec.flags, rec.position, rec.duration,
                                                             &pitch) + e);
      rec.end_pitch = static_cast<uint8_t>(static_cast<int>(static_cast<float>(e + pitch.offset) + pitch.level));
    }
    // Cleared after the pitch step has run, so the level still moves on through the pause.
    if (rec.code == '#') rec.start_pitch = rec.end_pitch = 0;
  }
  return count;
}
