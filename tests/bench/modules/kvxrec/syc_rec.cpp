// kvxrec: records the text form of every item and passes it on (see
// tests/bench/bench_modules.h).
#include <cstdio>
#include <string>

#include "global/syc/sycitemtext.h"
#include "tests/bench/bench_modules.h"

namespace {

struct RecCtx {
  static constexpr const char* kSource = "tests/bench/modules/kvxrec/syc_rec";
  FILE* lines = nullptr;  // -l file: one line per item, for a recorder in another process

  ~RecCtx() {
    if (lines != nullptr) std::fclose(lines);
  }

  bool Open(SycTask* task, int32_t*, int argc, char** argv) {
    int index = 0;
    for (int c; (c = SycGetOpt(task->engine, argc, argv, &index)) != 0;) {
      // An -l that is the last argument has no file name after it and is skipped, as are other
      // options. Only the first -l opens a file, so a repeated one can't overwrite the handle that
      // the destructor closes.
      if (c != 'l' || index + 1 >= argc || lines != nullptr) continue;
      lines = std::fopen(argv[index + 1], "w");
      if (lines == nullptr) return false;
    }
    return true;
  }

  void Step(SycTask* task) {
    SycItem item = SycGet(task);
    if (item.kind == SYC_NULL) {
      SykStarved(task);
      return;
    }
    if (item.length != 0) SycKeep(task, &item);
    const int16_t kind = kvx::test::recorded_kind();
    const bool record = kind == kvx::test::kRecordAll || kind == item.kind;
    // Payload bytes and text exclude each other. When the wanted kind is SYC_TXT and a SYC_FLUSH
    // comes, both are false, yet the -l file still gets its line.
    const bool as_bytes = record && kvx::test::recorded_payloads();
    const bool as_text = record && !as_bytes;
    if (as_bytes) {
      const auto* bytes = reinterpret_cast<const char*>(SycItemPayload(item));
      // The explicit size keeps zero bytes inside the payload; a null payload is recorded as an
      // empty string.
      kvx::test::record_item(bytes == nullptr ? std::string() : std::string(bytes, static_cast<size_t>(SycItemSize(item))));
    }
    if (as_text || lines != nullptr) {
      const char* text = item_to_text(task->engine, item, 1, 1);
      if (as_text) kvx::test::record_item(text);
      if (lines != nullptr) {
        std::fprintf(lines, "%s\n", text);
        // Without the flush, lines would wait in the stdio buffer, unseen by the process reading
        // the file.
        std::fflush(lines);
      }
    }
    kvx::test::pass_on(task, &item);
    SycRelease(task, &item);
  }
};

}  // namespace

SycModuleDesc kvxrec_module_desc() { return syc::ModuleRow<RecCtx>("kvxrec"); }
