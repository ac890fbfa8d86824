// The word and punctuation reader that dpar and dpro share.
#include "zadedarar/pars/allcomm.h"

#include <cstring>

namespace {

constexpr int kFirstTokenBytes = 20;   // payload positions 0 to 19 take part
constexpr int kClassTokenBytes = 63;   // longer than any class name

bool is_blank(uint8_t c) { return c <= 32; }

// The token that starts at *at (after blanks), copied up to limit bytes
// into out (NUL-terminated); *at moves past the whole token. Bytes of the
// token at or past stop are not copied.
void read_token(const uint8_t* payload, int length, int* at, int limit, int stop, char* out) {
  while (*at < length && is_blank(payload[*at])) ++*at;
  int n = 0;
  while (*at < length && !is_blank(payload[*at])) {
    if (n < limit && *at < stop) out[n++] = static_cast<char>(payload[*at]);
    ++*at;
  }
  out[n] = '\0';
}

}  // namespace

int allcomm_find(const char* text, const AllcommTable& table) {
  for (int i = 0; i < table.count; ++i) {
    if (std::strcmp(text, table.entries[i]) == 0) return i;
  }
  return -1;
}

AllcommWord allcomm_parse_word(SycTask* task, const uint8_t* payload, int length, const AllcommTable& puncts,
                               const AllcommTable& classes) {
  AllcommWord word;
  if (payload == nullptr || length < 0) length = 0;
  char first[kFirstTokenBytes + 1];
  int at = 0;
  read_token(payload, length, &at, kFirstTokenBytes, kFirstTokenBytes, first);
  word.token_end = at;
  const int punct = allcomm_find(first, puncts);
  if (punct >= 0) {
    word.type = 2;
    word.index = punct;
    return word;
  }
  word.type = 1;
  char cls[kClassTokenBytes + 1];
  read_token(payload, length, &at, kClassTokenBytes, length, cls);
  const int index = allcomm_find(cls, classes);
  if (index < 0) {
    SycMsg(task->engine, SYC_LVL_FATALE,
           "allcomm (l. 217) : word class (tag entre parenth\xe8ses dans le fichier d'exception) '%s' not found in "
           "code table\n",
           cls);
  }
  word.index = index < 0 ? 0 : index;
  return word;
}
