// The Spanish texts of the Spanish pre-processor, in Windows-1252: the
// name tables of the scanner frame, the number, date and money words, the
// abbreviation readings and the unit names. They are written in readable
// UTF-8 in spps_texts.txt; the build turns that file into the definitions
// of these arrays (kvx_ppx_texts). A table whose rows have keys is indexed
// by the enumerators below; the generated code checks that every key is
// its row's index and every table the size declared here.
#pragma once

// Name tables of the scanner frame (index-parallel to the lib_ucs sets).
extern const char* const spps_letter_names[61];
extern const char* const spps_symbol_names[103];
extern const char* const spps_math_names[14];
extern const char* const spps_units[20];         // 0-19; the digit names are 0-9
extern const char* const spps_url_readings[20];  // the web-address prefixes and the empty last one
extern const char* const spps_known_words[3];    // ("es", "ess ") and the end

enum SppsFrameWord : int { SPPS_AT, SPPS_FRAME_WORD_COUNT };
extern const char* const spps_frame_words[SPPS_FRAME_WORD_COUNT];

// Cardinals.
extern const char* const spps_tens[8];              // 20 to 90
extern const char* const spps_hundred_stems[10];    // by the hundreds digit ("" for 0, 1 and 5)
extern const char* const spps_stressed_units[10];   // after "dieci" and "veinti"
extern const char* const spps_scales[3][2];         // millones, billones, trillones: singular, plural

enum SppsNumberWord : int {
  SPPS_DIECI,
  SPPS_VEINTI,
  SPPS_CIEN,
  SPPS_CIENTO,
  SPPS_QUINIENTOS,
  SPPS_QUINIENTAS,
  SPPS_CIENTOS,
  SPPS_CIENTAS,
  SPPS_Y,
  SPPS_UN,
  SPPS_UNA,
  SPPS_MIL,
  SPPS_MENOS,
  SPPS_MAS,
  SPPS_DE,
  SPPS_NUMBER_WORD_COUNT
};
extern const char* const spps_number_words[SPPS_NUMBER_WORD_COUNT];

// Ordinals: stems that take an ending of spps_ordinal_endings.
extern const char* const spps_ordinal_units[12];     // 1 to 12
extern const char* const spps_ordinal_tens[10];      // by the tens digit (1: the ten of 13 to 19)
extern const char* const spps_ordinal_hundreds[10];  // by the hundreds digit
extern const char* const spps_ordinal_scales[8];     // by the three-digit groups after the group
extern const char* const spps_ordinal_endings[4];    // masculine, masculine plural, feminine, feminine plural

extern const char* const spps_months[12];

// Nouns whose gender their ending does not tell; each list ends with "".
extern const char* const spps_not_nouns[16];
extern const char* const spps_feminine_nouns[32];
extern const char* const spps_masculine_nouns[67];
extern const char* const spps_masculine_a[37];
extern const char* const spps_masculine_d[4];
extern const char* const spps_masculine_z[4];
extern const char* const spps_masculine_ion[5];
extern const char* const spps_feminine_o[3];
extern const char* const spps_feminine_l[6];
extern const char* const spps_feminine_i[3];
enum SppsGenderWord : int { SPPS_CUTIS, SPPS_FLOR, SPPS_TRIBU, SPPS_GENDER_WORD_COUNT };
extern const char* const spps_gender_words[SPPS_GENDER_WORD_COUNT];

// Money: the currency names (singular, plural, hundredth singular and
// plural) and the scale words of amounts (the word looked for, its
// reading).
enum SppsCurrency : int {
  SPPS_CUR_DOLLAR,
  SPPS_CUR_FFRANC,
  SPPS_CUR_PFENNIG,
  SPPS_CUR_MARK,
  SPPS_CUR_FRANC,
  SPPS_CUR_PESETA,
  SPPS_CUR_REAL,
  SPPS_CUR_EURO,
  SPPS_CUR_FLORIN,
  SPPS_CUR_CENT,
  SPPS_CUR_POUND,
  SPPS_CUR_YEN,
  SPPS_CURRENCY_COUNT
};
extern const char* const spps_currencies[SPPS_CURRENCY_COUNT][4];
extern const char* const spps_money_scales[6][2];

enum SppsReaderWord : int {
  SPPS_MEDIANOCHE,
  SPPS_MEDIODIA,
  SPPS_HORA,
  SPPS_HORAS,
  SPPS_CUARTO_HORA,
  SPPS_MEDIA,
  SPPS_MINUTO,
  SPPS_MINUTOS,
  SPPS_SEGUNDO,
  SPPS_SEGUNDOS,
  SPPS_COMA,
  SPPS_VECES,
  SPPS_READER_WORD_COUNT
};
extern const char* const spps_reader_words[SPPS_READER_WORD_COUNT];

// The main scanner's own words.
enum SppsPpsWord : int {
  SPPS_DOCTOR,
  SPPS_PROFESOR,
  SPPS_SENOR,
  SPPS_SENORITA,
  SPPS_SENORA,
  SPPS_SENORES,
  SPPS_NUMERO,
  SPPS_MEDIO,
  SPPS_MEDIOS,
  SPPS_TERCIO,
  SPPS_TERCIOS,
  SPPS_CUARTO,
  SPPS_CUARTOS,
  SPPS_GRADO_C,
  SPPS_GRADOS_C,
  SPPS_GRADO_F,
  SPPS_GRADOS_F,
  SPPS_GRADO_K,
  SPPS_GRADOS_K,
  SPPS_GRADO,
  SPPS_GRADOS,
  SPPS_GALON,
  SPPS_GALONES,
  SPPS_PULGADA,
  SPPS_PULGADAS,
  SPPS_PPS_WORD_COUNT
};
extern const char* const spps_pps_words[SPPS_PPS_WORD_COUNT];

// The word scanner's abbreviations (one title word each) and acronyms.
enum SppsWwsTitle : int {
  SPPS_T_CIA,
  SPPS_T_OTAN,
  SPPS_T_CH,
  SPPS_T_EXC,
  SPPS_T_LL,
  SPPS_T_UD,
  SPPS_T_UDS,
  SPPS_T_CENTS,
  SPPS_T_COS,
  SPPS_T_DCHA,
  SPPS_T_DUPDO,
  SPPS_T_ETC,
  SPPS_T_IZDA,
  SPPS_T_LIC,
  SPPS_T_LOG,
  SPPS_T_NUM,
  SPPS_T_PRAL,
  SPPS_T_PROV,
  SPPS_T_SRES,
  SPPS_T_ADMON,
  SPPS_T_DIR,
  SPPS_T_HNOS,
  SPPS_T_REF,
  SPPS_T_ART,
  SPPS_T_ATTO,
  SPPS_T_ORIG,
  SPPS_T_TEL,
  SPPS_T_SENOR,
  SPPS_T_SENORA,
  SPPS_T_SENORITA,
  SPPS_T_DOCTOR,
  SPPS_T_DOCTORA,
  SPPS_T_DONA,
  SPPS_T_AVENIDA,
  SPPS_T_APROX,
  SPPS_T_CAPITULO,
  SPPS_T_VOLUMEN,
  SPPS_T_FIGURA,
  SPPS_T_PAGINA,
  SPPS_T_PAGINAS,
  SPPS_T_LICENCIADO,
  SPPS_T_INGENIERO,
  SPPS_T_PROFESOR,
  SPPS_T_EXCMO,
  SPPS_T_EXCMA,
  SPPS_T_SANTO,
  SPPS_T_SANTA,
  SPPS_T_PLAZA,
  SPPS_WWS_TITLE_COUNT
};
extern const char* const spps_wws_titles[SPPS_WWS_TITLE_COUNT];

enum SppsWwsWord : int {
  SPPS_W_CD,
  SPPS_W_CEE,
  SPPS_W_RNE,
  SPPS_W_SA,
  SPPS_W_TVE,
  SPPS_W_URSS,
  SPPS_W_AI,
  SPPS_W_BOE,
  SPPS_W_DF,
  SPPS_W_EEUU,
  SPPS_W_KO,
  SPPS_W_UK,
  SPPS_W_DOT,
  SPPS_WWS_WORD_COUNT
};
extern const char* const spps_wws_words[SPPS_WWS_WORD_COUNT];

// Units of measure: special symbols (singular, plural, second word),
// SI prefixes, base units (singular, plural) and powers (after a
// singular, after a plural, after a minus; by digit, the ordinal indicator as 0).
enum SppsUnsSpecial : int {
  SPPS_U_DEG_C,
  SPPS_U_DEG_F,
  SPPS_U_DEG_K,
  SPPS_U_DG,
  SPPS_U_DL,
  SPPS_U_DM,
  SPPS_U_FT,
  SPPS_U_GHZ,
  SPPS_U_HA,
  SPPS_U_HRS,
  SPPS_U_HR,
  SPPS_U_HZ,
  SPPS_U_KBITS,
  SPPS_U_KBIT,
  SPPS_U_KHZ,
  SPPS_U_KMH,
  SPPS_U_KMS,
  SPPS_U_KN,
  SPPS_U_KWH,
  SPPS_U_LBS,
  SPPS_U_LB,
  SPPS_U_MHZ,
  SPPS_U_MI,
  SPPS_U_MIN,
  SPPS_U_MINS,
  SPPS_U_MSEC,
  SPPS_U_OZS,
  SPPS_U_OZ,
  SPPS_U_RAD,
  SPPS_U_SEC,
  SPPS_U_SECS,
  SPPS_U_SR,
  SPPS_U_WH,
  SPPS_U_KVA,
  SPPS_U_MBAR,
  SPPS_U_MVS,
  SPPS_U_MMU,
  SPPS_UNS_SPECIAL_COUNT
};
extern const char* const spps_uns_special[SPPS_UNS_SPECIAL_COUNT][3];

enum SppsUnsPrefix : int {
  SPPS_P_EXA,
  SPPS_P_GIGA,
  SPPS_P_MEGA,
  SPPS_P_PETA,
  SPPS_P_TERA,
  SPPS_P_ATTO,
  SPPS_P_CENTI,
  SPPS_P_DECI,
  SPPS_P_DECA,
  SPPS_P_FEMTO,
  SPPS_P_HECTO,
  SPPS_P_KILO,
  SPPS_P_MILI,
  SPPS_P_NANO,
  SPPS_P_PICO,
  SPPS_P_MICRO,
  SPPS_UNS_PREFIX_COUNT
};
extern const char* const spps_uns_prefixes[SPPS_UNS_PREFIX_COUNT];

enum SppsUnsBase : int {
  SPPS_B_AMPERE,
  SPPS_B_BEL,
  SPPS_B_BECQUEREL,
  SPPS_B_COULOMB,
  SPPS_B_CANDELA,
  SPPS_B_FARAD,
  SPPS_B_GRAM,
  SPPS_B_GRAY,
  SPPS_B_HENRY,
  SPPS_B_HOUR,
  SPPS_B_HERTZ,
  SPPS_B_JOULE,
  SPPS_B_VOLT,
  SPPS_B_KELVIN,
  SPPS_B_LITRE,
  SPPS_B_LUMEN,
  SPPS_B_LUX,
  SPPS_B_METRE,
  SPPS_B_MOLE,
  SPPS_B_NEWTON,
  SPPS_B_PASCAL,
  SPPS_B_SECOND,
  SPPS_B_SIEVERT,
  SPPS_B_TESLA,
  SPPS_B_TONNE,
  SPPS_B_WATT,
  SPPS_UNS_BASE_COUNT
};
extern const char* const spps_uns_base[SPPS_UNS_BASE_COUNT][2];

extern const char* const spps_uns_powers[10][3];

enum SppsUnsWord : int { SPPS_U_POR, SPPS_U_EXP_MENOS, SPPS_UNS_WORD_COUNT };
extern const char* const spps_uns_words[SPPS_UNS_WORD_COUNT];

// Roman numerals and numbers in their context: the nouns a roman numeral
// numbers after them or before them, feminine and masculine given names
// whose ending does not tell, the words before which an ordinal keeps its
// full form; each list ends with "".
extern const char* const spps_numbered_nouns[27];
extern const char* const spps_ordinal_nouns[27];
extern const char* const spps_feminine_names[23];
extern const char* const spps_masculine_names_a[5];
extern const char* const spps_linking_words[32];
// The nouns a number of degrees measures after "de", and the determiners
// that may stand after "de" between an ordinal and its noun.
extern const char* const spps_degree_nouns[12];
extern const char* const spps_determiners[29];
// Currencies named by their code (code, singular, plural, hundredth
// singular and plural), ended by a row of "".
extern const char* const spps_currency_codes[14][5];

enum SppsContextWord : int {
  SPPS_C_DON,
  SPPS_C_DONA,
  SPPS_C_SIGLO,
  SPPS_C_CALLE,
  SPPS_C_A,
  SPPS_C_AL,
  SPPS_C_EL,
  SPPS_C_LA,
  SPPS_C_POR,
  SPPS_C_PARRAFO,
  SPPS_C_PARRAFOS,
  SPPS_C_MILLONES_DE,
  SPPS_C_MILLON_DE,
  SPPS_C_MIL,
  SPPS_C_DE,
  SPPS_C_MAS,
  SPPS_C_MADRUGADA,
  SPPS_C_MANANA,
  SPPS_C_MEDIODIA,
  SPPS_C_TARDE,
  SPPS_C_NOCHE,
  SPPS_C_PRIMER,
  SPPS_C_TERCER,
  SPPS_C_VEINTICUATRO_SIETE,
  SPPS_C_POR_EJEMPLO,
  SPPS_C_EEUU,
  SPPS_C_ANTES_DE_CRISTO,
  SPPS_C_DESPUES_DE_CRISTO,
  SPPS_CONTEXT_WORD_COUNT
};
extern const char* const spps_context_words[SPPS_CONTEXT_WORD_COUNT];

// A slash after an amount: the unit written after it and its reading,
// ended by a row of "".
extern const char* const spps_per_units[18][2];
