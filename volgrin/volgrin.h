// volgrin, the Russian language module (chief unit syc_rus.cpp).
//
// In a Russian channel volgrin follows the pre-processor rppr: it reads
// rppr's helper records (SYC_RUS_HLP), the words and separators of the text
// front end and text items (which carry the in-text commands of
// volgrin_markup.cpp), gathers the words in an accumulator that it cuts at
// punctuation, at 154 characters and at 78 words, and hands each complete
// sentence to the sentence stage (the context's sentence hook). Non-text
// items with a value are kept so that the sentence stage can send them
// again at the words where they stood ("&" marks in the sentence text).
// Text is DOS code page 866 from its arrival on.
//
// The channel's context is Canal; the data every channel of an engine
// instance shares are in volgrin_data.h.
#pragma once

#include <cstddef>
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "global/syc/sycdata_built.h"
#include "global/syc/sykimpl.h"
#include "volgrin/volgrin_data.h"

inline constexpr const char* VOLGRIN_DESCRIPTOR = "volgrin 1.1.0  1er Mai 1996 ";
inline constexpr const char* VOLGRIN_SOURCE = "volgrin/syc_rus";

inline constexpr int VOLGRIN_PENDING = 500;     // kept items
inline constexpr size_t VOLGRIN_SENT_TEXT = 1024;
inline constexpr size_t VOLGRIN_SENT_END = 11;  // 10 terminator characters and a NUL
inline constexpr size_t VOLGRIN_ACCU = 256;     // 255 characters and a NUL
inline constexpr size_t VOLGRIN_ACCU_LIMIT = 252;
inline constexpr size_t VOLGRIN_ACCU_CUT = 154;
inline constexpr int VOLGRIN_ACCU_WORDS = 77;
inline constexpr int VOLGRIN_WORD_ITEM = 99;    // bytes of a word item read
inline constexpr size_t VOLGRIN_CHUNK = 255;    // bytes of a text item read at a time
inline constexpr int VOLGRIN_WORDS = 81;        // word records of a sentence (80 and the end)
inline constexpr size_t VOLGRIN_WORD = 100;
inline constexpr int VOLGRIN_MAX_WORDS = 80;
inline constexpr char VOLGRIN_LINE_HYPHEN = 31;  // a hyphen at a line break
inline constexpr int VOLGRIN_LABELS = 100;
inline constexpr int VOLGRIN_KEYS = 12;
inline constexpr size_t VOLGRIN_LABEL_NAME = 32;

// The code tables: counted lists (a count byte, then the codes).
inline constexpr int VOLGRIN_TAB3_FIRST = 3;
inline constexpr int VOLGRIN_TAB3_LAST = 202;
inline constexpr size_t VOLGRIN_TAB3_LIST = 20;
inline constexpr size_t VOLGRIN_CODE_LIST = 6;

// SycMsgWhere lines of the module's messages.
inline constexpr int VOLGRIN_LINE_WORD_LONG = 360;
inline constexpr int VOLGRIN_LINE_WORD_READ = 372;
inline constexpr int VOLGRIN_LINE_HELPER_READ = 398;
inline constexpr int VOLGRIN_LINE_VERDICT = 568;

// A label of the in-text commands.
struct VolgrinLabel {
  char Name[VOLGRIN_LABEL_NAME];
  double Value[VOLGRIN_KEYS];
  int32_t State[VOLGRIN_KEYS];  // 0 not given, 1 restore the default, 2 apply Value
};

inline constexpr int VOLGRIN_ANALYSES = 70;     // analyses of a word
inline constexpr size_t VOLGRIN_PUNCT = 8;
inline constexpr int VOLGRIN_CANDIDATES = 255;  // stem candidates of a cut
inline constexpr size_t VOLGRIN_CUT = 128;      // Stem, Ending, EndInfo

// One grammatical analysis of a word (volgrin_analysis.h).
struct VolgrinAnalysis {
  uint8_t YoPos = 0;    // 1-based position of an е read ё; 0: none
  uint8_t Stress1 = 0;  // the stressed vowel, counted from 1
  uint8_t Stress2 = 0;  // a vowel of secondary stress; 0: none
  uint8_t Pos = 0;      // part of speech (volgrin/data/grammar_codes.csv)
  uint8_t Gram = 0;     // gender of a noun stem
  uint8_t Form = 0;
  int32_t Score = 0;    // the context choice's score
  uint8_t BlockNo = 0;  // the stem's record in d.dat and s.dat
  int32_t RecNo = 0;
};

// A word of the sentence: its analyses, the punctuation after it and the
// kept items to send after it (the frame reads the marks of word 0 when
// the kept items are released).
struct VolgrinWordInfo {
  uint8_t NbAna = 0;
  VolgrinAnalysis Ana[VOLGRIN_ANALYSES + 1];  // 1 to NbAna
  char Punct[VOLGRIN_PUNCT] = {};
  int32_t Marks = 0;
};

// One letter of a word's letter table (volgrin_stages.h).
struct VolgrinLetter {
  uint8_t Letter = 0;     // upper-cased; the signs as written
  uint8_t Flags = 0;      // VOLGRIN_L_* below
  uint8_t Secondary = 0;  // bit 0: carries a ">" mark
  uint8_t Kind = 0;       // 0 small letter, 2 soft sign, 4 capital, 8 hard sign
  int32_t WordIndex = 0;
  int32_t LetterIndex = 0;
  int8_t Distance = 0;    // syllables from the stressed vowel
  int32_t Pitch[3] = {};  // percent of the start pitch
  int8_t Energy = 0;
  int8_t Accent = 0;
};
inline constexpr uint8_t VOLGRIN_L_VOWEL = 0x01;
inline constexpr uint8_t VOLGRIN_L_CONSONANT = 0x02;
inline constexpr uint8_t VOLGRIN_L_STRESS = 0x04;
inline constexpr uint8_t VOLGRIN_L_SOFT = 0x08;
inline constexpr uint8_t VOLGRIN_L_VOICED = 0x10;
inline constexpr uint8_t VOLGRIN_L_VOICELESS = 0x20;
inline constexpr uint8_t VOLGRIN_L_SONORANT = 0x40;
inline constexpr uint8_t VOLGRIN_L_LAST = 0x80;

// The letters of one word: Count records and the word's stress word (bits
// 0-3 the "<" marks met, bits 4-7 the ">" marks).
struct VolgrinWordLetters {
  std::vector<VolgrinLetter> W;
  uint8_t Count = 0;
  uint32_t Stress = 0;
};

// The allophones one letter or letter group gives (at most 5).
inline constexpr int VOLGRIN_ALLO = 100;
inline constexpr int VOLGRIN_ALLO_PHONES = 5;
struct VolgrinAllo {
  char Letters[8] = {};
  uint32_t Info[VOLGRIN_ALLO_PHONES] = {};  // VOLGRIN_A_* below
  int32_t Pitch[VOLGRIN_ALLO_PHONES][3] = {};
  int8_t Energy[8] = {};
  int32_t Duration[VOLGRIN_ALLO_PHONES] = {};
  char Code[VOLGRIN_ALLO_PHONES][2] = {};
  uint8_t PauseFlag = 0;
};
inline constexpr uint32_t VOLGRIN_A_STRESS = 0x0F;  // 1-3 main stress, 15 secondary
inline constexpr uint32_t VOLGRIN_A_SECONDARY = 15;
inline constexpr uint32_t VOLGRIN_A_SOFT = 0x100;
inline constexpr uint32_t VOLGRIN_A_FINAL = 0x200;
inline constexpr uint32_t VOLGRIN_A_VOWEL = 0x400;
inline constexpr uint32_t VOLGRIN_A_MERGED = 0x800;
inline constexpr uint32_t VOLGRIN_A_LAST = 0x1000;

// A pause mark after a word: "", "/", "//", "///" or "(/)".
using VolgrinPause = std::array<char, 4>;

struct Canal;
// The sentence stage: reads SentText (SentLen characters) and SentEnd.
using VolgrinSentenceHook = void (*)(Canal* canal);

struct Canal {
  SycTask* Task = nullptr;
  SycProcess* Engine = nullptr;
  VolgrinGlobals* Globals = nullptr;
  // The base of the tables Globals' offsets point into, and the shared
  // tables when the channel reads those (null: the engine's own segment).
  const uint8_t* Tables = nullptr;
  SycBuiltRef Shared;

  // Kept items (null once released).
  std::unique_ptr<SycItem[]> BufNonTextSycItem;
  int32_t PendCount = 0;
  int32_t PendSent = 0;

  char SentEnd[VOLGRIN_SENT_END] = {};
  char SentText[VOLGRIN_SENT_TEXT] = {};
  int32_t SentLen = 0;
  char Accu[VOLGRIN_ACCU] = {};
  int32_t CutFlag = 0;
  int32_t AccuWords = 0;
  int32_t LoopState = 0;
  SycItem HeldItem{};
  bool Held = false;  // HeldItem holds an item

  double DurScale = 1.0;
  double MuteMs = 0.0;
  int32_t SkipCount = 0;
  std::unique_ptr<VolgrinLabel[]> Labels;

  int32_t LastPitch = 85;
  int32_t NextLetter = 0;
  double DefDurScale = 0.0;
  int32_t DefPitch = 0;
  double DefTime = 0.0;
  double DefMuteMs = 0.0;
  double DefBand = 0.0;
  double DefPlace1 = 0.0;
  double DefPlace2 = 0.0;
  double DefPlace3 = 0.0;
  double DefRgrup = 0.0;

  // Work buffers of the sentence stages.
  std::vector<VolgrinWordInfo> WordInfo;
  std::vector<uint8_t> WordLink;
  std::vector<VolgrinPause> WordPause;
  std::vector<uint8_t> WordTune;
  std::vector<uint8_t> WordStress;
  std::vector<std::array<char, VOLGRIN_WORD>> Words;
  int32_t WordCount = 0;
  int32_t CurWord = 0;

  // The letter tables of the sentence (entry 0 holds no word) and the
  // allophones of the word being sent.
  std::vector<VolgrinWordLetters> Abz;
  int32_t AbzCount = 0;
  VolgrinAllo Allo[VOLGRIN_ALLO] = {};
  int32_t AlloCount = 0;
  int32_t CurPar = 0;
  // The letter reader.
  const char* ReadText = nullptr;
  int32_t ReadPos = 0;
  char ReadBuf[2] = {};
  uint8_t ReadKind = 0;
  uint8_t ReadProps = 0;
  int32_t ReadLt = 0;
  int32_t ReadGt = 0;
  // The allophone before the word being coded (cleared after a pause).
  char PrevLetter = ' ';
  uint32_t PrevInfo = 0;
  char PrevCode[2] = {};

  // The lexicon lookup's cut under test and its stem candidates (1 to
  // StemCount; volgrin_analysis.h).
  char Stem[VOLGRIN_CUT] = {};
  char Ending[VOLGRIN_CUT] = {};
  uint8_t EndInfo[VOLGRIN_CUT] = {};  // count, then (flag, class) pairs
  uint8_t StemCount = 0;
  uint8_t StemBlock[VOLGRIN_CANDIDATES + 1] = {};
  int32_t StemRec[VOLGRIN_CANDIDATES + 1] = {};
  uint8_t StemData[VOLGRIN_CANDIDATES + 1][8] = {};  // count, then the data bytes
  uint8_t StemYo[VOLGRIN_CANDIDATES + 1] = {};

  // The channel's views of the shared data and its own tables
  // (volgrin_data.h).
  const uint8_t* F2Index = nullptr;
  char WordChars[100] = {};
  const uint8_t* DictIndex = nullptr;
  std::vector<uint8_t> DictIndexCopy;
  const uint8_t* DictD = nullptr;
  const uint8_t* DictS = nullptr;
  const int32_t* VerbClass = nullptr;
  const int32_t* NonVerbClass = nullptr;
  std::vector<uint8_t> CodeTab3;
  std::vector<uint8_t> CodeTab82a;
  std::vector<uint8_t> CodeTab82b;
  std::vector<uint8_t> CodeTab1a;
  std::vector<uint8_t> CodeTab1b;
  std::vector<uint8_t> CodeTab20a;
  std::vector<uint8_t> CodeTab20b;
  const uint8_t* DurTable = nullptr;
  const uint8_t* TransferA = nullptr;
  const uint8_t* TransferB = nullptr;
  float* ProsoPar = nullptr;
  int32_t DictIndexCount = 0;
  int32_t DurCount = 0;

  // The sentence stage (none: sentences go nowhere).
  VolgrinSentenceHook SentenceHook = nullptr;
  void* SentenceUser = nullptr;  // what the hook works for
};

// The module's registry row.
SycModuleDesc volgrin_module_desc();

// The channel's data (volgrin_load.cpp): 1, or 0 when the open must fail.
int volgrin_load_data(Canal* canal);

// The text input (volgrin_text.cpp).
int volgrin_text_item(Canal* canal, SycItem* item);
int volgrin_flush_text(Canal* canal, SycItem* item);
int volgrin_text_input(Canal* canal, SycItem* item, char* text, int final);
int volgrin_sentence_input(Canal* canal, char* text);
int volgrin_insert_marks(Canal* canal, char* sentence, const char* text);
int volgrin_keep_item(Canal* canal, const SycItem* item);
int volgrin_pending_alloc(Canal* canal);
int volgrin_pending_release(Canal* canal);
// Sends kept items at word `word` of the sentence: with final 0 the items
// its marks count, with final 1 every kept item not yet sent.
void volgrin_send_pending(Canal* canal, int word, int final);
// Hands the sentence in SentText to the sentence stage.
void volgrin_sentence(Canal* canal);
// "Error: Too long Sentence!\n %d words is maximum!\n" with 80, level 2.
void volgrin_too_long(SycProcess* engine);

// The in-text commands (volgrin_markup.cpp): applies and removes the
// commands of text (capacity cap) in place; 1, or 0 without text.
int volgrin_markup(Canal* canal, char* text);
int volgrin_label_define(Canal* canal, const char* definition);
void volgrin_label_apply(Canal* canal, const char* name_text);
int volgrin_label_find(const Canal* canal, const char* name);
int volgrin_label_free(const Canal* canal);
