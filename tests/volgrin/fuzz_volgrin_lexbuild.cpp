// Fuzz target of volgrin_lexbuild's builder (built with -DKORVEX_FUZZ=ON and
// clang: -fsanitize=fuzzer; otherwise CTest replays
// data/fuzz_volgrin_lexbuild). The first byte chooses a plain build (even)
// or a fill by priority (odd); the rest is a lexicon source, built against
// the project's paradigm classes. A source is refused with a reason or
// written within the files' limits; anything else aborts.
#include <cstdlib>
#include <filesystem>
#include <string>

#include "tests/bench/temp_dir.h"
#include "volgrin/databuild/vdb_build.h"
#include "volgrin/volgrin_data.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  static const kvx::test::TempDir dir;
  const std::string source = dir.write("lexicon.txt", std::string(reinterpret_cast<const char*>(data + 1), size - 1));
  const std::string out = dir.file("out");
  std::filesystem::remove_all(out);
  std::filesystem::create_directories(out);
  size_t left_out = 0;
  std::string error;
  const long records = vdb::build_lexicon_files(KVX_SOURCE_DIR "/volgrin/data", source, out, data[0] % 2 == 1,
                                                &left_out, &error);
  if (records < 0) {
    if (error.empty()) std::abort();
    return 0;
  }
  if (std::filesystem::file_size(out + "/d.ind") > VOLGRIN_INDEX_FILE ||
      std::filesystem::file_size(out + "/d.dat") > VOLGRIN_DICT_BLOCK ||
      std::filesystem::file_size(out + "/s.dat") > VOLGRIN_DICT_BLOCK) {
    std::abort();
  }
  return 0;
}
