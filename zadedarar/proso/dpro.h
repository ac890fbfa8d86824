// dpro, the German prosody module: its task data and the steps that turn
// dpar's words, accents and phrase marks into timed and pitched phonemes.
#pragma once

#include <cstdint>
#include <memory>

#include "global/syc/sykimpl.h"
#include "zadedarar/common/sentence_buffer.h"
#include "zadedarar/proso/pso_coder.h"

inline constexpr int kDproWordPhonemes = 16;
inline constexpr int kDproMaxParts = 10;
inline constexpr int kDproPhoBytes = 8 + 4 * kDproMaxParts;

using DproBuffer = zad::SentenceBuffer<0>;
using DproNode = DproBuffer::Node;

inline constexpr zad::BufferRules kDproBufferRules = {
    "zadedarar/proso/syc_pso", {SYC_ALL_TRAN, SYC_ALL_ACCNT}, 2, 0, 0};

// A phoneme of the word being split: its label, accent value and syllable
// class (3 nucleus, 2 voiced, 1 other; negative when a boundary follows).
struct DproPhoneme {
  char label[3] = {};
  int32_t accent = 0;
  int32_t cls = 0;
};

struct CoderDeleter {
  void operator()(ProsoCoder* coder) const { pso_coder_free(coder); }
};

struct DproContext {
  SycTask* task = nullptr;
  int voice = -1;
  uint8_t german[MAX_SYC_VOX] = {};
  int active = 0;
  int debug = 0;  // option -d, stored
  DproBuffer buffer{kDproBufferRules};
  std::unique_ptr<ProsoCoder, CoderDeleter> coder;
  const PtoolsInventory* inventory = nullptr;
  int32_t accent = 0;
  DproPhoneme word[kDproWordPhonemes];
  int word_count = 0;
  int next_syllable = 0;  // phonemes of the word that form the syllable ready to be stored
  std::unique_ptr<PsoSentence, PsoSentenceDeleter> sentence;
  const DproNode* reading = nullptr;  // the input node the treatment is reading
};

// The numeric steps (pso_steps.cpp).
void dpro_set_pauses(PsoSentence& sentence);
void dpro_normalise_accents(PsoSentence& sentence);
// The start pitch of syllable k and the end pitch of each of its phonemes.
void dpro_syllable_pitch(const DproContext& ctx, int k, int32_t* start, int32_t* ends);
// The SYC_PHO payload of a phoneme (label, duration d ms, pitch b to e);
// b and e count only for a voiced phoneme. Returns its length (8 + 4n).
// task: where the message of a phoneme cut to 10 parts goes (may be null).
int dpro_phoneme_payload(SycTask* task, const char* label, bool voiced, int d, int b, int e, uint8_t* out);
// One SYC_PHO result.
void dpro_put_phoneme(DproContext& ctx, const char* label, int d, int b, int e);

// The sentence treatment (pso_trea.cpp).
// A phoneme of the sentence as SYC_PHO results: "ts" as "t." and "s.",
// each of half the time and both from b to e.
void dpro_put_timed(DproContext& ctx, const char* label, int d, int b, int e);
int dpro_split_point(const DproContext& ctx);
void dpro_put_word(DproContext& ctx, const uint8_t* text, int n);
void dpro_treat_sentence(DproContext& ctx);
