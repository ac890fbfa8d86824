// The table of the words whose sounds the letter rules would give wrongly,
// with the respelling the rules read rightly (bfon_words.txt, written in
// ISO 8859-1 by the build).
#pragma once

// Word and respelling, sorted by the word's bytes; the last row's word is
// empty.
extern const char* const bfon_respellings[69][2];
