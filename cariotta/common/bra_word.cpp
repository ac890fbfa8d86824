// The word record of the Brazilian Portuguese modules.
#include "cariotta/common/bra_word.h"

#include <cstdlib>

#include "base/bounded.h"

void bra_word_init(bra_word* w) {
  w->text = nullptr;
  ptr_array_init(&w->phonemes);
  ptr_array_init(&w->syllables);
  w->stress = 0;
  w->klass = BRA_CLASS_NONE;
  w->extra = nullptr;
}

void bra_word_release(bra_word* w) {
  std::free(w->text);
  w->text = nullptr;
  ptr_array_clear(&w->phonemes);
  // Goes through the whole capacity and skips null slots. The inner arrays are cleared before the
  // outer one, which holds the only pointers to them.
  for (unsigned i = 0; i < w->syllables.capacity; ++i) {
    if (auto* syllable = static_cast<ptr_array*>(w->syllables.slots[i])) ptr_array_clear(syllable);
  }
  ptr_array_clear(&w->syllables);
  std::free(w->extra);
  w->extra = nullptr;
}

bra_word* bra_word_new(const char* text) {
  auto* w = static_cast<bra_word*>(std::malloc(sizeof(bra_word)));
  // malloc leaves the fields unset, so this must come before any other use of the record.
  bra_word_init(w);
  // The buffer has full size even for a short text, so a later rewrite can use all 50 characters.
  w->text = static_cast<char*>(std::malloc(BRA_WORD_TEXT_SIZE));
  kvx::bounded_copy(w->text, BRA_WORD_TEXT_SIZE, text);
  return w;
}

void bra_phrase_free(ptr_array* words) {
  for (unsigned i = 0; i < words->capacity; ++i) {
    if (auto* w = static_cast<bra_word*>(words->slots[i])) bra_word_release(w);
  }
  ptr_array_clear(words);
}
