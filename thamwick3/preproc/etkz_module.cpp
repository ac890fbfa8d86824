// The English pre-processor's registry row, hooks and language record.
#include "thamwick3/preproc/etkz.h"

#include <cstdint>
#include <iterator>
#include <memory>

#include "global/lib_ucs/syc_ppx/ppx_module.h"
#include "thamwick3/common/text_utils.h"
#include "thamwick3/preproc/etkz_context.h"
#include "thamwick3/preproc/etkz_readers.h"
#include "thamwick3/preproc/etkz_texts.h"
#include "thamwick3/preproc/unt_scanner.h"
#include "thamwick3/preproc/wwt_scanner.h"

namespace {

// -d: the word's accented letters folded to plain ones for the coding of
// the text.
void etkz_fold_accents(char* buffer, int length, int coding) {
  if (length > 0) fold_accents_ascii(reinterpret_cast<uint8_t*>(buffer), static_cast<size_t>(length), coding);
}

}  // namespace

const PpxLanguage etkz_language = {
    etkz_letter_names,
    etkz_symbol_names,
    etkz_math_names,
    etkz_units,
    etkz_url_readings,
    etkz_frame_words[ETKZ_F_AT],
    etkz_known_words,
    static_cast<int>(std::size(etkz_known_words)),
    PPX_FRAME_WEB_CLOSING,
    PPX_FRAME_BRACKETS,
    etkz_cardinal_reader,
    etkz_ordinal_reader,
    etkz_word_reader,
    etkz_read_web,
    false,
    &ppx_cp1252_charsets,
    false,
    etkz_frame_words[ETKZ_F_BRACKET_PAUSE],
};

const PpxHooks etkz_hooks = {etkz_run_lexer, etkz_fold_accents, nullptr};

EtkzContext::EtkzContext() = default;
EtkzContext::~EtkzContext() = default;

int EtkzContext::read_web(const char* word) {
  if (m_web == nullptr) m_web = std::make_unique<EtkzWebReader>(task->engine);
  return m_web->read(this, word);
}

int EtkzContext::read_unit(char* out, size_t cap, const char* token, int singular, int* consumed) {
  if (m_unit == nullptr) m_unit = std::make_unique<EtkzUnitReader>();
  return m_unit->read(out, cap, token, singular, consumed);
}

SycModuleDesc etkz_module_desc() { return syc::ModuleRow<EtkzContext>(ppx_etkz.descriptor); }
