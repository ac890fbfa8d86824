// The English transcriber module exsc: gathers a block of helper records
// and gives every word its phonetic transcription (Lng_HLP_xsc): syllables
// separated by "." or "+", the parts of a compound by "|", stress marks
// "*", "~" and "-". Every record leaves the module twice, as a kind-84
// helper record and then as the kind-19 record the next English module
// reads.
#pragma once

#include "global/langkit/item_stock.h"
#include "global/syc/sykimpl.h"
#include "thamwick3/transcriber/xsc_control.h"
#include "thamwick3/transcriber/xscrules.h"

inline constexpr const char* EXSC_NAME = "exsc";
inline constexpr const char* EXSC_DESCRIPTOR = "exsc\t2.0     21/04/98 (transcriber - english)";
inline constexpr int EXSC_TEXT_AREA = 1024;  // a word's transcription holds at most 1022 characters

struct XscPolicy;
using XscStock = ItemStock<XscPolicy>;

struct XscPolicy : LngStockHooks<XscStock> {
  static constexpr int kCells = 500;
  static constexpr int kStockLimit = 500;
  static constexpr int kPendingSlots = 100;
  static constexpr int kPendingLimit = 99;
  static constexpr int16_t kHelperKind = SYC_LNGST;
  static constexpr bool kDialect = true;
  static constexpr bool kCheckTags = false;
  static constexpr const char* kSource = "thamwick3/transcriber/syc_xsc";
  static constexpr const char* kIntrMessage = "Interruption requete %s\n";
  static constexpr const char* kOtherCode = "non traitee";

  // The four lexicon files and the rule file (null until loaded).
  SycStad* lexiconFiles[4] = {};
  SycStad* rulesFile = nullptr;
  // The rule tables' addresses and the four phoneme tries.
  XscRuleContext rules{};

  // Writes a helper cell as a kind-84 record, then as a kind-19 one.
  void put_helper(SycTask* task, cell* c);
  // Transcribes the block.
  bool process(XscStock& stock);
};

// Gives every word of the stocked block that has no transcription yet the
// transcription of the current dialect.
void exsc_transcribe_block(XscStock& stock);

SycModuleDesc exsc_module_desc();
