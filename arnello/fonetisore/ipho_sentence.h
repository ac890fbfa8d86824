// The transcription of a buffered Italian sentence (the work of ipho) and
// the tag that stands for a following word (shared with ipri).
#pragma once

#include "arnello/etichettatore/sentence_buffer.h"

// The origin of ipho's messages.
inline constexpr const char* IPHO_SOURCE = "arnello/fonetisore/syc_pho";

// True when the cell list holds the key.
bool ipho_has(cell* c, const char* key);

// What a following cell that holds a word says of it: "FC" when it is
// tagged and its word is e, ma or ed, its tag when it is tagged, null when
// it has no tag.
const char* ipho_word_context(cell* c);

// Gives every buffered word its stressed transcription (Lng_HLP_xsc): the
// grapheme-to-phoneme pass, a user transcription over it, then the stress
// pass with the word's tag and what follows it (left out for F words that
// run on into the next word). A word that fails keeps what it had and is
// reported.
void ipho_transcribe_sentence(SycTask* task, const SentenceBuffer& sentence);
