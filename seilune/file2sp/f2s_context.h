// The French linguistic-prosodic analysis file2sp: its task context, the
// sentence model every pass works on, and the passes' entry points.
//
// The module reads the tagger's helper records, text and control items,
// cuts the text into sentences (f2s_read.cpp), runs the passes over each
// sentence (f2s_driver.cpp) and writes phone items (SYC_PRO) with segment
// marks at their place among the items met in the text (f2s_output.cpp).
// Text is single-byte DOS code page 437 in length-prefixed strings
// (f2s_pstr.h); the tables come from the five ".rdm" files (f2s_load.cpp).
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>

#include "global/appl/vox.h"
#include "global/libtarch/cell.h"
#include "global/syc/sykimpl.h"
#include "seilune/file2sp/f2s_pstr.h"
#include "seilune/file2sp/f2s_tables.h"

inline constexpr const char* F2S_NAME = "file2sp";
inline constexpr const char* F2S_DESCRIPTOR = "file2sp\t  3.0\t10/01/96 (analyse linguistico-prosodique)";
inline constexpr const char* F2S_SOURCE = "seilune/file2sp/syc_f2s";
inline constexpr const char* F2S_OUT_SOURCE = "seilune/file2sp/out_f2s";

inline constexpr int F2S_WORDS = 41;
inline constexpr int F2S_TOKENS = 41;
inline constexpr int F2S_CONTEXT_WORDS = 28;
inline constexpr int F2S_HELD = 20;
inline constexpr int F2S_OUT_ITEMS = 32;
inline constexpr int F2S_RAW_SIZE = 514;
inline constexpr int F2S_RAW_READ = 512;
inline constexpr int F2S_IN_TEXT_READ = 229;
inline constexpr int F2S_QUEUE_GROUPS = 200;
inline constexpr int F2S_QUEUE_ITEMS = 200;
inline constexpr int F2S_HLP_RECORDS = 41;
inline constexpr int F2S_HLP_NUMBERED = 38;  // records numbered while hlpCount is at most this
inline constexpr int16_t F2S_PARAGRAPH = 1056;  // internal kind: a paragraph end
inline constexpr uint8_t F2S_MARK = 0xCE;      // place of a group of items in a text
inline constexpr int F2S_STATUS_WRITE = 96;    // a failed SYC_PRO write
inline constexpr int F2S_END_CODE = 64;        // a reading error's end code
inline constexpr int F2S_WORD_TEXT_SIZE = 255;  // a word-text item (option B)
inline constexpr int F2S_WORD_TEXT_TOKENS = 253;  // its tokens before ": "

// A word's phonetic string: a length-prefixed string of its own.
using F2sLex = std::unique_ptr<PStr[]>;
F2sLex f2s_lex_new(const PStr* text);

struct F2sWord {
  PStr text[36];
  F2sLex lex;
  uint16_t category;
  uint16_t flags;
  uint8_t syllables;
  int itemMarks;
};

struct TokenRec {
  PStr text[40];
};

// The output phone record; its head (code, value, text) is the payload of
// a SYC_PRO item.
struct PhoneRec {
  int16_t code;
  int16_t value;
  char text[64];
  int len;
};

struct F2sWordTrans {
  PStr text[257];
  PStr phonetic[251];
  uint16_t category;
  uint16_t flags;
  PhoneRec phone;
  int itemMarks;
};

struct WordMark {
  int mark;
  uint8_t subMark;
};

// A breath group of the sentence: its first and last word and its value
// (written between the groups of the sentence's phonetic string).
struct BreathGroup {
  uint8_t first, last;
  int32_t value;
};

// The end of a breath group as the prosodic marking settles it: its kind
// ('+' a strong end, '.' a plain one, '-' a group that runs on into the
// next), its boundary code and its sub-mark (an index of the output's pause
// table).
struct GroupMark {
  char kind;
  int32_t code;
  uint8_t subMark;
};

// Items met inside the text: a ring of groups of items, one group per
// mark (0xCE) of the text.
struct UnknownItemQueue {
  int groupCap;
  std::unique_ptr<int16_t[]> groupHead;
  int lastGroup;
  int groupEnd;
  int readGroup;  // -1: empty
  int itemCap;
  std::unique_ptr<SycItem[]> items;
};
std::unique_ptr<UnknownItemQueue> UnknownItemQueueNew(int groupCap, int itemCap);
bool UnknownItemQueuePushGroup(UnknownItemQueue* queue, SycItem item);
bool UnknownItemQueuePush(UnknownItemQueue* queue, SycItem item);
SycItem UnknownItemQueueFirst(UnknownItemQueue* queue);
SycItem UnknownItemQueueNext(UnknownItemQueue* queue);

// A voice's user dictionary as bound: entry count and first entry.
struct UserDicRef {
  int32_t count;
  const uint8_t* entries;  // 32-byte entries: key pstr[16], value pstr[16]
};

// One phone item waiting for its word.
struct F2sOutItem {
  SycItem item;
  PhoneRec record;
  uint8_t payload[4 + 64];
};

struct F2sContext {
  static constexpr const char* kSource = F2S_SOURCE;

  // task
  SycTask* task;
  int voice;
  // options
  uint8_t optWordText, optKeepHyphenNewline, optTwoBlankLines;
  // input
  SycItem curItem;
  SycItem textItem;  // a text item not read to its end yet (SYC_NOP: none)
  int finSeen;       // a received SYC_FIN was settled; it leaves with the status as its code
  int itemAfterSentence, endByItem, starved;
  int16_t phrCounter, grsCounter;
  char rawBuf[F2S_RAW_SIZE];
  int rawLeft;
  char* rawPos;
  int newlineRun, blankRun;
  // trace
  uint8_t trace, traceP, traceL;
  FILE* traceFile;
  // voices
  int voiceEnabled[MAX_SYC_VOX];
  std::unique_ptr<UnknownItemQueue> unknownItems;
  uint32_t frenchVariant;
  uint8_t readingMode;
  uint32_t active;
  UserDicRef userDic;
  // tokens
  TokenRec tokens[F2S_TOKENS];
  uint8_t tokenMarks[F2S_TOKENS];
  uint8_t wordFirstToken[F2S_WORDS];
  int lastToken, tokenWordCount;
  // sentence
  PStr sentenceText[F2S_PSTR_SIZE];
  WordMark wordMarks[F2S_WORDS];
  GroupMark groupMarks[F2S_WORDS];
  int prevNumberClass;
  // contexts
  std::unique_ptr<F2sLex[]> PrevContext1, PrevContext2;
  int contextState;
  int currentWord;
  BreathGroup breathGroups[F2S_WORDS];
  int syllableLimit, groupLast;
  PStr phoneText[F2S_PSTR_SIZE];
  uint8_t status;
  // words
  F2sWord words[F2S_WORDS];
  PStr sentence[F2S_PSTR_SIZE];
  PStr workText[F2S_PSTR_SIZE];
  PStr inText[F2S_PSTR_SIZE];
  // counts
  int stemStart;
  int wordCount, prevCount1, prevCount2;
  int curWord;
  int sentenceEnd, wordTally, endKind;
  int discourseMarkA, discourseMarkB;
  // tables
  F2sTables tables;
  // helper records
  cell* hlpCells[F2S_HLP_RECORDS];
  int hlpCount;
  int wordHlp[F2S_WORDS];
  // transcriptions
  F2sWordTrans wordTrans[F2S_WORDS];
  // output
  int outPos, outToken, outWord, outPhoneWord;
  SycItem heldItems[F2S_HELD];
  int heldCount;
  F2sOutItem outItems[F2S_OUT_ITEMS];
  int outItemCount;
  SycItem sgmItem;
  int pendingSlots, pendingMarks;

  static int InitGlobal(int32_t* voiceUse, int argc, char** argv, SycProcess* process);
  bool Open(SycTask* t, int32_t* voiceUse, int argc, char** argv);
  void Step(SycTask* t);
  int Intr(SycTask* t, int code, void* argument);
  ~F2sContext();
};

// fullTypography of the engine: 1 unless file2sp's global option p was given.
int f2s_full_typography(SycProcess* process);

// Context lists (f2s_contexts.cpp).
bool F2sInitContexts(SycProcess* process, F2sContext* context);
void F2sShiftContexts(F2sContext* context, int reset);
void F2sFreeContexts(F2sContext* context);
int F2sFlushUnknown(SycTask* task, F2sContext* context, UnknownItemQueue* queue, bool send);
// Sends (or releases) the items of the queue's read group; the read group
// moves on.
int F2sSendGroup(F2sContext* context, UnknownItemQueue* queue, bool send);
bool f2s_item_empty(const SycItem& item);

// Run loop helpers (syc_f2s.cpp).
// Reset, clear and voice switch: a negative voice index is resolved to the
// context's voice and written back; null resets without a voice.
void F2sReset(SycTask* task, F2sContext* context, int32_t* voice);
int F2sParam(SycProcess* process, F2sContext* context, int16_t* pair);
void F2sPutCodings(SycTask* task);

// Reading and cutting (f2s_read.cpp).
void F2sResetInput(F2sContext* context);
void F2sClearTexts(F2sContext* context);
int F2sGetChar(SycProcess* process, F2sContext* context, int pending);
int F2sExceptionText(F2sContext* context, char* out, int room, int pending);
int F2sFillText(SycProcess* process, F2sContext* context);
int F2sReadSentence(SycProcess* process, F2sContext* context);
int F2sIsSentenceEnd(SycProcess* process, int a, F2sContext* context);
int F2sEndItem(F2sContext* context, int sentenceLength, int remaining);
// Writes an item met at a sentence start, or holds it (send-or-hold rule).
int F2sSendOrHold(F2sContext* context, SycItem item);
// Converts helper text from code page 1252 to 437 (nearest forms).
void f2s_to_cp437(const char* in, char* out, size_t cap);

// Sentence driver and output (f2s_driver.cpp, f2s_output.cpp).
void F2sProcessInput(SycTask* task, SycProcess* process, F2sContext* context);
int F2sAnalyseSentence(SycProcess* process, F2sContext* context);
// Text preparation, tokens, words and their fixes (f2s_textprep.h,
// f2s_words.h) in the driver's order.
void F2sTextPasses(SycProcess* process, F2sContext* context);
// The analysis of the words' categories (after the transcription) and
// the prosodic marks of the sentence (the breath groups: f2s_breath.h).
void F2sAnalysisPasses(SycProcess* process, F2sContext* context);
void F2sProsodicMarks(SycProcess* process, F2sContext* context);
// From the breath groups to the sentence's phonetic string: numeral
// endings, liaisons, schwa rules, then one blank appended.
void F2sSentencePhones(SycProcess* process, F2sContext* context);
// The phonetic string of word w (curWord) filed in its lex and wordTrans
// (f2s_convert.cpp); errors set status.
void ConvertToSpeech(SycProcess* process, int w, F2sContext* context);
// Reports a failed allocation (code 9, level 2).
void ReportAllocError(SycProcess* process, const char* where);
void F2sOutput(SycProcess* process, F2sContext* context);
int F2sPutItem(SycTask* task, SycItem* item);
int TestAndSendAnUnknownItem(F2sContext* context, int word, PhoneRec* record, SycItem item);
// The tokens of a word in code page 1252, each followed by a blank, into
// buffer (room bytes with its zero; a token that does not fit is left
// out); the characters they need.
int F2sTokenText(const F2sContext* context, int word, char* buffer, int room);
void TraceSentence(SycProcess* process, F2sContext* context);
void F2sTraceWordIndexes(FILE* traceFile, F2sContext* context);
// Formats into 264 bytes and writes at level 1.
void TracePrintf(SycProcess* process, F2sContext* context, const char* format, ...)
    __attribute__((format(printf, 3, 4)));

// Set and class tests (f2s_sets.cpp).
bool InSet(const F2sContext* context, int c, int n);
bool WordInClass(int c, int w, const F2sContext* context);
