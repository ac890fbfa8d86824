// The Dutch intonation knowledge base and pass (see dvf_inton.h).
#include "lowmarsh/dvf/dvf_inton.h"

#include <algorithm>
#include <cctype>

namespace {

// Turns the intonation symbols of an EptString into pitch points lying on a falling baseline. The
// base is built once: its patterns map a symbol to references into lists of movements, points,
// resets and declinations, resolved from names to indices when the pattern is added, so the
// entries must be there first. The pass cuts the string into phrases, places each pattern's points
// relative to its phoneme, and then lifts the points of the phrase by the baseline at their time.
constexpr int kMaxResets = 16;

bool same_name(const std::string& a, const std::string& b) { return a == b; }

bool is_default(const std::string& name) {
  std::string lower;
  for (char c : name) lower.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
  return lower == "ddefault";
}

// Writes the 1-based index on a hit and leaves it untouched on a miss.
template <class T>
bool named(const std::vector<T>& list, const std::string& name, int16_t* index) {
  for (size_t i = 0; i < list.size(); ++i) {
    if (same_name(list[i].name, name)) {
      *index = static_cast<int16_t>(i + 1);
      return true;
    }
  }
  return false;
}

// Gives null for index 0 or one past the list. The pointer leads into the vector, so adding to
// that list can invalidate it.
template <class T>
const T* entry(const std::vector<T>& list, int index) {
  return index >= 1 && index <= static_cast<int>(list.size()) ? &list[static_cast<size_t>(index - 1)] : nullptr;
}

IntonBase make_dutch_base() {
  IntonBase b;
  // With m1 the pitch goes from value 0 at 60 ms before the phoneme's start to value 15 at 50 ms
  // after it (-60 + 110).
  const IntonMovement movements[] = {
      {"m1", 1, -60, 0, 15, 110},   {"m2", 0, -180, 10, -5, 200}, {"m3", 1, 50, 0, 20, 180},
      {"m5", 0, -60, 20, 8, 60},    {"m6", 1, -70, 0, 20, 120},   {"m7", 1, 30, 0, 20, 110},
      {"mA", 1, -30, 13, -25, 150}, {"mB", 1, 0, 5, -5, 60},      {"mC", 0, -200, 20, -20, 120},
      {"mD", 1, -60, 15, 5, 120},   {"mE", 1, -60, 20, -8, 60},   {"mF", 1, 30, 13, -20, 170},
      {"mI", 1, 30, 13, -15, 170},  {"ma", 1, 80, 20, -20, 120},  {"mb", 0, 0, 28, -28, 120},
      {"me", 1, -60, 12, -12, 60}};
  for (const IntonMovement& m : movements) b.add_movement(m);
  b.add_point({"tx", 0, -2, 0});
  b.add_point({"ty", 1, 2, 20});
  b.add_point({"tz", 1, 2, -7});
  b.add_declination({"dDefault", 1, 0, 81, 10, 102});
  const std::pair<uint8_t, std::vector<std::string>> patterns[] = {
      {'1', {"m1"}}, {'2', {"m2"}}, {'3', {"m3"}}, {'5', {"m5"}}, {'6', {"m6"}},       {'7', {"m7"}}, {'A', {"mA"}},
      {'B', {"mB"}}, {'C', {"mC"}}, {'E', {"mE"}}, {'F', {"mF"}}, {'H', {"m1", "ma"}}, {'I', {"mI"}}, {'a', {"ma"}},
      {'b', {"mb"}}, {'e', {"me"}}, {'x', {"tx"}}, {'y', {"ty"}}, {'z', {"tz"}}};
  // Comes last because add_pattern looks the names up in the lists filled above; an unknown name
  // would leave the pattern out.
  for (const auto& [key, names] : patterns) b.add_pattern(key, names);
  return b;
}

// Time in ms from the phrase's start, and the amount by which the baseline jumps up there.
struct Reset {
  int time;
  int shift;
};

}  // namespace

// Names are unique only within a list; one present in two lists resolves to the lower-numbered
// list.
int IntonBase::list_of(const std::string& name, int16_t* index) const {
  if (named(m_movements, name, index)) return 1;
  if (named(m_points, name, index)) return 2;
  if (named(m_resets, name, index)) return 3;
  if (named(m_declinations, name, index)) return 4;
  return 0;
}

int IntonBase::add_movement(const IntonMovement& m) {
  int16_t i;
  if (named(m_movements, m.name, &i)) return 1;
  m_movements.push_back(m);
  return 0;
}

int IntonBase::add_point(const IntonPoint& p) {
  int16_t i;
  if (named(m_points, p.name, &i)) return 2;
  m_points.push_back(p);
  return 0;
}

int IntonBase::add_reset(const IntonReset& r) {
  int16_t i;
  if (named(m_resets, r.name, &i)) return 3;
  m_resets.push_back(r);
  return 0;
}

int IntonBase::add_declination(const IntonDeclination& d) {
  int16_t i;
  if (named(m_declinations, d.name, &i)) return 4;
  // Going first makes it the one first_declination returns. The insertion moves the other
  // declinations up one index, so the default has to be added before patterns that refer to them.
  if (is_default(d.name)) m_declinations.insert(m_declinations.begin(), d);
  else m_declinations.push_back(d);
  return 0;
}

int IntonBase::add_pattern(uint8_t key, const std::vector<std::string>& names) {
  if (pattern(key) != nullptr) return 5;
  IntonPattern p{key, {}};
  for (const std::string& name : names) {
    int16_t index = 0;
    const int list = list_of(name, &index);
    // Returns before the insertion, so a pattern with one unknown name leaves no trace in the
    // base.
    if (list == 0) return 6;
    p.refs.push_back({static_cast<uint8_t>(list), index});
  }
  // Keeps the keys sorted, which the binary search in pattern() relies on.
  auto at = std::lower_bound(m_patterns.begin(), m_patterns.end(), key,
                             [](const IntonPattern& x, uint8_t k) { return x.key < k; });
  m_patterns.insert(at, std::move(p));
  return 0;
}

const IntonPattern* IntonBase::pattern(uint8_t key) const {
  auto at = std::lower_bound(m_patterns.begin(), m_patterns.end(), key,
                             [](const IntonPattern& x, uint8_t k) { return x.key < k; });
  return at != m_patterns.end() && at->key == key ? &*at : nullptr;
}

const IntonMovement* IntonBase::movement(int index) const { return entry(m_movements, index); }
const IntonPoint* IntonBase::point(int index) const { return entry(m_points, index); }
const IntonReset* IntonBase::reset(int index) const { return entry(m_resets, index); }
const IntonDeclination* IntonBase::declination(int index) const { return entry(m_declinations, index); }

const IntonBase& dvf_inton_base() {
  static const IntonBase base = make_dutch_base();
  return base;
}

int inton_apply(EptString& str, const IntonBase& base) {
  const int n = str.length();
  const IntonDeclination* declination = base.first_declination();
  if (n == 0) return 0;
  // Tested after the empty string, which succeeds even with a base that has no declination.
  if (declination == nullptr) return -1;
  int start = 0;
  bool first_phrase = true;
  // One round per phrase. The declination carries over to the next phrase unless that one loads
  // its own.
  while (start < n) {
    // The phrase's patterns, read before any point replaces a symbol.
    std::vector<std::pair<int, const IntonPattern*>> found;
    int end = n;
    size_t skip_first = 0;
    for (int i = start; i < n; ++i) {
      const EptPosition& p = str.at(i);
      if (p.kind != EPT_SYMBOLS || p.symbols.empty()) continue;
      // Only the first symbol of a position selects a pattern; further ones have no effect.
      const IntonPattern* pattern = base.pattern(static_cast<uint8_t>(p.symbols[0]));
      if (pattern == nullptr) continue;
      const bool loads = !pattern->refs.empty() && pattern->refs[0].list == 4;
      // A pattern that starts with a declination opens a new phrase. The test against start lets
      // the phrase that begins here pass its own opening, so each round moves forward. The Dutch
      // base has no such pattern, so its whole string is one phrase.
      if (loads && i != start) {
        end = i;
        break;
      }
      if (loads) {
        if (const IntonDeclination* d = base.declination(pattern->refs[0].index)) declination = d;
        skip_first = 1;
      }
      found.emplace_back(i, pattern);
    }
    std::vector<Reset> resets;
    for (const auto& [i, pattern] : found) {
      const int d = str.at(i).duration;
      for (size_t r = (i == start ? skip_first : 0); r < pattern->refs.size(); ++r) {
        const IntonRef ref = pattern->refs[r];
        if (ref.list == 1) {
          const IntonMovement* m = base.movement(ref.index);
          if (m == nullptr) continue;
          // An end-anchored offset is added to the duration: m2 (-180) on a phoneme of 200 ms
          // starts at 20 and ends at 220, beyond the phoneme itself.
          const int t0 = m->from_start != 0 ? m->offset : d + m->offset;
          str.add_point(i, false, t0, m->start);
          str.add_point(i, false, t0 + m->duration, m->start + m->excursion);
        } else if (ref.list == 2) {
          const IntonPoint* p = base.point(ref.index);
          if (p != nullptr) str.add_point(i, false, p->from_start != 0 ? p->offset : d + p->offset, p->value);
        } else if (ref.list == 3) {
          const IntonReset* reset = base.reset(ref.index);
          int e = 0;
          for (int j = start; j < i; ++j) e += str.at(j).duration;
          if (reset != nullptr && resets.size() < kMaxResets) resets.push_back({e + reset->words[0], reset->words[1]});
        }
      }
    }
    // Value 0 lies on the baseline itself. These two points tie the contour to it at the string's
    // start and in the last ms of its end, even when no symbol was found.
    if (first_phrase) str.add_point(start, false, 0, 0);
    if (end == n) str.add_point(n - 1, false, str.at(n - 1).duration - 1, 0);
    int total = 0;
    for (int j = start; j < end; ++j) total += str.at(j).duration;
    int slope = declination->slope;
    const int range = declination->top - declination->end;
    int shifts = 0;
    for (const Reset& r : resets) shifts += r.shift;
    // The slope is a fall per 1000 ms, limited so that the phrase does not start above top. With
    // end 81, slope 10 and top 102, a phrase of 3000 ms would fall 30, more than 21, so the slope
    // becomes 7.
    if (total > 0 && slope * total / 1000 > range) slope = range * 1000 / total;
    // The fall must at least make up for the jumps of the resets, so it is steepened when they add
    // up to more.
    if (total > 0 && shifts > 0 && shifts > slope * total / 1000) slope = shifts * 1000 / total;
    int e = 0;
    for (int j = start; j < end; ++j) {
      EptPosition& p = str.at(j);
      if (p.kind == EPT_POINTS) {
        for (DvfPoint& q : p.points) {
          int before = 0;
          for (const Reset& r : resets)
            if (r.time <= e + q.time) before += r.shift;
          // The baseline is the end value plus the fall still to come. In a phrase of 2000 ms with
          // slope 10 and no resets, a point of value 15 at 500 ms becomes 15 + 81 + 15 = 111.
          // Subtracting all shifts and adding back those already passed makes the baseline end at
          // the same value with or without resets.
          const int value = q.value + declination->end + (total - e - q.time) * slope / 1000 + before - shifts;
          q.value = static_cast<int16_t>(std::clamp(value, -32768, 32767));
        }
      }
      e += p.duration;
    }
    start = end;
    first_phrase = false;
  }
  return 0;
}
