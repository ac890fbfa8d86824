// The English tagger module etag: gathers a block of helper records, gives
// every word and punctuation mark a part-of-speech tag (Lng_HLP_tag) and
// applies the user exceptions that follow a word.
#pragma once

#include <vector>

#include "global/langkit/item_stock.h"
#include "global/syc/sykimpl.h"
#include "thamwick3/tagger/tag_lexicon.h"
#include "thamwick3/tagger/tag_list.h"

inline constexpr const char* ETAG_NAME = "etag";
inline constexpr const char* ETAG_DESCRIPTOR = "etag   2.0     21/04/98 (tagger - english)";

struct TagPolicy;
using TagStock = ItemStock<TagPolicy>;

struct TagPolicy : LngStockHooks<TagStock> {
  static constexpr int kCells = 500;
  static constexpr int kStockLimit = 500;
  static constexpr int kPendingSlots = 100;
  static constexpr int kPendingLimit = 99;
  static constexpr int16_t kHelperKind = SYC_LNGST;
  static constexpr bool kDialect = false;
  static constexpr bool kCheckTags = true;
  static constexpr const char* kSource = "thamwick3/tagger/syc_tag";
  static constexpr const char* kIntrMessage = "Interruption requete %s\n";
  static constexpr const char* kOtherCode = "not handled";

  // The four lexicon files (null until loaded) and the view on them.
  SycStad* files[4] = {};
  TagLexicon lexicon;
  TagSentence sentence;           // the block's tokens; kept so that their room is reused
  std::vector<cell*> tokenCells;  // the cell of each token

  // Unpacks a helper record; its word and punctuation texts are converted
  // from code page 1252 to 437.
  int read_helper(SycTask* task, SycItem* item, cell* c);
  // Takes a user exception out of the stream and applies it to the nearest
  // earlier word.
  bool consume(TagStock& stock, SycItem& item);
  // Tags the block.
  bool process(TagStock& stock);
};

// Tags the words and punctuation marks of the stocked block.
void etag_tag_block(TagStock& stock);

SycModuleDesc etag_module_desc();
