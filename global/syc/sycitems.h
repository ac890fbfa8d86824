// Item vocabulary of the engine: the kinds of the item header, the sub-codes
// carried in an item's value word, and the payload layouts that the framework
// reads itself.
//
// The kind is the 16-bit field of every item header (SycItem, sykimpl.h).
// Sub-codes carried in the value word put the sub-code in the high 16 bits
// and a number in the low 16 bits unless said otherwise.
#pragma once

#include <cstdint>

// ---------------------------------------------------------------------------
// Item kinds.
enum : int16_t {
  SYC_NULL = 0,
  SYC_TXT = 1,
  SYC_LANG = 2,
  SYC_DIACR = 3,
  SYC_ALPHA = 4,
  SYC_PAROLA = 5,
  SYC_SUPSIL = 8,
  SYC_SWITCH = 9,
  SYC_VOX = 10,
  SYC_VOX_NAME = 11,
  SYC_C_SEX = 12,
  SYC_ORTHO = 15,
  SYC_GRAPHON = 16,
  SYC_PREPROC = 17,
  SYC_PROMPT = 18,
  SYC_LNGST = 19,
  SYC_PRO = 20,
  SYC_C_PRO = 21,
  SYC_CHARACT = 22,
  SYC_PARTIAL = 23,
  SYC_EOS = 24,
  SYC_TAG = 25,
  SYC_WORD = 26,
  SYC_PUNCT = 27,
  SYC_XSC = 28,
  SYC_BRACKET = 29,
  SYC_BRA_HLP = 30,
  SYC_GER_HLP = 31,
  SYC_SPA_HLP = 32,
  SYC_FRA_HLP = 33,
  SYC_ITA_HLP = 34,
  SYC_RUS_HLP = 35,
  SYC_POL_HLP = 36,
  SYC_ARA_HLP = 37,
  SYC_NLD_HLP = 38,
  SYC_STRESS = 39,
  SYC_PHO = 40,
  SYC_C_PHO = 41,
  SYC_CRY = 42,
  SYC_SIL = 43,
  SYC_UAC = 45,
  SYC_PHO_SYNC = 46,
  SYC_DUT_HLP = 47,
  SYC_DVF_HLP = 48,
  SYC_C_UAC = 49,
  SYC_SIG = 50,
  SYC_C_SIG = 51,
  SYC_PHO_PROSO = 52,
  SYC_SIG_FILE = 55,
  SYC_C_SIG_FILE = 56,
  SYC_ALL_TRAN = 62,
  SYC_ALL_PARS = 63,
  SYC_PTM_WORD = 64,
  SYC_ALL_PRE_WORD = 65,
  SYC_ALL_MOR_WORD = 66,
  SYC_PTM_SEPR = 67,
  SYC_ALL_PRE_SEPR = 68,
  SYC_ALL_MOR_SEPR = 69,
  SYC_ALL_ACC_WORD = 70,
  SYC_ALL_ACCNT = 71,
  SYC_ALL_GRAPH = 72,
  SYC_ALL_GROUP = 73,
  SYC_ALL_CONST = 74,
  SYC_ALL_PHRID = 75,
  SYC_EXCEPT_ORTHO = 76,
  SYC_EXCEPT_PHONE = 77,
  SYC_SWITCH_TXT = 78,
  SYC_EXCEPT = 79,
  SYC_ESP_FRA = 80,
  SYC_BRZ_HLP = 83,
  SYC_YYY_HLP = 84,
  SYC_LNG_HLP = 85,
  SYC_SGM = 100,
  SYC_PARAM = 105,
  SYC_PURGE = 109,
  SYC_NOP = 110,
  SYC_CMDINIT = 120,
  SYC_NIP_F2S = 123,
  SYC_NOTIF = 124,
  SYC_FLUSH = 125,
  SYC_NIP = 126,
  SYC_FIN = 127,
  SYC_MTV_TON = 132,
  SYC_MTV_VIT = 133,
  SYC_MTV_NAMEFIC = 134,
  SYC_DEF_SPELL = 140,
  SYC_C_BOUT = 257,
  F_SYC_C_DECODE_SPE = 288,
  F_SYC_C_NONACC = 289,
  SYC_UAC_ID = 896,
  SYC_UAC_ID2 = 897,
  SYC_UAC_REF = 898,
  SYC_UAC_FAC = 928,
  SYC_MULTI_LAYER = 960,
  SYC_PRE_SELECT = 961,
  SYC_SELECT = 962,
  SYC_COST_FCT = 963,
  SYC_SLCTUAC = 964,
  SYC_SLCTUND = 965,
  SYC_UAC_COST = 966,
  SYC_UAC_PROSO = 967,
  SYC_UAC_BDD = 968,
  SYC_CTRL_HNM = 969,
  SYC_HNM_QUANT_TAB = 970,
  SYC_HNM_SIG = 971,
};

// Number of named kinds (the table of item_kind_name).
inline constexpr int SYC_NAMED_KIND_COUNT = 105;

// ---------------------------------------------------------------------------
// SYC_SGM units (value word: unit << 16 | number).
enum : int32_t {
  SYC_SGM_DEB = 0,
  SYC_SGM_SLB = 10,
  SYC_SGM_MOR = 13,
  SYC_SGM_FOT = 16,
  SYC_SGM_MOT = 20,
  SYC_SGM_SPD = 24,
  SYC_SGM_SPF = 25,
  SYC_SGM_MCD = 28,
  SYC_SGM_MCF = 29,
  SYC_SGM_EMD = 32,
  SYC_SGM_EMF = 33,
  SYC_SGM_LXM = 34,
  SYC_SGM_RTM = 35,
  SYC_SGM_MEL = 36,
  SYC_SGM_STG = 38,
  SYC_SGM_GRS = 40,
  SYC_SGM_PRP = 44,
  SYC_SGM_PHR = 48,
  SYC_SGM_DLP = 49,
  SYC_SGM_PRG = 56,
  SYC_SGM_CHP = 68,
  SYC_SGM_TXT = 72,
  SYC_SGM_ENO = 76,
  SYC_SGM_LOG = 127,
};

// SYC_PARAM codes (value word: code << 16 | signed number; PARAM master
// messages carry an i16 code and an i16 value).
enum : int32_t {
  F2S_DOUBLE_INTERLIGNE = 1,
  F2S_LAISSE_TIRET = 2,
  F2S_PARAGRAPHE = 3,
  F2S_DEBUG_TRANSCRIPTION = 4,
  F2S_DEBUG_PHONETIQUE = 5,
  F2S_DEBUG_LINGUISTIQUE = 6,
  MOD_PITCH = 10,
  MOD_DUREE = 11,
  MOD_VOLUM = 12,
  NO_MOD_IN_REG = 13,
  MOD_MARK = 14,
  MOD_VITESSE = 15,
  SET_DUREE = 16,
  SET_VITESSE = 17,
  MOD_SET_PITCH = 18,
  SAP_EVD_DUREE = 19,
  SAP_SET_GAIN = 20,
  SAP_MOD_EMOTION = 22,
  SAP_NO_MOD_IN_HNM = 23,
  SAP_SET_EHNM = 24,
};

// SYC_CMDINIT: request kinds (high half) and command-channel kinds (low half).
enum : int32_t {
  SYC_CINIT_SOCKOUT_ASK = 0,
  SYC_CINIT_SOCKOUT_ASK2 = 1,
  SYC_CINIT_SOCKOUT_ANSW = 2,
};
enum : int32_t {
  SYC_CMD_CHAR = 0,
  SYC_CMD_REQ = 1,
  SYC_CMD_AUD = 2,
  SYC_CMD_SUPL = 3,
};

// SYC_FIN status codes (bits below 16 are end codes).
enum : int32_t {
  SYC_FIN_MODE = 1,
  SYC_FIN_STREAM = 2,
  SYC_FIN_USER = 4,
  SYC_FIN_MASTER = 8,
};

// ---------------------------------------------------------------------------
// Payload layouts read or converted by the framework (offsets in bytes from
// the payload start, host byte order in memory).

// Phoneme record (SYC_PHO, SYC_PHO_PROSO, SYC_UAC_PROSO): i16 count at 0,
// 2-character label at 2, i16 first value at 4, i16 second value at 6, then
// count points of 4 bytes: u8 position, i8 change of the first value, i16
// change of the second value.
inline constexpr int SYC_PHO_HEADER_SIZE = 8;
inline constexpr int SYC_PHO_POINT_SIZE = 4;
inline constexpr int SYC_PHO_MAX_POINTS = 10;  // as read from a text line
