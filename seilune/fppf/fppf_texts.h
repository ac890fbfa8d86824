// The French texts of the French pre-processor, in Windows-1252: the name
// tables, the reader words, the expansions of the scanners and the
// abbreviation, initials, unit and dotted-word tables. They are written in
// readable UTF-8 in fppf_texts.txt; the build turns that file into the
// definitions of these arrays (kvx_ppx_texts). A table whose rows have keys
// is indexed by the enumerators below; the generated code checks that every
// key is its row's index and every table the size declared here. Lists end
// with an empty entry; tables marked sorted are in byte order of their
// first column, which the build checks.
#pragma once

// Name tables, index-parallel to the lib_ucs sets (ucs_charsets.h), each
// followed by an empty entry.
extern const char* const fppf_letter_names[62];
extern const char* const fppf_symbol_names[104];
extern const char* const fppf_math_names[15];
// Number words 0-20 (0-9 the digit names).
extern const char* const fppf_digit_names[21];
// Readings of the lib_ucs web-address prefixes, and the empty end.
extern const char* const fppf_url_readings[20];
// Words of web readings kept in small letters (sorted, 25 with the end).
extern const char* const fppf_web_words[25];
// The general token reader's known-word pairs: none.
extern const char* const fppf_known_words[2];
extern const char* const fppf_month_names[12];
// ISO currency codes and their names (singular, plural), ended by "".
extern const char* const fppf_currency_codes[8][3];
// By the digit 1-9: ordinal singular, plural, and the month of "bre".
enum FppfOrdinalForm : int { FPPF_ORD_SINGULAR, FPPF_ORD_PLURAL, FPPF_ORD_MONTH };
extern const char* const fppf_ordinal_words[10][3];
// Code, main unit singular and plural, sub-unit singular and plural.
enum FppfCurrencyColumn : int { FPPF_CUR_CODE, FPPF_CUR_ONE, FPPF_CUR_MANY, FPPF_CUR_SUB_ONE, FPPF_CUR_SUB_MANY };
extern const char* const fppf_currencies[12][5];
extern const char* const fppf_multipliers[9];

enum FppfReaderWord : int {
    FPPF_W_VINTEUNE, FPPF_W_TRENTEUNE, FPPF_W_QUARANTEUNE, FPPF_W_CINQUANTEUNE, FPPF_W_MILLIARDS, FPPF_W_DE,
    FPPF_W_UNS, FPPF_W_UNES, FPPF_W_UNE, FPPF_W_PREMIERE, FPPF_W_PREMIERES, FPPF_W_SECOND, FPPF_W_SECONDS,
    FPPF_W_SECONDE, FPPF_W_SECONDES, FPPF_W_EME, FPPF_W_E, FPPF_W_MINUIT, FPPF_W_MIDI, FPPF_W_HEURE,
    FPPF_W_HEURES, FPPF_W_ET_QUART, FPPF_W_ET_DEMI, FPPF_W_D_HEURE, FPPF_W_D_HEURES, FPPF_W_D_MINUTE,
    FPPF_W_D_MINUTES, FPPF_W_D_SECONDE, FPPF_W_D_SECONDES, FPPF_W_ZERO_SECONDE, FPPF_W_PREMIER,
    FPPF_W_HUNIEME, FPPF_W_HUNIEMES, FPPF_W_DEMI, FPPF_W_DEMIS, FPPF_W_TIERS, FPPF_W_QUART, FPPF_W_QUARTS,
    FPPF_W_VIRGULE_XSC, FPPF_W_MOINS, FPPF_W_PLUS, FPPF_W_FOIS_DIX, FPPF_W_ZERO, FPPF_W_UN, FPPF_W_ET,
    FPPF_W_VIRGULE, FPPF_W_MAIL, FPPF_W_MEIL, FPPF_W_AT, FPPF_W_DATE_ORDER, FPPF_W_INTERVAL,
    FPPF_READER_WORD_COUNT
};
extern const char* const fppf_reader_words[FPPF_READER_WORD_COUNT];

// The abbreviation reader's lists: web-mail names, tokens spelled
// (sorted), vowel runs and the numerals that hold one.
extern const char* const fppf_mail_names[6];
extern const char* const fppf_spelled_tokens[36];
extern const char* const fppf_vowel_runs[6];
extern const char* const fppf_vowel_run_numerals[4];
// Unit table: token, reading with full typography, without (sorted).
extern const char* const fppf_units[36][3];

// The main scanner ppf.
enum FppfPpfText : int {
    FPPF_P_NUMERO_1, FPPF_P_H24, FPPF_P_J7, FPPF_P_CHEF_LIEU, FPPF_P_DE_GAULLE, FPPF_P_LAT_N, FPPF_P_LAT_S,
    FPPF_P_LONG_EST, FPPF_P_LONG_OUEST, FPPF_P_LOC_CIT, FPPF_P_MAT_GR, FPPF_P_TH_POCHE, FPPF_P_TH_FRANCAIS,
    FPPF_P_TH_VILLE, FPPF_P_DEG_C, FPPF_P_DEG_F, FPPF_P_DEG_K, FPPF_P_A_L_AISE, FPPF_P_DOLLAR_HT,
    FPPF_P_DOLLAR_KG, FPPF_P_DOLLAR_USA, FPPF_P_PLUS_MINUS, FPPF_P_SOUS_CHEF, FPPF_P_SOUS_LIEUTENANT,
    FPPF_P_SANS_FIL, FPPF_P_SOUS_SOL, FPPF_P_V_DEMANDE, FPPF_P_C_C, FPPF_P_E_S, FPPF_P_H2O, FPPF_P_I_O,
    FPPF_P_KM_H, FPPF_P_ET_OU, FPPF_P_C_A_D, FPPF_P_AV_JC, FPPF_P_NUMERO, FPPF_P_A_PLUS, FPPF_P_D_UN_DEMI,
    FPPF_P_OS2, FPPF_P_NOTRE, FPPF_P_VOTRE, FPPF_P_DANSE, FPPF_P_24H, FPPF_P_7J, FPPF_P_ETATS_UNIS,
    FPPF_P_KATKATR, FPPF_P_KATKATRS, FPPF_P_NON_PLUS, FPPF_P_TOUS, FPPF_P_NON_POSSUMUS, FPPF_P_NON_SOLUM,
    FPPF_P_SED_ETIAM, FPPF_P_ET_NUNC, FPPF_P_PAS_DU_TOUT, FPPF_P_WOULDNT_IT, FPPF_P_BE_NICE,
    FPPF_P_SAINT_EMILION, FPPF_P_FBI, FPPF_P_PE, FPPF_P_PECETAS, FPPF_P_PHONE, FPPF_P_JUNIOR, FPPF_P_DOCTEUR,
    FPPF_P_PROFESSEUR, FPPF_P_BOULEVARD, FPPF_P_PLACE, FPPF_P_AVENUE, FPPF_P_HHEMM, FPPF_P_MONSIEUR,
    FPPF_P_MAITRE, FPPF_P_MESSIEURS, FPPF_P_FORT_SMALL, FPPF_P_FORT, FPPF_P_CAPITAINE, FPPF_P_SAINT_VOWEL,
    FPPF_P_SAINT_OTHER, FPPF_P_SAINT_CAPITAL, FPPF_P_SAINT_SMALL, FPPF_P_PROFESSEUR_W, FPPF_P_CAPITAL,
    FPPF_P_MAC_COY, FPPF_P_CHECOV, FPPF_P_TIH, FPPF_P_MOR, FPPF_P_MOR_HHAN, FPPF_P_VOLUME, FPPF_P_ARTICLE,
    FPPF_P_CHAPITRE, FPPF_P_PARTIE, FPPF_P_ANNEXE, FPPF_P_UN_MILLIARD, FPPF_P_MILLIARDS, FPPF_P_UN_MILLION,
    FPPF_P_MILLIONS, FPPF_P_MILLE, FPPF_P_MILLE_AFTER, FPPF_P_MOINS, FPPF_P_SUR, FPPF_P_A, FPPF_P_DEGRE_C,
    FPPF_P_DEGRES_C, FPPF_P_DEGRE_F, FPPF_P_DEGRES_F, FPPF_P_DEGRE_K, FPPF_P_DEGRES_K, FPPF_P_GALON,
    FPPF_P_GALONS, FPPF_P_POUCE, FPPF_P_POUCES, FPPF_P_AM, FPPF_P_PM, FPPF_P_POINT, FPPF_P_POINTS,
    FPPF_P_FRANC, FPPF_P_FRANCS, FPPF_P_HEURE, FPPF_P_HEURES, FPPF_P_PREMIER, FPPF_P_PREMIERE, FPPF_P_PAR,
    FPPF_P_PARAGRAPHE, FPPF_P_MILLE_EUROS, FPPF_P_MILLION, FPPF_P_MILLIARD, FPPF_P_MILLIARDS_ONLY,
    FPPF_P_MILLIONS_ONLY, FPPF_P_DE_ELIDED, FPPF_P_DE_FULL, FPPF_P_APR_JC, FPPF_P_JC,
    FPPF_P_PAR_EXEMPLE, FPPF_P_L_ARTICLE, FPPF_P_LE_KILO,
    FPPF_P_LE_LITRE, FPPF_P_DE_L_HEURE, FPPF_P_AVANT_JC,
    FPPF_P_VINGT_ET_UNE, FPPF_P_TRENTE_ET_UNE, FPPF_P_QUARANTE_ET_UNE,
    FPPF_P_CINQUANTE_ET_UNE, FPPF_P_SOIXANTE_ET_UNE, FPPF_P_QUATRE_VINGT_UNE, FPPF_P_CENT_UNE, FPPF_PPF_TEXT_COUNT
};
extern const char* const fppf_ppf_texts[FPPF_PPF_TEXT_COUNT];
// Letters after a number that are no unit at U level 2.
extern const char* const fppf_not_units[17];

// The word scanner wwf.
enum FppfWwfText : int {
    FPPF_V_DICTRA, FPPF_V_MACON, FPPF_V_POORS, FPPF_V_WOULDNT, FPPF_V_BLOOMINGDALES, FPPF_V_SOTHEBYS,
    FPPF_V_CALLS, FPPF_V_JANES, FPPF_V_FETICHS, FPPF_V_ALEXANDERS, FPPF_V_BLOOMIES, FPPF_V_CAPTAIN,
    FPPF_V_CHRISTIES, FPPF_V_FOUQUETS, FPPF_V_LLOYDS, FPPF_V_MCDONALDS, FPPF_V_MOODYS, FPPF_V_SHES,
    FPPF_V_VIEWERS, FPPF_V_ORIENT_EXPRESS, FPPF_V_L_ORIENT, FPPF_V_BIEN_ETRE, FPPF_V_FBI, FPPF_V_IEEE,
    FPPF_V_JUNIOR, FPPF_V_MAC, FPPF_V_DON, FPPF_V_POT_A_FRUIT, FPPF_V_C_EST_A_DIRE, FPPF_V_MEIL,
    FPPF_V_E_MAIL, FPPF_V_D_E_MAIL, FPPF_V_L_E_MAIL, FPPF_V_MAILTO, FPPF_V_DEPARTEMENT, FPPF_V_IH,
    FPPF_V_O_CAPITAL, FPPF_V_O_SMALL, FPPF_V_MESSIEURS, FPPF_V_UMTS, FPPF_V_HTM, FPPF_V_HTML, FPPF_V_POING,
    FPPF_V_SAINT_VOWEL, FPPF_V_SAINT_OTHER, FPPF_V_A, FPPF_V_JUSQU, FPPF_V_LORD, FPPF_WWF_TEXT_COUNT
};
extern const char* const fppf_wwf_texts[FPPF_WWF_TEXT_COUNT];
// Sorted lists: chapter words, roman numerals excepted at level R 1,
// words whose dot before a blank skips the dotted tables.
extern const char* const fppf_chapter_words[28];
// First names of rulers and popes (their numerals, "I" premier), and the
// queens' among them ("I" première).
extern const char* const fppf_regnal_names[69];
extern const char* const fppf_queen_names[10];
// Common feminine nouns: one before them is une.
extern const char* const fppf_feminine_nouns[74];
extern const char* const fppf_roman_exceptions[37];
extern const char* const fppf_blank_dot_words[39];

// The units scanner unf: whole units (singular, plural, second word),
// SI units (singular, plural), prefixes (letters, name), exponents by digit
// (after a minus, otherwise) and its two words.
enum FppfUnfUnit : int {
    FPPF_U_DEG_C, FPPF_U_DEG_F, FPPF_U_DEG_K, FPPF_U_GHZ, FPPF_U_HA, FPPF_U_HRS, FPPF_U_HR, FPPF_U_HZ,
    FPPF_U_KBITS, FPPF_U_KBIT, FPPF_U_KHZ, FPPF_U_KMH, FPPF_U_KMS, FPPF_U_KM, FPPF_U_KM2, FPPF_U_KM3,
    FPPF_U_KN, FPPF_U_KWH, FPPF_U_LBS, FPPF_U_LB, FPPF_U_MHZ, FPPF_U_MI, FPPF_U_MIN, FPPF_U_MINS, FPPF_U_MSEC,
    FPPF_U_OZS, FPPF_U_OZ, FPPF_U_RAD, FPPF_U_SEC, FPPF_U_SECS, FPPF_U_SR, FPPF_U_CENT, FPPF_UNF_UNIT_COUNT
};
extern const char* const fppf_unf_units[FPPF_UNF_UNIT_COUNT][3];
enum FppfUnfSi : int {
    FPPF_S_A, FPPF_S_B, FPPF_S_BQ, FPPF_S_C, FPPF_S_CD, FPPF_S_F, FPPF_S_G, FPPF_S_GY, FPPF_S_H_CAPITAL,
    FPPF_S_H, FPPF_S_HZ, FPPF_S_J, FPPF_S_K, FPPF_S_L, FPPF_S_LM, FPPF_S_LX, FPPF_S_M, FPPF_S_MOL, FPPF_S_N,
    FPPF_S_PA, FPPF_S_S, FPPF_S_SV, FPPF_S_T_CAPITAL, FPPF_S_T, FPPF_S_V, FPPF_S_W, FPPF_UNF_SI_COUNT
};
extern const char* const fppf_unf_si[FPPF_UNF_SI_COUNT][2];
extern const char* const fppf_unf_prefixes[18][2];
extern const char* const fppf_unf_exponents[10][2];
enum FppfUnfWord : int {
    FPPF_N_PAR, FPPF_N_EXPOSANT_MOINS, FPPF_UNF_WORD_COUNT
};
extern const char* const fppf_unf_words[FPPF_UNF_WORD_COUNT];

// (key, reading) tables, sorted by key and ended by an empty pair: the
// abbreviation reader's, the initials', the dotted words' with plain
// typography (B) and with full typography (A).
inline constexpr int FPPF_ABBREVIATION_ROWS = 108;
inline constexpr int FPPF_INITIALS_ROWS = 215;
inline constexpr int FPPF_DOTTED_B_ROWS = 86;
inline constexpr int FPPF_DOTTED_A_ROWS = 82;
extern const char* const fppf_abbreviations[FPPF_ABBREVIATION_ROWS][2];
extern const char* const fppf_initials[FPPF_INITIALS_ROWS][2];
extern const char* const fppf_dotted_b[FPPF_DOTTED_B_ROWS][2];
extern const char* const fppf_dotted_a[FPPF_DOTTED_A_ROWS][2];
