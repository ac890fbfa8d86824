// Transcription of one word by the letter-to-sound rules.
#include <algorithm>
#include <cstring>

#include "thamwick3/transcriber/phoneme.h"
#include "thamwick3/transcriber/phoneme_lattice.h"
#include "thamwick3/transcriber/phoneme_text.h"

// Builds and prunes a lattice for the word, turns its best path into phoneme text, then
// syllabifies and stresses that text and copies it to out. Once the range check has passed, out
// holds a terminated string on every return, and the result points at its NUL. The byte at out_end
// must be writable, since a result that fills the capacity puts its NUL there.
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
  // Syllables, then stress, on one token list: the syllabified text is
  // never written out and cut again.
  PhonemeTokens tokens;
  PhonemeTokens syllabified;
  phoneme_tokens(text, &tokens);
  phoneme_syllabify_tokens(context, tokens, &syllabified);
  const bool trailing_blank = phoneme_ends_with_blank(text);
  std::string result;
  result.reserve(text.size() * 2);
  // Without a syllable there is nothing to stress, and the tokens are written as they are.
  if (!phoneme_stress_tokens(syllabified, tag, trailing_blank, &result)) {
    phoneme_join(syllabified, trailing_blank, &result);
  }
  // A longer result is cut at the capacity, possibly inside a token.
  const size_t written = std::min(result.size(), capacity);
  std::memcpy(out, result.data(), written);
  out[written] = '\0';
  return out + written;
}
