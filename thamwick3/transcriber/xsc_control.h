// Word transcription of the English transcriber: a word's phonemes from the
// lexicon (by tag and dialect), with its clitic ending stripped and its
// phonemes appended, part by part for hyphenated words, and from the
// letter-to-sound rules when the lexicon has nothing.
//
// Every function writes its text at out, never past end (end may receive
// the terminating NUL: at most end - out characters), and returns the
// address of the NUL. A return value of end means the text was cut there.
#pragma once

#include "global/syc/sykimpl.h"
#include "thamwick3/common/lexicon.h"
#include "thamwick3/transcriber/xscrules.h"

inline constexpr const char* XSC_CONTROL_SOURCE = "thamwick3/transcriber/control";

// What a word's transcription reads: the loaded lexicon and the rule
// context (rule tables and phoneme tries).
struct XscWordContext {
  LexiconData lexicon;
  const XscRuleContext* rules;
};

// The transcription of a word: the lexicon's, else part by part when it is
// hyphenated, else the rules'. comment and tag may be null; verbose traces
// where the text came from. Null when nothing was written.
char* transcribe_word(SycProcess* process, const XscWordContext& task, const char* word, const char* comment,
                      const char* tag, int dialect, bool verbose, char* out, char* end);

// The lexicon's transcription of a word (looked up lower-cased), or of its
// stem followed by the phonemes of its clitic ending ('s, 'd, 'm, 're, 'em,
// 'll, 've, 'im, n't). An entry with an empty pronunciation is transcribed
// by the rules. Null when the lexicon gives nothing.
char* dictionary_transcribe(SycProcess* process, const XscWordContext& task, const char* word, const char* tag,
                            int dialect, char* out, char* end);

// The transcription of a word made of parts joined by separator: the
// lexicon's for each part it knows, joined by " + ", the rules' for each
// run of parts it does not; a text with two or more "+" has them turned
// into "|". A word made only of separators gives out (an empty text).
char* transcribe_compound(SycProcess* process, const XscWordContext& task, const char* word, char separator,
                          const char* tag, const char* comment, int dialect, bool verbose, char* out, char* end);
