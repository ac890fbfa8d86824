/*
 * Writes the input to one image file and opens it read-only twice, first with in_line null and
 * then with it set, each time in a fresh engine. A store that opens is walked key by key with a
 * fetch for each; an image that is refused just moves on to the next mode.
 */
#include <fstream>
#include <string>

#include "tests/bench/test_engine.h"
#include "tests/thamwick3/common/fuzz_bodies.h"
#include "tests/bench/temp_dir.h"
#include "thamwick3/common/hstore.h"

int FuzzHashStoreImage(const uint8_t* data, size_t size) {
  static kvx::test::TempDir folder;
  const std::string path = folder.file("image");
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  for (const bool mapped : {false, true}) {
    kvx::test::TestEngine engine("fuzz");
    if (SycStaticDataInit(engine.get(), nullptr, nullptr, 0, 0) != 1) return 0;
    char in_line[] = "line";
    SycProcessOptions options{};
    options.in_line = mapped ? in_line : nullptr;
    engine->options = &options;
    const int32_t store = hstore_open(engine.get(), path.c_str(), HSTORE_READ_ONLY, 0);
    if (store == 0) continue;
    int walked = 0;
    // The step limit ends the walk even if damaged bytes lead the keys round in a loop.
    for (HStoreBytes key = hstore_first(engine.get(), store); key.data != nullptr && walked < 100000; ++walked) {
      hstore_fetch(engine.get(), store, key.data, key.length);
      key = hstore_next(engine.get(), store, key.data, key.length);
    }
    hstore_close(engine.get(), store);
    engine->options = nullptr;
  }
  return 0;
}
