#include "thamwick3/prosody/pro_accent_adjust.h"

#include <span>

#include "thamwick3/prosody/pro_keys.h"
#include "thamwick3/prosody/pro_streams.h"

namespace {

constexpr int H_STAR = 1;
constexpr int L_STAR = 2;
constexpr int L_PLUS_H_STAR = 3;
constexpr int QUESTION_RISE = 5;  // H-H%

// One phrase, seen from its end.
class PhraseAccents {
 public:
  explicit PhraseAccents(const ProWordSequence& seq) : m_seq(seq) {}

  // A new phrase ending in the given boundary.
  void start(int boundary) {
    m_boundary = boundary;
    m_accented = false;
    m_bitonal_kept = false;
    m_best_score = 0;
    m_best_rank = -1;
    m_strongest = -1;
    m_strongest_strength = 0;
  }

  // Syllable rank (from 0) of word i, whose "strength" is strength.
  void syllable(int i, int strength, node* syllable, int rank) {
    cell* c = pro_cell(syllable);
    if (cell_get_value_type(pro_key::accent, c) != 0) {
      const int g = cell_iget(pro_key::accent, c);
      if (g > L_STAR) {
        if (!m_bitonal_kept && m_boundary != QUESTION_RISE && cell_iget(pro_key::boundary, c) <= 2) {
          m_bitonal_kept = true;
        } else {
          cell_iset(pro_key::accent, g == L_PLUS_H_STAR ? H_STAR : L_STAR, c);
        }
      }
      m_accented = true;
    }
    const int score = strength * (cell_iget(pro_key::lex_stress, c) + 1) / 4;
    if (m_best_rank < 0 || score > m_best_score) {
      m_best_score = score;
      m_best_rank = rank;
    }
    if (m_strongest < 0 || strength > m_strongest_strength) {
      m_strongest = i;
      m_strongest_strength = strength;
    }
  }

  // Gives the phrase an accent when it has none or ends in a question rise.
  void finish() {
    if (m_strongest < 0 || (m_accented && m_boundary != QUESTION_RISE)) return;
    const std::span<node* const> own = m_seq.syllables_of(m_strongest);
    node* target = m_best_rank < static_cast<int>(own.size()) ? own[m_best_rank] : strongest_stress(own);
    if (target == nullptr) return;
    cell* c = pro_cell(target);
    cell_iset(pro_key::accent, m_boundary == QUESTION_RISE ? L_STAR : H_STAR, c);
    if (!m_accented) cell_fset(pro_key::strength, (m_strongest_strength - 10) / 25.0, c);
  }

 private:
  // The last syllable of highest lex_stress.
  static node* strongest_stress(std::span<node* const> own) {
    node* best = nullptr;
    int stress = -1;
    for (node* s : own) {
      const int v = cell_iget(pro_key::lex_stress, pro_cell(s));
      if (v >= stress) {
        stress = v;
        best = s;
      }
    }
    return best;
  }

  const ProWordSequence& m_seq;
  int m_boundary = 0;
  bool m_accented = false;
  bool m_bitonal_kept = false;
  int m_best_score = 0;
  int m_best_rank = -1;
  int m_strongest = -1;  // the word index
  int m_strongest_strength = 0;
};

}  // namespace

void adjust_accents(const ProWordSequence& seq, stream* /*syllables*/) {
  PhraseAccents phrase(seq);
  for (int i = static_cast<int>(seq.words.size()); i-- > 0;) {
    const int strength = cell_iget(pro_key::strength, pro_cell(seq.words[i]));
    const std::span<node* const> own = seq.syllables_of(i);
    for (size_t r = own.size(); r-- > 0;) {
      cell* c = pro_cell(own[r]);
      if (cell_get_value_type(pro_key::boundary, c) != 0) {
        phrase.finish();
        phrase.start(cell_iget(pro_key::boundary, c));
      }
      phrase.syllable(i, strength, own[r], static_cast<int>(r));
    }
  }
  phrase.finish();
}
