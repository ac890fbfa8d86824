// The sentence driver of file2sp: the passes run over every sentence cut
// from the input, then the output.
//
// The words' categories come from the linguistic analysis and the
// disambiguation (f2s_categories.h, f2s_disambig.h); the breath groups are
// cut by BreathGroupDriver (f2s_breath.h) and the prosodic marking
// (f2s_marks.h) marks their boundaries. Numeral endings, liaisons and the
// schwa rules then build the sentence's phonetic string for the output.
#include <algorithm>
#include <cstdarg>
#include <cstdio>

#include "seilune/file2sp/f2s_breath.h"
#include "seilune/file2sp/f2s_categories.h"
#include "seilune/file2sp/f2s_context.h"
#include "seilune/file2sp/f2s_disambig.h"
#include "seilune/file2sp/f2s_liaison.h"
#include "seilune/file2sp/f2s_marks.h"
#include "seilune/file2sp/f2s_schwa.h"
#include "seilune/file2sp/f2s_textprep.h"
#include "seilune/file2sp/f2s_words.h"

// The text passes: the prepared sentence cut into tokens and words, and
// the word-level fixes.
void F2sTextPasses(SycProcess* process, F2sContext* context) {
  for (WordMark& mark : context->wordMarks) mark = WordMark{0, 0};
  PrepareApostrophes(process, context);
  PrepareNumbersAndUnits(process, context);
  TokenizeSentenceText(process, context->sentenceText, context, context->traceFile);
  RemoveGlue(context->sentence);
  SplitWords(process, context);
  if (context->wordCount == 0) return;
  if (f2s_full_typography(process) == 0) ClearCapitalRuns(context);
  FixWordsInContext(process, context);
  for (int w = 0; w < context->wordCount; ++w) {
    F2sWord& word = context->words[w];
    if (word.text[0] < sizeof word.text - 1) word.text[word.text[0] + 1] = 0;
    NormaliseWordLetters(process, &word);
    SetLiaisonCode(&word);
    MarkUnpronounceable(process, &word, context);
    FixWordForms(process, context, w);
  }
}

void F2sAnalysisPasses(SycProcess* process, F2sContext* context) {
  if (f2s_full_typography(process) != 0) {
    LinguisticAnalysisA(process, context);
  } else {
    DisambiguationPass(process, 1, context);
    LinguisticAnalysisN(process, context);
  }
  DisambiguationPass(process, 2, context);
  if (f2s_full_typography(process) == 0) DropAlternatives(context);
  FinalCategoryCorrections(context);
}

void F2sProsodicMarks(SycProcess* process, F2sContext* context) {
  if (f2s_full_typography(process) != 0) {
    ProsodicMarkingA(context);
  } else {
    ProsodicMarkingN(context);
  }
}

int F2sAnalyseSentence(SycProcess* process, F2sContext* context) {
  F2sTextPasses(process, context);
  if (context->wordCount == 0) return 0;
  context->prevNumberClass = 0;
  for (context->curWord = 0; context->curWord < context->wordCount; ++context->curWord) {
    context->stemStart = 1;
    if (context->words[context->curWord].text[0] != 0) ConvertToSpeech(process, context->curWord, context);
    if (context->status != 0) return 0;
  }
  RemoveEmptyWords(context);
  F2sAnalysisPasses(process, context);
  return context->status == 0 ? 1 : 0;
}

void F2sSentencePhones(SycProcess* process, F2sContext* context) {
  // A word without phones (punctuation, a word taken by an idiom) has no
  // place in the phonetic string: category 0 makes the output pass over
  // it, so that the following words keep their phones.
  for (int w = 0; w < context->wordCount; ++w) {
    F2sWord& word = context->words[w];
    if (!word.lex || word.lex[0] == 0) word.category = 0;
  }
  BreathGroupDriver(process, context);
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
