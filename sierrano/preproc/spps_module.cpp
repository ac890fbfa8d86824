// The Spanish pre-processor's registry row, hooks and language record.
#include "sierrano/preproc/spps.h"

#include <iterator>

#include "global/lib_ucs/syc_ppx/ppx_module.h"
#include "sierrano/preproc/spps_readers.h"
#include "sierrano/preproc/spps_texts.h"

const PpxLanguage spps_language = {
    spps_letter_names,
    spps_symbol_names,
    spps_math_names,
    spps_units,
    spps_url_readings,
    spps_frame_words[SPPS_AT],
    spps_known_words,
    static_cast<int>(std::size(spps_known_words)),
    PPX_FRAME_WEB_CLOSING,
    PPX_FRAME_BRACKETS,
    spps_cardinal_reader,
    spps_ordinal_reader,
    spps_read_word,
    spps_wws_read,
    true,
};

const PpxHooks spps_hooks = {spps_run_lexer, nullptr, nullptr};

SycModuleDesc spps_module_desc() { return ppx_module_row<ppx_spps, spps_hooks>(); }
