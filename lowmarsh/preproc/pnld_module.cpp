// The Dutch pre-processor's registry row, hooks, language record and
// readers.
#include <iterator>
#include <string>

#include "global/lib_ucs/syc_ppx/ppx_module.h"
#include "global/lib_ucs/ucs_case.h"
#include "global/lib_ucs/ucs_reading_output.h"
#include "lowmarsh/preproc/pnld.h"
#include "lowmarsh/preproc/pnld_texts.h"

// Plugs the Dutch word tables, readers and scanners into the shared pre-processing runtime. The
// registry row is built from the instance and the hooks, whose first entry starts the main
// scanner; the language record supplies the word scanner and the readers.
const PpxLanguage pnld_language = {
    .letter_names = pnld_letter_names,
    .symbol_names = pnld_symbol_names,
    .math_names = pnld_math_names,
    .digit_names = pnld_digit_names,
    .url_readings = pnld_url_readings,
    .at_reading = pnld_words[PNLD_AT],
    .known_words = pnld_known_words,
    .known_count = static_cast<int>(std::size(pnld_known_words)),
    .web_closing = PPX_FRAME_WEB_CLOSING,
    .brackets = pnld_spelled_punct[0],
    .cardinal = pnld_read_cardinal,
    .ordinal = pnld_read_ordinal,
    .word = pnld_read_word,
    .read_word = pnld_run_word_lexer,
    .emotion_question = false,
};

const PpxHooks pnld_hooks = {pnld_run_lexer, nullptr, nullptr};

SycModuleDesc pnld_module_desc() { return ppx_module_row<ppx_pnld, pnld_hooks>(); }

// The output is left untouched, so only the returned count tells the caller that nothing was
// written.
int pnld_read_cardinal(char*, size_t, const char*, int, int, const char*, const char*) { return 0; }

int pnld_read_ordinal(char*, size_t, const char*, const char* const*, int, int) { return 0; }

int pnld_read_word(char* output, size_t cap, const char* word) {
  std::string lower(word);
  ucs_lower_latin1(lower.data());
  lower += ' ';
  // The word counts only when it was put into the output; otherwise the result is 0.
  return UcsReadingOutput(output, cap).put(lower.c_str()) ? 1 : 0;
}

std::string pnld_number_text(const char* text) {
  // Only a minus in first place is replaced; later ones stay. An empty text stays empty.
  std::string out = text[0] == '-' ? std::string(pnld_words[PNLD_MINUS]) + (text + 1) : std::string(text);
  // The search can resume at the replaced spot because "EUR" does not contain the byte sought.
  for (size_t at = out.find('\x80'); at != std::string::npos; at = out.find('\x80', at)) out.replace(at, 1, "EUR");
  return out;
}
