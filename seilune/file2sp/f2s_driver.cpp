// The sentence driver of file2sp: the passes run over every sentence cut
// from the input, then the output.
//
// The text passes (normalisation, tokens and words), the analysis, breath
// groups, prosodic marks, liaison and schwa rules are not part of this
// module yet: a stand-in makes every blank-separated word of the sentence
// text a word of its lower-cased letters and digits, transcribes each with
// ConvertToSpeech (category 1 when it found none), marks the last word as the sentence end ("Z") and
// builds the sentence's phonetic string from the words' phonetic strings,
// so that the output and the placement of the items met in the text work
// end to end.
#include <cctype>
#include <cstdarg>
#include <cstring>

#include "base/bounded.h"
#include "seilune/file2sp/f2s_context.h"

namespace {

bool letter(uint8_t c) { return std::isalnum(c) || (c >= 0x80 && c <= 0xA5); }

uint8_t lower(uint8_t c) {
  if (c >= 'A' && c <= 'Z') return static_cast<uint8_t>(c - 'A' + 'a');
  switch (c) {  // the code page 437 capitals that have a small letter
    case 0x90: return 0x82;
    case 0x8E: return 0x84;
    case 0x8F: return 0x86;
    case 0x92: return 0x91;
    case 0x99: return 0x94;
    case 0x9A: return 0x81;
    case 0xA5: return 0xA4;
    default: return c;
  }
}

}  // namespace

void F2sStandInAnalysis(SycProcess* process, F2sContext* context) {
  const PStr* text = context->sentenceText;
  context->wordCount = 0;
  context->lastToken = -1;
  std::memset(context->tokenMarks, 0, sizeof context->tokenMarks);
  for (int p = 1; p <= text[0];) {
    while (p <= text[0] && text[p] == ' ') ++p;
    const int start = p;
    while (p <= text[0] && text[p] != ' ') ++p;
    if (p == start) break;
    if (p - start == 1 && text[start] == F2S_MARK) {
      if (context->lastToken >= 0) ++context->tokenMarks[context->lastToken];
      continue;
    }
    PStr lex[F2S_PSTR_SIZE] = {0};
    for (int q = start; q < p; ++q) {
      if (letter(text[q]) && lex[0] < 35) lex[++lex[0]] = lower(text[q]);
    }
    if (lex[0] == 0 || context->wordCount >= F2S_WORDS) continue;
    const int w = context->wordCount++;
    F2sWord& word = context->words[w];
    PStrCopy(word.text, lex);
    word.lex.reset();
    word.category = 0;
    word.flags = 0;
    word.itemMarks = 0;
    context->lastToken = w;
    PStrSub(context->tokens[w].text, text, start, std::min(p - start, 39));
    context->wordFirstToken[w] = static_cast<uint8_t>(w);
    context->wordHlp[w] = -1;
    context->wordMarks[w] = WordMark{0, 0};
  }
  context->tokenWordCount = context->wordCount;
  if (context->wordCount > 0) context->wordMarks[context->wordCount - 1].mark = 'Z';
  context->prevNumberClass = 0;
  for (context->curWord = 0; context->curWord < context->wordCount && context->status == 0; ++context->curWord) {
    if (context->words[context->curWord].text[0] == 0) continue;
    context->stemStart = 1;
    ConvertToSpeech(process, context->curWord, context);
  }
  // Until the analysis gives the categories, a word without one is a word
  // of category 1.
  for (int w = 0; w < context->wordCount; ++w) {
    if (context->words[w].category == 0) context->words[w].category = 1;
  }
  context->phoneText[0] = 0;
  for (int w = 0; w < context->wordCount; ++w) {
    if (w > 0) PStrAppendC(process, context->phoneText, F2S_SENTENCE_MAX, " ");
    if (context->words[w].lex) PStrAppend(process, context->phoneText, F2S_SENTENCE_MAX, context->words[w].lex.get());
  }
}

int F2sAnalyseSentence(SycProcess* process, F2sContext* context) {
  F2sStandInAnalysis(process, context);
  if (context->wordCount == 0) return 0;
  return context->status == 0 ? 1 : 0;
}

void F2sProcessInput(SycTask* task, SycProcess* process, F2sContext* context) {
  do {
    if (F2sReadSentence(process, context) == 0) continue;
    if (F2sAnalyseSentence(process, context) == 1) {
      PStrAppendC(process, context->phoneText, F2S_SENTENCE_MAX, " ");
      if (context->traceFile != nullptr) F2sTraceWordIndexes(context->traceFile, context);
      if (context->trace) TraceSentence(process, context);
      F2sOutput(process, context);
      SykFlushed(task);
    } else if (context->itemAfterSentence) {
      // Nothing to say: the item that ended the sentence goes out now.
      context->status |= static_cast<uint8_t>(F2sFlushUnknown(task, context, context->unknownItems.get(), true));
      context->status |= static_cast<uint8_t>(F2sPutItem(task, &context->curItem));
      context->curItem = SycItemMake(SYC_NOP, 0);
      context->itemAfterSentence = 0;
      context->endByItem = 0;
    }
    F2sShiftContexts(context, 0);
  } while (context->endByItem && context->status == 0);
}

void TracePrintf(SycProcess* process, F2sContext*, const char* format, ...) {
  char text[264];
  va_list ap;
  va_start(ap, format);
  std::vsnprintf(text, sizeof text, format, ap);
  va_end(ap);
  SycMsg(process, SYC_LVL_TRACE, "%s", text);
}

void F2sTraceWordIndexes(FILE* traceFile, F2sContext* context) {
  for (int w = 0; w < context->wordCount; ++w) std::fprintf(traceFile, "%d ", context->wordFirstToken[w] + 1);
  std::fprintf(traceFile, "\n");
}
