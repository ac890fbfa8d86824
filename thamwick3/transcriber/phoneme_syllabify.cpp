// Syllabification of a phoneme text: maximal onsets over the tables of
// permitted onset and coda clusters, sonority as the last resort.
#include <cstring>
#include <span>

#include "thamwick3/transcriber/phoneme.h"
#include "thamwick3/transcriber/phoneme_text.h"

namespace {

// The consonants (and boundaries) between two vowels or marks: a run of the
// text's tokens.
using Cluster = std::span<const PhonemeToken>;

bool holds_any(Cluster cluster, const char* characters) {
  for (const PhonemeToken& consonant : cluster) {
    if (consonant.text.find_first_of(characters) != std::string_view::npos) return true;
  }
  return false;
}

// A single-letter l, m or n.
bool is_lmn(std::string_view consonant) { return consonant == "l" || consonant == "m" || consonant == "n"; }

class Syllabifier {
 public:
  Syllabifier(const XscRuleContext* context, PhonemeTokens* out) : m_context(context), m_out(out) {}

  // Reads the tokens in order.
  void run(const PhonemeTokens& tokens) {
    size_t cluster_first = 0;
    for (size_t i = 0; i < tokens.size(); ++i) {
      const PhonemeToken& token = tokens[i];
      if (token.weight != 0 || phoneme_is_mark(token.text)) {
        add_syllable_token(Cluster(tokens).subspan(cluster_first, i - cluster_first), token);
        cluster_first = i + 1;
      }
    }
    m_cluster = Cluster(tokens).subspan(cluster_first);
    if (!m_cluster.empty()) final_cluster();
  }

 private:
  // A vowel or mark after the consonants of cluster.
  void add_syllable_token(Cluster cluster, const PhonemeToken& token) {
    m_cluster = cluster;
    if (m_cluster.empty()) {
      if (m_previous_vowel != 0 && !(token.text == "@" && m_previous_vowel != -1 && m_previous_text[0] != '@')) {
        emit(PHONEME_SYLLABLE_BREAK);
      }
    } else if (!m_syllable_seen) {
      initial_cluster();
    } else {
      medial_cluster();
    }
    emit(token);
    m_syllable_seen = true;
    m_previous_vowel = token.weight;
    m_previous_text = token.text;
  }

  // The consonants before the first vowel or mark.
  void initial_cluster() {
    const size_t k = m_cluster.size();
    if (k < 3 || holds_any(m_cluster, ".+|") || is_onset(0, k)) {
      emit_range(0, k);
      return;
    }
    for (size_t i = 0; i < k; ++i) {
      emit(m_cluster[i]);
      if (i > 0 && i + 1 < k && is_lmn(m_cluster[i].text)) emit(PHONEME_SYLLABLE_BREAK);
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
    if (k == 2 && m_cluster[1].text != "ng") return split_at(1);
    // The first place whose rest is an onset or one consonant other than ng.
    for (size_t i = 1; i < k; ++i) {
      if (is_onset(i, k) || (k - i == 1 && m_cluster[i].text != "ng")) {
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
      const int level = phoneme_sonority(m_cluster[i].text);
      if (level != 0 && (lowest == k || level < lowest_level)) {
        lowest = i;
        lowest_level = level;
      }
    }
    if (lowest != k) return split_at(lowest);
    emit(PHONEME_SYLLABLE_BREAK);
    for (size_t i = 0; i < k; ++i) {
      emit(m_cluster[i]);
      if (lmn_inside(i)) emit(PHONEME_SYLLABLE_BREAK);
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
      if (lmn_inside(i)) emit(PHONEME_SYLLABLE_BREAK);
      emit(m_cluster[i]);
    }
  }

  // A single-letter l, m or n strictly inside the cluster, unless it is the
  // second consonant after one that begins with r.
  bool lmn_inside(size_t i) const {
    const size_t k = m_cluster.size();
    if (i == 0 || i + 1 >= k || !is_lmn(m_cluster[i].text)) return false;
    return !(i == 1 && m_cluster[0].text[0] == 'r');
  }

  void split_at(size_t place) {
    emit_range(0, place);
    emit(PHONEME_SYLLABLE_BREAK);
    emit_range(place, m_cluster.size());
  }

  bool is_onset(size_t from, size_t to) { return phoneme_trie_place(joined(from, to), m_context->onsets) != 0; }
  bool is_coda(size_t from, size_t to) { return phoneme_trie_place(joined(from, to), m_context->codas) != 0; }

  // The cluster's tokens [from, to) separated by single blanks, as the
  // tables write them.
  std::string_view joined(size_t from, size_t to) {
    m_joined.clear();
    for (size_t i = from; i < to; ++i) {
      if (i > from) m_joined += ' ';
      m_joined += m_cluster[i].text;
    }
    return m_joined;
  }

  void emit_range(size_t from, size_t to) {
    for (size_t i = from; i < to; ++i) emit(m_cluster[i]);
  }
  void emit(const PhonemeToken& token) { m_out->push_back(token); }

  const XscRuleContext* m_context;
  PhonemeTokens* m_out;
  Cluster m_cluster;
  std::string m_joined;          // the key of the last onset or coda lookup
  bool m_syllable_seen = false;  // a vowel or mark was written
  int m_previous_vowel = 0;      // weight of the token before, when it was a vowel
  std::string_view m_previous_text;
};

}  // namespace

void phoneme_syllabify_tokens(const XscRuleContext* context, const PhonemeTokens& tokens, PhonemeTokens* out) {
  out->clear();
  out->reserve(tokens.size() * 2);
  Syllabifier(context, out).run(tokens);
}

std::string phoneme_syllabify(const XscRuleContext* context, std::string text) {
  PhonemeTokens tokens;
  PhonemeTokens syllabified;
  phoneme_tokens(text, &tokens);
  phoneme_syllabify_tokens(context, tokens, &syllabified);
  std::string result;
  phoneme_join(syllabified, phoneme_ends_with_blank(text), &result);
  return result;
}
