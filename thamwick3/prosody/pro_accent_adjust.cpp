#include "thamwick3/prosody/pro_accent_adjust.h"

#include <vector>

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
  // A new phrase ending in the given boundary.
  void start(int boundary) {
    *this = PhraseAccents{};
    m_boundary = boundary;
  }

  void syllable(node* word, node* syllable, int rank) {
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
    const int strength = cell_iget(pro_key::strength, pro_cell(word));
    const int score = strength * (cell_iget(pro_key::lex_stress, c) + 1) / 4;
    if (m_best_rank < 0 || score > m_best_score) {
      m_best_score = score;
      m_best_rank = rank;
    }
    if (m_strongest == nullptr || strength > m_strongest_strength) {
      m_strongest = word;
      m_strongest_strength = strength;
    }
  }

  // Gives the phrase an accent when it has none or ends in a question rise.
  void finish(stream* syllables) {
    if (m_strongest == nullptr || (m_accented && m_boundary != QUESTION_RISE)) return;
    const std::vector<node*> own = pro_links(m_strongest, syllables);
    node* target = m_best_rank < static_cast<int>(own.size()) ? own[m_best_rank] : strongest_stress(own);
    if (target == nullptr) return;
    cell* c = pro_cell(target);
    cell_iset(pro_key::accent, m_boundary == QUESTION_RISE ? L_STAR : H_STAR, c);
    if (!m_accented) cell_fset(pro_key::strength, (m_strongest_strength - 10) / 25.0, c);
  }

 private:
  // The last syllable of highest lex_stress.
  static node* strongest_stress(const std::vector<node*>& own) {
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

  int m_boundary = 0;
  bool m_accented = false;
  bool m_bitonal_kept = false;
  int m_best_score = 0;
  int m_best_rank = -1;
  node* m_strongest = nullptr;
  int m_strongest_strength = 0;
};

}  // namespace

void adjust_accents(const ProWordSequence& seq, stream* syllables) {
  PhraseAccents phrase;
  for (size_t i = seq.words.size(); i-- > 0;) {
    node* word = seq.words[i];
    const std::vector<node*> own = pro_links(word, syllables);
    for (size_t r = own.size(); r-- > 0;) {
      cell* c = pro_cell(own[r]);
      if (cell_get_value_type(pro_key::boundary, c) != 0) {
        phrase.finish(syllables);
        phrase.start(cell_iget(pro_key::boundary, c));
      }
      phrase.syllable(word, own[r], static_cast<int>(r));
    }
  }
  phrase.finish(syllables);
}
