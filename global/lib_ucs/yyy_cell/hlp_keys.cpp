// The keys of helper cells (see hlp_keys.h).
#include "global/lib_ucs/yyy_cell/hlp_keys.h"

#include "global/lib_ucs/yyy_cell/hlp_record.h"

// Defines the storage behind the helper cell keys and maps a key back to the record field it
// fills.
const char yyy_hlp_keys[LNG_HLP_KEY_COUNT][LNG_HLP_KEY_SIZE] = {
    "Lng_HLP_word", "Lng_HLP_synchro", "Lng_HLP_punct", "Lng_HLP_bracket", "Lng_HLP_tag",
    "Lng_HLP_xsc",  "Lng_HLP_eos",     "Lng_HLP_comment", "Lng_HLP_proso", "Lng_HLP_ucase",
    "Lng_HLP_uctag", "Lng_HLP_text",   "Lng_HLP_pause",   "unknown",       "type",
};

// Row order and field order differ (Lng_HLP_eos is row 6, HLP_EOS is 3), so a row index can't
// stand in for the field. Addresses are compared, so equal text stored elsewhere gives -1.
int hlp_key_string_field(const char* key) {
  if (key == Lng_HLP_word) return HLP_WORD;
  if (key == Lng_HLP_synchro) return HLP_SYNCHRO;
  if (key == Lng_HLP_punct) return HLP_PUNCT;
  if (key == Lng_HLP_bracket) return HLP_BRACKET;
  if (key == Lng_HLP_tag) return HLP_TAG;
  if (key == Lng_HLP_xsc) return HLP_XSC;
  if (key == Lng_HLP_eos) return HLP_EOS;
  if (key == Lng_HLP_comment) return HLP_COMMENT;
  return -1;
}
