// Syllabification of a phoneme text: maximal onsets over the tables of
// permitted onset and coda clusters, sonority as the last resort.
#include <cstring>
#include <vector>

#include "thamwick3/transcriber/phoneme.h"
#include "thamwick3/transcriber/phoneme_text.h"

namespace {

using Cluster = std::vector<std::string>;

bool holds_any(const Cluster& cluster, const char* characters) {
  for (const std::string& consonant : cluster) {
    if (consonant.find_first_of(characters) != std::string::npos) return true;
  }
  return false;
}

std::string joined(const Cluster& cluster, size_t from, size_t to) {
  std::string text;
  for (size_t i = from; i < to; ++i) {
    if (i > from) text += ' ';
    text += cluster[i];
  }
  return text;
}

// A single-letter l, m or n.
bool is_lmn(const std::string& consonant) { return consonant == "l" || consonant == "m" || consonant == "n"; }

class Syllabifier {
 public:
  explicit Syllabifier(const XscRuleContext* context) : m_context(context) {}

  void add(const std::string& token) {
    const int weight = phoneme_vowel_weight(m_context, token);
    const bool mark = phoneme_is_mark(token);
    if (weight == 0 && !mark) {
      m_cluster.push_back(token);
      return;
    }
    if (m_cluster.empty()) {
      if (m_previous_vowel != 0 && !(token == "@" && m_previous_vowel != -1 && m_previous_text[0] != '@')) {
        emit(".");
      }
    } else if (!m_syllable_seen) {
      initial_cluster();
    } else {
      medial_cluster();
    }
    m_cluster.clear();
    emit(token);
    m_syllable_seen = true;
    m_previous_vowel = weight;
    m_previous_text = token;
  }

  std::string finish() {
    if (!m_cluster.empty()) final_cluster();
    return std::move(m_out);
  }

 private:
  // The consonants before the first vowel or mark.
  void initial_cluster() {
    const size_t k = m_cluster.size();
    if (k < 3 || holds_any(m_cluster, ".+|") || is_onset(0, k)) {
      emit_range(0, k);
      return;
    }
    for (size_t i = 0; i < k; ++i) {
      emit(m_cluster[i]);
      if (i > 0 && i + 1 < k && is_lmn(m_cluster[i])) emit(".");
    }
  }

  // The consonants between two vowels (or marks).
  void medial_cluster() {
    const size_t k = m_cluster.size();
    if (holds_any(m_cluster, ".+|")) {
      emit_range(0, k);
      return;
    }
    if (k == 1 || is_onset(0, k)) return split_at(0);
    if (k == 2 && m_cluster[1] != "ng") return split_at(1);
    // The first place whose rest is an onset or one consonant other than ng.
    for (size_t i = 1; i < k; ++i) {
      if (is_onset(i, k) || (k - i == 1 && m_cluster[i] != "ng")) {
        if (k - i >= 2 || is_coda(0, i)) return split_at(i);
        break;
      }
    }
    if (is_coda(0, k)) return split_at(k);
    for (size_t length = k - 1; length >= 1; --length) {
      if (is_coda(0, length)) return split_at(length);
    }
    size_t lowest = k;
    int lowest_level = 0;
    for (size_t i = 0; i < k; ++i) {
      const int level = phoneme_sonority(m_context, m_cluster[i]);
      if (level != 0 && (lowest == k || level < lowest_level)) {
        lowest = i;
        lowest_level = level;
      }
    }
    if (lowest != k) return split_at(lowest);
    emit(".");
    for (size_t i = 0; i < k; ++i) {
      emit(m_cluster[i]);
      if (lmn_inside(i)) emit(".");
    }
  }

  // The consonants after the last vowel.
  void final_cluster() {
    const size_t k = m_cluster.size();
    if (k < 3 || holds_any(m_cluster, ".+") || is_coda(0, k)) {
      emit_range(0, k);
      return;
    }
    for (size_t i = 0; i < k; ++i) {
      if (lmn_inside(i)) emit(".");
      emit(m_cluster[i]);
    }
  }

  // A single-letter l, m or n strictly inside the cluster, unless it is the
  // second consonant after one that begins with r.
  bool lmn_inside(size_t i) const {
    const size_t k = m_cluster.size();
    if (i == 0 || i + 1 >= k || !is_lmn(m_cluster[i])) return false;
    return !(i == 1 && m_cluster[0][0] == 'r');
  }

  void split_at(size_t place) {
    emit_range(0, place);
    emit(".");
    emit_range(place, m_cluster.size());
  }

  bool is_onset(size_t from, size_t to) const {
    return trie_lookup(joined(m_cluster, from, to).c_str(), m_context->onsets) != 0;
  }
  bool is_coda(size_t from, size_t to) const {
    return trie_lookup(joined(m_cluster, from, to).c_str(), m_context->codas) != 0;
  }

  void emit_range(size_t from, size_t to) {
    for (size_t i = from; i < to; ++i) emit(m_cluster[i]);
  }
  void emit(const std::string& token) {
    m_out += token;
    m_out += ' ';
  }

  const XscRuleContext* m_context;
  std::string m_out;
  Cluster m_cluster;
  bool m_syllable_seen = false;   // a vowel or mark was written
  int m_previous_vowel = 0;       // weight of the token before, when it was a vowel
  std::string m_previous_text;
};

}  // namespace

std::string phoneme_syllabify(const XscRuleContext* context, std::string text) {
  Syllabifier syllabifier(context);
  for (const std::string& token : phoneme_tokens(text)) syllabifier.add(token);
  std::string result = syllabifier.finish();
  if (!phoneme_ends_with_blank(text) && !result.empty()) result.pop_back();
  return result;
}
