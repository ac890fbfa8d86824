// The Portuguese texts of the Brazilian Portuguese pre-processor, in
// Windows-1252: the name tables of the scanner frame, the number, date,
// time and money words, the abbreviation readings and the unit names. They
// are written in readable UTF-8 in bppb_texts.txt; the build turns that
// file into the definitions of these arrays (kvx_ppx_texts). A table whose
// rows have keys is indexed by the enumerators below; the generated code
// checks that every key is its row's index and every table the size
// declared here.
#pragma once

// Name tables of the scanner frame (index-parallel to the lib_ucs sets).
extern const char* const bppb_letter_names[61];
extern const char* const bppb_symbol_names[103];
extern const char* const bppb_math_names[14];
extern const char* const bppb_url_readings[20];  // the web-address prefixes and the empty last one
extern const char* const bppb_known_words[1];    // none: the end alone

enum BppbFrameWord : int { BPPB_AT, BPPB_FRAME_WORD_COUNT };
extern const char* const bppb_frame_words[BPPB_FRAME_WORD_COUNT];

// Cardinals: the units (masculine ones are also the digit names), ten to
// nineteen, the tens from twenty, the hundreds and the scale words.
extern const char* const bppb_units[10];
extern const char* const bppb_units_f[10];
extern const char* const bppb_teens[10];
extern const char* const bppb_tens[8];
extern const char* const bppb_hundreds[9];
extern const char* const bppb_hundreds_f[9];
extern const char* const bppb_scales[4][2];  // milhão to quatrilhão: singular, plural

enum BppbNumberWord : int {
  BPPB_CEM,
  BPPB_MIL,
  BPPB_E,
  BPPB_DE,
  BPPB_ZERO,
  BPPB_MENOS,
  BPPB_MAIS,
  BPPB_VIRGULA,
  BPPB_VEZES_DEZ,
  BPPB_ORD_O,
  BPPB_ORD_A,
  BPPB_NUMBER_WORD_COUNT
};
extern const char* const bppb_number_words[BPPB_NUMBER_WORD_COUNT];

// Ordinal stems (the ending "o" or "a" follows).
extern const char* const bppb_ordinal_units[9];     // 1 to 9
extern const char* const bppb_ordinal_tens[9];      // 10 to 90
extern const char* const bppb_ordinal_hundreds[9];  // 100 to 900
extern const char* const bppb_ordinal_scales[5];    // thousandth to quadrillionth

// Dates.
extern const char* const bppb_months[12];
extern const char* const bppb_month_keys[12];
extern const char* const bppb_weekdays[7];
extern const char* const bppb_weekday_keys[7][2];  // two starts of a weekday word each

enum BppbTimeWord : int {
  BPPB_MEIA_NOITE,
  BPPB_MEIO_DIA,
  BPPB_HORA,
  BPPB_HORAS,
  BPPB_E_MINUTES,
  BPPB_MEIA,
  BPPB_D_HORA,
  BPPB_D_HORAS,
  BPPB_D_MINUTO,
  BPPB_D_MINUTOS,
  BPPB_D_SEGUNDO,
  BPPB_D_SEGUNDOS,
  BPPB_ZERO_SEGUNDO,
  BPPB_FIRST_DAY,
  BPPB_DE_MONTH,
  BPPB_DE_YEAR,
  BPPB_TIME_WORD_COUNT
};
extern const char* const bppb_time_words[BPPB_TIME_WORD_COUNT];

// Money: per currency the zero amount, the unit singular and plural and
// the hundredth singular and plural.
enum BppbCurrency : int {
  BPPB_CUR_DOLLAR,
  BPPB_CUR_REAL,
  BPPB_CUR_EURO,
  BPPB_CUR_CENT,
  BPPB_CUR_POUND,
  BPPB_CUR_YEN,
  BPPB_CUR_NONE,
  BPPB_CUR_POUND_GB,
  BPPB_CUR_CHF,
  BPPB_CUR_MXN,
  BPPB_CURRENCY_COUNT
};
enum BppbCurrencyText : int { BPPB_MONEY_ZERO, BPPB_MONEY_ONE, BPPB_MONEY_MANY, BPPB_CENT_ONE, BPPB_CENT_MANY };
extern const char* const bppb_currencies[BPPB_CURRENCY_COUNT][5];
enum BppbMoneyWord : int { BPPB_AND_CENTS, BPPB_MONEY_WORD_COUNT };
extern const char* const bppb_money_words[BPPB_MONEY_WORD_COUNT];

enum BppbPhoneWord : int { BPPB_COUNTRY, BPPB_OPERATOR, BPPB_AREA, BPPB_LEADING_ZERO, BPPB_PHONE_WORD_COUNT };
extern const char* const bppb_phone_words[BPPB_PHONE_WORD_COUNT];

// Noun endings after a number and their gender ("1" feminine), longest
// first.
extern const char* const bppb_noun_endings[34][2];

// The main scanner's titles written without a full stop.
enum BppbTitle : int {
  BPPB_T_STO,
  BPPB_T_STA,
  BPPB_T_CONS,
  BPPB_T_CEL,
  BPPB_T_DR,
  BPPB_T_DRA,
  BPPB_T_GAL,
  BPPB_T_JR,
  BPPB_T_TEM,
  BPPB_T_SR,
  BPPB_T_SRA,
  BPPB_T_SRTA,
  BPPB_T_PROF,
  BPPB_T_PROFA,
  BPPB_T_VER,
  BPPB_T_SGT,
  BPPB_TITLE_COUNT
};
extern const char* const bppb_titles[BPPB_TITLE_COUNT];

// The main scanner's other words.
enum BppbPpbWord : int {
  BPPB_SECULO,
  BPPB_PAGINAS,
  BPPB_PAGINA,
  BPPB_NUMERO,
  BPPB_MEIO,
  BPPB_MEIOS,
  BPPB_TERCO,
  BPPB_TERCOS,
  BPPB_QUARTO,
  BPPB_QUARTOS,
  BPPB_GRAU_C,
  BPPB_GRAUS_C,
  BPPB_GRAU_F,
  BPPB_GRAUS_F,
  BPPB_GRAU_K,
  BPPB_GRAUS_K,
  BPPB_GRAU,
  BPPB_GRAUS,
  BPPB_GALAO,
  BPPB_GALOES,
  BPPB_POLEGADA,
  BPPB_POLEGADAS,
  BPPB_VEZES,
  BPPB_REAIS,
  BPPB_PPB_WORD_COUNT
};
extern const char* const bppb_ppb_words[BPPB_PPB_WORD_COUNT];

// The word scanner's abbreviations (one title word each).
enum BppbWwbTitle : int {
  BPPB_W_CONS,
  BPPB_W_CEL,
  BPPB_W_DR,
  BPPB_W_DRA,
  BPPB_W_GENERAL,
  BPPB_W_JR,
  BPPB_W_TEM,
  BPPB_W_SR,
  BPPB_W_SRA,
  BPPB_W_SRTA,
  BPPB_W_PROF,
  BPPB_W_PROFA,
  BPPB_W_VER,
  BPPB_W_SGT,
  BPPB_W_STO,
  BPPB_W_STA,
  BPPB_W_AL,
  BPPB_W_ART,
  BPPB_W_AV,
  BPPB_W_DEPTO,
  BPPB_W_ED,
  BPPB_W_EQ,
  BPPB_W_ETC,
  BPPB_W_EX,
  BPPB_W_ENS,
  BPPB_W_FIG,
  BPPB_W_JR_ANY,
  BPPB_W_LTDA,
  BPPB_W_NO,
  BPPB_W_VIA,
  BPPB_W_PAGINAS,
  BPPB_W_PAGINA,
  BPPB_W_PQ,
  BPPB_W_PR,
  BPPB_W_RD,
  BPPB_W_R,
  BPPB_W_GOV,
  BPPB_W_TEL,
  BPPB_W_VOL,
  BPPB_W_GIF,
  BPPB_W_WAV,
  BPPB_WWB_TITLE_COUNT
};
extern const char* const bppb_wwb_titles[BPPB_WWB_TITLE_COUNT];

// The word scanner's expansions (sent as words) and the dot before a
// digit.
enum BppbWwbWord : int {
  BPPB_X_PODEM,
  BPPB_X_NEXO,
  BPPB_X_NEXOS,
  BPPB_X_SEXO,
  BPPB_X_SEXOS,
  BPPB_X_SSMA,
  BPPB_X_ETC,
  BPPB_X_CP,
  BPPB_X_SA,
  BPPB_X_CEE,
  BPPB_X_EUA,
  BPPB_X_GB,
  BPPB_X_URSS,
  BPPB_X_JPEG,
  BPPB_X_MPEG,
  BPPB_X_DOT,
  BPPB_WWB_WORD_COUNT
};
extern const char* const bppb_wwb_words[BPPB_WWB_WORD_COUNT];

// The units scanner: special units (name singular and plural, what follows
// it singular and plural), SI prefixes, unit symbols (singular, plural),
// powers by the exponent digit, the digits of a negative exponent.
enum BppbUnbSpecial : int {
  BPPB_U_DEG_C,
  BPPB_U_DEG_F,
  BPPB_U_DEG_K,
  BPPB_U_FT,
  BPPB_U_GHZ,
  BPPB_U_HA,
  BPPB_U_HR,
  BPPB_U_HZ,
  BPPB_U_KBIT,
  BPPB_U_KHZ,
  BPPB_U_KM,
  BPPB_U_KMH,
  BPPB_U_KMS,
  BPPB_U_KN,
  BPPB_U_KWH,
  BPPB_U_LB,
  BPPB_U_MHZ,
  BPPB_U_MI,
  BPPB_U_MIN,
  BPPB_U_MSEC,
  BPPB_U_OZ,
  BPPB_U_RAD,
  BPPB_U_SEC,
  BPPB_U_SR,
  BPPB_UNB_SPECIAL_COUNT
};
extern const char* const bppb_unb_special[BPPB_UNB_SPECIAL_COUNT][4];

enum BppbUnbPrefix : int {
  BPPB_P_EXA,
  BPPB_P_GIGA,
  BPPB_P_MEGA,
  BPPB_P_PETA,
  BPPB_P_TERA,
  BPPB_P_ATO,
  BPPB_P_CENTI,
  BPPB_P_DECA,
  BPPB_P_DECI,
  BPPB_P_FEMTO,
  BPPB_P_HECTO,
  BPPB_P_QUILO,
  BPPB_P_MILI,
  BPPB_P_NANO,
  BPPB_P_PICO,
  BPPB_P_MICRO,
  BPPB_UNB_PREFIX_COUNT
};
extern const char* const bppb_unb_prefixes[BPPB_UNB_PREFIX_COUNT];

enum BppbUnbUnit : int {
  BPPB_B_AMPER,
  BPPB_B_BELL,
  BPPB_B_BECQUEREL,
  BPPB_B_COULOMB,
  BPPB_B_CANDELA,
  BPPB_B_FARAD,
  BPPB_B_GRAMA,
  BPPB_B_GRAY,
  BPPB_B_HENRY,
  BPPB_B_HORA,
  BPPB_B_HERTZ,
  BPPB_B_JOULE,
  BPPB_B_KELVIN,
  BPPB_B_LITRO,
  BPPB_B_LUMEN,
  BPPB_B_LUX,
  BPPB_B_METRO,
  BPPB_B_MOL,
  BPPB_B_NEWTON,
  BPPB_B_PASCAL,
  BPPB_B_SEGUNDO,
  BPPB_B_SIEVERT,
  BPPB_B_TESLA,
  BPPB_B_TONELADA,
  BPPB_B_VOLT,
  BPPB_B_WATT,
  BPPB_UNB_UNIT_COUNT
};
extern const char* const bppb_unb_units[BPPB_UNB_UNIT_COUNT][2];

extern const char* const bppb_unb_powers[10];
extern const char* const bppb_unb_digits[10];
enum BppbUnbWord : int { BPPB_U_POR, BPPB_U_MINUS, BPPB_U_MINUS_ZERO, BPPB_UNB_WORD_COUNT };
extern const char* const bppb_unb_words[BPPB_UNB_WORD_COUNT];

// Roman numerals and numbers in their context: the nouns a roman numeral
// numbers after them or before them, feminine given names whose ending
// does not tell; each list ends with "".
extern const char* const bppb_numbered_nouns[23];
extern const char* const bppb_ordinal_nouns[19];
extern const char* const bppb_feminine_names[11];
// The nouns a number of degrees measures after "de" (latitude).
extern const char* const bppb_degree_nouns[11];

enum BppbContextWord : int {
  BPPB_C_DOM,
  BPPB_C_DONA,
  BPPB_C_DE,
  BPPB_C_POR,
  BPPB_C_MEIA,
  BPPB_C_MEIO,
  BPPB_C_POR_EXEMPLO,
  BPPB_C_QUILOMETRO,
  BPPB_C_SECULO,
  BPPB_C_MAIS,
  BPPB_CONTEXT_WORD_COUNT
};
extern const char* const bppb_context_words[BPPB_CONTEXT_WORD_COUNT];
