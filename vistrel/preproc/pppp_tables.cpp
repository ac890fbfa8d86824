// The character sets and the language record of the Polish pre-processor.
#include "vistrel/preproc/pppp_tables.h"

#include <iterator>

#include "vistrel/preproc/pppp.h"
#include "vistrel/preproc/pppp_readers.h"
#include "vistrel/preproc/pppp_texts.h"

namespace {

// Characters removed from the end of a web or mail address.
constexpr const char* kWebClosing = ">)}\"' \x09\x0A\x0D],?;.:*!-\xA0\x84\x85\x95\x96\x97\x9B\xAD\xB7\xBB";

}  // namespace

const char pppp_upper_letters[] =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZ\x8E\xA1\xA3\xA5\xA6\xA9\xAA\xAB\xAC\xAE\xAF\xC0\xC1\xC2\xC3\xC4\xC5\xC6\xC7\xC8\xC9\xCA\xCB\xCC\xCD\xCE\xCF\xD0\xD1\xD2\xD3\xD4\xD5\xD6\xD8\xD9\xDA\xDB\xDC\xDD\xDE\xDF";
const char pppp_lower_letters[] =
    "abcdefghijklmnopqrstuvwxyz\x9E\xB1\xB3\xB5\xB6\xB9\xBA\xBB\xBC\xBE\xBF\xE0\xE1\xE2\xE3\xE4\xE5\xE6\xE7\xE8\xE9\xEA\xEB\xEC\xED\xEE\xEF\xF0\xF1\xF2\xF3\xF4\xF5\xF6\xF8\xF9\xFA\xFB\xFC\xFD\xFE";
const char pppp_consonants[] =
    "BbCcDdFfGgHhJjKkLlMmNnPpQqRrSsTtVvWwXxZz\x8E\x9E\xA3\xB3\xA5\xB5\xA6\xB6\xA9\xB9\xAA\xBA\xAB\xBB\xAC\xBC\xAE\xBE\xAF\xBF\xC0\xE0\xC5\xE5\xC6\xE6\xC7\xE7\xC8\xE8\xCF\xEF\xD0\xF0\xD1\xF1\xD2\xF2\xD8\xF8\xDE\xFE";
const char pppp_vowels[] =
    "AaEeIiOoUuYy\xA1\xB1\xC1\xE1\xC2\xE2\xC3\xE3\xC4\xE4\xC9\xE9\xCA\xEA\xCB\xEB\xCC\xEC\xCD\xED\xCE\xEE\xD3\xF3\xD4\xF4\xD5\xF5\xD6\xF6\xD9\xF9\xDA\xFA\xDB\xFB\xDC\xFC\xDD\xFD";
const char pppp_symbol_set[] =
    "!\"#$%&'()*+,-./:;<=>?@[\\]^_`{|}~\x80\x82\x83\x84\x85\x86\x87\x88\x89\x8A\x8B\x8C\x8D\x8F\x90\x91\x92\x93\x94\x95\x96\x97\x98\x99\x9A\x9B\x9C\x9D\x9F\xA0\xA2\xA4\xA7\xA8\xAD\xB0\xB2\xB4\xB7\xB8\xBD\xD7\xDF\xF7\xFF";
const char pppp_math_set[] = "*+-/<=>^\x90\xD7\xF7";
const char pppp_bracket_set[] = "\"()-<>[]{}";

static_assert(sizeof pppp_upper_letters == 69 && sizeof pppp_lower_letters == 68);
static_assert(sizeof pppp_consonants == 83 && sizeof pppp_vowels == 53);
static_assert(sizeof pppp_symbol_set == 78 && sizeof pppp_math_set == 12 && sizeof pppp_bracket_set == 11);

const PpxCharsets pppp_charsets = {pppp_upper_letters, pppp_lower_letters, pppp_consonants,
                                   pppp_vowels,        pppp_symbol_set,    pppp_math_set};

const PpxLanguage pppp_language = {
    pppp_letter_names,
    pppp_symbol_names,
    pppp_math_names,
    pppp_units,
    pppp_url_readings,
    pppp_frame_words[PPPP_AT],
    pppp_known_words,
    1,
    kWebClosing,
    pppp_bracket_set,
    pppp_cardinal_reader,
    pppp_ordinal_reader,
    pppp_read_word,
    wwp_read_token,
    false,
    &pppp_charsets,
};
