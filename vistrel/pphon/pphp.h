// pphp, the Polish transcriber: an item stock (thamwick3/common/
// item_stock.h) of Polish helper records that, at each flush point,
// transcribes every word of the stock (with a look at the next word),
// stores its phoneme notation (stress, syllable and word marks) as
// Lng_HLP_xsc and its chunk class as Lng_HLP_tag, and sends everything on
// in arrival order, at most 251 entries per turn.
#pragma once

#include "global/appl/vox.h"
#include "global/langkit/item_stock.h"
#include "global/syc/sycdata.h"
#include "vistrel/pphon/php_codes.h"
#include "vistrel/pphon/php_dict.h"

inline constexpr const char* PPHP_DESCRIPTOR = "pphp\t2.0     21/04/98 (transcriber - POLISH)";

struct PhpPolicy : LngStockHooks<ItemStock<PhpPolicy>> {
  static constexpr int kCells = 750;
  static constexpr int kStockLimit = 750;
  static constexpr int kPendingSlots = 100;
  static constexpr int kPendingLimit = 99;
  static constexpr int16_t kHelperKind = SYC_POL_HLP;
  static constexpr bool kDialect = false;
  static constexpr bool kCheckTags = false;
  static constexpr int32_t kLanguage = SYC_LNG_POLISH;
  static constexpr int kFlushBatch = 251;
  static constexpr const char* kSource = "vistrel/pphon/syc_php";
  static constexpr const char* kIntrMessage = "Interruption requete %s\n";
  static constexpr const char* kOtherCode = "non traitee";

  void put_helper(SycTask* task, cell* c) { yyy_hlp_put(task, c, SYC_POL_HLP); }
  // pphp_transcribe_words: every word of the block gets its transcription.
  bool process(ItemStock<PhpPolicy>& stock);

  // The transcription of one word (the next word for the rules across the
  // boundary; null for none) into notation: its chunk class (0 for none)
  // and its notation.
  void transcribe(SycProcess* engine, const char* word, const char* next, char* chunk_class, std::string* notation);

  php::ClassTables classes;
  PhpDictRows<PHP_DICT_ROWS, PHP_DICT_WIDTH> exceptions;
  PhpDictRows<PHP_DIPS_ROWS, PHP_DIPS_WIDTH> chinks;
  unsigned char letters[PHP_BUFFER];
  unsigned char codes[PHP_BUFFER];
  unsigned char work[PHP_BUFFER];
  SycStad* dict_file = nullptr;
  SycStad* dips_file = nullptr;
};

using PhpStock = ItemStock<PhpPolicy>;

SycModuleDesc pphp_module_desc();
