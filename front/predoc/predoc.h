// Internal interface of the document pre-processing module predoc: the
// task's own data and the operations its files share.
//
// predoc reads the raw client text and the chain's control items and writes
// clean text items, one per line, in the coding of the voice's language:
// whole sentences, paragraph and chapter marks for empty lines, overlong
// words and sentences cut, embedded commands and notification marks turned
// into items at their place in the text.
//
// The accumulation buffer is handled as bytes with an explicit length: the
// four value bytes of a notification mark may hold any byte, NUL included.
#pragma once

#include <cstddef>
#include <cstdint>

#include "global/syc/sykimpl.h"

// Bytes of a text payload read at a time.
inline constexpr int PREDOC_CHUNK_SIZE = 512;
// The accumulation buffer's nominal size: plain text is gathered up to
// PREDOC_PLAIN_FILL characters, a \proso block up to PREDOC_PROSO_FILL.
inline constexpr int PREDOC_TEXT_SIZE = 2052;
inline constexpr int PREDOC_PLAIN_FILL = 2001;
inline constexpr int PREDOC_PROSO_FILL = PREDOC_TEXT_SIZE - 1;
// Room behind the nominal size for the blanks and " ." that the long-word
// and long-sentence cuts insert, and for a carry appended behind a long
// unfinished sentence: no text is ever lost to the buffer's size.
inline constexpr int PREDOC_BUFFER_SIZE = 2 * PREDOC_TEXT_SIZE;
// A notification mark: the mark character and four value bytes.
inline constexpr int PREDOC_MARK_SIZE = 5;
inline constexpr int PREDOC_VOICE_NAME_MAX = 30;

// The task's own data, run by the module kit (global/syc/sycmodkit.h).
struct PredocCtx {
  SycTask* task;
  int32_t open_voice;  // voice chosen at open: language limits, \phone and \sampa
  int32_t voice;       // current voice
  int32_t coding;      // coding code of the incoming text
  int32_t convert;     // 1: the text is converted before it is written
  int32_t unaccent;    // 1: diacritics are stripped from the written text
  int32_t blank_lines;  // consecutive empty lines seen
  int16_t paragraph_count;
  int16_t chapter_count;
  int16_t rspl_count;
  int16_t emph_count;
  int16_t repr_count;
  int32_t pending;  // bytes of the current SYC_TXT payload not yet read
  char mark_char;   // opens a notification mark
  int32_t max_word;
  int32_t max_sentence;
  int32_t proso;  // the buffer holds a \proso block not closed yet
  int32_t split;  // the last long-sentence check looked at more than one stretch
  int32_t voice_language[MAX_SYC_VOX];
  int32_t voice_country[MAX_SYC_VOX];
  int32_t voice_usable[MAX_SYC_VOX];  // the channel's voice words: 0, a voice it does not serve
  int32_t voice_count;  // entries copied into the two tables above
  char coding_choice;   // -c: 'i', 'd' or 'a'
  int32_t sampa;        // the last \phone-type command was \sampa
  char silence_label[3];
  int32_t mark_bytes;   // value bytes of a mark still to come in the next chunk
  int32_t opening;      // PREDOC_OPENING_... : where wininput's opening sequence stands
  int32_t length;       // bytes in text
  char text[PREDOC_BUFFER_SIZE + 1];

  static constexpr const char* kSource = "front/predoc/syc_ppd";
  // Global init: the engine's accent switch, off with -p.
  static int InitGlobal(int32_t* declaration, int argc, char** argv, SycProcess* engine);
  // Takes the channel's voice, the -c coding choice and the limits of the
  // voice's language, and writes the accent switch and the coding.
  bool Open(SycTask* owner, int32_t* voices, int argc, char** argv);
  // One read step: the next item, or the next chunk of the current text.
  void Step(SycTask* owner);
  // The mark character (parameter 14), clear and reset.
  int Intr(SycTask* owner, int code, void* argument);
};

// Where the opening sequence of the input stands: the SYC_ALPHA that
// directly follows the stream's first SYC_VOX leaves the chosen coding alone.
enum : int32_t { PREDOC_OPENING_WAIT_VOX = 0, PREDOC_OPENING_AFTER_VOX = 1, PREDOC_OPENING_DONE = 2 };

// Where an item handed to the dispatcher comes from.
enum class PredocOrigin { input, command };

// ---------------------------------------------------------------------------
// Voices and codings (predoc_coding.cpp).

// Language of a voice index; a voice outside the table counts as language 0.
int predoc_voice_language(const PredocCtx* ctx, int voice);
// Country code of a voice index (0 outside the table).
int predoc_voice_country(const PredocCtx* ctx, int voice);
// Chooses the coding from the -c option and the current voice's language and
// recomputes convert.
void predoc_choose_coding(PredocCtx* ctx);
// Recomputes convert for the current coding and voice.
void predoc_update_convert(PredocCtx* ctx);
// Sets max_word, max_sentence and silence_label by the open voice's language.
void predoc_set_limits(PredocCtx* ctx);
// Writes SYC_DIACR (the accent switch) and SYC_ALPHA (the coding); the
// smaller of the two SycPut results.
int predoc_put_voice_items(PredocCtx* ctx);
// The engine instance's accent switch (1 unless global init had -p).
int predoc_accent_switch(const SycProcess* engine);

// ---------------------------------------------------------------------------
// The buffer (predoc_buffer.cpp).

// Index just past the notification mark at i (clipped to length).
inline int predoc_mark_end(int i, int length) {
  return i + PREDOC_MARK_SIZE < length ? i + PREDOC_MARK_SIZE : length;
}
// The next index of a walk over the buffer from i: a notification mark and
// an embedded command are stepped over whole, so that no cut falls inside
// either and their bytes are never taken for text, blanks or sentence ends.
int predoc_step(const PredocCtx* ctx, int i);
// A blank of the sentence rules: blank, tab, line feed, carriage return.
inline bool predoc_is_blank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
// True when the character at i ends a sentence: one of . ; ! ? followed by
// a blank, and not a full stop after a digit.
bool predoc_sentence_end_at(const PredocCtx* ctx, int i);
// Inserts n bytes at pos; false (nothing changed) when they do not fit.
bool predoc_insert(PredocCtx* ctx, int pos, const char* bytes, int n);
// Writes the first n bytes of the buffer (predoc_scan), closed with "}" when
// asked, and keeps the rest at the buffer's start.
void predoc_write_front(PredocCtx* ctx, int n, bool close_brace);
// Reads one chunk of the current text payload and handles it.
void predoc_read_chunk(PredocCtx* ctx);
// Writes what the buffer holds (flush, idle and end items) and empties it.
void predoc_flush(PredocCtx* ctx);
// Empties the buffer.
void predoc_clear_buffer(PredocCtx* ctx);

// ---------------------------------------------------------------------------
// Cuts of overlong words and sentences (predoc_cuts.cpp), on the buffer.
void predoc_cut_long_words(PredocCtx* ctx);
void predoc_cut_long_sentences(PredocCtx* ctx);

// ---------------------------------------------------------------------------
// Writing (predoc_scan.cpp).

// Writes a stretch of text: text pieces, notification marks and commands in
// order. The stretch may be edited in place (command arguments).
void predoc_scan(PredocCtx* ctx, char* text, int length);
// Writes a stretch of plain text as one SYC_TXT per line.
void predoc_put_lines(PredocCtx* ctx, const char* text, int length);
// The byte a diacritic-free text has for byte c (0: dropped).
unsigned char predoc_unaccent_byte(unsigned char c);

// ---------------------------------------------------------------------------
// Items (predoc_dispatch.cpp).
void predoc_dispatch(PredocCtx* ctx, SycItem* item, PredocOrigin origin);
// Reset by the clear and reset interrupts; voice: a pointer to the voice
// index or null (clear).
void predoc_reset(PredocCtx* ctx, int32_t* voice, bool with_voice);
