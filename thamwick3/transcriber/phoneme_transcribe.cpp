// Transcription of one word by the letter-to-sound rules.
#include <algorithm>
#include <cstring>

#include "thamwick3/transcriber/phoneme.h"
#include "thamwick3/transcriber/phoneme_lattice.h"

char* phoneme_transcribe_word(SycProcess* engine, const XscRuleContext* context, const char* word, const char* tag,
                              char* out, char* out_end) {
  if (out > out_end) return out;
  *out = '\0';
  if (context->rules.table == nullptr || word == nullptr) return out;
  const auto capacity = static_cast<size_t>(out_end - out);
  std::string text;
  {
    PhonemeLattice lattice(engine, *context, word);
    lattice.build();
    lattice.prune_all();
    const LatticeNode* first = lattice.best_path();
    if (first == nullptr) return out;
    text = lattice.phonemes(first, capacity);
  }
  text = phoneme_stress(context, phoneme_syllabify(context, std::move(text)), tag);
  const size_t written = std::min(text.size(), capacity);
  std::memcpy(out, text.data(), written);
  out[written] = '\0';
  return out + written;
}
