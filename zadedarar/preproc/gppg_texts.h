// The German texts of the German pre-processor, in Windows-1252: the name
// tables of the scanner frame, the number, ordinal, month, weekday and
// currency words of the readers, the words of the main scanner, the list of
// the word scanner and the unit words. They are written in readable UTF-8
// in gppg_texts.txt; the build turns that file into the definitions of
// these arrays (kvx_ppx_texts). A table whose rows have keys is indexed by
// the enumerators below; the generated code checks that every key is its
// row's index and every table the size declared here.
#pragma once

// Name tables of the scanner frame (index-parallel to the lib_ucs sets).
extern const char* const gppg_letter_names[61];
extern const char* const gppg_symbol_names[103];
extern const char* const gppg_math_names[14];
extern const char* const gppg_url_readings[20];  // the web-address prefixes and the empty last one
extern const char* const gppg_known_words[1];  // none: the terminator only

enum GppgFrameWord : int {
  GPPG_F_AT,
  GPPG_FRAME_WORD_COUNT
};
extern const char* const gppg_frame_words[GPPG_FRAME_WORD_COUNT];

// Cardinal words by value from 0 to 99 (the first ten are the digit names),
// then the scale words: 100 + n is the word of the n-th three-digit group
// (100 hundert, 101 tausend, 102 millionen ... 107 trilliarden).
inline constexpr int GPPG_SCALE_WORDS = 100;
inline constexpr int GPPG_LAST_SCALE = 7;
extern const char* const gppg_cardinal_words[108];
// Ordinal stems of 0 to 31, each in its form ending in "-ten".
extern const char* const gppg_ordinal_words[32];

// Pieces and words of the number, time, date and money readers.
enum GppgReaderWord : int {
  GPPG_R_EIN,
  GPPG_R_EINE,
  GPPG_R_JOIN_HUNDERT,
  GPPG_R_JOIN_TAUSEND,
  GPPG_R_EIN_HUNDERT,
  GPPG_R_HUNDERT_STEM,
  GPPG_R_ORD_STE,
  GPPG_R_ORD_S,
  GPPG_R_ORD_R,
  GPPG_R_ORD_N,
  GPPG_R_ORD_NS,
  GPPG_R_KOMMA,
  GPPG_R_MAL_ZEHN_HOCH,
  GPPG_R_MINUS,
  GPPG_R_PLUS,
  GPPG_R_HUNDERT,
  GPPG_R_UHR,
  GPPG_R_NULL_HOUR,
  GPPG_R_NULL_UHR,
  GPPG_R_STUNDEN,
  GPPG_R_MINUTEN,
  GPPG_R_SEKUNDEN,
  GPPG_R_UND,
  GPPG_READER_WORD_COUNT
};
extern const char* const gppg_reader_words[GPPG_READER_WORD_COUNT];

// Currency names: main unit singular and plural, sub-unit singular and
// plural.
enum GppgCurrency : int {
  GPPG_CUR_DOLLAR,
  GPPG_CUR_FFRANC,
  GPPG_CUR_FRANC,
  GPPG_CUR_MARK,
  GPPG_CUR_PFENNIG,
  GPPG_CUR_PESETA,
  GPPG_CUR_REAL,
  GPPG_CUR_EURO,
  GPPG_CUR_FLORIN,
  GPPG_CUR_CENT,
  GPPG_CUR_POUND,
  GPPG_CUR_YEN,
  GPPG_CUR_CHF,
  GPPG_CURRENCY_COUNT
};
extern const char* const gppg_currencies[GPPG_CURRENCY_COUNT][4];

// Month names by the first three letters of a month word, and weekday
// names by the first two letters of a weekday word (lower-cased keys).
extern const char* const gppg_months[14][2];
extern const char* const gppg_weekdays[7][2];

// Words of the main scanner.
enum GppgPpgWord : int {
  GPPG_P_PLUS_0100,
  GPPG_P_EIN,
  GPPG_P_EINS_BEFORE_WORD,
  GPPG_P_HALB,
  GPPG_P_DRITTEL,
  GPPG_P_TEL,
  GPPG_P_DEG_C_ONE,
  GPPG_P_DEG_C,
  GPPG_P_DEG_F_ONE,
  GPPG_P_DEG_F,
  GPPG_P_DEG_K_ONE,
  GPPG_P_DEG_K,
  GPPG_P_GALLON,
  GPPG_P_GALLONS,
  GPPG_P_INCH,
  GPPG_P_INCHES,
  GPPG_P_PARAGRAPH,
  GPPG_P_BIS,
  GPPG_P_ZU,
  GPPG_P_MAL,
  GPPG_P_EIN_JOIN,
  GPPG_P_HALB_JOIN,
  GPPG_P_VIERTEL,
  GPPG_P_DRITTEL_JOIN,
  GPPG_P_STUECK,
  GPPG_P_SEKUNDE,
  GPPG_P_SEKUNDEN,
  GPPG_P_MINUTE,
  GPPG_P_MINUTEN,
  GPPG_P_STUNDE,
  GPPG_P_STUNDEN,
  GPPG_P_MILLION,
  GPPG_P_MILLIONEN,
  GPPG_P_MILLIARDE,
  GPPG_P_MILLIARDEN,
  GPPG_P_SEITE,
  GPPG_P_UHR,
  GPPG_P_DECADE_ER,
  GPPG_P_LETTER_K,
  GPPG_P_FRAU,
  GPPG_P_STRASSE,
  GPPG_P_KM_PER_H,
  GPPG_P_DER,
  GPPG_P_DEN,
  GPPG_P_DEM,
  GPPG_P_DES,
  GPPG_P_DIE,
  GPPG_PPG_WORD_COUNT
};
extern const char* const gppg_ppg_words[GPPG_PPG_WORD_COUNT];

// The readings of the word scanner's list: titles (no blank) and words
// (each followed by one blank).
enum GppgWwgReading : int {
  GPPG_W_APR,
  GPPG_W_DEZ,
  GPPG_W_FR,
  GPPG_W_DI,
  GPPG_W_DO,
  GPPG_W_MO,
  GPPG_W_SA,
  GPPG_W_SO,
  GPPG_W_AD,
  GPPG_W_ADAC,
  GPPG_W_ADR,
  GPPG_W_AG,
  GPPG_W_AIDS,
  GPPG_W_ARD,
  GPPG_W_AL,
  GPPG_W_AX,
  GPPG_W_BGB,
  GPPG_W_BRD,
  GPPG_W_CD,
  GPPG_W_NATO,
  GPPG_W_CSU,
  GPPG_W_DDR,
  GPPG_W_DIN,
  GPPG_W_DKP,
  GPPG_W_EDV,
  GPPG_W_EG,
  GPPG_W_EU,
  GPPG_W_FTZ,
  GPPG_W_IQ,
  GPPG_W_ISDN,
  GPPG_W_KFZ,
  GPPG_W_LPC,
  GPPG_W_LKW,
  GPPG_W_PC,
  GPPG_W_PH,
  GPPG_W_SOS,
  GPPG_W_SPD,
  GPPG_W_ST_ACRONYM,
  GPPG_W_TX,
  GPPG_W_UDSSR,
  GPPG_W_USA,
  GPPG_W_UV,
  GPPG_W_UK,
  GPPG_W_COS,
  GPPG_W_LOG,
  GPPG_W_MMU,
  GPPG_W_OZ,
  GPPG_W_SIN,
  GPPG_W_BHF,
  GPPG_W_CDU,
  GPPG_W_GB,
  GPPG_W_GMBH,
  GPPG_W_IBM,
  GPPG_W_IC,
  GPPG_W_KO,
  GPPG_W_MEZ,
  GPPG_W_MIT,
  GPPG_W_ZDF,
  GPPG_W_SM,
  GPPG_W_ABB,
  GPPG_W_ABK,
  GPPG_W_ADR_DOT,
  GPPG_W_AKAD,
  GPPG_W_BEST,
  GPPG_W_BETR,
  GPPG_W_DAT,
  GPPG_W_DIPL,
  GPPG_W_FDP,
  GPPG_W_FAK,
  GPPG_W_ING,
  GPPG_W_INST,
  GPPG_W_JHDT,
  GPPG_W_KTO,
  GPPG_W_MIA,
  GPPG_W_MRD,
  GPPG_W_NR,
  GPPG_W_NRN,
  GPPG_W_REF,
  GPPG_W_TEL,
  GPPG_W_A_D,
  GPPG_W_A_M,
  GPPG_W_ALLG,
  GPPG_W_AMTL,
  GPPG_W_CA,
  GPPG_W_DAZW,
  GPPG_W_EIGTL,
  GPPG_W_EVT,
  GPPG_W_FRZ,
  GPPG_W_GEB,
  GPPG_W_I_A,
  GPPG_W_K_O,
  GPPG_W_LFD,
  GPPG_W_MTL,
  GPPG_W_ORIG,
  GPPG_W_S,
  GPPG_W_SOG,
  GPPG_W_U,
  GPPG_W_VGL,
  GPPG_W_WOE,
  GPPG_W_HBF,
  GPPG_W_KO_DOT,
  GPPG_W_KONTO_NR,
  GPPG_W_MWST,
  GPPG_W_A_C,
  GPPG_W_BEISP,
  GPPG_W_BZW,
  GPPG_W_D_H,
  GPPG_W_DERGL,
  GPPG_W_FF,
  GPPG_W_GGF,
  GPPG_W_O_A,
  GPPG_W_O_K,
  GPPG_W_P_M,
  GPPG_W_PP,
  GPPG_W_U_AE,
  GPPG_W_U_A,
  GPPG_W_U_A_M,
  GPPG_W_U_S_F,
  GPPG_W_USW,
  GPPG_W_V_CHR,
  GPPG_W_Z_T,
  GPPG_W_Z_Z,
  GPPG_W_Z_B,
  GPPG_W_I_D_R,
  GPPG_W_U_U,
  GPPG_W_V_A,
  GPPG_W_O_AE,
  GPPG_W_S_O,
  GPPG_W_S_U,
  GPPG_W_U_V_M,
  GPPG_W_PR,
  GPPG_W_MME,
  GPPG_W_MR,
  GPPG_W_DR,
  GPPG_W_ST,
  GPPG_W_A3,
  GPPG_W_A4,
  GPPG_W_A5,
  GPPG_W_A6,
  GPPG_W_PF,
  GPPG_W_ETC,
  GPPG_W_DOT,
  GPPG_WWG_READING_COUNT
};
extern const char* const gppg_wwg_readings[GPPG_WWG_READING_COUNT];

// Lists of the word scanner, each ended by "": the roman numerals that R
// level 1 reads as words, the words spelled, the letter runs that make a
// word spelled.
extern const char* const gppg_roman_words[10];
// Rulers' names by gender and the nouns a roman number counts, each list
// ending in an empty entry.
extern const char* const gppg_regnal_male[86];
extern const char* const gppg_regnal_female[21];
extern const char* const gppg_numbering_nouns[31];
extern const char* const gppg_spelled_words[2];
extern const char* const gppg_spelled_runs[6];

// The unit scanner: named units (singular, plural, a second word or ""),
// SI units (singular, plural), the decimal prefixes (joined to the unit
// word after them), the exponents by digit (0 for the masculine ordinal
// indicator; after a minus sign, otherwise) and the joins.
enum GppgNamedUnit : int {
  GPPG_UN_DEG_C,
  GPPG_UN_DEG_F,
  GPPG_UN_DEG_K,
  GPPG_UN_FT,
  GPPG_UN_GHZ,
  GPPG_UN_HA,
  GPPG_UN_HRS,
  GPPG_UN_HR,
  GPPG_UN_HZ,
  GPPG_UN_KBITS,
  GPPG_UN_KBIT,
  GPPG_UN_KHZ,
  GPPG_UN_KMH,
  GPPG_UN_KMS,
  GPPG_UN_KN,
  GPPG_UN_KWH,
  GPPG_UN_LBS,
  GPPG_UN_LB,
  GPPG_UN_MHZ,
  GPPG_UN_MI,
  GPPG_UN_MIN,
  GPPG_UN_MINS,
  GPPG_UN_MSEC,
  GPPG_UN_OZS,
  GPPG_UN_OZ,
  GPPG_UN_RAD,
  GPPG_UN_SEC,
  GPPG_UN_SECS,
  GPPG_UN_SR,
  GPPG_UN_CBM,
  GPPG_UN_CCM,
  GPPG_UN_CMM,
  GPPG_UN_QCM,
  GPPG_UN_QM,
  GPPG_UN_KBCM,
  GPPG_UN_KBM,
  GPPG_UN_DCM,
  GPPG_UN_KCAL,
  GPPG_NAMED_UNIT_COUNT
};
extern const char* const gppg_ung_named[GPPG_NAMED_UNIT_COUNT][3];
enum GppgSiUnit : int {
  GPPG_US_A,
  GPPG_US_B,
  GPPG_US_BYTE,
  GPPG_US_BQ,
  GPPG_US_C,
  GPPG_US_CD,
  GPPG_US_F,
  GPPG_US_G,
  GPPG_US_GY,
  GPPG_US_H_HENRY,
  GPPG_US_H_HOUR,
  GPPG_US_HZ,
  GPPG_US_J,
  GPPG_US_K,
  GPPG_US_L,
  GPPG_US_LM,
  GPPG_US_LX,
  GPPG_US_M,
  GPPG_US_MOL,
  GPPG_US_N,
  GPPG_US_PA,
  GPPG_US_S,
  GPPG_US_SV,
  GPPG_US_T,
  GPPG_US_T_TONNE,
  GPPG_US_V,
  GPPG_US_W,
  GPPG_SI_UNIT_COUNT
};
extern const char* const gppg_ung_si[GPPG_SI_UNIT_COUNT][2];
enum GppgUnitPrefix : int {
  GPPG_UP_E,
  GPPG_UP_P,
  GPPG_UP_T,
  GPPG_UP_G,
  GPPG_UP_M,
  GPPG_UP_K,
  GPPG_UP_H,
  GPPG_UP_DA,
  GPPG_UP_D,
  GPPG_UP_C,
  GPPG_UP_MILLI,
  GPPG_UP_MICRO,
  GPPG_UP_N,
  GPPG_UP_PICO,
  GPPG_UP_F,
  GPPG_UP_A,
  GPPG_UNIT_PREFIX_COUNT
};
extern const char* const gppg_ung_prefixes[GPPG_UNIT_PREFIX_COUNT];
extern const char* const gppg_ung_powers[10][2];
enum GppgUnitWord : int {
  GPPG_UW_MINUS,
  GPPG_UW_PER,
  GPPG_UNIT_WORD_COUNT
};
extern const char* const gppg_ung_words[GPPG_UNIT_WORD_COUNT];
