// The keys of helper cells.
//
// Inside a module a helper record lives as a cell list (global/libtarch)
// under these keys. Cells compare keys by address and keep their entries in
// address order, so every module must use these very pointers, and their
// order in yyy_hlp_keys is the order in which a cell yields its keys: word
// first, the comment after the other strings, the numbers after the
// strings, the text and pause keys after them, the placeholder keys last.
// The record senders rely on that order.
#pragma once

inline constexpr int LNG_HLP_KEY_COUNT = 15;
inline constexpr int LNG_HLP_KEY_SIZE = 16;

// The key strings, one row each, in the order above.
extern const char yyy_hlp_keys[LNG_HLP_KEY_COUNT][LNG_HLP_KEY_SIZE];

// String keys, stored in the record's eight string fields.
inline constexpr const char* Lng_HLP_word = yyy_hlp_keys[0];
inline constexpr const char* Lng_HLP_synchro = yyy_hlp_keys[1];
inline constexpr const char* Lng_HLP_punct = yyy_hlp_keys[2];
inline constexpr const char* Lng_HLP_bracket = yyy_hlp_keys[3];
inline constexpr const char* Lng_HLP_tag = yyy_hlp_keys[4];
inline constexpr const char* Lng_HLP_xsc = yyy_hlp_keys[5];
inline constexpr const char* Lng_HLP_eos = yyy_hlp_keys[6];
inline constexpr const char* Lng_HLP_comment = yyy_hlp_keys[7];
// Integer keys, stored in the record's number fields.
inline constexpr const char* Lng_HLP_proso = yyy_hlp_keys[8];
inline constexpr const char* Lng_HLP_ucase = yyy_hlp_keys[9];
inline constexpr const char* Lng_HLP_uctag = yyy_hlp_keys[10];
// String keys that are not part of the record: a text passed on as a text
// item, a pause in milliseconds sent as a SYC_SIL item.
inline constexpr const char* Lng_HLP_text = yyy_hlp_keys[11];
inline constexpr const char* Lng_HLP_pause = yyy_hlp_keys[12];
// Integer keys of a pre-processor's placeholder cell ("unknown": index of a
// held-back item; "type": its kind).
inline constexpr const char* Lng_HLP_unknown = yyy_hlp_keys[13];
inline constexpr const char* Lng_HLP_type = yyy_hlp_keys[14];

// The record's string field (LngHlpField, hlp_record.h) that a key fills,
// or -1 for a key that has no string field.
int hlp_key_string_field(const char* key);
