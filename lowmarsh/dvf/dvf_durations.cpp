// The Dutch phoneme duration model (see dvf_durations.h).
#include "lowmarsh/dvf/dvf_durations.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr uint8_t kBlank = ' ';
constexpr uint8_t kSyllable = '-';
constexpr uint8_t kMorpheme = '+';
constexpr uint8_t kPause = '#';
constexpr uint8_t kLong = ':';
// Tier 4 characters that make their syllable accented.
constexpr char kAccentSymbols[] = "1HAh67FI";

// Positions that are passed over when looking for neighbours and that get no duration rules. The
// pause '#' is not among them: it counts as a neighbour and has a rule of its own.
bool boundary_or_mark(uint8_t c) {
  return c == kBlank || c == kMorpheme || dvf_is_stress_mark(c) || c == kLong || c == kSyllable;
}

// Conditions not set afterwards stay at mode 0 and so hold for any position.
DurRule rule(const char* klass, uint8_t action, int32_t value) {
  DurRule r;
  r.when.klass = klass;
  r.action = action;
  r.value = value;
  return r;
}

// The order of the rules matters, as each works on the duration the previous ones left. An
// unaccented 'a' of prominence 0 in an open medial syllable before 't', with a base of 80 ms, goes
// to 56 (70 %), then 50 (90 %), then 75 (plus 25).
DurBase make_dutch_base() {
  DurBase b;
  const std::string con = "?GHJNSVZbcdfghjklmnprstvwxz\xA4";
  // A hex escape takes in all hex digits that follow it, so a phoneme such as 'a' or 'e' must not
  // be placed directly after one in these strings.
  b.add_class("Vow", "$\x94\x99@AEIOY^aeiouy\x83\x88\x93\x96\x90");
  b.add_class("All", "#$-?@AEGHIJNOSVYZ^abcdefghijklmnoprstuvwxyz\x83\x88\x93\xA4\x94\x96\x99\x90");
  b.add_class("Con", con);
  b.add_class("glot", "?");
  b.add_class("vowel", "$\x94\x99@IY^aeoy\x83\x88\x93\x96\x90");
  b.add_class("STR", con + "`'");
  auto with = [](DurRule r, auto&& set) {
    set(r.when);
    return r;
  };
  auto eq = [](int v) { return DurCondition{1, static_cast<int16_t>(v)}; };
  b.add_rule(with(rule("Con", DUR_TIMES, 120), [&](DurConditions& c) { c.plus = eq(1); }));
  // Sets 60 ms. A '#' that ends the string has no right neighbour and matches too, see holds.
  b.add_rule(with(rule("#", DUR_SET, 6000), [](DurConditions& c) { c.right_mode = 1, c.right_set = "All"; }));
  b.add_rule(with(rule("Vow", DUR_TIMES, 130), [&](DurConditions& c) { c.position = eq(4); }));
  b.add_rule(with(rule("Con", DUR_TIMES, 120), [&](DurConditions& c) { c.position = eq(4); }));
  b.add_rule(with(rule("vowel", DUR_TIMES, 120), [&](DurConditions& c) { c.accent = eq(1); }));
  b.add_rule(with(rule("Con", DUR_TIMES, 90), [&](DurConditions& c) { c.cluster = eq(3); }));
  b.add_rule(with(rule("a", DUR_TIMES, 70), [&](DurConditions& c) {
    c.right_mode = 1, c.right_set = "STR", c.accent = eq(0), c.prominence = eq(0), c.part = eq(2);
  }));
  // Accented syllables also have prominence 2, so accent 0 is needed here to leave them out.
  b.add_rule(with(rule("a", DUR_TIMES, 120), [&](DurConditions& c) { c.accent = eq(0), c.prominence = eq(2); }));
  b.add_rule(with(rule("a", DUR_TIMES, 110), [&](DurConditions& c) { c.accent = eq(0), c.prominence = eq(1); }));
  b.add_rule(with(rule("u", DUR_TIMES, 130), [&](DurConditions& c) { c.accent = eq(1), c.part = eq(2); }));
  b.add_rule(with(rule("u", DUR_TIMES, 110), [&](DurConditions& c) { c.part = eq(3); }));
  b.add_rule(rule("J", DUR_TIMES, 120));
  b.add_rule(with(rule("a", DUR_TIMES, 120), [&](DurConditions& c) {
    c.right_mode = 1, c.right_set = "Z", c.prominence = eq(1), c.part = eq(2);
  }));
  b.add_rule(with(rule("Vow", DUR_TIMES, 90), [&](DurConditions& c) { c.accent = eq(0), c.prominence = eq(0); }));
  // Discards what the consonant rules above made of '?' and sets 20 ms; the next rule raises that
  // to 32 after a vowel or at the start of the string.
  b.add_rule(rule("?", DUR_SET, 2000));
  b.add_rule(with(rule("?", DUR_TIMES, 160), [](DurConditions& c) { c.left_mode = 1, c.left_set = "Vow"; }));
  b.add_rule(with(rule("a", DUR_TIMES, 130), [&](DurConditions& c) {
    c.right_mode = 1, c.right_set = "?", c.prominence = eq(0);
  }));
  b.add_rule(with(rule("a", DUR_TIMES, 110), [&](DurConditions& c) {
    c.right_mode = 1, c.right_set = "#", c.prominence = eq(0);
  }));
  b.add_rule(with(rule("^", DUR_MINUS, 4000), [&](DurConditions& c) { c.prominence = eq(1); }));
  b.add_rule(with(rule("a", DUR_PLUS, 6000), [&](DurConditions& c) {
    c.right_mode = 1, c.right_set = "g", c.prominence = eq(0);
  }));
  b.add_rule(with(rule("a", DUR_PLUS, 2500), [](DurConditions& c) { c.right_mode = 1, c.right_set = "t"; }));
  b.add_rule(with(rule("J", DUR_PLUS, 4000), [](DurConditions& c) { c.right_mode = 1, c.right_set = "t"; }));
  b.add_rule(with(rule("j", DUR_PLUS, 4000), [](DurConditions& c) {
    c.left_mode = 1, c.left_set = "t", c.right_mode = 1, c.right_set = "$";
  }));
  return b;
}

bool condition(const DurCondition& c, int value) {
  if (c.mode == 1) return value == c.value;
  if (c.mode == 2) return value != c.value;
  return true;
}

// The features of every position of a phoneme string (1-based p at p-1).
struct FeatureInput {
  const uint8_t* phonemes;
  const uint8_t* tier1;
  const uint8_t* tier3;
  const uint8_t* tier4;
  int length;
};

// Code 0 stands for a missing neighbour and belongs to no set.
bool in(const std::string& set, uint8_t c) { return c != 0 && set.find(static_cast<char>(c)) != std::string::npos; }

// Fills the features in separate passes over the string, since they depend on different stretches:
// syllable, word or direct surroundings. Positions a pass does not reach keep the defaults of
// DurFeatures.
std::vector<DurFeatures> features(const FeatureInput& in_, const std::string& con, const std::string& vow) {
  const int n = in_.length;
  const uint8_t* ph = in_.phonemes;
  std::vector<DurFeatures> f(static_cast<size_t>(n));
  // Neighbours, plus flags.
  for (int i = 0; i < n; ++i) {
    f[i].phoneme = ph[i];
    f[i].plus = in_.tier1[i] == kMorpheme ? 1 : 0;
    // The search crosses blanks and syllable breaks, so a neighbour may belong to the next or
    // previous word; it ends at a '#', which is itself the neighbour.
    for (int j = i - 1; j >= 0; --j)
      if (!boundary_or_mark(ph[j])) {
        f[i].left = ph[j];
        break;
      }
    for (int j = i + 1; j < n; ++j)
      if (!boundary_or_mark(ph[j])) {
        f[i].right = ph[j];
        break;
      }
  }
  // Prominence per syllable (stretches between '#', blank and '-').
  for (int s = 0; s < n;) {
    int e = s;
    while (e < n && ph[e] != kPause && ph[e] != kBlank && ph[e] != kSyllable) ++e;
    int prominence = 0;
    // The strongest mark in the syllable counts for all of it: an accent symbol in tier 4 beats
    // 'S' in tier 3, which beats 'F', 'P' and 'Z'.
    for (int j = s; j < e; ++j) {
      if (in(kAccentSymbols, in_.tier4[j])) prominence = 3;
      else if (prominence < 2 && in_.tier3[j] == 'S') prominence = 2;
      else if (prominence < 1 && (in_.tier3[j] == 'F' || in_.tier3[j] == 'P' || in_.tier3[j] == 'Z')) prominence = 1;
    }
    for (int j = s; j < e; ++j) {
      // Level 3 is split into accent 1 and prominence 2, so a syllable marked 'S' differs from an
      // accented one by its accent alone.
      f[j].accent = prominence == 3 ? 1 : 0;
      f[j].prominence = std::min(prominence, 2);
    }
    s = e + 1;
  }
  // Word position, forward then backward.
  int counter = 1;
  // The forward pass marks first syllables with 1; '+' starts the count anew just as a blank does.
  // A hyphen at the very end opens no syllable.
  for (int i = 0; i < n; ++i) {
    if (ph[i] == kPause || ph[i] == kBlank || ph[i] == kMorpheme) counter = 1;
    else if (ph[i] == kSyllable && i != n - 1) ++counter;
    if (counter == 1) f[i].position = 1;
  }
  counter = 1;
  bool phrase_end = false;
  // The backward pass fills in the rest, and 4 replaces even a 1. In "ka-to-ma#" the syllables get
  // 1, 2 and 4; without the '#' the last gets 3. A single syllable not followed by '#' keeps its
  // 1.
  for (int i = n - 1; i >= 0; --i) {
    const uint8_t c = ph[i];
    if (c == kBlank || c == kMorpheme) {
      counter = 1;
      phrase_end = false;
    } else if (c == kPause) {
      counter = 1;
      phrase_end = true;
    } else if (dvf_is_stress_mark(c)) {
      continue;
    } else if (c == kSyllable) {
      if (i != 0 && i != n - 1) ++counter;
    } else if (counter == 1) {
      if (phrase_end) f[i].position = 4;
      else if (f[i].position == 0) f[i].position = 3;
    } else if (f[i].position == 0) {
      f[i].position = 2;
    }
  }
  // Cluster class.
  auto skip = [&](uint8_t c) { return dvf_is_stress_mark(c) || c == kLong || c == kSyllable; };
  auto stop = [&](uint8_t c) { return c == kPause || c == kBlank || c == kMorpheme; };
  // A consonant in a run of three or more gets 3, in a run of two 2, alone 0. Hyphens, stress and
  // length marks do not break a run, but blanks, '+' and '#' do: both consonants of "t-k" get 2.
  for (int i = 0; i < n; ++i) {
    const uint8_t c = ph[i];
    if (skip(c) || stop(c) || !in(con, c)) continue;
    uint8_t before[2] = {0, 0};
    uint8_t after[2] = {0, 0};
    for (int j = i - 1, k = 0; j >= 0 && k < 2; --j) {
      if (stop(ph[j])) break;
      if (!skip(ph[j])) before[k++] = ph[j];
    }
    for (int j = i + 1, k = 0; j < n && k < 2; ++j) {
      if (stop(ph[j])) break;
      if (!skip(ph[j])) after[k++] = ph[j];
    }
    if ((in(con, after[0]) && in(con, after[1])) || (in(con, before[0]) && in(con, before[1])) ||
        (in(con, before[0]) && in(con, after[0])))
      f[i].cluster = 3;
    else if (in(con, after[0]) || in(con, before[0]))
      f[i].cluster = 2;
  }
  // Syllables per word (stretches between '#', blank and '+').
  for (int s = 0; s < n;) {
    int e = s;
    int syllables = 1;
    while (e < n && !stop(ph[e])) {
      if (ph[e] == kSyllable) ++syllables;
      ++e;
    }
    for (int j = s; j < e && j < n; ++j) f[j].syllables = syllables;
    // The separator that closes a stretch takes the stretch's syllable count.
    if (e < n) f[e].syllables = syllables;
    s = e + 1;
  }
  // Syllable part.
  auto ends_syllable = [&](uint8_t c) { return c == kPause || c == kBlank || c == kMorpheme || c == kSyllable; };
  for (int i = 0; i < n; ++i) {
    f[i].part = 1;
    if (!in(vow, ph[i])) continue;
    // A vowel is in an open syllable when a boundary or the string's end follows, directly or
    // after one stress mark: in "ka-tat" the first 'a' gets 2, the second 3.
    const bool open = i == n - 1 || ends_syllable(ph[i + 1]) ||
                      (dvf_is_stress_mark(ph[i + 1]) && (i + 2 >= n || ends_syllable(ph[i + 2])));
    f[i].part = open ? 2 : 3;
  }
  return f;
}

}  // namespace

bool dvf_is_stress_mark(uint8_t c) { return c == '\'' || c == '`' || c == '"'; }

// Lookups stop at the first set of a name, so a second set added under the same name has no
// effect.
bool DurBase::add_class(const std::string& name, const std::string& chars) {
  if (name.empty() || chars.empty()) return false;
  if (m_classes.size() == m_classes.capacity()) m_classes.reserve(m_classes.size() + 10);
  m_classes.emplace_back(name, chars);
  return true;
}

bool DurBase::add_rule(const DurRule& r) {
  if (r.when.klass.empty()) return false;
  if ((r.when.left_mode != 0 && r.when.left_set.empty()) || (r.when.right_mode != 0 && r.when.right_set.empty()))
    return false;
  if (m_rules.size() == m_rules.capacity()) m_rules.reserve(m_rules.size() + 10);
  m_rules.push_back(r);
  return true;
}

bool DurBase::add_pitch_rule(const DurPitchRule& r) {
  if (r.when.klass.empty()) return false;
  if ((r.when.left_mode != 0 && r.when.left_set.empty()) || (r.when.right_mode != 0 && r.when.right_set.empty()))
    return false;
  m_pitch_rules.push_back(r);
  return true;
}

std::optional<std::string> DurBase::find_class(const std::string& name) const {
  for (const auto& [n, chars] : m_classes)
    if (n == name) return chars;
  return std::nullopt;
}

// A name that is no class stands for the phoneme itself if it is one character long, which is how
// rules for "a" or "#" match. A class with a one-character name would hide that phoneme.
bool DurBase::in_set(const std::string& name, uint8_t c) const {
  for (const auto& [n, chars] : m_classes)
    if (n == name) return in(chars, c);
  return name.size() == 1 && static_cast<uint8_t>(name[0]) == c;
}

// The two neighbour modes differ at the string's edges: with no neighbour, mode 1 holds and mode 2
// fails.
bool DurBase::holds(const DurConditions& w, const DurFeatures& f) const {
  if (!in_set(w.klass, f.phoneme)) return false;
  if (w.left_mode == 1 && f.left != 0 && !in_set(w.left_set, f.left)) return false;
  if (w.left_mode == 2 && (f.left == 0 || in_set(w.left_set, f.left))) return false;
  if (w.right_mode == 1 && f.right != 0 && !in_set(w.right_set, f.right)) return false;
  if (w.right_mode == 2 && (f.right == 0 || in_set(w.right_set, f.right))) return false;
  return condition(w.plus, f.plus) && condition(w.accent, f.accent) && condition(w.prominence, f.prominence) &&
         condition(w.position, f.position) && condition(w.cluster, f.cluster) && condition(w.part, f.part) &&
         condition(w.syllables, f.syllables);
}

int dur_act(uint8_t action, int32_t v, int d) {
  switch (action) {
    // Adding 50 rounds to the nearest ms: 75 at 130 % gives 98. The division below cuts off
    // instead, and leaves d unchanged for a value of 0.
    case DUR_TIMES: return (d * v + 50) / 100;
    case DUR_DIVIDE: return v != 0 ? d * 100 / v : d;
    case DUR_PLUS: return d + v / 100;
    case DUR_MINUS: return d - v / 100;
    case DUR_SET: return v / 100;
    case DUR_AT_MOST: return std::min(d, v / 100);
    case DUR_AT_LEAST: return std::max(d, v / 100);
    default: return d;
  }
}

int DurBase::apply(const DurFeatures& f, int d) const {
  for (const DurRule& r : m_rules)
    if (holds(r.when, f)) d = dur_act(r.action, r.value, d);
  return d;
}

// Start, end and time are changed independently; an action row that is not present leaves its
// field alone.
void DurBase::apply_pitch(const DurFeatures& f, DurPitch* p) const {
  for (const DurPitchRule& r : m_pitch_rules) {
    if (!holds(r.when, f)) continue;
    if (r.start.present) p->start = dur_act(r.start.type, r.start.value, p->start);
    if (r.end.present) p->end = dur_act(r.end.type, r.end.value, p->end);
    if (r.time.present) p->time = dur_act(r.time.type, r.time.value, p->time);
  }
}

const DurBase& dvf_dur_base() {
  // Built at the first call and shared by all later ones, so it must stay constant.
  static const DurBase base = make_dutch_base();
  return base;
}

// Works on local copies until all units are identified, so a return of -1 leaves both the record
// and the timing object unchanged.
int dvf_durations(DvfTracks& tracks, DvfTiming& timing, const DvfUnitTables& units) {
  const DurBase& base = dvf_dur_base();
  const std::optional<std::string> con = base.find_class("Con");
  const std::optional<std::string> vow = base.find_class("Vow");
  if (!con || !vow || tracks.tracks.size() < 6) return -1;
  const int n = tracks.length;
  const uint8_t* ph = tracks_data(tracks, 0);
  const FeatureInput input{ph, tracks_data(tracks, 1), tracks_data(tracks, 3), tracks_data(tracks, 4), n};
  const std::vector<DurFeatures> f = features(input, *con, *vow);
  // The unit lookup gets blanks as syllable breaks. This is done on a copy, because the features
  // and the loop below still need the real blanks.
  std::vector<uint8_t> text(ph, ph + n);
  for (uint8_t& c : text)
    if (c == kBlank) c = kSyllable;
  std::vector<int16_t> base_units(static_cast<size_t>(n) + 1, 0);
  if (n > 0 && !dvf_base_units(units, text.data(), n, 1, n + 1, base_units.data())) return -1;
  std::vector<int16_t> durations(static_cast<size_t>(n) + 1, 0);
  std::memcpy(durations.data(), tracks_data(tracks, 5), static_cast<size_t>(n) * sizeof(int16_t));
  for (int i = 0; i < n; ++i) {
    // Base values come in units of 4 ms. Boundaries and marks keep this plain value, without rules
    // or speed, whatever the track held for them.
    int d = base_units[static_cast<size_t>(i)] * 4;
    const uint8_t c = ph[i];
    if (!boundary_or_mark(c)) {
      if (durations[i] != 0) continue;  // the rule pass's duration stands
      d = base.apply(f[static_cast<size_t>(i)], d);
      // Speed 5 is neutral, as 13 - 5 = 8. Speed 9 turns 80 ms into 40, speed 1 into 120.
      if (timing.duration_speed != 5) d = d * (13 - timing.duration_speed) / 8;
    }
    durations[i] = static_cast<int16_t>(std::clamp(d, -32768, 32767));
  }
  tracks_set(tracks, 5, durations.data());
  // The copy stops at the shorter of the two; entries of the timing object past the string keep
  // their old values.
  const size_t count = std::min(static_cast<size_t>(n), timing.durations.size());
  std::copy(durations.begin(), durations.begin() + static_cast<long>(count), timing.durations.begin());
  // Removed from the highest number down, so that no removal shifts a tier still to be removed.
  // The pointers taken from the record above are not used from here on.
  tracks_remove(tracks, 3);
  tracks_remove(tracks, 2);
  tracks_remove(tracks, 1);
  return 0;
}
