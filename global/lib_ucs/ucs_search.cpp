/*
 * Looks strings up in pointer tables and tests texts against character sets. The sorted lookups
 * share one binary search that differs only in how many pointers make up an entry, while the list
 * functions walk to the empty string and need no order. The set tests rest on finding the first
 * character that breaks or meets the condition.
 */
#include "global/lib_ucs/ucs_search.h"

#include <cstring>

#include "global/lib_ucs/ucs_token.h"

namespace {

// Binary search over the entries of width pointers each; the entries before
// the terminating one are searched. Returns the entry's index or -1.
int search_entries(const char* key, const char* const* table, int count, int width) {
  if (count <= 1) return -1;
  int low = 0;
  // The division drops the terminator: 7 pointers in pairs make 3 entries, so high starts at 2.
  int high = (count - 1) / width - 1;
  while (low <= high) {
    const int mid = low + (high - low) / 2;
    // Only the first pointer of an entry is compared, so the table must be sorted by that one in
    // strcmp order.
    const int order = std::strcmp(key, table[mid * width]);
    if (order == 0) return mid;
    if (order < 0) {
      high = mid - 1;
    } else {
      low = mid + 1;
    }
  }
  return -1;
}

bool all_in(const char* text, const char* set) { return text[ucs_span(text, set)] == '\0'; }

bool holds_any(const char* text, const char* set) { return text[std::strcspn(text, set)] != '\0'; }

}  // namespace

bool ucs_in_list(const char* text, const char* const* list) {
  for (;; ++list) {
    // The comparison comes before the terminator test, which is what lets an empty text match.
    if (std::strcmp(text, *list) == 0) return true;
    if ((*list)[0] == '\0') return false;
  }
}

bool ucs_contains_any(const char* text, const char* const* list) {
  for (; (*list)[0] != '\0'; ++list) {
    if (std::strstr(text, *list) != nullptr) return true;
  }
  return false;
}

bool ucs_bsearch(const char* key, const char* const* table, int count) {
  return search_entries(key, table, count, 1) >= 0;
}

const char* ucs_bsearch_pair(const char* key, const char* const* table, int count) {
  const int index = search_entries(key, table, count, 2);
  // The value follows its key: entry 1 has its key at table[2] and its value at table[3].
  return index < 0 ? nullptr : table[index * 2 + 1];
}

int ucs_bsearch_triple(const char* key, const char* const* table, int count) {
  // The result counts entries, not pointers, so the caller multiplies it by 3 to reach the triple.
  return search_entries(key, table, count, 3);
}

int ucs_bsearch_quad(const char* key, const char* const* table, int count) {
  return search_entries(key, table, count, 4);
}

int ucs_lacks_chars(const char* text, const char* set1, const char* set2) {
  // set1 is tested first, so a text lacking both sets, such as an empty one, gives 1.
  if (!holds_any(text, set1)) return 1;
  if (!holds_any(text, set2)) return 2;
  return 0;
}

bool ucs_all_consonants(const char* text, const char* set) { return all_in(text, set); }
bool ucs_all_vowels(const char* text, const char* set) { return all_in(text, set); }
bool ucs_all_upper(const char* text, const char* set) { return all_in(text, set); }
bool ucs_all_lower(const char* text, const char* set) { return all_in(text, set); }
