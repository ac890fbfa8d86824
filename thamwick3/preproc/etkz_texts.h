// The English texts of the English pre-processor etkz, in Windows-1252:
// the name tables of the scanner frame, the number, time, date, money and
// road words, and the readings of the three scanners. They are written in
// readable UTF-8 in etkz_texts.txt; the build turns that file into the
// definitions of these arrays (kvx_ppx_texts). A table whose rows have keys
// is indexed by the enumerators below; the generated code checks that every
// key is its row's index and every table the size declared here.
#pragma once

// The columns of the number tables.
enum EtkzForm : int { ETKZ_PLAIN = 0, ETKZ_ORDINAL_FORM = 1, ETKZ_PLURAL_FORM = 2 };

// Name tables of the scanner frame (index-parallel to the lib_ucs sets).
extern const char* const etkz_letter_names[61];
extern const char* const etkz_symbol_names[103];
extern const char* const etkz_math_names[14];
extern const char* const etkz_url_readings[20];
extern const char* const etkz_known_words[1];
enum EtkzFrameWords : int {
  ETKZ_F_AT,
  ETKZ_F_BRACKET_PAUSE,
};
extern const char* const etkz_frame_words[2];

// The number speller: units 0-19 and the digit 0 itself (index 20), plain
// (the first ten are the digit names), ordinal and plural; the tens 20-90
// and the scale words, each plain, ordinal and plural (EtkzForm).
extern const char* const etkz_units[21];
extern const char* const etkz_ordinal_units[21];
extern const char* const etkz_plural_units[21];
extern const char* const etkz_tens[8][3];
enum EtkzScales : int {
  ETKZ_SC_HUNDRED,
  ETKZ_SC_THOUSAND,
  ETKZ_SC_MILLION,
  ETKZ_SC_BILLION,
};
extern const char* const etkz_scales[4][3];

// Words of the number, decimal, fraction, time, date and telephone readers.
enum EtkzReaderWords : int {
  ETKZ_N_OPEN,
  ETKZ_N_CLOSE,
  ETKZ_N_HUNDRED_AND,
  ETKZ_N_AND,
  ETKZ_N_ZERO_O,
  ETKZ_N_ZERO_DIGIT,
  ETKZ_N_POINT,
  ETKZ_N_MINUS,
  ETKZ_N_PLUS,
  ETKZ_N_TIMES_TEN,
  ETKZ_N_HALF,
  ETKZ_N_HALVES,
  ETKZ_N_ONETH,
  ETKZ_N_OCLOCK,
  ETKZ_N_MIDNIGHT,
  ETKZ_N_QUARTER_PAST,
  ETKZ_N_HALF_PAST,
  ETKZ_N_QUARTER_TO,
  ETKZ_N_DASH,
  ETKZ_N_CLOSE_SECONDS,
  ETKZ_N_SECOND,
  ETKZ_N_SECONDS,
  ETKZ_N_AREA_CODE,
  ETKZ_N_OF,
  ETKZ_N_THE,
  ETKZ_N_TO,
  ETKZ_N_O_ROAD,
  ETKZ_N_ZERO,
  ETKZ_N_OH,
  ETKZ_N_HUNDRED,
};
extern const char* const etkz_reader_words[30];

// Durations: hour, minute, second (singular, plural).
extern const char* const etkz_duration_units[3][2];

// Month and day names, each with the three letters that find it in a word.
extern const char* const etkz_months[12][2];
extern const char* const etkz_weekdays[7][2];

// Money: name (singular, plural) and sub-unit (singular, plural); the scales.
enum EtkzCurrencies : int {
  ETKZ_CUR_DOLLAR,
  ETKZ_CUR_EURO,
  ETKZ_CUR_POUND,
  ETKZ_CUR_YEN,
  ETKZ_CUR_CENT,
  ETKZ_CUR_FRANC,
};
extern const char* const etkz_currencies[6][4];
enum EtkzMoneyScales : int {
  ETKZ_MS_MILLIONS,
  ETKZ_MS_MILLION,
  ETKZ_MS_BILLIONS,
  ETKZ_MS_BILLION,
  ETKZ_MS_THOUSAND,
};
extern const char* const etkz_money_scales[5];

// Roads and street names.
enum EtkzRoadWords : int {
  ETKZ_RD_ROUTE,
  ETKZ_RD_FREEWAY,
  ETKZ_RD_HIGHWAY,
  ETKZ_RD_INTERSTATE,
  ETKZ_RD_ROAD,
  ETKZ_RD_EAST,
  ETKZ_RD_NORTH,
  ETKZ_RD_SOUTH,
  ETKZ_RD_WEST,
};
extern const char* const etkz_road_words[9];
enum EtkzContextWords : int {
  ETKZ_CX_DOCTOR,
  ETKZ_CX_SAINT,
  ETKZ_CX_DRIVE,
  ETKZ_CX_FORT,
  ETKZ_CX_STREET,
};
extern const char* const etkz_context_words[5];

// The main scanner's readings; those after a number (singular, plural);
// the unit letters left unread at U level 2.
enum EtkzTkzWords : int {
  ETKZ_T_PREPROCESSING,
  ETKZ_T_PREPROCESS,
  ETKZ_T_FBI,
  ETKZ_T_US,
  ETKZ_T_NUMBER,
  ETKZ_T_SHARP,
  ETKZ_T_AND_OR,
  ETKZ_T_HIS_HER,
  ETKZ_T_HE_SHE,
  ETKZ_T_CM_PER_HOUR,
  ETKZ_T_WITH,
  ETKZ_T_TITLE_FORT,
  ETKZ_T_TITLE_GENERAL,
  ETKZ_T_TITLE_SAINT,
  ETKZ_T_TITLE_DOCTOR,
  ETKZ_T_TITLE_IN,
  ETKZ_T_TO,
  ETKZ_T_ON,
  ETKZ_T_AM,
  ETKZ_T_PM,
  ETKZ_T_QUARTER_TO_MIDNIGHT,
  ETKZ_T_AND_A,
  ETKZ_T_HALF,
  ETKZ_T_THIRD,
  ETKZ_T_QUARTER,
  ETKZ_T_TIMES,
  ETKZ_T_A_M,
  ETKZ_T_P_M,
  ETKZ_T_PAGE,
  ETKZ_T_PAGES,
  ETKZ_T_BY,
  ETKZ_T_SQUARE,
  ETKZ_T_ROUND_CLOCK,
  ETKZ_T_THE,
  ETKZ_T_THREE_QUARTERS,
};
extern const char* const etkz_tkz_words[35];
enum EtkzAfterNumber : int {
  ETKZ_AN_HOUR,
  ETKZ_AN_MINUTE,
  ETKZ_AN_SECOND,
  ETKZ_AN_CELSIUS,
  ETKZ_AN_FAHRENHEIT,
  ETKZ_AN_KELVIN,
  ETKZ_AN_GALLON,
  ETKZ_AN_INCH,
  ETKZ_AN_POINT,
  ETKZ_AN_POINTS,
  ETKZ_AN_FRANC,
  ETKZ_AN_HOUR_WORD,
};
extern const char* const etkz_after_number[12][2];
extern const char* const etkz_not_units[18];

// The word scanner: titles, day abbreviations (text, day), other words,
// the roman numerals read as words at R level 1.
enum EtkzWwtTitles : int {
  ETKZ_W_DRS,
  ETKZ_W_DOCTOR,
  ETKZ_W_CLLR,
  ETKZ_W_JR,
  ETKZ_W_LD,
  ETKZ_W_LIEUT,
  ETKZ_W_MR,
  ETKZ_W_MRS,
  ETKZ_W_MS,
  ETKZ_W_PROF,
  ETKZ_W_COL,
  ETKZ_W_SGT,
  ETKZ_W_REVD,
  ETKZ_W_STREET,
  ETKZ_W_ALLEY,
  ETKZ_W_AVENUE,
  ETKZ_W_BOULEVARD,
  ETKZ_W_CREEK,
  ETKZ_W_CENTER,
  ETKZ_W_GOVT,
  ETKZ_W_GOVT_LOWER,
  ETKZ_W_JUNCTION,
  ETKZ_W_LANE,
  ETKZ_W_MOUNT,
  ETKZ_W_MOUNTAIN,
  ETKZ_W_PARK,
  ETKZ_W_PARKWAY,
  ETKZ_W_PLAZA,
  ETKZ_W_ROAD,
  ETKZ_W_SQUARE,
  ETKZ_W_TRAIL,
  ETKZ_W_TERRACE,
  ETKZ_W_TURNPIKE,
  ETKZ_W_WAY,
  ETKZ_W_CROSSING,
  ETKZ_W_ETCETERA,
  ETKZ_W_FIGURE,
  ETKZ_W_VOLUME,
};
extern const char* const etkz_wwt_titles[38];
extern const char* const etkz_wwt_days[10][2];
enum EtkzWwtWords : int {
  ETKZ_WW_DOT,
  ETKZ_WW_APOS,
  ETKZ_WW_VITAMIN,
  ETKZ_WW_VITAMINS,
  ETKZ_WW_TYPE,
};
extern const char* const etkz_wwt_words[5];
extern const char* const etkz_roman_words[44];

// The unit scanner: named units (singular, plural, second word), SI
// prefixes, SI units (singular, plural), exponents (plain, after a minus).
// Names a roman numeral after them counts ("Henry VIII"), nouns it
// numbers ("Part I"); each list ends with "".
extern const char* const etkz_regnal_names[56];
extern const char* const etkz_numbered_nouns[22];
enum EtkzUntNamed : int {
  ETKZ_UN_DEG_C,
  ETKZ_UN_DEG_F,
  ETKZ_UN_DEG_K,
  ETKZ_UN_FT,
  ETKZ_UN_GHZ,
  ETKZ_UN_HA,
  ETKZ_UN_HRS,
  ETKZ_UN_HR,
  ETKZ_UN_HZ,
  ETKZ_UN_KBITS,
  ETKZ_UN_KBIT,
  ETKZ_UN_KHZ,
  ETKZ_UN_KMH,
  ETKZ_UN_KMS,
  ETKZ_UN_KN,
  ETKZ_UN_KWH,
  ETKZ_UN_LBS,
  ETKZ_UN_LB,
  ETKZ_UN_MHZ,
  ETKZ_UN_MI,
  ETKZ_UN_MIN,
  ETKZ_UN_MINS,
  ETKZ_UN_MSEC,
  ETKZ_UN_OZS,
  ETKZ_UN_OZ,
  ETKZ_UN_RAD,
  ETKZ_UN_SEC,
  ETKZ_UN_SECS,
  ETKZ_UN_SR,
  ETKZ_UN_KB,
  ETKZ_UN_MB,
  ETKZ_UN_GB,
  ETKZ_UN_TB,
  ETKZ_UN_PB,
};
extern const char* const etkz_unt_named[34][3];
enum EtkzUntPrefixes : int {
  ETKZ_UP_EXA,
  ETKZ_UP_GIGA,
  ETKZ_UP_MEGA,
  ETKZ_UP_PETA,
  ETKZ_UP_TERA,
  ETKZ_UP_ATTO,
  ETKZ_UP_CENTI,
  ETKZ_UP_DECI,
  ETKZ_UP_DECA,
  ETKZ_UP_FEMTO,
  ETKZ_UP_HECTO,
  ETKZ_UP_KILO,
  ETKZ_UP_MILLI,
  ETKZ_UP_NANO,
  ETKZ_UP_PICO,
  ETKZ_UP_MICRO,
};
extern const char* const etkz_unt_prefixes[16];
enum EtkzUntSi : int {
  ETKZ_SI_AMPERE,
  ETKZ_SI_BELL,
  ETKZ_SI_BECQUEREL,
  ETKZ_SI_COULOMB,
  ETKZ_SI_CANDELA,
  ETKZ_SI_FARAD,
  ETKZ_SI_GRAM,
  ETKZ_SI_GRAY,
  ETKZ_SI_HENRY,
  ETKZ_SI_HOUR,
  ETKZ_SI_HERTZ,
  ETKZ_SI_JOULE,
  ETKZ_SI_KELVIN,
  ETKZ_SI_LITRE,
  ETKZ_SI_LUMEN,
  ETKZ_SI_LUX,
  ETKZ_SI_METRE,
  ETKZ_SI_MOLE,
  ETKZ_SI_NEWTON,
  ETKZ_SI_PASCAL,
  ETKZ_SI_SECOND,
  ETKZ_SI_SIEVERT,
  ETKZ_SI_TESLA,
  ETKZ_SI_TONNE,
  ETKZ_SI_VOLT,
  ETKZ_SI_WATT,
};
extern const char* const etkz_unt_si[26][2];
extern const char* const etkz_unt_powers[10][2];
enum EtkzUntWords : int {
  ETKZ_UW_PER,
  ETKZ_UW_MINUS,
};
extern const char* const etkz_unt_words[2];
