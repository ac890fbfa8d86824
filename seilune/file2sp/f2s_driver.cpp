// The sentence driver of file2sp: the passes run over every sentence cut
// from the input, then the output.
//
// The text passes (normalisation, tokens and words) are not part of this
// module yet: a stand-in makes every blank-separated word of the sentence
// text a word of its lower-cased letters and digits. The analysis of the
// words' categories, the breath groups and the prosodic marks are
// stand-ins too (F2sAnalysisPasses, F2sBreathGroups, F2sProsodicMarks):
// one breath group over the sentence, its last word marked as the
// sentence end ("Z"). Numeral endings, liaisons and the schwa rules then
// build the sentence's phonetic string for the output.
#include <algorithm>
#include <cctype>
#include <cstdarg>
#include <cstring>

#include "base/bounded.h"
#include "seilune/file2sp/f2s_context.h"
#include "seilune/file2sp/f2s_liaison.h"
#include "seilune/file2sp/f2s_schwa.h"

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

void F2sStandInAnalysis(SycProcess*, F2sContext* context) {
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
}

void F2sAnalysisPasses(SycProcess*, F2sContext* context) {
  // Until the analysis gives the categories, a word without one is a word
  // of category 1.
  for (int w = 0; w < context->wordCount; ++w) {
    if (context->words[w].category == 0) context->words[w].category = 1;
  }
}

void F2sBreathGroups(SycProcess*, F2sContext* context) {
  context->groupLast = 0;
  context->breathGroups[0] = BreathGroup{0, static_cast<uint8_t>(std::max(context->wordCount - 1, 0)), 0};
}

void F2sProsodicMarks(SycProcess*, F2sContext* context) {
  if (context->wordCount > 0) context->wordMarks[context->wordCount - 1].mark = 'Z';
}

int F2sAnalyseSentence(SycProcess* process, F2sContext* context) {
  F2sStandInAnalysis(process, context);
  if (context->wordCount == 0) return 0;
  context->prevNumberClass = 0;
  for (context->curWord = 0; context->curWord < context->wordCount; ++context->curWord) {
    context->stemStart = 1;
    if (context->words[context->curWord].text[0] != 0) ConvertToSpeech(process, context->curWord, context);
    if (context->status != 0) return 0;
  }
  F2sAnalysisPasses(process, context);
  return context->status == 0 ? 1 : 0;
}

void F2sSentencePhones(SycProcess* process, F2sContext* context) {
  F2sBreathGroups(process, context);
  F2sProsodicMarks(process, context);
  NumeralEndingPass(process, context);
  LiaisonPass(process, context);
  ApplySchwaRules(process, context);
  FinishPhoneText(process, context);
  AdjustSchwaQuality(context->phoneText, context);
  PStrAppendC(process, context->phoneText, F2S_SENTENCE_MAX, " ");
}

void F2sProcessInput(SycTask* task, SycProcess* process, F2sContext* context) {
  do {
    if (F2sReadSentence(process, context) == 0) continue;
    if (F2sAnalyseSentence(process, context) == 1) {
      F2sSentencePhones(process, context);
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
