// What dpar and dpro share: the reading of a word or punctuation item of
// the German chain (a first token, then a class token) against their tables.
#pragma once

#include <cstdint>

#include "global/syc/sykimpl.h"

// A table of exact strings searched in order.
struct AllcommTable {
  const char* const* entries;
  int count;
};

// What allcomm_parse_word found: type 1 a word (index: its class in the
// class table, 0 when not found), 2 punctuation (index: the first token's
// place in the punctuation table); token_end the payload position after the
// first token.
struct AllcommWord {
  int type = 0;
  int token_end = 0;
  int index = 0;
};

// The first index of text in table, -1 when it is not there.
int allcomm_find(const char* text, const AllcommTable& table);

// Reads "first-token [blanks] class-token" from length bytes of payload: the
// first token found in puncts makes punctuation, any other a word whose
// class token is looked up in classes (a class not there is reported, level
// 5, and gives 0). Only the first token's bytes at payload positions 0 to 19
// are compared.
AllcommWord allcomm_parse_word(SycTask* task, const uint8_t* payload, int length, const AllcommTable& puncts,
                               const AllcommTable& classes);
