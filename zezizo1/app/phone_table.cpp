/*
 * Maps two-character phone labels to table indices and classifies indices, by linear scans of the
 * phone table. Both label lookups go through find_pair, whose range reaches past the dictionary
 * phones to the external ones, so the lowest index wins when a label occurs twice.
 */
#include "zezizo1/app/phone_table.h"

#include <cstring>

namespace {

// Number of labels the lookup may visit: the dictionary phones, then as
// long as the label string continues.
int searchable(const DicophonPhones* phones) {
  // With 40 dictionary phones and a label string of 86 characters, 43 entries are searched and 40
  // to 42 are external. The larger number wins, so an early NUL cannot hide dictionary phones.
  const int by_string = phone_label_length(phones) / 2;
  const int count = phones->count < 0 ? 0 : phones->count;
  const int n = by_string > count ? by_string : count;
  return n < DICOPHON_MAX_PHONES ? n : DICOPHON_MAX_PHONES;
}

int find_pair(const DicophonPhones* phones, char first, char second) {
  const int n = searchable(phones);
  for (int i = 0; i < n; ++i)
    if (phones->labels[i][0] == first && phones->labels[i][1] == second) return i;
  return -1;
}

}  // namespace

int phone_label_length(const DicophonPhones* phones) {
  return static_cast<int>(strnlen(&phones->labels[0][0], PHONE_LABEL_BYTES));
}

bool phone_table_has_external(const DicophonPhones* phones) {
  return phones->count < phone_label_length(phones) / 2;
}

int phone_lookup_label(const DicophonPhones* phones, const char* label) {
  if (phones == nullptr || label == nullptr || label[0] == '\0') return -1;
  // Three characters suffice to detect an overlong label.
  const size_t length = strnlen(label, 3);
  if (length > 2) return -1;
  return find_pair(phones, label[0], length == 2 ? label[1] : ' ');
}

int phone_lookup(const DicophonPhones* phones, const char* two) {
  if (phones == nullptr || two == nullptr) return -1;
  return find_pair(phones, two[0], two[1]);
}

bool phone_is_pause(const DicophonPhones* phones, int index) {
  return phone_is_dictionary(phones, index) && phones->type[index] == PHONE_TYPE_OTHER;
}

int phone_silence(const DicophonPhones* phones) {
  // Stopping at count keeps external phones out of the result.
  for (int i = 0; i < phones->count && i < DICOPHON_MAX_PHONES; ++i)
    if (phones->phone_class[i] == 9) return i;
  return -1;
}
