// pprp, the Polish prosody module: it gathers the transcribed Polish
// helper records up to a sentence end, builds one phoneme string for the
// stretch, has the model (prp_model.h) give every phoneme its duration and
// pitch movement, and sends one SYC_PHO item per phoneme, in the order of
// arrival with the other items between them.
#pragma once

#include <cstdint>

#include "global/appl/vox.h"
#include "global/libtarch/cell.h"
#include "global/syc/sykimpl.h"
#include "vistrel/pphon/php_codes.h"
#include "vistrel/ppros/prp_model.h"

inline constexpr const char* PPRP_DESCRIPTOR = "pprp   2.0     10/10/00 (prosoder - polish)";

struct PprpContext {
  static constexpr const char* kSource = "vistrel/ppros/syc_prp";
  static constexpr int kCells = 750;
  static constexpr int kPendingSlots = 100;
  static constexpr int kPendingLimit = 98;  // more held items force processing
  static constexpr int kStockLimit = 250;   // stocked entries that force processing

  bool Open(SycTask* task, int32_t* voices, int argc, char** argv);
  void Step(SycTask* task);
  int Intr(SycTask* task, int code, void* argument);
  ~PprpContext();

  // pprp_stock_item, pprp_compute, pprp_emit.
  void stock_item(SycItem item);
  int compute();
  void emit(int count);
  // Computes and sends the stock.
  void process() { emit(compute()); }

  SycTask* task = nullptr;
  int32_t voice = -1;
  int32_t polish[MAX_SYC_VOX]{};
  int32_t active = 0;
  SycItem pending[kPendingSlots]{};
  int32_t pending_count = 0;
  int32_t pending_next = 0;
  cell* stock[kCells]{};
  int32_t stocked = 0;
  int32_t has_helpers = 0;
  int32_t sentence_end = 0;
  unsigned char text[PRP_TEXT]{};
  int32_t text_length = 0;
  unsigned char codes[PRP_TEXT]{};
  int32_t code_count = 0;
  PolPhonemeRecord records[PRP_RECORDS]{};
  PolPhonemeRow table[PRP_TABLE_ROWS + 1]{};
  php::ClassTables classes{};

 private:
  void set_voice(int32_t index);
  void send_held(cell* placeholder);
  void emit_phoneme(PolPhonemeRecord& record);
};

SycModuleDesc pprp_module_desc();
