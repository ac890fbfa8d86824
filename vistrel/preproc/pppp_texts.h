// The Polish texts of the Polish pre-processor, in ISO-8859-2: the name
// tables, the number, date, time and money words, the abbreviation,
// acronym and extension readings and the unit names. They are written in
// readable UTF-8 in pppp_texts.txt; the build turns that file into the
// definitions of these arrays (kvx_ppx_texts ... LATIN2). A table whose
// rows have keys is indexed by the enumerators below; the generated code
// checks that every key is its row's index and every table the size
// declared here. Lists end with an empty entry, pair tables hold their
// (key, reading) pairs one after the other and end with one empty entry.
#pragma once

// Name tables, index-parallel to the sets of pppp_tables.h.
extern const char* const pppp_letter_names[68];
extern const char* const pppp_symbol_names[77];
extern const char* const pppp_math_names[12];    // and the empty end
extern const char* const pppp_url_readings[20];  // the web-address prefixes and the empty end

enum PpppFrameWord : int { PPPP_AT, PPPP_FRAME_WORD_COUNT };
extern const char* const pppp_frame_words[PPPP_FRAME_WORD_COUNT];

// Cardinals (each word ends in one blank): 0-9 (the digit names), 10-19,
// tens and hundreds by their digit.
extern const char* const pppp_units[10];
extern const char* const pppp_teens[10];
extern const char* const pppp_tens[10];
extern const char* const pppp_hundreds[10];
// Ordinals, masculine nominative, without a blank.
extern const char* const pppp_ordinal_units[10];
extern const char* const pppp_ordinal_teens[10];
extern const char* const pppp_ordinal_tens[10];
extern const char* const pppp_ordinal_hundreds[10];
// Count prefixes of compound magnitude ordinals: by the count (0-19), by
// the tens digit (20-99), by the hundreds digit (100-499).
extern const char* const pppp_ordinal_prefixes[20];
extern const char* const pppp_ordinal_tens_prefixes[10];
extern const char* const pppp_ordinal_hundreds_prefixes[5];
// Magnitudes 10^3 to 10^24: one, few, many, ordinal ("" beyond 10^15).
enum PpppMagnitudeForm : int { PPPP_MAG_ONE, PPPP_MAG_FEW, PPPP_MAG_MANY, PPPP_MAG_ORDINAL };
extern const char* const pppp_magnitudes[8][4];

enum PpppReaderWord : int {
  PPPP_JEDNA,
  PPPP_DWIE,
  PPPP_MINUS,
  PPPP_PLUS,
  PPPP_I,
  PPPP_TIMES_TEN_TO,
  PPPP_ROK,
  PPPP_ROKU,
  PPPP_READER_WORD_COUNT
};
extern const char* const pppp_reader_words[PPPP_READER_WORD_COUNT];

// Hours, minutes and seconds: one, few, many.
enum PpppTimeUnit : int {
  PPPP_HOUR,
  PPPP_MINUTE,
  PPPP_SECOND,
  PPPP_TIME_UNIT_COUNT
};
extern const char* const pppp_time_units[PPPP_TIME_UNIT_COUNT][3];

// Fraction denominators by digits (1-4), and their endings (one, few, many).
extern const char* const pppp_fraction_stems[5];
extern const char* const pppp_fraction_endings[5];

// Currencies: nominative singular, nominative plural, genitive singular,
// genitive plural.
enum PpppCurrency : int {
  PPPP_EURO,
  PPPP_GULDEN,
  PPPP_EKI,
  PPPP_ZLOTY,
  PPPP_GROSZ,
  PPPP_MARKA,
  PPPP_FRANK,
  PPPP_RUBEL,
  PPPP_REAL,
  PPPP_DOLAR,
  PPPP_CENT,
  PPPP_CURRENCY_COUNT
};
extern const char* const pppp_currencies[PPPP_CURRENCY_COUNT][4];

// Months and weekdays.
extern const char* const pppp_months[13];
extern const char* const pppp_months_genitive[13];
extern const char* const pppp_month_beginnings[12];       // the date readers' test
extern const char* const pppp_wwp_month_beginnings[12];   // the word scanner's test
extern const char* const pppp_weekdays[8];
extern const char* const pppp_weekday_beginnings[7];

// Word lists.
extern const char* const pppp_century_words[9];
extern const char* const pppp_hour_words[7];
extern const char* const pppp_roman_exclusions[12];
extern const char* const pppp_word_readings[3];  // one pair
extern const char* const pppp_known_words[1];    // no pair: the end only
extern const char* const pppp_spell_always[2];
extern const char* const pppp_spell_never[5];
extern const char* const pppp_vowel_runs[6];

// The word scanner's titles and several-word abbreviations.
enum PpppTitle : int {
  PPPP_T_POWIERZCHNIA,
  PPPP_T_POWIAT,
  PPPP_T_SZEREGOWY,
  PPPP_T_TOWARZYSZ,
  PPPP_T_TOWARZYSTWO,
  PPPP_T_ZALACZNIK,
  PPPP_T_POROWNAJ,
  PPPP_T_ZWANY,
  PPPP_T_JUNIOR,
  PPPP_T_ASYSTENT,
  PPPP_T_GENERAL,
  PPPP_T_HONORIS,
  PPPP_T_INSPEKTOR,
  PPPP_T_KARDYNAL,
  PPPP_T_KIEROWNIK,
  PPPP_T_KOLEGA,
  PPPP_T_KAPRAL,
  PPPP_T_LEKARZ,
  PPPP_T_MLODSZY,
  PPPP_T_NACZELNY,
  PPPP_T_OBYWATEL,
  PPPP_T_PREZYDENT,
  PPPP_T_REDAKTOR,
  PPPP_T_REZYSER,
  PPPP_T_SEKRETARZ,
  PPPP_T_SIERZANT,
  PPPP_T_STARSZY,
  PPPP_T_ALEJA,
  PPPP_T_GMINA,
  PPPP_T_WOJEWODZTWO,
  PPPP_T_PLAC,
  PPPP_T_DWORZEC,
  PPPP_T_NAD,
  PPPP_T_ULICA,
  PPPP_T_POLWYSEP,
  PPPP_T_WIELKI,
  PPPP_T_JEZIORO,
  PPPP_T_RZEKA,
  PPPP_T_STRONA_S,
  PPPP_T_ALBO,
  PPPP_T_AMERYKANSKI,
  PPPP_T_ANGIELSKI,
  PPPP_T_ARTYKUL,
  PPPP_T_BYLY,
  PPPP_T_BIEZACY,
  PPPP_T_CZESC,
  PPPP_T_CWICZENIE,
  PPPP_T_DAWNIEJ,
  PPPP_T_DNIA,
  PPPP_T_DOKONCZENIE,
  PPPP_T_DOTYCZY,
  PPPP_T_EGZEMPLARZ,
  PPPP_T_EWENTUALNIE,
  PPPP_T_FRANCUSKI,
  PPPP_T_GATUNEK,
  PPPP_T_HISZPANSKI,
  PPPP_T_HOLENDERSKI,
  PPPP_T_IMIENIA,
  PPPP_T_INNE,
  PPPP_T_JEZYK,
  PPPP_T_JEDNOSTKA,
  PPPP_T_KOPALNIA,
  PPPP_T_LOTNICZY,
  PPPP_T_MAKSYMALNIE,
  PPPP_T_MIEDZYNARODOWY,
  PPPP_T_NADAWCA,
  PPPP_T_NAZWISKO,
  PPPP_T_NIEMIECKI,
  PPPP_T_OBJETOSC,
  PPPP_T_ODBIORCA,
  PPPP_T_OSRODEK,
  PPPP_T_POLSKI,
  PPPP_T_PROCENT,
  PPPP_T_PRZYPIS,
  PPPP_T_RODZAJ,
  PPPP_T_ROSYJSKI,
  PPPP_T_RYSUNEK,
  PPPP_T_SZESCIENNY,
  PPPP_T_TOM,
  PPPP_T_UBIEGLY,
  PPPP_T_URODZONY,
  PPPP_T_USTAWA,
  PPPP_T_WZGLEDNIE,
  PPPP_T_ZAMIESZKALY,
  PPPP_T_ZEWNETRZNY,
  PPPP_T_ZOBACZ,
  PPPP_T_ZONA,
  PPPP_T_ADWOKAT,
  PPPP_T_ARCHITEKT,
  PPPP_T_BISKUP,
  PPPP_T_DOCENT,
  PPPP_T_DOKTOR,
  PPPP_T_DYREKTOR,
  PPPP_T_HABILITOWANY,
  PPPP_T_INZYNIER,
  PPPP_T_KAPITAN,
  PPPP_T_MAGISTER,
  PPPP_T_MAJOR,
  PPPP_T_NADZWYCZAJNY,
  PPPP_T_PULKOWNIK,
  PPPP_T_PODPULKOWNIK,
  PPPP_T_PODPORUCZNIK,
  PPPP_T_PROFESOR,
  PPPP_T_SWIETY,
  PPPP_T_PORUCZNIK,
  PPPP_T_ZWYCZAJNY,
  PPPP_T_POLUDNIOWY,
  PPPP_T_POLNOCNY,
  PPPP_T_WSCHODNI,
  PPPP_T_ZACHODNI,
  PPPP_T_STRONA,
  PPPP_T_KLASA,
  PPPP_T_MAKSIMUM,
  PPPP_T_MIESIAC,
  PPPP_T_NUMER,
  PPPP_T_PUNKT,
  PPPP_T_ROZDZIAL,
  PPPP_T_SPOLKA,
  PPPP_T_SZEROKOSC,
  PPPP_T_SZTUK,
  PPPP_T_TELEFON,
  PPPP_T_WEWNETRZNY,
  PPPP_T_WEDLUG,
  PPPP_T_AISIKIU,
  PPPP_T_RACHUNEK,
  PPPP_T_RZYMSKO,
  PPPP_T_WARSZAWA,
  PPPP_T_GORY,
  PPPP_T_GORA,
  PPPP_T_NUMEREM,
  PPPP_T_FABRYKA,
  PPPP_T_MARKA,
  PPPP_T_PRZECIWKO,
  PPPP_T_ZASTEPCA,
  PPPP_TITLE_COUNT
};
enum PpppInitials : int {
  PPPP_I_I_TAK_DALEJ,
  PPPP_I_I_TYM_PODOBNE,
  PPPP_I_ET_CETERA,
  PPPP_I_JAK_NIZEJ,
  PPPP_I_PATRZ_WYZEJ,
  PPPP_I_CIAG_DALSZY,
  PPPP_I_UBIEGLEGO_ROKU,
  PPPP_I_NASZEJ_ERY,
  PPPP_I_Z_DOMU,
  PPPP_I_POD_TYTULEM,
  PPPP_I_NPM,
  PPPP_I_BRAK_DANYCH,
  PPPP_I_BIEZACEGO_MIESIACA,
  PPPP_I_BIEZACEGO_ROKU,
  PPPP_I_CIAG_DALSZY_NASTAPI,
  PPPP_I_DO_SPRAW,
  PPPP_I_JAK_WYZEJ,
  PPPP_I_KONTO,
  PPPP_I_MIEDZY_INNYMI,
  PPPP_I_NA_PRZYKLAD,
  PPPP_I_PRZED_NASZA_ERA,
  PPPP_I_PELNIACY,
  PPPP_I_POST_SKRIPTUM,
  PPPP_I_SPOLKA_CYWILNA,
  PPPP_I_SWIETEJ_PAMIECI,
  PPPP_I_TO_JEST,
  PPPP_I_TO_ZNACZY,
  PPPP_I_TAK_ZWANY,
  PPPP_I_WYZEJ_WYMIENIONY,
  PPPP_I_W_ZASTEPSTWIE,
  PPPP_INITIALS_COUNT
};
extern const char* const pppp_titles[PPPP_TITLE_COUNT];
extern const char* const pppp_initials[PPPP_INITIALS_COUNT];
extern const char* const pppp_acronyms[31];    // 15 pairs
extern const char* const pppp_extensions[33];  // 16 pairs
enum PpppWwpWord : int {
  PPPP_KROPKA,
  PPPP_W,
  PPPP_WYSPA,
  PPPP_WIEK,
  PPPP_WIEKU,
  PPPP_GODZINIE,
  PPPP_GODZINY,
  PPPP_GODZINA,
  PPPP_O_GODZ,
  PPPP_WWP_WORD_COUNT
};
extern const char* const pppp_wwp_words[PPPP_WWP_WORD_COUNT];

// Units of measure: nominative singular, nominative plural, genitive
// singular, genitive plural; their second words, SI prefixes and
// exponents (alone, after "do minus ").
enum PpppUnit : int {
  PPPP_U_DEGREE,
  PPPP_U_AR,
  PPPP_U_FOOT,
  PPPP_U_GALLON,
  PPPP_U_GIGAHERTZ,
  PPPP_U_HECTARE,
  PPPP_U_HOUR,
  PPPP_U_HERTZ,
  PPPP_U_INCH,
  PPPP_U_BIT,
  PPPP_U_BYTE,
  PPPP_U_KILOMETRE,
  PPPP_U_KNOT,
  PPPP_U_KWH,
  PPPP_U_POUND,
  PPPP_U_MINUTE,
  PPPP_U_MILLISECOND,
  PPPP_U_TURN,
  PPPP_U_OUNCE,
  PPPP_U_QUINTAL,
  PPPP_U_RADIAN,
  PPPP_U_SECOND,
  PPPP_U_STERADIAN,
  PPPP_U_AMPERE,
  PPPP_U_BEL,
  PPPP_U_BECQUEREL,
  PPPP_U_COULOMB,
  PPPP_U_CANDELA,
  PPPP_U_FARAD,
  PPPP_U_GRAM,
  PPPP_U_GRAY,
  PPPP_U_HENRY,
  PPPP_U_JOULE,
  PPPP_U_KELVIN,
  PPPP_U_LITRE,
  PPPP_U_LUMEN,
  PPPP_U_LUX,
  PPPP_U_METRE,
  PPPP_U_MOLE,
  PPPP_U_NEWTON,
  PPPP_U_PASCAL,
  PPPP_U_SIEVERT,
  PPPP_U_TONNE,
  PPPP_U_VOLT,
  PPPP_U_WATT,
  PPPP_UNIT_COUNT
};
extern const char* const pppp_units_of_measure[PPPP_UNIT_COUNT][4];
enum PpppUnitWord : int {
  PPPP_CELSIUS,
  PPPP_FAHRENHEIT,
  PPPP_KELVIN_W,
  PPPP_PER_SECOND,
  PPPP_PER,
  PPPP_TO_MINUS,
  PPPP_PER_HOUR,
  PPPP_PER_MINUTE,
  PPPP_UNIT_WORD_COUNT
};
extern const char* const pppp_unit_words[PPPP_UNIT_WORD_COUNT];
enum PpppUnitPrefix : int {
  PPPP_EXA,
  PPPP_GIGA,
  PPPP_MEGA,
  PPPP_PETA,
  PPPP_TERA,
  PPPP_ATTO,
  PPPP_CENTI,
  PPPP_DECI,
  PPPP_DECA,
  PPPP_FEMTO,
  PPPP_HECTO,
  PPPP_KILO,
  PPPP_MILLI,
  PPPP_NANO,
  PPPP_PICO,
  PPPP_MICRO,
  PPPP_UNIT_PREFIX_COUNT
};
extern const char* const pppp_unit_prefixes[PPPP_UNIT_PREFIX_COUNT];
extern const char* const pppp_unit_exponents[10][2];

// Cardinals in the oblique cases (genitive, which is also the locative,
// dative, instrumental), without a blank: units, 10-19, tens, hundreds by
// their digit; the feminine one and two; tysiąc, milion and miliard (the
// singular and plural of the genitive, dative, instrumental, locative).
enum PpppObliqueColumn : int { PPPP_OBL_GENITIVE, PPPP_OBL_DATIVE, PPPP_OBL_INSTRUMENTAL };
extern const char* const pppp_oblique_units[10][3];
extern const char* const pppp_oblique_teens[10][3];
extern const char* const pppp_oblique_tens[10][3];
extern const char* const pppp_oblique_hundreds[10][3];
extern const char* const pppp_oblique_feminine[2][3];
extern const char* const pppp_oblique_magnitudes[3][8];
// The hundreds at the front of a compound word, by their digit.
extern const char* const pppp_compound_hundreds[10];

enum PpppNumberWord : int {
  PPPP_JEDNO,
  PPPP_TYSIAC,
  PPPP_POL,
  PPPP_OD,
  PPPP_DO,
  PPPP_OKOLO,
  PPPP_USTEP,
  PPPP_POLOWA,
  PPPP_POLOWY,
  PPPP_POLOWIE,
  PPPP_GODZINACH,
  PPPP_JEDNA_BIERNIK,  // one before a feminine noun in the accusative
  PPPP_ULICA,
  PPPP_ULICY,
  PPPP_ULICE,
  PPPP_ULICA_NARZ,
  PPPP_NUMBER_WORD_COUNT
};
extern const char* const pppp_number_words[PPPP_NUMBER_WORD_COUNT];

// Words around a number that choose its case and gender, and words around
// a roman numeral that choose its case and gender (lists).
extern const char* const pppp_genitive_prepositions[19];
extern const char* const pppp_instrumental_prepositions[9];
extern const char* const pppp_feminine_count_words[26];
extern const char* const pppp_feminine_count_stems[41];
extern const char* const pppp_roman_feminine[34];
extern const char* const pppp_roman_feminine_genitive[34];
extern const char* const pppp_roman_feminine_locative[27];
extern const char* const pppp_roman_numbered_nouns[56];
extern const char* const pppp_roman_genitive_heads[19];
extern const char* const pppp_locative_prepositions[7];
extern const char* const pppp_sentence_openers[81];
