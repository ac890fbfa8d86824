/*
 * Gives each word a prominence number and stores it in the word's cell as well as in the returned
 * vector. set_word_strengths goes from the last word to the first: base_strength sets a value from
 * the word class, then one branch, picked by the constituent's form and the class, may raise it.
 * Going backwards lets run count the nouns or verbs already met to the right, so the loop's
 * direction cannot be changed alone.
 */
#include "thamwick3/prosody/pro_word_strength.h"

#include "thamwick3/prosody/pro_keys.h"
#include "thamwick3/prosody/pro_labels.h"
#include "thamwick3/prosody/pro_streams.h"

namespace {

enum : int {
  ADJECTIVE = 9, ADVERB = 10, NUMBER = 11, CONJUNCTION = 12, DETERMINER = 13, INTERJECTION = 15, MODAL = 16,
  NOUN = 17, PARTICLE = 18, POSSESSIVE = 19, PRONOUN = 20, PREPOSITION = 21, SYMBOL = 22, EXISTENTIAL = 23,
  TO = 24, VERB = 25, AUXILIARY = 26, WH_DETERMINER = 27, WH_PRONOUN = 28, WH_ADVERB = 29,
};

bool is_verb(int c) { return c == VERB || c == AUXILIARY; }
bool is_adverb(int c) { return c == ADVERB || c == WH_ADVERB; }

int base_strength(int f, cell* word, int syllables) {
  static const char* const kQuantifiers[] = {"some", "many", nullptr};
  static const char* const kOf[] = {"of", nullptr};
  static const char* const kThe[] = {"the", nullptr};
  if (pro_text_is(word, kQuantifiers)) return 18;
  switch (f) {
    case ADJECTIVE: case ADVERB: case NUMBER: case WH_ADVERB: return 17;
    // Length is tested first: a conjunction or preposition of two syllables gets 14, "of" gets 12
    // and other short ones 13.
    case CONJUNCTION: case PREPOSITION: return syllables > 1 ? 14 : pro_text_is(word, kOf) ? 12 : 13;
    case DETERMINER: case WH_DETERMINER: return pro_text_is(word, kThe) ? 12 : 11;
    case INTERJECTION: return 20;
    case MODAL: case VERB: case AUXILIARY: return 18;
    case NOUN: return 19;
    case PARTICLE: return 15;
    case POSSESSIVE: case SYMBOL: case TO: return 10;
    case PRONOUN: case EXISTENTIAL: case WH_PRONOUN: return 16;
    default: return 8;
  }
}

}  // namespace

std::vector<int> set_word_strengths(const ProWordSequence& seq, stream* words, stream* /*syllables*/) {
  const int count = static_cast<int>(seq.words.size());
  std::vector<int> strengths(seq.words.size());
  int run = 0;
  for (int i = count - 1; i >= 0; --i) {
    node* w = seq.words[i];
    cell* c = pro_cell(w);
    const int f = seq.first_class(i);
    const bool after_mark = i + 1 < count && seq.position[i + 1] != seq.position[i] + 1;
    // A mark between two words ends the run, so nouns on its two sides are not counted together.
    if (after_mark) run = 0;
    const int n = seq.following_class(i);
    node* k = seq.constituent[i];
    const int h = k != nullptr ? cell_iget(pro_key::form, pro_cell(k)) : PRO_FORM_OTHER;
    int rank = 0;
    int size = 1;
    pro_rank_in_constituent(k, w, words, &rank, &size);
    const bool has_head = cell_get_value_type(pro_key::head, c) != 0;
    const int o = has_head ? 23 : 21;
    const bool last = i == count - 1;
    // Equal parity counts back from the constituent's last word: with size 3, ranks 1 and 3 match
    // and 2 does not.
    const bool same_parity = size % 2 == rank % 2;
    node* parent = pro_parent_constituent(k);
    const int parent_form = parent != nullptr ? cell_iget(pro_key::form, pro_cell(parent)) : -1;

    int g = base_strength(f, c, seq.syllable_count(i));
    if (h == PRO_FORM_NOUN && f == NOUN) {
      if (rank == 1 && !last) {
        g = 23;
      } else if (same_parity) {
        g = o;
      }
    } else if (h == PRO_FORM_ADJECTIVAL && f == ADJECTIVE && same_parity) {
      // Under a noun parent neither case below applies and the base value stays.
      if (parent == nullptr) {
        g = 20;
      } else if (parent_form != PRO_FORM_NOUN) {
        g = has_head ? 22 : 20;
      }
    } else if (h == PRO_FORM_ADVERBIAL && is_adverb(f) && same_parity) {
      if (parent == nullptr) {
        g = 20;
      } else if (parent_form != PRO_FORM_VERB) {
        g = has_head ? 22 : 20;
      }
    } else if (h == PRO_FORM_OTHER || (h == PRO_FORM_VERB && is_verb(f))) {
      // Runs of nouns and of verbs from the end of the utterance.
      if (f == NOUN && n != POSSESSIVE) {
        const int previous = n == NOUN || n == POSSESSIVE ? run : 0;
        run = previous + 1;
        // The rightmost noun of a run gets 23, or o when it ends the utterance; the next one to
        // the left keeps 19 and the third gets o.
        if (previous == 0 && !last) {
          g = 23;
        } else if (run % 2 == 1) {
          g = o;
        }
      } else if (is_verb(f)) {
        run = is_verb(n) ? run + 1 : 1;
        // Odd places count from the right; past the first, an auxiliary keeps its 18 and only a
        // VERB gets o.
        if (run % 2 == 1 && (run == 1 || f == VERB)) g = o;
      } else if ((f == NUMBER || f == ADJECTIVE) && n != ADJECTIVE && n != NUMBER && n != NOUN) {
        g = 20;
      } else if (is_adverb(f) && !is_adverb(n) && !is_verb(n)) {
        g = 20;
      }
    }
    cell_iset(pro_key::strength, g, c);
    strengths[i] = g;
  }
  return strengths;
}
