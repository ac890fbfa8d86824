// The character sets and the language record of the Russian pre-processor.
#include "volgrin/preproc/rppr_tables.h"

#include "volgrin/preproc/rppr_readers.h"
#include "volgrin/preproc/rppr_texts.h"

const char rppr_upper_letters[] =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZ"
    "\xC0\xC1\xC2\xC3\xC4\xC5\xC6\xC7\xC8\xC9\xCA\xCB\xCC\xCD\xCE\xCF"
    "\xD0\xD1\xD2\xD3\xD4\xD5\xD6\xD7\xD8\xD9\xDA\xDB\xDC\xDD\xDE\xDF"
    "\x81\x8A\x8C\x8D\x8F\xA2\xA3\xA5\xA8\xAA\xAF\xB2\xBD";
const char rppr_lower_letters[] =
    "abcdefghijklmnopqrstuvwxyz"
    "\xE0\xE1\xE2\xE3\xE4\xE5\xE6\xE7\xE8\xE9\xEA\xEB\xEC\xED\xEE\xEF"
    "\xF0\xF1\xF2\xF3\xF4\xF5\xF6\xF7\xF8\xF9\xFA\xFB\xFC\xFD\xFE\xFF"
    "\x83\x9A\x9C\x9D\x9F\xA1\xBC\xB4\xB8\xBA\xBF\xB3\xBE";
// B V G D Zh Z K L M N P R S T F Kh Ts Ch Sh Shch ' ' U+0403 U+0409 U+040A U+040C U+040F U+045E U+0408 U+0490 U+0405, each
// capital and its small letter (U+045E in both of its bytes).
const char rppr_consonants[] =
    "bcdfghjklmnpqrstvwxz"
    "\xC1\xE1\xC2\xE2\xC3\xE3\xC4\xE4\xC6\xE6\xC7\xE7\xCA\xEA\xCB\xEB\xCC\xEC\xCD\xED\xCF\xEF"
    "\xD0\xF0\xD1\xF1\xD2\xF2\xD4\xF4\xD5\xF5\xD6\xF6\xD7\xF7\xD8\xF8\xD9\xF9\xDA\xFA\xDC\xFC"
    "\x81\x83\x8A\x9A\x8C\x9C\x8D\x9D\x8F\x9F\xA1\xA2\xA3\xBC\xA5\xB4\xBD\xBE";
// a e i o u y, and A E I J O U Y E Yu Ya Yo U+0404 U+0407 U+0406 with their small letters.
const char rppr_vowels[] =
    "aeiouy"
    "\xC0\xE0\xC5\xE5\xC8\xE8\xC9\xE9\xCE\xEE\xD3\xF3\xDB\xFB\xDD\xFD\xDE\xFE\xDF\xFF"
    "\xA8\xB8\xAA\xBA\xAF\xBF\xB2\xB3";
const char rppr_symbol_set[] =
    "!\"#$%&'()*+,-./:;<=>?@[\\]^_`{|}~\x7F"
    "\x80\x82\x84\x85\x86\x87\x88\x89\x8B\x8E\x90\x91\x92\x93\x94\x95\x96\x97\x98\x99\x9B\x9E"
    "\xA0\xA4\xA6\xA7\xA9\xAB\xAC\xAD\xAE\xB0\xB1\xB5\xB6\xB7\xB9\xBB";
const char rppr_math_set[] = "*+-/<=>^\x96\xB1";

static_assert(sizeof rppr_upper_letters == 72 && sizeof rppr_lower_letters == 72);
static_assert(sizeof rppr_consonants == 83 && sizeof rppr_vowels == 35);
static_assert(sizeof rppr_symbol_set == 72 && sizeof rppr_math_set == 11);

const PpxCharsets rppr_charsets = {rppr_upper_letters, rppr_lower_letters, rppr_consonants,
                                   rppr_vowels,        rppr_symbol_set,    rppr_math_set};

const PpxLanguage rppr_language = {
    rppr_letter_names,
    rppr_symbol_names,
    rppr_math_names,
    rppr_digit_names,
    rppr_url_readings,
    rppr_words[RPPR_AT],
    rppr_known_words,
    1,
    PPX_FRAME_WEB_CLOSING,
    PPX_FRAME_BRACKETS,
    rppr_cardinal_reader,
    rppr_ordinal_reader,
    rppr_read_word,
    nullptr,
    false,
    &rppr_charsets,
};
