// The Brazilian Portuguese pre-processor's registry row, hooks and
// language record.
#include <iterator>

#include "cariotta/preproc/bppb.h"
#include "cariotta/preproc/bppb_readers.h"
#include "cariotta/preproc/bppb_texts.h"
#include "global/lib_ucs/syc_ppx/ppx_module.h"

const PpxLanguage bppb_language = {
    .letter_names = bppb_letter_names,
    .symbol_names = bppb_symbol_names,
    .math_names = bppb_math_names,
    .digit_names = bppb_units,
    .url_readings = bppb_url_readings,
    .at_reading = bppb_frame_words[BPPB_AT],
    .known_words = bppb_known_words,
    .known_count = static_cast<int>(std::size(bppb_known_words)),
    .web_closing = PPX_FRAME_WEB_CLOSING,
    .brackets = PPX_FRAME_BRACKETS,
    .cardinal = bppb_cardinal_reader,
    .ordinal = bppb_ordinal_reader,
    .word = bppb_read_word,
    .read_word = bppb_scan_word,
    .emotion_question = false,
    .punct_comment = "_PUNCTUATION_",
    .quote_mark = ",",
    .ellipsis_mark = ".",
    .spell_pause = "#00",
};

const PpxHooks bppb_hooks = {bppb_run_lexer, nullptr, nullptr};

SycModuleDesc bppb_module_desc() { return ppx_module_row<ppx_bppb, bppb_hooks>(); }
