// The English parser module enlp: gives each block of helper records a
// shallow labelled bracketing (Penn Treebank categories) from the words'
// tags, written as bracket records in place of the pre-processor's.
//
// A block's parse runs in four stages, one per turn once the block is
// forced: the tokens (tags and brackets), the pre-parse with the
// rebracketing rules, the labels, the rebuild of the stock.
#pragma once

#include <string>
#include <vector>

#include "global/langkit/item_stock.h"
#include "global/syc/sykimpl.h"
#include "thamwick3/parser/parse_list.h"

inline constexpr int NLP_CELLS = 1500;
inline constexpr const char* ENLP_DESCRIPTOR = "enlp   2.0     21/04/98 (parser - english)";

struct ParsePolicy;
using ParseStock = ItemStock<ParsePolicy>;

struct ParsePolicy : LngStockHooks<ParseStock> {
  static constexpr int kCells = NLP_CELLS;
  static constexpr int kStockLimit = 500;
  static constexpr int kPendingSlots = 100;
  static constexpr int kPendingLimit = 99;
  static constexpr int16_t kHelperKind = SYC_LNGST;
  static constexpr bool kDialect = false;
  static constexpr bool kCheckTags = false;
  static constexpr const char* kSource = "thamwick3/parser/syc_nlp";
  static constexpr const char* kIntrMessage = "Interruption, requete %s\n";
  static constexpr const char* kOtherCode = "not handled";

  // Runs the next stage of the block's parse; true when the block is done.
  bool process(ParseStock& stock);
  // Drops a parse in progress.
  void reset(ParseStock& stock);

  std::vector<ScoredPosition> scores;  // the labelling's working space
  std::vector<cell*> order;            // the rebuild's working space: the block's cells in order
  std::vector<cell*> recycled;         // and the bracket cells free for reuse
  int stage = 0;                          // next stage to run, 0 between parses
  int tagCount = 0;
  int bracketCount = 0;
  int tokenCount = 0;
  int otherCount = 0;   // block cells minus tokens
  int listLength = 0;
  std::vector<std::string> texts;  // the tokens' texts
  std::vector<const char*> tokens;
  ParseList list;
};

// Runs one stage of the parse of the stocked block; true when the block is
// done (parsed or passed unparsed).
bool enlp_parse_step(ParseStock& stock);

SycModuleDesc enlp_module_desc();
