// How the French tagger stocks its input: word records cut into their
// parts (parts the stock cannot take wait for the next block), the
// pre-processor's kind-84 records used up, a reset.
#include <algorithm>
#include <cstring>

#include "seilune/ftag/ftag_module.h"

namespace {

// Unpacks a record into the first free cell; false when the stock is full.
bool stock_record(FtagStock& stock, const LngHlpRecord& record) {
  if (stock.count() >= FtagPolicy::kCells) return false;
  yyy_hlp_unpack(stock.fresh_cell(0), &record);
  return stock.add_helper_cell();
}

}  // namespace

bool FtagPolicy::stock_helper(FtagStock& stock, SycItem& item) {
  SycTask* task = stock.head.task;
  LngHlpRecord record;
  std::memset(&record, 0, sizeof record);
  const int want = std::min(SycItemSize(item), LNG_HLP_RECORD_SIZE);
  if (want > 0 && SycRead(task, &record, want) < 0) return true;
  splitCount = ftag_split(record, split);
  waitFrom = splitCount;
  if (splitCount > 0) {
    for (int i = 0; i < splitCount; ++i) {
      if (!stock_record(stock, split[i])) {
        waitFrom = i;
        waitForces = splitCount > kForcingParts ? 1 : 0;
        break;
      }
    }
  } else if (!stock_record(stock, record)) {
    // A full stock was forced and written before this read; kept safe all
    // the same: the record waits like a part.
    split[0] = record;
    splitCount = 1;
    waitFrom = 0;
    waitForces = 0;
  }
  const char* punct = hlp_field(record, HLP_PUNCT);
  if ((punct != nullptr && punct[0] != '\0' && punct[0] != ' ') || splitCount > kForcingParts) {
    stock.force_processing();
    SykFlushed(task);
  }
  return true;
}

void FtagPolicy::before_read(FtagStock& stock) {
  if (waitFrom >= splitCount) return;
  while (waitFrom < splitCount && stock_record(stock, split[waitFrom])) ++waitFrom;
  if (waitForces && waitFrom >= splitCount) stock.force_processing();
}

bool FtagPolicy::consume(FtagStock& stock, SycItem& item) {
  if (item.kind != SYC_YYY_HLP || !stock.head.active) return false;
  SycTask* task = stock.head.task;
  if (item.length != 0) SycKeep(task, &item);
  SycRelease(task, &item);
  return true;
}

void FtagPolicy::reset(FtagStock&) {
  pass = FtagPass{};
  splitCount = waitFrom = waitForces = 0;
}
