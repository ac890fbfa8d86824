// dpar's sentence treatment: the sentence type, the window of word classes
// around each word, the trees' decisions and the items of each word.
#include <cstdlib>
#include <cstring>

#include "base/bounded.h"
#include "zadedarar/pars/dpar.h"

namespace {

constexpr const char* kSource = "zadedarar/pars/dpar_sentence";
constexpr int kPunctFullStop = 0;
constexpr int kPunctQuestion = 2;
constexpr int kTranBytes = 1100;  // a word's transcription (at most 900 bytes) and its class

void read_node(SycTask* task, DparNode& node) {
  node.extra = DparExtra{};
  if (node.item.kind != SYC_ALL_MOR_WORD) return;
  const int length = std::abs(static_cast<int>(node.item.length));
  const AllcommWord word =
      allcomm_parse_word(task, SycItemPayload(node.item), length, dpar_punct_table, dpar_class_table);
  node.extra.type = word.type;
  node.extra.token_end = word.token_end;
  node.extra.cls = word.index;
}

}  // namespace

void dpar_fill_window(DparContext& ctx, const DparNode* first) {
  int pos = kDparCurrent;
  for (int p = kDparCurrent; p < kDparWindow; ++p) ctx.classes[p] = ctx.puncts[p] = -1;
  for (const DparNode* node = first; node != nullptr; node = node->next) {
    if (node->extra.type == 1) {
      if (pos < kDparWindow) {
        ctx.classes[pos] = node->extra.cls;
        ctx.puncts[pos] = -1;
        ++pos;
      }
    } else if (node->extra.type == 2 && pos > kDparCurrent) {
      ctx.puncts[pos - 1] = node->extra.cls;
    }
  }
  ctx.filled = kDparWindow;
}

void dpar_shift_window(DparContext& ctx) {
  for (int p = 0; p + 1 < kDparWindow; ++p) {
    ctx.classes[p] = ctx.classes[p + 1];
    ctx.puncts[p] = ctx.puncts[p + 1];
  }
  ctx.filled = kDparWindow - 1;
}

namespace {

// Whether a word of this class asks the question when it opens one: the
// question words (%@, and the wo-words of %K: wieso, womit), and wie and
// welcher, which the morphology reads as the comparison and the relative
// pronoun (%CP, %D) but which never open a question as such.
bool asks(int cls) { return cls == kDparClassAt || cls == kDparClassK || cls == kDparClassCP || cls == kDparClassD; }

// Whether a word of this class may stand before the question word that
// opens a question: a preposition (Mit wem), a coordinator (Und wo).
bool leads(int cls) { return cls == kDparClassL || cls == kDparClassLA || cls == kDparClassC; }

void treat_word(DparContext& ctx, DparNode& node, const char* sentence_mark) {
  dpar_fill_window(ctx, &node);
  int32_t features[kDparFeatures];
  for (int p = 0; p < kDparWindow; ++p) {
    features[2 * p] = ctx.classes[p];
    features[2 * p + 1] = ctx.puncts[p];
  }
  int accent = 0;
  const char* mark = "";
  dpar_decide(ctx.task, features, &accent, &mark);
  if (node.extra.question_mark != 0) {
    mark = std::strcmp(mark, "/") == 0 ? "$" : "+";
  } else if (std::strcmp(mark, ".") == 0) {
    mark = sentence_mark;
  }
  const char* output = "+";
  if (node.extra.cls < 0 || node.extra.cls >= kDparClasses) {
    SycMsgWhere(ctx.task, kSource, __LINE__);
    SycMsg(ctx.task->engine, SYC_LVL_FATALE, "*** illegal word class %d\n", node.extra.cls);
  } else {
    output = dpar_class_output_table.entries[node.extra.cls];
  }
  dpar_put_word(ctx, node, accent, output, mark);
  dpar_shift_window(ctx);
}

}  // namespace

const char* dpar_sentence_type(DparBuffer& buffer) {
  bool question = false;
  bool h_first = false;
  int words = 0;
  int at_word = 0;
  int first_classes[2] = {-1, -1};  // of the first two words, as they came
  DparNode* before_at = nullptr;
  DparNode* previous_word = nullptr;
  for (DparNode* node = buffer.input.head; node != nullptr; node = node->next) node->extra.question_mark = 0;
  for (DparNode* node = buffer.input.head; node != nullptr; node = node->next) {
    if (node->extra.type == 2 && node->extra.cls == kPunctQuestion) {
      node->extra.cls = kPunctFullStop;
      question = true;
    } else if (node->extra.type == 1) {
      ++words;
      if (words <= 2) first_classes[words - 1] = node->extra.cls;
      if (node->extra.cls == kDparClassH && words <= 2) h_first = true;
      if (node->extra.cls == kDparClassAt) {
        node->extra.cls = kDparClassK;
        at_word = words;
        before_at = previous_word;
      }
      previous_word = node;
    }
  }
  if (!question) return ".";
  // A question opened by its question word falls as a statement does: its
  // last phrase mark "*" ends the sentence as a full stop (dpro).
  if (asks(first_classes[0]) || (leads(first_classes[0]) && asks(first_classes[1]))) return "*";
  if (at_word > 1 && at_word < words) {
    if (before_at != nullptr) before_at->extra.question_mark = 1;
    return "*";
  }
  return h_first ? "%" : "?";
}

void dpar_put_word(DparContext& ctx, const DparNode& node, int accent_code, const char* class_output,
                   const char* phrase_mark) {
  DparBuffer& buffer = ctx.buffer;
  buffer.PutValue(ctx.task, SYC_ALL_ACCNT, accent_code);
  // The word's first token, then its class output (a blank alone, or a
  // blank and the output).
  char text[kTranBytes];
  const int length = SycItemSize(node.item);
  int n = node.extra.token_end < length ? node.extra.token_end : length;
  if (n > kTranBytes - 8) n = kTranBytes - 8;
  if (n > 0) std::memcpy(text, SycItemPayload(node.item), static_cast<size_t>(n));
  if (class_output[0] != '\0') {
    text[n++] = ' ';
    if (std::strcmp(class_output, " ") != 0) {
      for (const char* c = class_output; *c != '\0' && n < kTranBytes; ++c) text[n++] = *c;
    }
  }
  buffer.PutResult(ctx.task, SYC_ALL_TRAN, text, n);
  if (phrase_mark[0] != '\0') {
    char mark[8] = " ";
    kvx::bounded_append(mark, sizeof mark, phrase_mark);
    buffer.PutResult(ctx.task, SYC_ALL_TRAN, mark, static_cast<int>(std::strlen(mark)));
  }
}

void dpar_treat_sentence(DparContext& ctx) {
  DparBuffer& buffer = ctx.buffer;
  for (DparNode* node = buffer.input.head; node != nullptr; node = node->next) read_node(ctx.task, *node);
  const char* sentence_mark = dpar_sentence_type(buffer);
  for (int p = 0; p < kDparCurrent; ++p) ctx.classes[p] = ctx.puncts[p] = -1;
  ctx.filled = kDparCurrent;
  while (!buffer.input.empty()) {
    DparNode* node = buffer.input.head;
    if (node->extra.type == 1) treat_word(ctx, *node, sentence_mark);
    buffer.input.pop();
    if (node->extra.type == 1) {
      buffer.Finish(ctx.task, node);
    } else if (node->extra.type == 2 || node->item.kind == SYC_ALL_MOR_SEPR) {
      buffer.Finish(ctx.task, node);
    } else {
      buffer.Forward(node);
    }
  }
}
