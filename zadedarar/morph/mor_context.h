// The task data of dmor: its sentence buffer, the morphology it reads and
// the analysis work areas.
#pragma once

#include <memory>

#include "global/lib_ucs/yyy_cell/hlp_record.h"
#include "zadedarar/common/sentence_buffer.h"
#include "zadedarar/morph/mor_tr2.h"

// dmor buffers helper records in its nodes (the other kinds with payload
// are kept by the engine) and flushes on its own past 500 items.
inline constexpr zad::BufferRules kMorBufferRules = {
    "zadedarar/morph/syc_mor", {SYC_GER_HLP, SYC_ALL_PRE_WORD, SYC_ALL_PRE_SEPR, SYC_EXCEPT}, 4, 500, SYC_GER_HLP};

using MorBuffer = zad::SentenceBuffer<LNG_HLP_RECORD_SIZE>;

struct MorContext {
  SycTask* task = nullptr;
  int debug = 0;  // option -d, stored
  const MorData* data = nullptr;
  MorBuffer buffer{kMorBufferRules};
  std::unique_ptr<MorWork> work;
};

// The sentence treatment: the input queue's tokens assembled into words and
// separators, each word analysed; results and the other items go to the
// output queue in order.
void dmor_treat_sentence(MorContext& ctx);

// The folding of a code page 437 byte before analysis.
uint8_t dmor_fold_char(uint8_t c);
