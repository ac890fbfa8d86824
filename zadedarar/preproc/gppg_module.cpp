// The German pre-processor's registry row, hooks and language record.
#include "zadedarar/preproc/gppg.h"

#include <iterator>
#include <memory>

#include "global/lib_ucs/syc_ppx/ppx_module.h"
#include "zadedarar/preproc/gppg_context.h"
#include "zadedarar/preproc/gppg_readers.h"
#include "zadedarar/preproc/gppg_texts.h"
#include "zadedarar/preproc/wwg_scanner.h"

const PpxLanguage gppg_language = {
    .letter_names = gppg_letter_names,
    .symbol_names = gppg_symbol_names,
    .math_names = gppg_math_names,
    .digit_names = gppg_cardinal_words,
    .url_readings = gppg_url_readings,
    .at_reading = gppg_frame_words[GPPG_F_AT],
    .known_words = gppg_known_words,
    .known_count = static_cast<int>(std::size(gppg_known_words)),
    .web_closing = PPX_FRAME_WEB_CLOSING,
    .brackets = PPX_FRAME_BRACKETS,
    .cardinal = gppg_cardinal_reader,
    .ordinal = gppg_ordinal_reader,
    .word = gppg_read_word,
    .read_word = gppg_run_word_scanner,
    // German sentence ends are never turned into questions.
    .emotion_question = false,
    .abbreviation_stop = PpxAbbreviationStop::kMaybeThenGarbage,
    .keeps_sentence_state = true,
};

const PpxHooks gppg_hooks = {gppg_run_lexer, nullptr, nullptr};

GppgContext::GppgContext() = default;
GppgContext::~GppgContext() = default;

int GppgContext::read_word(const char* word) {
  if (m_words == nullptr) m_words = std::make_unique<GppgWordReader>(task->engine);
  return m_words->read(this, word);
}

SycModuleDesc gppg_module_desc() { return syc::ModuleRow<GppgContext>(ppx_gppg.descriptor); }
