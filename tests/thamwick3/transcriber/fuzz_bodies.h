// Bodies of the transcriber's fuzz targets, shared by the libFuzzer
// programs and the corpus replay test: each takes one input and returns 0;
// a broken promise (a write past the output's end, a text without its NUL)
// aborts.
#pragma once

#include <cstddef>
#include <cstdint>

// The input is a rule file: it is loaded, and when it loads, bound and
// used to transcribe a few words, then unloaded.
int FuzzRuleFile(const uint8_t* data, size_t size);

// The first byte chooses the comment (none, each spelling comment, another
// one), the country and the tag; the second the output's size; the rest (at
// most 2 KB) is the token, spelled with the authored rules.
int FuzzSpellToken(const uint8_t* data, size_t size);

// The first byte chooses the dialect and the tag, the second the output's
// size (small ones mostly); the rest (at most 300 bytes, control bytes read
// as hyphens and apostrophes, NUL as "a") is a word, transcribed by
// transcribe_word on the transcriber tests' lexicon and the authored rules.
int FuzzTranscribeWord(const uint8_t* data, size_t size);
