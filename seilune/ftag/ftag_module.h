// The French tagger module ftag: cuts the word records of the French
// pre-processor into their parts (elisions, hyphenated compounds, qu'
// forms), gathers a stretch of text up to a real punctuation mark or a
// control item, then re-spells words, joins elided words with the next
// one and, in a long stretch, marks one place where the analysis should
// break the sentence. Every record leaves twice: as a kind-84 record whose
// word and source text are exchanged, then as the kind-33 record the
// analysis reads; the chosen break goes before them as a SYC_NIP_F2S item.
#pragma once

#include <cstdint>

#include "global/appl/vox.h"
#include "global/langkit/item_stock.h"
#include "global/syc/sykimpl.h"
#include "seilune/ftag/ftag_rules.h"

inline constexpr const char* FTAG_DESCRIPTOR = "ftag   1.0     21/09/01 (tagger - French)";

struct FtagPolicy;
using FtagStock = ItemStock<FtagPolicy>;

// The state of the tagging pass that carries from one block to the next.
struct FtagPass {
  int32_t absorbNext = 0;  // the last joined word swallowed the next word entry
  int32_t skipKeys = 0;    // following words the break-key search passes over
  int32_t wordCount = 0;   // words seen by the current pass
  char bestKey[5] = "9999";
  int32_t bestEntry = -1;  // block position of the best break key, -1: none
};

struct FtagPolicy : LngStockHooks<FtagStock> {
  static constexpr int kCells = 500;
  static constexpr int kStockLimit = 500;
  static constexpr int kPendingSlots = 100;
  static constexpr int kPendingLimit = 99;
  static constexpr int16_t kHelperKind = SYC_FRA_HLP;
  static constexpr int32_t kLanguage = SYC_LNG_FRENCH;
  static constexpr bool kDialect = false;
  static constexpr bool kCheckTags = false;
  static constexpr const char* kSource = "seilune/ftag/syc_tgf";
  static constexpr const char* kIntrMessage = "Interruption requete %s\n";
  static constexpr const char* kOtherCode = "non traitee";
  static constexpr StockLines kLines{243, 259, 420, 432};
  // A word cut into more parts than this forces its block.
  static constexpr int kForcingParts = 27;

  FtagPass pass;
  // The splitter's parts of the last record; those from waitFrom on did
  // not fit the stock and go into the next block.
  LngHlpRecord split[FTAG_MOST_PARTS];
  int32_t splitCount = 0;
  int32_t waitFrom = 0;
  int32_t waitForces = 0;  // the waiting parts come from a word that forces its block

  // Reads a word record, cuts it into its parts and stocks them.
  bool stock_helper(FtagStock& stock, SycItem& item);
  // Stocks the parts left waiting.
  void before_read(FtagStock& stock);
  // Records of the pre-processor's kind 84 are used up while French.
  bool consume(FtagStock& stock, SycItem& item);
  // Writes a helper cell: its break mark, the kind-84 copy, the kind-33
  // record.
  void put_helper(SycTask* task, cell* c);
  // The tagging pass.
  bool process(FtagStock& stock);
  void reset(FtagStock& stock);
};

// The tagging pass over the stocked block (fullTypography: 1 keeps the
// accents, 0 is plain typography).
void ftag_tag_block(FtagStock& stock, int fullTypography);

// Writes one helper cell as the tagger's output.
void ftag_put_entry(SycTask* task, cell* c);

SycModuleDesc ftag_module_desc();
