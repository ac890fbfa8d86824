// The bench's registry and what its modules share (see bench_modules.h).
#include "tests/bench/bench_modules.h"

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstring>
#include <mutex>

#include "base/byteio.h"
#include "global/modules/modules.h"

// modules.def is expanded twice: here each line declares its row function, and in build() the same
// line calls it.
#define SYC_MODULE(row) SycModuleDesc row();
#include "tests/bench/modules.def"
#undef SYC_MODULE

namespace kvx::test {

namespace {

std::vector<SycModuleDesc> build() {
  const SycModuleDesc* engine_rows = SycRegistry();
  const int count = SycRegistryRows();
  // Needs at least one engine row. With three rows, rows 0 and 1 are copied here, the bench's rows
  // follow, and row 2 is appended last.
  std::vector<SycModuleDesc> rows(engine_rows, engine_rows + count - 1);  // all but "null"
#define SYC_MODULE(row) rows.push_back(row());
#include "tests/bench/modules.def"
#undef SYC_MODULE
  rows.push_back(engine_rows[count - 1]);
  return rows;
}

// Built on the first call, and the language makes that safe between threads. The vector does not
// change afterwards, so the pointer bench_registry() gives out stays valid.
const std::vector<SycModuleDesc>& registry() {
  static const std::vector<SycModuleDesc> rows = build();
  return rows;
}

}  // namespace

int64_t steady_microseconds() {
  return std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

int64_t tone_stamp(const unsigned char* first_bytes) {
  // Bytes 0 to 3 are the low half and bytes 4 to 7 the high half. The high half is widened to 64
  // bits before the shift, because shifting a 32-bit value by 32 is undefined.
  return static_cast<int64_t>(kvx::get_le32(first_bytes) | static_cast<uint64_t>(kvx::get_le32(first_bytes + 4)) << 32);
}

std::vector<ScriptItem>& feed_script() {
  static std::vector<ScriptItem> items;
  return items;
}

std::vector<std::string>& recorded_items() {
  static std::vector<std::string> items;
  return items;
}

namespace {
// Relaxed order is enough for these two settings: each is read on its own, and no other data is
// published through them.
std::atomic<int16_t> recorded{kRecordAll};
std::atomic<bool> payloads{false};
}  // namespace

int16_t recorded_kind() { return recorded.load(std::memory_order_relaxed); }
void set_recorded_kind(int16_t kind) { recorded.store(kind, std::memory_order_relaxed); }
bool recorded_payloads() { return payloads.load(std::memory_order_relaxed); }
void set_recorded_payloads(bool on) { payloads.store(on, std::memory_order_relaxed); }

// The lock covers appending only; recorded_items() hands out the bare vector, so a reader has to
// wait until the engines are done.
void record_item(std::string item) {
  static std::mutex lock;
  const std::lock_guard<std::mutex> hold(lock);
  recorded_items().push_back(std::move(item));
}

bool text_starts_with(const SycItem& item, const char* word) {
  const size_t length = std::strlen(word);
  // The size test comes before memcmp, so a payload shorter than word is not read past its end.
  return item.kind == SYC_TXT && SycItemSize(item) >= static_cast<int>(length) &&
         std::memcmp(SycItemPayload(item), word, length) == 0;
}

void fault_on_crash_text(SycTask* task, SycItem* item) {
  if (!text_starts_with(*item, "CRASH")) return;
  SycRelease(task, item);
  std::raise(SIGSEGV);
}

void pass_on(SycTask* task, SycItem* item) {
  // The end of the flow is not put on as an item: its value goes to SycPutFin, and the function
  // returns before SycPut.
  if (item->kind == SYC_FIN) {
    SycPutFin(task, SycItemValue(*item));
    return;
  }
  SycPut(task, item);
  if (item->kind == SYC_FLUSH) SykFlushed(task);
}

const SycModuleDesc* bench_registry() { return registry().data(); }
int bench_registry_rows() { return static_cast<int>(registry().size()); }

}  // namespace kvx::test
