// The timed and pitched phonemes of a syllabified word.
#include <cstring>
#include <string>

#include "arnello/prosodia/syll_prosody.h"

namespace {

// A phoneme name of one or two characters with its duration in milliseconds.
struct PhonemeDuration {
  const char* name;
  int duration;
};

// Intrinsic durations: the vowels' base, the unvoiced consonants (no
// pitch) and the voiced ones.
constexpr PhonemeDuration kVowels[] = {{"a", 71}, {"o", 65}, {"O", 65}, {"u", 66}, {"e", 62}, {"E", 62}, {"i", 58}};
constexpr PhonemeDuration kUnvoiced[] = {{"p", 78}, {"t", 75}, {"k", 80},  {"f", 93},
                                         {"s", 89}, {"S", 108}, {"ts", 111}, {"tS", 104}};
constexpr PhonemeDuration kVoiced[] = {{"b", 71},  {"d", 56}, {"g", 58}, {"v", 53}, {"z", 68}, {"dz", 99},
                                       {"dZ", 91}, {"m", 65}, {"n", 53}, {"J", 92}, {"L", 93}, {"l", 50},
                                       {"r", 38},  {"j", 58}, {"w", 45}};

template <size_t N>
int duration_of(const PhonemeDuration (&table)[N], const char* name, size_t length) {
  // The lengths must agree, so that "t" does not match "ts". A result of 0 means that the name is
  // not in the table, and the walk uses it as that test, so no entry may have a duration of 0.
  for (const PhonemeDuration& p : table)
    if (std::strlen(p.name) == length && std::strncmp(p.name, name, length) == 0) return p.duration;
  return 0;
}

// One word's walk: the code, the caller's pitch state and the word's own.
class PhonemeWalk {
 public:
  PhonemeWalk(const SyllPhonemeSink& sink, const char* code, int32_t* pitch, int32_t* target)
      : m_sink(sink), m_code(code), m_pitch(pitch), m_target(target) {}

  void stressed_vowel(const char* name, int base);
  void unstressed_vowel(const char* name, int base, bool last);
  void voiced_consonant(const char* name, int duration);
  void unvoiced_consonant(const char* name, int duration) {
    // The sound goes out without pitch, and the current pitch is cleared while the target stays.
    // The next sound can therefore still pick up the contour from the target.
    send(name, 0, duration, 0);
    *m_pitch = 0;
  }

 private:
  void send(const char* name, int32_t f0, int duration, int32_t df0);
  // Both values are compared because an unvoiced consonant clears the pitch but leaves the target.
  bool either(int32_t v) const { return *m_pitch == v || *m_target == v; }
  // Start and target of an unstressed vowel: the first row that holds.
  void unstressed_pitch(bool last);

  // The sink and the code are borrowed and must outlive the walk. Pitch and target belong to the
  // caller and carry the state into the next word.
  const SyllPhonemeSink& m_sink;
  const char* m_code;
  int32_t* m_pitch;
  int32_t* m_target;
  bool m_low_target_used = false;
};

void PhonemeWalk::send(const char* name, int32_t f0, int duration, int32_t df0) {
  uint8_t record[SYLL_PHO_SIZE];
  // Names of one letter are padded with a blank, as in "# " for a pause. The label has no
  // terminating NUL.
  const char label[2] = {name[0], name[1] != '\0' ? name[1] : ' '};
  syll_phoneme_record(record, label, f0, duration, df0);
  m_sink(record);
}

void PhonemeWalk::voiced_consonant(const char* name, int duration) {
  // A voiced consonant completes the movement of the vowel before it by jumping to its target.
  // Without a target it holds the current pitch, or 175 when there is none, and its own slope is
  // 0.
  if (*m_target != 0) {
    *m_pitch = *m_target;
  } else if (*m_pitch == 0) {
    *m_pitch = 175;
  }
  send(name, *m_pitch, duration, 0);
}

void PhonemeWalk::stressed_vowel(const char* name, int base) {
  const char place = m_code[0], closure = m_code[1], context = m_code[2];
  // An unknown context gives a level vowel of fixed length and leaves pitch and target as they
  // were.
  if (context < '0' || context > '4') {
    send(name, *m_pitch, 100, 0);
    return;
  }
  // The stretch in tenths (integer arithmetic truncates as the tables mean).
  int tenths = 20;
  if (closure == '2') {
    // The closure digit outranks place and context. With closure '0', place '1' and context '0',
    // an "a" gets 18 tenths: 71 * 18 / 10 = 127.
    tenths = 17;
  } else if (closure == '1') {
    tenths = 19;
  } else if (context <= '1') {
    tenths = place == '2' ? 24 : place == '3' ? 20 : 18;
  } else {
    tenths = place == '1' || place == '2' ? 24 : 20;
  }
  const int duration = base * tenths / 10;
  int32_t start = 190, target = 220;
  switch (context) {
    case '0':
    case '1':
      // Other places keep the values set above, 190 and 220.
      if (place == '1') {
        start = 210, target = 215;
      } else if (place == '2') {
        // The whole code is compared, so the closure counts here too: "210" takes the last branch.
        if (std::strcmp(m_code, "200") == 0) {
          start = 190, target = 205;
        } else if (std::strcmp(m_code, "201") == 0) {
          start = 195, target = 215;
        } else {
          start = 195, target = 210;
        }
      }
      break;
    case '2':
      if (place == '1') {
        start = 230, target = 230;
      } else if (place == '2') {
        start = 220, target = 225;
      } else {
        start = 185, target = 230;
      }
      break;
    case '3':
      // This is the one context whose target lies below its start.
      start = 175, target = place == '1' ? 145 : 150;
      break;
    default:  // '4'
      if (place == '1') {
        start = 225, target = 235;
      } else if (place == '2') {
        start = 205, target = 230;
      } else {
        start = 175, target = 220;
      }
      break;
  }
  // The start value applies only when no pitch is carried over; otherwise the vowel sets out from
  // the current pitch. With code "300" and a pitch of 230, the slope is 220 - 230 = -10.
  if (*m_pitch == 0) *m_pitch = start;
  *m_target = target;
  send(name, *m_pitch, duration, target - *m_pitch);
  *m_pitch = target;
}

void PhonemeWalk::unstressed_pitch(bool last) {
  struct Row {
    int32_t when, start, target;
  };
  // Row order matters, since a row holds if either value matches. In context '4', a pitch of 220
  // with a target of 230 takes the 230 row, which is listed first.
  auto first_of = [this](const Row* rows, size_t n) {
    for (size_t i = 0; i < n; ++i) {
      if (either(rows[i].when)) {
        *m_pitch = rows[i].start;
        *m_target = rows[i].target;
        return true;
      }
    }
    return false;
  };
  bool found = false;
  switch (m_code[2]) {
    case '0':
    case '1': {
      // For code "200" the stressed vowel ends at 205, so the next vowel falls from 205 to 190.
      // Once a consonant has moved or cleared the pitch, a further vowel finds 190 and falls to
      // 175.
      if (either(210)) {
        *m_pitch = 210, *m_target = 200, found = true;
      } else if (either(205)) {
        *m_pitch = 205, *m_target = 190, found = true;
      } else if (either(215) && std::strcmp(m_code, "201") == 0 && last) {
        *m_pitch = 215, *m_target = 195, found = true;
      } else {
        static constexpr Row rows[] = {{220, 220, 190}, {190, 190, 175}};
        found = first_of(rows, 2);
      }
      break;
    }
    case '2': {
      // Each target is the start of the next row, so the pitch climbs from vowel to vowel until it
      // stays at 245.
      static constexpr Row rows[] = {{225, 225, 230}, {230, 230, 235}, {235, 235, 245}, {245, 245, 245}};
      found = first_of(rows, 4);
      break;
    }
    case '3':
      // The first match stays level at 150 and later ones in the same word rise to 155. A target
      // of 145, from a stressed vowel of place '1', does not match and takes the fallback below.
      if (either(150)) {
        *m_pitch = 150;
        *m_target = m_low_target_used ? 155 : 150;
        m_low_target_used = true;
        found = true;
      }
      break;
    case '4': {
      static constexpr Row rows[] = {{230, 230, 240}, {220, 220, 250}, {250, 250, 255}, {240, 240, 240}};
      found = first_of(rows, 4);
      // The 235 left by a stressed vowel of place '1' is kept, which prevents the fallback to 175.
      if (!found && *m_target == 235) found = true;
      break;
    }
    default:
      return;
  }
  if (found) return;
  // With no matching row the pitch glides to 175 from where it is, or stays level at 175 when
  // there is none.
  if (*m_pitch != 0) {
    *m_target = 175;
  } else {
    *m_pitch = 175, *m_target = 175;
  }
}

void PhonemeWalk::unstressed_vowel(const char* name, int base, bool last) {
  const char context = m_code[2];
  int duration = base;
  // In these contexts the last vowel of the word is lengthened: "a" lasts 71 * 22 / 10 = 156.
  if ((context == '2' || context == '3' || context == '4') && last) duration = base * 22 / 10;
  // This must precede send(), which uses the pitch and target it chooses. The pitch is not moved
  // to the target afterwards; a following voiced consonant does that.
  unstressed_pitch(last);
  send(name, *m_pitch, duration, *m_target - *m_pitch);
}

bool is_affricate(const char* s) {
  return (s[0] == 't' && (s[1] == 's' || s[1] == 'S')) || (s[0] == 'd' && (s[1] == 'z' || s[1] == 'Z'));
}

}  // namespace

void syll_emit_phonemes(SycTask* task, const char* code, const char* syllabified, int32_t* pitch, int32_t* target) {
  syll_walk_phonemes(code, syllabified, pitch, target, [task](const uint8_t* record) {
    SycItem item = SycItemWithPayload(SYC_PHO, SYLL_PHO_SIZE, record);
    SycPut(task, &item);
  });
}

void syll_walk_phonemes(const char* code, const char* syllabified, int32_t* pitch, int32_t* target,
                        const SyllPhonemeSink& sink) {
  // The walk reads three characters of the code, so a shorter one produces nothing and leaves the
  // caller's state untouched.
  if (code == nullptr || syllabified == nullptr || std::strlen(code) < 3) return;
  *pitch = *target;
  *target = 0;
  // The target left by the previous word has just become the pitch, so this word continues from
  // there.
  PhonemeWalk walk(sink, code, pitch, target);
  const char* s = syllabified;
  // With code "200" and no carried pitch, "k 'a z a " gives "k" without pitch for 80, "a" from 190
  // to 205 for 170, "z" level at 205 for 68, and "a" from 205 to 190 for 71.
  while (*s != '\0') {
    if (*s == ' ' || *s == '.') {
      ++s;
      continue;
    }
    const char name[3] = {s[0], s[0] != '\0' ? s[1] : '\0', '\0'};
    // The mark stresses the vowel right after it. Before anything else it is passed over at the
    // end of the loop.
    if (s[0] == '\'' && s[1] != '\0') {
      const int base = duration_of(kVowels, s + 1, 1);
      if (base > 0) {
        walk.stressed_vowel(std::string(1, s[1]).c_str(), base);
        s += 2;
        if (*s == ' ') ++s;
        continue;
      }
    }
    if (const int base = duration_of(kVowels, s, 1); base > 0) {
      // One blank is skipped before the test for the end, so a vowel followed by a closing blank
      // still counts as the last.
      const char* after = s + 1;
      if (*after == ' ') ++after;
      walk.unstressed_vowel(std::string(1, s[0]).c_str(), base, *after == '\0');
      s = after;
      continue;
    }
    // Affricates are tested before single consonants because they take two characters. Those
    // missing from the unvoiced table, "dz" and "dZ", are both in the voiced one.
    if (s[1] != '\0' && is_affricate(s)) {
      const std::string affricate(name, 2);
      if (const int d = duration_of(kUnvoiced, s, 2)) {
        walk.unvoiced_consonant(affricate.c_str(), d);
      } else {
        walk.voiced_consonant(affricate.c_str(), duration_of(kVoiced, s, 2));
      }
      s += 2;
      if (*s == ' ') ++s;
      continue;
    }
    // A single consonant is accepted only with a blank after it.
    if (s[1] == ' ') {
      const std::string one(1, s[0]);
      if (const int d = duration_of(kUnvoiced, s, 1)) {
        walk.unvoiced_consonant(one.c_str(), d);
        s += 2;
        continue;
      }
      if (const int d = duration_of(kVoiced, s, 1)) {
        walk.voiced_consonant(one.c_str(), d);
        s += 2;
        continue;
      }
    }
    // A character that matched nothing is passed over without a phoneme, which also keeps the loop
    // moving.
    ++s;
  }
}
