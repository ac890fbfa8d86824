// prosodial: the French prosody realisation. It gathers the prosodic words
// that file2sp sends (SYC_PRO: marker, pause, phonetic text) until a phrase
// can be realised, gives every phone a duration and an F0 contour and
// writes SYC_PHO, SYC_SIL and syllable marks for the diphone back end.
//
//   syc_prs.cpp          the module entries, the item loop, the output queue
//   prs_words.cpp        a SYC_PRO payload into phones and words; syllables
//   prs_durations.cpp    rhythm groups and phone durations
//   prs_f0.cpp           F0 contour and the output pass
//   prs_tables.cpp       the phoneme inventory and the duration tables
//   f0/*.csv             the F0 target tables (compiled in by prs_f0build)
#pragma once

#include <array>
#include <cstdint>

#include "global/syc/sykimpl.h"

inline constexpr const char* PRS_DESCRIPTOR = "prosodial\t  3.0\t10/01/96 (realisation de la prosodie)";
inline constexpr const char* PRS_SOURCE = "seilune/prosodes/sundial/syc_prs";
inline constexpr const char* PRS_WORD_SOURCE = "seilune/prosodes/sundial/lirxte41";
inline constexpr const char* PRS_SYLLABLE_SOURCE = "seilune/prosodes/sundial/syllab1";

inline constexpr int PRS_PHONES = 300;
inline constexpr int PRS_WORDS = 50;
inline constexpr int PRS_HELD = 49;
inline constexpr int PRS_TEXT = 86;  // a SYC_PRO payload as read, and the part buffer
// The output queue holds a whole phrase: every phone may give two items
// and a syllable mark, and the held items and silences come on top.
inline constexpr int PRS_QUEUE = 3 * PRS_PHONES + PRS_HELD + 64;
inline constexpr int PRS_SEND_PER_TURN = 10;
inline constexpr int PRS_PHO_ONE = 12;
inline constexpr int PRS_PHO_TWO = 16;
inline constexpr int PRS_MARKERS = 78;
inline constexpr int PRS_F0_ROWS = 5;

// Phoneme and phone flags.
enum : uint32_t {
  PRS_CONSONANT = 0x0001,
  PRS_VOWEL = 0x0002,
  PRS_SCHWA = 0x0004,
  PRS_PAUSE = 0x0008,
  PRS_VOICED = 0x0010,
  PRS_PLOSIVE = 0x0020,
  PRS_LATERAL = 0x0040,
  PRS_FRICATIVE = 0x0080,
  PRS_NASAL = 0x0100,
  PRS_GLIDE = 0x0200,
  PRS_LENGTHENED = 0x0400,
  PRS_CLUSTER = 0x0800,
  PRS_LONG_CLUSTER = 0x1000,
  PRS_UVULAR = 0x2000,
  PRS_OPEN = 0x4000,
  PRS_TWO_PART = 0x8000,
};

// Indexes of the inventory that the rules name.
enum : uint8_t {
  PRS_P = 0, PRS_T = 1, PRS_K = 2, PRS_R = 15, PRS_A = 18, PRS_EU = 23, PRS_OU = 31, PRS_OI = 32,
  PRS_E = 34, PRS_BOUNDARY = 35, PRS_SILENCE = 36,
};
inline constexpr int PRS_PHONEMES = 37;

struct PrsPhoneme {
  char code[2];  // the second a blank for one-letter codes
  uint32_t flags;
  int16_t male;
  int16_t female;
  uint8_t klass;  // column of the duration tables
};
extern const PrsPhoneme phoneme_table[PRS_PHONEMES];

struct PrsMarker {
  uint8_t group, adjust, vowelClass, boundary;
};
extern const PrsMarker marker_table[PRS_MARKERS];

struct PrsRange {
  uint8_t low, high;
};
// [sex][class][column]: sex 0 female, 1 male.
extern const PrsRange vowel_duration_table[2][14][5];
extern const PrsRange consonant_duration_table[2][14][8];
// Levels L0 ... L6, [sex][level].
extern const int16_t pitch_levels[2][7];

// One F0 pair (start, end) in Hz.
struct PrsF0Pair {
  int16_t start, end;
};
using PrsF0Table = PrsF0Pair[PRS_MARKERS][PRS_F0_ROWS][PRS_F0_ROWS];
// Compiled from f0/female.csv and f0/male.csv.
extern const PrsF0Table f0_target_female;
extern const PrsF0Table f0_target_male;

// One voice of the process, filled at global initialisation.
struct PrsVoiceSettings {
  int32_t language;
  int32_t sex;
  int32_t prosodyKind;
  int32_t doubleConsonants;
  int32_t waToOi;
  int32_t schwaToEu;
  int32_t reduceVoicelessDoubles;
};

struct PrsPhone {
  uint8_t phoneme;
  uint8_t syllable;
  int32_t duration;
  uint32_t flags;
};

struct PrsWord {
  int16_t heldCount;
  int16_t firstPhone;
  int16_t lastPhone;
  uint8_t lastSyllable;
  uint8_t marker;
  int32_t partFlag;
  int16_t pause;  // the stored pause: the payload's, 2 stored as 0
};

// The task's data. The computation's functions below work on it; the
// module's entries (syc_prs.cpp) feed it.
struct PrsContext {
  static constexpr const char* kSource = PRS_SOURCE;

  SycTask* task = nullptr;
  int32_t active = 0;
  int32_t defaultVoice = -1;
  int32_t voice = -1;
  int32_t language = 0;
  int32_t prosodyKind = 0;
  int32_t phoneCoding = 0;
  std::array<int32_t, MAX_SYC_VOX> voiceEnabled{};
  std::array<PrsVoiceSettings, MAX_SYC_VOX> settings{};

  std::array<PrsPhone, PRS_PHONES> phones{};
  int lastPhone = -1;
  std::array<PrsWord, PRS_WORDS> words{};
  int lastWord = -1;
  std::array<SycItem, PRS_HELD> heldItems{};
  int lastHeldItem = -1;
  int sentHeldItem = 0;
  int previousPause = 0;

  std::array<uint8_t, PRS_PHO_TWO> phoPayload{};
  SycItem pendingItem{};
  int pendingFlag = 0;
  std::array<SycItem, PRS_QUEUE> output{};
  int outputCount = 0;
  int outputSent = 0;

  // The computation of durations and F0 (prs_durations.cpp, prs_f0.cpp).
  std::array<int, PRS_WORDS + 1> groupSyllables{};
  int group = 0;
  double rateFactor = 1.0;
  int current = 0;  // the phone being computed
  int firstSound = 0, firstVowel = 0, lastVowel = 0, lastSound = 0, finalSchwa = 0;
  int marker = 0, partFlag = 0, groupClass = 0, syllables = 0;
  int vowelClass = 0;
  int consonantClass = 0;  // kept from phone to phone and across phrases
  double clusterFactor = 1.0;
  int carryLengthening = 0, firstSyllableLengthened = 0, extraLengthening = 0;
  int finalBoundary = 0;
  int16_t syllableCounter = 0;
  const PrsF0Table* f0Table = &f0_target_male;
  int sexConstant = 5;
  int restF0 = 95;

  // A word cut over several SYC_PRO items.
  char partText[PRS_TEXT + 1] = {};
  int partLength = 0;
  int partFlagPending = 0;

  // Module entries (syc_prs.cpp).
  static int InitGlobal(int32_t* voiceUse, int argc, char** argv, SycProcess* process);
  bool Open(SycTask* t, int32_t* voiceUse, int argc, char** argv);
  void Step(SycTask* t);
  int Intr(SycTask* t, int code, void* argument);
  ~PrsContext();

  // The current voice's settings (all zero for a voice out of the table).
  const PrsVoiceSettings& voiceSettings() const;
  bool female() const { return voiceSettings().sex == 0; }
};

// syc_prs.cpp
int PrsCheckActive(PrsContext& c);
void PrsQueueItem(PrsContext& c, SycItem* item);
int PrsSendOutput(PrsContext& c);
void PrsDropOutput(PrsContext& c);
void PrsReleaseWordItems(PrsContext& c, int word);
// prs_words.cpp
int PrsReadWord(PrsContext& c, const uint8_t* payload, int length);
void PrsAppendPhone(PrsContext& c, int phoneme);
void PrsAppendSpecialPhone(PrsContext& c, int phoneme);
void PrsResetWords(PrsContext& c);
int PrsSyllabify(PrsContext& c, int firstPhone, int lastPhone);
// prs_durations.cpp
void PrsCompute(PrsContext& c);
void PrsComputeDurations(PrsContext& c);
double PrsGroupRate(int syllables, bool firstGroup, bool closedByFinalMarkerZero);
// prs_f0.cpp
void PrsEmitPhones(PrsContext& c);
int PrsSyllablePosition(int syllable, int lastSyllable);

// Small helpers the parts share.
inline uint32_t PrsFlags(const PrsContext& c, int i) {
  return i >= 0 && i <= c.lastPhone ? c.phones[static_cast<size_t>(i)].flags : 0u;
}
inline int PrsPhonemeAt(const PrsContext& c, int i) {
  return i >= 0 && i <= c.lastPhone ? c.phones[static_cast<size_t>(i)].phoneme : -1;
}
inline bool PrsIs(const PrsContext& c, int i, uint32_t flag) { return (PrsFlags(c, i) & flag) != 0; }
