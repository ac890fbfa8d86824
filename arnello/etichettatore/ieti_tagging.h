// The tagging of one buffered sentence by the Italian tagger: punctuation
// gets a normalised punctuation tag, one-character symbols symbol tags,
// words of the lexicon their tag list, and unknown words "CV", "CN" or "CW"
// guessed from their ending and from the words before them (the stress
// rules of the transcriber read these for words in -ano, -ono, -ino, -ero).
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "arnello/etichettatore/ieti_lexicon.h"
#include "arnello/etichettatore/sentence_buffer.h"
#include "global/syc/sycdata.h"

// One token of the sentence.
struct IetiToken {
  std::string text;
  std::optional<std::string> tag;
  char kind;  // 'y' a word to tag, 'p' punctuation to tag, 'n' tagged
};

// Tags the punctuation tokens and the one-character symbol words; a
// punctuation token of no known shape is reported and handled as a word.
void ieti_punct_tags(SycProcess* engine, std::vector<IetiToken>& tokens);
// Tags the words left: from the lexicon, else by guessing.
void ieti_guess_tags(SycProcess* engine, const IetiLexicon& lexicon, std::vector<IetiToken>& tokens);
// Tags every word and punctuation cell of the buffered sentence that has no
// tag yet (source: the origin of the report of a token-count mismatch).
void ieti_tag_sentence(SycTask* task, const SentenceBuffer& buffer, const IetiLexicon& lexicon, const char* source);
