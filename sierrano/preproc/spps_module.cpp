// The Spanish pre-processor's registry row, hooks and language record.
#include "sierrano/preproc/spps.h"

#include <iterator>

#include "global/lib_ucs/syc_ppx/ppx_module.h"
#include "sierrano/preproc/spps_readers.h"
#include "sierrano/preproc/spps_texts.h"

namespace {

// Characters removed from the end of a web or mail address.
constexpr const char* kWebClosing = ">)}\"' \t\n\r],?;.:*!-\xA0\x84\x85'\x95\x96\x97\x9B\xA6\xAD\xB7\xBB";
// Characters read aloud at punctuation level 1.
constexpr const char* kBrackets = "\"()-<>[]{}";

}  // namespace

const PpxLanguage spps_language = {
    spps_letter_names,
    spps_symbol_names,
    spps_math_names,
    spps_units,
    spps_url_readings,
    spps_frame_words[SPPS_AT],
    spps_known_words,
    static_cast<int>(std::size(spps_known_words)),
    kWebClosing,
    kBrackets,
    spps_cardinal_reader,
    spps_ordinal_reader,
    spps_read_word,
    spps_wws_read,
    true,
};

const PpxHooks spps_hooks = {spps_run_lexer, nullptr, nullptr};

SycModuleDesc spps_module_desc() { return ppx_module_row<ppx_spps, spps_hooks>(); }
