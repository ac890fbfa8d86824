// The analysis driver of a Spanish sentence: ends the text with its final
// punctuation and runs codes, classes, phrasing, phones and prosody.
#include "sierrano/sierr/sierr_analysis.h"

namespace sierr {

void SierrAnalysis::clear() {
  exceptions.clear();
  presets.clear();
  codes.clear();
  classes.clear();
  syllables.clear();
  marks.clear();
  preset_next = 0;
  phrasing.clear();
  proposition_ends.clear();
  proposition_types.clear();
  prosodic_ends.clear();
  prosodic_positions.clear();
  merged.clear();
  letters.clear();
  phones.clear();
  stress.clear();
  vowel_counts.clear();
  output.clear();
  entry_count = 0;
  truncated = false;
}

void sierr_analyse_text(SierrAnalysis& a, char* copy, int length, int sentence_number) {
  // The sentence ends in "!", "?", "." or "..."; a final ".." loses a dot,
  // anything else gets a full stop. Control bytes at the end do not count.
  while (length > 0 && copy[length - 1] >= 1 && copy[length - 1] <= 31) --length;
  const char last = length > 0 ? copy[length - 1] : '\0';
  if (last == '.' && length >= 2 && copy[length - 2] == '.' && !(length >= 3 && copy[length - 3] == '.')) {
    --length;
  } else if (last != '!' && last != '?' && last != '.' && length < kCopyMax - 1) {
    copy[length++] = '.';
  }
  copy[length] = '\0';

  sierr_text_to_codes(copy, length, a);
  sierr_count_syllables(a.codes, a.syllables);
  sierr_settle_classes(a);
  sierr_phrase_sentence(a);
  sierr_transcribe(a);
  sierr_build_prosody(a, sentence_number);
}

}  // namespace sierr
