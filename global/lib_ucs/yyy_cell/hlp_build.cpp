// Building a helper record from strings.
#include <cstring>

#include "global/lib_ucs/yyy_cell/yyy_cell.h"

int yyy_hlp_build(LngHlpRecord* records, int index, const char* word, const char* synchro, const char* punct,
                  const char* eos, const char* tag, const char* xsc, const char* bracket, const char* comment,
                  int proso, int ucase, int uctag) {
  LngHlpRecord* record = records + index;
  HlpRecordWriter writer(record, true);
  const char* const values[HLP_FIELD_COUNT] = {word, synchro, punct, eos, tag, xsc, bracket, comment};
  for (int field = 0; field < HLP_FIELD_COUNT; ++field) {
    const char* s = values[field];
    if (s == nullptr || s[0] == '\0') continue;
    // A string that no longer fits points at an empty string of its own,
    // so that no later string is read in its place.
    if (!writer.add(field, s)) writer.add(field, "", 0);
  }
  record->proso = static_cast<uint16_t>(proso);
  record->ucase = static_cast<uint8_t>(ucase);
  record->uctag = static_cast<uint8_t>(uctag);
  return writer.item_length();
}
