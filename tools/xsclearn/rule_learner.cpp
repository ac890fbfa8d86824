// Learns context rules for the letter-to-sound rule source.
#include "tools/xsclearn/rule_learner.h"

#include <algorithm>
#include <cstdint>
#include <string_view>
#include <thread>
#include <unordered_map>

namespace xsclearn {

namespace {

bool nameable(char c) { return c >= 'a' && c <= 'z'; }

// The reading-order left context of a site's first `a` letters.
std::string left_window(const Site& site, size_t a) {
  std::string left(site.left.substr(0, a));
  std::reverse(left.begin(), left.end());
  return left;
}

char class_of(char letter) { return std::string_view("aeiouy").find(letter) == std::string_view::npos ? 'C' : 'V'; }

// Calls f(left, right) for a window and for its variants whose outermost
// letters on either side are written as their class (C or V), up to
// kMaxClassSigns of them: a rule on the class holds for every letter of it.
template <typename F>
void for_each_class_variant(const std::string& left, const std::string& right, F f) {
  const size_t left_from = !left.empty() && left[0] == '#' ? 1 : 0;
  const size_t right_to = !right.empty() && right.back() == '#' ? right.size() - 1 : right.size();
  for (size_t j = 0; j <= left.size() - left_from && j <= kMaxClassSigns; ++j) {
    std::string l = left;
    for (size_t i = left_from; i < left_from + j; ++i) l[i] = class_of(l[i]);
    for (size_t k = 0; k <= right_to && j + k <= kMaxClassSigns; ++k) {
      std::string r = right;
      for (size_t i = right_to - k; i < right_to; ++i) r[i] = class_of(r[i]);
      f(l, r);
    }
  }
}

// A sign of a grapheme or context in 5 bits (0 for none).
uint64_t sign_code(char c) {
  if (c >= 'a' && c <= 'z') return static_cast<uint64_t>(c - 'a' + 1);
  switch (c) {
    case '#': return 27;
    case 'C': return 28;
    case 'V': return 29;
    case '\'': return 30;
    default: return 31;  // '-'
  }
}

char code_sign(uint64_t code) {
  static constexpr const char* kOthers = "#CV'-";
  return code <= 26 ? static_cast<char>('a' + code - 1) : kOthers[code - 27];
}

// The signs of a text, the first in the lowest bits.
uint64_t pack(const std::string& text) {
  uint64_t bits = 0;
  for (size_t i = 0; i < text.size(); ++i) bits |= sign_code(text[i]) << (5 * i);
  return bits;
}

std::string unpack(uint64_t bits) {
  std::string text;
  for (; (bits & 31) != 0; bits >>= 5) text += code_sign(bits & 31);
  return text;
}

constexpr int kLeftShift = 5 * 4;   // after a grapheme of up to 4 letters
constexpr int kRightShift = kLeftShift + 5 * static_cast<int>(kMaxSide);

// Calls f(code, span) for every context window of a site (at least one
// letter, at most kMaxSpan), in letters and with class signs.
template <typename F>
void for_each_window(const Site& site, F f) {
  const uint64_t grapheme = pack(site.grapheme);
  for (size_t a = 0; a <= site.left.size(); ++a) {
    const std::string left = left_window(site, a);
    for (size_t b = 0; b <= site.right.size() && a + b <= kMaxSpan; ++b) {
      if (a + b == 0) continue;
      for_each_class_variant(left, site.right.substr(0, b), [&](const std::string& l, const std::string& r) {
        f(grapheme | pack(l) << kLeftShift | pack(r) << kRightShift, static_cast<int>(a + b));
      });
    }
  }
}

// A window of wrong steps: what its steps want, and where its counts of
// right steps are kept (Tally).
struct Counts {
  std::vector<std::pair<int, long>> gains;  // by target
  size_t slot = 0;        // its right steps in Tally::totals
  size_t first_gain = 0;  // its gains' right steps from Tally::kept[first_gain]
};

// The right steps in the windows: all of them by window, and those that
// already read each gain's target by gain.
struct Tally {
  std::vector<long> totals;
  std::vector<long> kept;
};

// A set of window codes that answers "surely not there" for most codes
// that are not in it, quicker than the map it stands before: most windows
// of the right steps are no window of a wrong one.
class CodeFilter {
 public:
  void add(uint64_t code) { m_bits[bit(code) >> 6] |= uint64_t{1} << (bit(code) & 63); }
  bool may_hold(uint64_t code) const { return (m_bits[bit(code) >> 6] >> (bit(code) & 63) & 1) != 0; }

 private:
  static constexpr int kBits = 25;
  static uint64_t bit(uint64_t code) { return (code * 0x9E3779B97F4A7C15ull) >> (64 - kBits); }
  std::vector<uint64_t> m_bits = std::vector<uint64_t>(size_t{1} << (kBits - 6), 0);
};

// Calls f(begin, end, slice) on `threads` consecutive slices of [0, count),
// each on its own thread (the calling one for a single slice).
template <typename F>
void for_slices(size_t count, unsigned threads, F f) {
  threads = std::max(1u, std::min<unsigned>(threads, static_cast<unsigned>(std::max<size_t>(count, 1))));
  if (threads == 1) {
    f(size_t{0}, count, 0u);
    return;
  }
  std::vector<std::thread> workers;
  for (unsigned t = 0; t < threads; ++t) {
    workers.emplace_back(f, count * t / threads, count * (t + 1) / threads, t);
  }
  for (auto& worker : workers) worker.join();
}

void bump(std::vector<std::pair<int, long>>* list, int target) {
  for (auto& [t, n] : *list) {
    if (t == target) {
      ++n;
      return;
    }
  }
  list->emplace_back(target, 1);
}

// Whether two signs of a context can stand for one letter.
bool signs_meet(char a, char b) {
  if (a == b) return true;
  const auto letters = [](char c) {
    return c == 'C' ? std::string("bcdfghjklmnpqrstvwxz") : c == 'V' ? std::string("aeiouy") : std::string(1, c);
  };
  const std::string x = letters(a);
  return letters(b).find_first_of(x) != std::string::npos;
}

// Whether the signs of `shorter` meet those of `longer` from `at` on.
bool meet_at(const std::string& longer, size_t at, const std::string& shorter) {
  for (size_t i = 0; i < shorter.size(); ++i) {
    if (!signs_meet(longer[at + i], shorter[i])) return false;
  }
  return true;
}

// Whether one context can hold where the other holds: the shorter left
// meets the longer one's end, the shorter right its start.
bool overlaps(const xscgen::SourceRule& a, const xscgen::SourceRule& b) {
  if (a.grapheme != b.grapheme) return false;
  const auto& [short_left, long_left] = std::minmax(a.left, b.left, [](auto& x, auto& y) { return x.size() < y.size(); });
  const auto& [short_right, long_right] =
      std::minmax(a.right, b.right, [](auto& x, auto& y) { return x.size() < y.size(); });
  return meet_at(long_left, long_left.size() - short_left.size(), short_left) && meet_at(long_right, 0, short_right);
}

}  // namespace

void site_context(const std::string& padded, int start, int end, Site* site) {
  site->left.clear();
  site->right.clear();
  for (int i = start - 1; i >= 0 && site->left.size() < kMaxSide; --i) {
    if (i == 0) {
      site->left += '#';
      break;
    }
    if (!nameable(padded[static_cast<size_t>(i)])) break;
    site->left += padded[static_cast<size_t>(i)];
  }
  const int last = static_cast<int>(padded.size()) - 1;
  for (int i = end; i <= last && site->right.size() < kMaxSide; ++i) {
    if (i == last) {
      site->right += '#';
      break;
    }
    if (!nameable(padded[static_cast<size_t>(i)])) break;
    site->right += padded[static_cast<size_t>(i)];
  }
}

namespace {

std::string text_of(const Symbols& symbols) {
  std::string text;
  for (const std::string& s : symbols) text += (text.empty() ? "" : " ") + s;
  return text;
}

}  // namespace

void road_sites(const std::string& padded, const std::vector<Chunk>& road, const std::vector<Symbols>& shares,
                const std::unordered_set<std::string>& graphemes, std::vector<Site>* sites) {
  if (shares.size() != road.size() || road.empty()) return;
  const int last = static_cast<int>(padded.size()) - 1;
  // The step holding each letter, and whether a step starts there.
  std::vector<int> step_of(padded.size(), -1);
  for (size_t i = 0; i < road.size(); ++i) {
    for (int p = road[i].start; p < road[i].end && p < last; ++p) step_of[static_cast<size_t>(p)] = static_cast<int>(i);
  }
  const auto starts_step = [&](int p) {
    return p == last || (step_of[static_cast<size_t>(p)] >= 0 && road[static_cast<size_t>(step_of[static_cast<size_t>(p)])].start == p);
  };
  for (int p = 1; p < last; ++p) {
    if (!nameable(padded[static_cast<size_t>(p)]) || step_of[static_cast<size_t>(p)] < 0) continue;
    for (int length = 1; length <= 4 && p + length <= last; ++length) {
      Site site;
      site.grapheme = padded.substr(static_cast<size_t>(p), static_cast<size_t>(length));
      if (graphemes.count(site.grapheme) == 0) continue;
      const auto first = static_cast<size_t>(step_of[static_cast<size_t>(p)]);
      const auto end_step = p + length == last ? road.size() : static_cast<size_t>(step_of[static_cast<size_t>(p + length)]);
      bool ruled = true;
      bool right_now = true;
      Symbols target;
      Symbols got;
      const size_t to = starts_step(p + length) ? end_step : end_step + 1;
      for (size_t i = first; i < to && i < road.size(); ++i) {
        ruled = ruled && road[i].ruled;
        right_now = right_now && shares[i] == road[i].phonemes;
        target.insert(target.end(), shares[i].begin(), shares[i].end());
        got.insert(got.end(), road[i].phonemes.begin(), road[i].phonemes.end());
      }
      if (!ruled) continue;
      site_context(padded, p, p + length, &site);
      if (starts_step(p) && starts_step(p + length)) {
        site.target = text_of(target);
        site.right_now = target == got;
      } else {
        site.target.assign(1, kNoReading[0]);
        site.right_now = right_now;
      }
      sites->push_back(std::move(site));
    }
  }
}

uint64_t window_code(const std::string& grapheme, const std::string& left, const std::string& right) {
  return pack(grapheme) | pack(left) << kLeftShift | pack(right) << kRightShift;
}

void LearnedRules::add(const xscgen::SourceRule& rule) {
  m_rules.push_back(rule);
  m_keys.insert(window_code(rule.grapheme, rule.left, rule.right));
}

void LearnedRules::remove_last(size_t count) {
  count = std::min(count, m_rules.size());
  m_rules.resize(m_rules.size() - count);
  m_keys.clear();
  for (const auto& rule : m_rules) m_keys.insert(window_code(rule.grapheme, rule.left, rule.right));
}

int LearnedRules::owner_span(const Site& site) const {
  int best = -1;
  if (m_keys.empty()) return best;
  for_each_window(site, [&](uint64_t code, int span) {
    if (span > best && m_keys.count(code) != 0) best = span;
  });
  return best;
}

std::vector<xscgen::SourceRule> LearnedRules::ordered() const {
  std::vector<xscgen::SourceRule> rules = m_rules;
  // Longest contexts first; of one span, letters before classes.
  const auto classes = [](const xscgen::SourceRule& r) {
    return std::count_if(r.left.begin(), r.left.end(), [](char c) { return c == 'C' || c == 'V'; }) +
           std::count_if(r.right.begin(), r.right.end(), [](char c) { return c == 'C' || c == 'V'; });
  };
  std::stable_sort(rules.begin(), rules.end(), [&](const auto& a, const auto& b) {
    return span_of(a) != span_of(b) ? span_of(a) > span_of(b) : classes(a) < classes(b);
  });
  return rules;
}

std::vector<Proposal> propose(const std::vector<Site>& sites, const LearnedRules& learned,
                              const std::set<std::pair<std::string, std::string>>& known, long min_net,
                              long new_reading_net, unsigned threads) {
  std::vector<int> owners(sites.size());
  for_slices(sites.size(), threads, [&](size_t begin, size_t end, unsigned) {
    for (size_t i = begin; i < end; ++i) owners[i] = learned.owner_span(sites[i]);
  });
  // The sites' targets by number.
  std::unordered_map<std::string, int> target_ids;
  std::vector<std::string> targets;
  std::vector<int> target_of(sites.size());
  for (size_t i = 0; i < sites.size(); ++i) {
    const auto [it, added] = target_ids.try_emplace(sites[i].target, static_cast<int>(targets.size()));
    if (added) targets.push_back(sites[i].target);
    target_of[i] = it->second;
  }
  // The windows of the wrong steps, then what every step in them would become.
  std::unordered_map<uint64_t, Counts> windows;
  for (size_t i = 0; i < sites.size(); ++i) {
    const Site& site = sites[i];
    if (site.right_now || site.target == kNoReading) continue;
    if (new_reading_net <= 0 && known.count({site.grapheme, site.target}) == 0) continue;
    for_each_window(site, [&](uint64_t code, int span) {
      if (span > owners[i]) bump(&windows[code].gains, target_of[i]);
    });
  }
  size_t gains = 0;
  size_t slots = 0;
  CodeFilter filter;
  for (auto& [code, counts] : windows) {
    filter.add(code);
    counts.slot = slots++;
    counts.first_gain = gains;
    gains += counts.gains.size();
  }
  // Each slice of the sites counts into its own tally (the windows are only
  // read); the tallies are summed after, so the counts do not depend on the
  // slicing.
  std::vector<Tally> tallies(std::max(1u, threads));
  for_slices(sites.size(), threads, [&](size_t begin, size_t end, unsigned slice) {
    Tally& tally = tallies[slice];
    tally.totals.assign(slots, 0);
    tally.kept.assign(gains, 0);
    for (size_t i = begin; i < end; ++i) {
      if (!sites[i].right_now) continue;
      for_each_window(sites[i], [&](uint64_t code, int span) {
        if (span <= owners[i] || !filter.may_hold(code)) return;
        const auto found = windows.find(code);
        if (found == windows.end()) return;
        const Counts& counts = found->second;
        ++tally.totals[counts.slot];
        for (size_t g = 0; g < counts.gains.size(); ++g) {
          if (counts.gains[g].first == target_of[i]) ++tally.kept[counts.first_gain + g];
        }
      });
    }
  });
  Tally& sum = tallies[0];
  sum.totals.resize(slots);
  sum.kept.resize(gains);
  for (size_t t = 1; t < tallies.size(); ++t) {
    for (size_t k = 0; k < tallies[t].totals.size(); ++k) sum.totals[k] += tallies[t].totals[k];
    for (size_t k = 0; k < tallies[t].kept.size(); ++k) sum.kept[k] += tallies[t].kept[k];
  }
  std::vector<Proposal> proposals;
  for (const auto& [key, counts] : windows) {
    for (size_t g = 0; g < counts.gains.size(); ++g) {
      Proposal p;
      p.gain = counts.gains[g].second;
      p.loss = sum.totals[counts.slot] - sum.kept[counts.first_gain + g];
      const int target = counts.gains[g].first;
      if (p.net() < min_net) continue;
      p.rule.grapheme = unpack(key & ((uint64_t{1} << kLeftShift) - 1));
      if (known.count({p.rule.grapheme, targets[static_cast<size_t>(target)]}) == 0 && p.net() < new_reading_net) {
        continue;
      }
      p.rule.left = unpack((key >> kLeftShift) & ((uint64_t{1} << (kRightShift - kLeftShift)) - 1));
      p.rule.right = unpack(key >> kRightShift);
      p.rule.phonemes = targets[static_cast<size_t>(target)];
      p.rule.learned = true;
      proposals.push_back(std::move(p));
    }
  }
  // Best net first; on a tie the shorter context (it holds more widely), then
  // the rule's text, so that the order never depends on the hash.
  std::sort(proposals.begin(), proposals.end(), [](const Proposal& x, const Proposal& y) {
    if (x.net() != y.net()) return x.net() > y.net();
    if (span_of(x.rule) != span_of(y.rule)) return span_of(x.rule) < span_of(y.rule);
    return xscgen::source_line(x.rule) < xscgen::source_line(y.rule);
  });
  return proposals;
}

std::vector<Proposal> choose_batch(const std::vector<Proposal>& proposals, size_t limit) {
  std::vector<Proposal> batch;
  std::unordered_map<std::string, std::vector<size_t>> by_grapheme;  // places in the batch
  for (const Proposal& p : proposals) {
    if (batch.size() >= limit) break;
    std::vector<size_t>& same = by_grapheme[p.rule.grapheme];
    const bool clash =
        std::any_of(same.begin(), same.end(), [&](size_t q) { return overlaps(p.rule, batch[q].rule); });
    if (clash) continue;
    same.push_back(batch.size());
    batch.push_back(p);
  }
  return batch;
}

}  // namespace xsclearn
