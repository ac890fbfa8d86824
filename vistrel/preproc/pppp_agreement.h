// How the words around a number choose the case and gender it is read in:
// the preposition before a cardinal, the counted word after it, the name
// or noun around a roman numeral, the ending glued to a number ("2-go").
// Words are ISO-8859-2.
#pragma once

#include <string>

struct PpppAgreement {
  int grammatical_case = 0;  // PpppCase
  int gender = 0;            // PpppGender
};

// Whether a character is a capital letter (ISO-8859-2).
bool pppp_is_capital(char c);
// Whether a word as written is a name: letters, capitalised, not written
// in capitals.
bool pppp_is_name(const std::string& written);

// The case of a cardinal after the word before it and before the word
// after it (both lower-cased): genitive after od, do, około, bez ...;
// instrumental after z, przed, między ... when the noun after it is
// ("z trzema kolegami"); locative after w, na, po, o, przy when the noun
// after it is a plural locative ("w pięciu domach"); else nominative.
int pppp_cardinal_case(const std::string& previous, const std::string& next);

// Whether the word after a number (as written) is counted in the feminine
// ("dwie godziny", "2 h", "jedna osoba").
bool pppp_feminine_count(const std::string& next);

// A roman numeral's reading from the word before it (as written, and as
// read, lower-cased) and the word after it (lower-cased; either may be
// empty). Returns whether it is an ordinal and sets its agreement; *named
// is set when the context makes it a number even where the numeral alone
// would be a word (Bolesław I, po I wojnie).
bool pppp_roman_ordinal(const std::string& previous_written, const std::string& previous, const std::string& next,
                        PpppAgreement* agreement, bool* named);

// Whether a preposition or a word such as "połowa" before a roman numeral
// takes part in its reading (the century word after it reads "wieku").
bool pppp_roman_governed(const std::string& previous);

// The agreement of an ordinal before a noun of this form (lower-cased),
// with no preposition before them: "druga wojna", "trzecie piętro",
// "dwudziestego wieku".
PpppAgreement pppp_noun_agreement(const std::string& next);

// Whether the letters glued to a number after a hyphen are an ordinal's
// ending ("go", "ego", "ej", "gi", "ty", "ym" ...), and its agreement.
bool pppp_ordinal_suffix(const std::string& suffix, PpppAgreement* agreement);
