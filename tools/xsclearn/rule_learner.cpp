// Learns context rules for the letter-to-sound rule source.
#include "tools/xsclearn/rule_learner.h"

#include <algorithm>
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

// Calls f(left, right) for every context window of a site (at least one
// letter, at most kMaxSpan).
template <typename F>
void for_each_window(const Site& site, F f) {
  for (size_t a = 0; a <= site.left.size(); ++a) {
    const std::string left = left_window(site, a);
    for (size_t b = 0; b <= site.right.size() && a + b <= kMaxSpan; ++b) {
      if (a + b == 0) continue;
      f(left, site.right.substr(0, b));
    }
  }
}

struct Counts {
  std::vector<std::pair<std::string, long>> gains;  // by target
  std::vector<std::pair<std::string, long>> rights;  // by target
  long right_total = 0;
};

void bump(std::vector<std::pair<std::string, long>>* list, const std::string& target) {
  for (auto& [t, n] : *list) {
    if (t == target) {
      ++n;
      return;
    }
  }
  list->emplace_back(target, 1);
}

// Whether one context can hold where the other holds: the shorter left is
// the longer one's end, the shorter right its start.
bool overlaps(const xscgen::SourceRule& a, const xscgen::SourceRule& b) {
  if (a.grapheme != b.grapheme) return false;
  const auto& [short_left, long_left] = std::minmax(a.left, b.left, [](auto& x, auto& y) { return x.size() < y.size(); });
  const auto& [short_right, long_right] =
      std::minmax(a.right, b.right, [](auto& x, auto& y) { return x.size() < y.size(); });
  return long_left.compare(long_left.size() - short_left.size(), short_left.size(), short_left) == 0 &&
         long_right.compare(0, short_right.size(), short_right) == 0;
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

std::string window_key(const std::string& grapheme, const std::string& left, const std::string& right) {
  return grapheme + '\x01' + left + '\x01' + right;
}

void LearnedRules::add(const xscgen::SourceRule& rule) {
  m_rules.push_back(rule);
  m_keys.insert(window_key(rule.grapheme, rule.left, rule.right));
}

void LearnedRules::remove_last(size_t count) {
  count = std::min(count, m_rules.size());
  m_rules.resize(m_rules.size() - count);
  m_keys.clear();
  for (const auto& rule : m_rules) m_keys.insert(window_key(rule.grapheme, rule.left, rule.right));
}

int LearnedRules::owner_span(const Site& site) const {
  int best = -1;
  if (m_keys.empty()) return best;
  for_each_window(site, [&](const std::string& left, const std::string& right) {
    const int span = static_cast<int>(left.size() + right.size());
    if (span > best && m_keys.count(window_key(site.grapheme, left, right)) != 0) best = span;
  });
  return best;
}

std::vector<xscgen::SourceRule> LearnedRules::ordered() const {
  std::vector<xscgen::SourceRule> rules = m_rules;
  std::stable_sort(rules.begin(), rules.end(), [](const auto& a, const auto& b) { return span_of(a) > span_of(b); });
  return rules;
}

std::vector<Proposal> propose(const std::vector<Site>& sites, const LearnedRules& learned,
                              const std::set<std::pair<std::string, std::string>>& known, long min_net) {
  std::vector<int> owners(sites.size());
  for (size_t i = 0; i < sites.size(); ++i) owners[i] = learned.owner_span(sites[i]);
  // The windows of the wrong steps, then what every step in them would become.
  std::unordered_map<std::string, Counts> windows;
  for (size_t i = 0; i < sites.size(); ++i) {
    const Site& site = sites[i];
    if (site.right_now || known.count({site.grapheme, site.target}) == 0) continue;
    for_each_window(site, [&](const std::string& left, const std::string& right) {
      if (static_cast<int>(left.size() + right.size()) <= owners[i]) return;
      bump(&windows[window_key(site.grapheme, left, right)].gains, site.target);
    });
  }
  for (size_t i = 0; i < sites.size(); ++i) {
    const Site& site = sites[i];
    if (!site.right_now) continue;
    for_each_window(site, [&](const std::string& left, const std::string& right) {
      if (static_cast<int>(left.size() + right.size()) <= owners[i]) return;
      const auto found = windows.find(window_key(site.grapheme, left, right));
      if (found == windows.end()) return;
      ++found->second.right_total;
      bump(&found->second.rights, site.target);
    });
  }
  std::vector<Proposal> proposals;
  for (const auto& [key, counts] : windows) {
    for (const auto& [target, gain] : counts.gains) {
      long kept = 0;
      for (const auto& [t, n] : counts.rights) {
        if (t == target) kept = n;
      }
      Proposal p;
      p.gain = gain;
      p.loss = counts.right_total - kept;
      if (p.net() < min_net) continue;
      const size_t a = key.find('\x01');
      const size_t b = key.find('\x01', a + 1);
      p.rule.grapheme = key.substr(0, a);
      p.rule.left = key.substr(a + 1, b - a - 1);
      p.rule.right = key.substr(b + 1);
      p.rule.phonemes = target;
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
