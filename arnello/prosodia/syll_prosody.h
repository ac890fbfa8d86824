// The Italian prosody of one word: its syllables (syll_run), its stress
// code (syll_word_code) and its timed and pitched phonemes
// (syll_emit_phonemes). Durations are in milliseconds, pitch in Hz.
#pragma once

#include <cstdint>
#include <functional>

#include "global/langkit/phoneme_record.h"
#include "global/syc/sykimpl.h"

// Syllabifies a stressed transcription into out (at most capacity
// characters, then a NUL): every phoneme followed by a blank, ". " between
// syllables. Returns the NUL's address: out when nothing was written, out +
// capacity when the output filled the capacity. task and tag are not used.
char* syll_run(SycTask* task, const char* transcription, char* out, const char* tag, int capacity);

// The word's three-character code and its NUL into code (4 bytes): where
// the stress falls counted from the end ('0' none, '1' last syllable ...),
// whether the stressed syllable is open ('0'), closed ('1') or closed by
// the first half of a double consonant ('2'), and what follows the word
// ('0' nothing particular, '1' end of a content-word group, '2' a comma-
// like mark, '3' a sentence end or nothing, '4' a question). tag: the
// word's tag; next_tag: what follows (null: nothing). Null when syllabified
// is null.
char* syll_word_code(const char* syllabified, const char* tag, const char* next_tag, char* code);

// Sends one SYC_PHO item per phoneme of the syllabified word, timed and
// pitched by its code. *pitch (where the next phoneme starts, 0: none) and
// *target (where the last vowel moved to, still pending) are the caller's
// pitch state, carried from word to word.
void syll_emit_phonemes(SycTask* task, const char* code, const char* syllabified, int32_t* pitch, int32_t* target);

// The same walk with every phoneme record (SYLL_PHO_SIZE bytes) handed to
// sink instead of sent.
using SyllPhonemeSink = std::function<void(const uint8_t* record)>;
void syll_walk_phonemes(const char* code, const char* syllabified, int32_t* pitch, int32_t* target,
                        const SyllPhonemeSink& sink);
