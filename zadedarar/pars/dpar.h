// dpar, the German phrasing and accent module: its task data and the steps
// of its sentence treatment.
#pragma once

#include <cstdint>

#include "zadedarar/common/sentence_buffer.h"
#include "zadedarar/pars/dpar_tables.h"

inline constexpr int kDparWindow = 21;    // positions 0-9 before, 10 the word, 11-20 after
inline constexpr int kDparCurrent = 10;
inline constexpr int kDparFeatures = 2 * kDparWindow;

// What a word or punctuation node carries once read (type 1 word, 2
// punctuation, 0 anything else).
struct DparExtra {
  int32_t type = 0;
  int32_t token_end = 0;
  int32_t cls = 0;            // word class, or punctuation index
  int32_t question_mark = 0;  // the word before a "%@" word inside a question
};

using DparBuffer = zad::SentenceBuffer<0, DparExtra>;
using DparNode = DparBuffer::Node;

inline constexpr zad::BufferRules kDparBufferRules = {
    "zadedarar/pars/syc_par", {SYC_ALL_MOR_WORD, SYC_ALL_MOR_SEPR}, 2, 0, 0};

struct DparContext {
  SycTask* task = nullptr;
  int debug = 0;  // option -d, stored
  DparBuffer buffer{kDparBufferRules};
  int filled = 0;
  int32_t classes[kDparWindow] = {};
  int32_t puncts[kDparWindow] = {};
};

// The decision trees (ztree_gen's arrays of {feature, threshold, left,
// right, left value, right value}, the root last).
extern const int32_t dpar_accent_tree[][6];
extern const int dpar_accent_tree_nodes;
extern const int32_t dpar_phrase_tree[][6];
extern const int dpar_phrase_tree_nodes;

// The leaf value a tree gives for features (-1 for a tree that cannot be
// walked).
int dpar_tree_value(const int32_t (*tree)[6], int nodes, const int32_t* features);

// The accent code and the phrase mark ("" for none) of the window's current
// word.
void dpar_decide(SycTask* task, const int32_t* features, int* accent_code, const char** phrase_mark);

// The sentence's type mark (".", "*", "%" or "?") over the parsed input
// nodes; "?" punctuation becomes ".", "%@" words "%K", and the word before
// a "%@" word inside a question gets question_mark.
const char* dpar_sentence_type(DparBuffer& buffer);

// The window of the word at first (positions 10 to 20 from the words of
// the rest of the sentence, the last punctuation of the rest at 20), and
// its move one place to the left after the word.
void dpar_fill_window(DparContext& ctx, const DparNode* first);
void dpar_shift_window(DparContext& ctx);

// The accent item, the transcription item and the phrase-mark item of a
// word, on the output queue.
void dpar_put_word(DparContext& ctx, const DparNode& node, int accent_code, const char* class_output,
                   const char* phrase_mark);

// The sentence treatment at a flush point.
void dpar_treat_sentence(DparContext& ctx);
