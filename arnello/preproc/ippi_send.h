// What the actions of the Italian scanners share: sending readings through
// the token senders, and the reading of web addresses.
#pragma once

#include "arnello/preproc/ippi_text.h"
#include "global/lib_ucs/syc_ppx/hlp_senders.h"

// Sends a reading (expansion markup) with the comment; it covers 1 + extra
// input words. The word count passed on is that of the markup, so that the
// alignment counts exactly the cells made; a reading that makes no cell
// holds its place with an empty "_GARBAGE_" cell.
void ippi_send(PpxContext* ctx, const char* comment, const char* expansion, int extra = 0);
// "(FW ", the reading of the character from the symbol names, ") " as
// "_SYMBOL_".
void ippi_send_symbol(PpxContext* ctx, char c);
// An empty "_GARBAGE_" cell.
void ippi_send_placeholder(PpxContext* ctx);

// The reading of a web address: its known prefix, then "( ", the rest read
// by the text utilities' token reading, ") ". The address is lower-cased
// first. Returns the words appended.
int ippi_read_web(IppiText& out, const PpxReadingMode& mode, const char* address);

// The length of a web address match without the characters that end it
// and are no part of it (closing marks, punctuation).
int ippi_web_length(const char* text, int length);
