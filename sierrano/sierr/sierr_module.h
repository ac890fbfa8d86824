// The Spanish language module sierr: its task data and the parts of its
// item loop (gathering the words of a sentence, analysing it, sending its
// phones, pauses, marks and annotations in batches).
#pragma once

#include <cstdint>
#include <memory>

#include "global/appl/el_queue.h"
#include "global/appl/vox.h"
#include "global/syc/sykimpl.h"
#include "sierrano/sierr/sierr_analysis.h"

namespace sierr {

inline constexpr const char* kModuleText = "sierr\t1.3.4\t14/12/95 (SIERRANO)";
inline constexpr const char* kModuleSource = "sierrano/sierr/syc_sie";

// Status codes of SycPutFin.
inline constexpr int kFinSentence = 1920;  // sentence overflow, failed read or keep
inline constexpr int kFinQueue = 1904;     // queue full

// Limits of the gathering.
inline constexpr int kWordsBeforeForcedEnd = 70;
inline constexpr int kBytesBeforeForcedEnd = 924;
inline constexpr int kSeparatorBytesBeforeEnd = 960;
inline constexpr int kWordItemMax = 63;        // SYC_PTM_WORD payloads below this
inline constexpr int kWordBufferMax = 512 + 8;  // one item's text with its group bytes
inline constexpr int kPhonesPerTurn = 10;

// The task's own data.
struct SierrContext {
  static constexpr const char* kSource = kModuleSource;

  SycTask* task = nullptr;
  int initial_voice = -1;
  int current_voice = -1;
  int32_t voice_spanish[MAX_SYC_VOX] = {};
  int32_t voice_country[MAX_SYC_VOX] = {};
  int32_t country = 0;            // the current voice's country code
  bool previous_r = false;        // the previous phone's name starts with "R"
  bool t_after_r = false;         // the current phone is a "T" after it
  bool spanish_active = false;
  int out_pos = 0;
  bool output_pending = false;
  SycItem held{SYC_NOP, 0, 0};    // a closing item waiting for the output
  el_queue queue{nullptr, nullptr};
  int word_count = 0;
  char text[kTextMax + 1] = {};
  int text_length = 0;
  bool preanalysed = false;
  int sentence_counter = 0;
  int word_counter = 0;           // word blocks sent of the current sentence
  int mark_index = 0;             // next mark of the current sentence
  char copy[kCopyMax] = {};
  // The analysis lists (about 640 KB) are allocated apart and never zeroed
  // as a whole: an open channel holds only the pages its sentences have
  // filled (SierrAnalysis::clear readies every list).
  std::unique_ptr<SierrAnalysis> analysis_lists{new SierrAnalysis};
  SierrAnalysis& analysis = *analysis_lists;
  bool annotate = false;          // -L / -l: annotation items

  ~SierrContext();
  bool Open(SycTask* task, int32_t* voices, int argc, char** argv);
  void Step(SycTask* task);
  int Intr(SycTask* task, int code, void* argument);
};

// Gathering (sierr_input.cpp). The handlers return false after ending the
// task's output with SycPutFin.
void sierr_add_word(SierrContext& c, SycItem item);
void sierr_add_separator(SierrContext& c, SycItem item);
void sierr_add_preproc(SierrContext& c, SycItem item);
// Analyses the gathered sentence and starts its output.
void sierr_flush_sentence(SierrContext& c);
// Forgets the sentence being gathered (the queue is left as it is).
void sierr_clear_sentence(SierrContext& c);

// Sending (sierr_emit.cpp): the next batch of the output buffer.
void sierr_emit_phones(SierrContext& c);

// Reports a message with the module's origin.
void sierr_message(SierrContext& c, int level, int line, const char* format, ...);

}  // namespace sierr
