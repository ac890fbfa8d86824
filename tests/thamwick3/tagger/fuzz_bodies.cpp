/*
 * Turns fuzz bytes into a session with the tagger module. The first byte picks the open options;
 * after that one byte picks the kind of input and the following bytes fill its fields. Each input
 * is followed by two turns and a read of the output, and a closing flush with a longer run drains
 * what is left. The lexicon is built on the first call and shared by later ones in the process.
 */
#include "tests/thamwick3/tagger/fuzz_bodies.h"

#include <fstream>
#include <string>

#include "tests/thamwick3/tagger/fuzz_input.h"
#include "tests/thamwick3/tagger/module_bench.h"
#include "tests/thamwick3/tagger/tagger_fixture.h"
#include "thamwick3/tagger/tag_module.h"

namespace {

// The tests' lexicon, built once per process under a data root.
const std::string& data_root() {
  // Static like the path, so the directory outlives the call that builds the lexicon in it.
  static kvx::test::TempDir root;
  static const std::string path = [] {
    const std::string dir = root.path().string() + "/english/data";
    std::filesystem::create_directories(dir);
    const std::string source = root.path().string() + "/source.txt";
    std::ofstream(source, std::ios::binary) << tagtest::lexicon_source();
    lextest::build_into(source, dir);
    return root.path().string();
  }();
  return path;
}

}  // namespace

int FuzzTaggerRecords(const uint8_t* data, size_t size) {
  tagtest::FuzzInput in(data, size);
  tagtest::ModuleBench<TagStock> bench(etag_module_desc(), data_root());
  const uint8_t options = in.byte();
  std::vector<std::string> args;
  if (options & 1) args.push_back("-v");
  if (options & 2) args.push_back("-c");
  if (bench.open(args) != 1) return 0;
  while (!in.done()) {
    switch (in.byte() % 8) {
      case 0: bench.word(in.text(60)); break;
      case 1: bench.punct(in.text(8)); break;
      case 2: bench.helper({in.text(20), "", in.text(12), "", ""}); break;
      // Braces evaluate left to right, so the same bytes fill the same fields with every compiler.
      case 3: bench.helper({"", in.text(4), "", in.byte() & 1 ? "_GARBAGE_" : in.text(12), in.text(4)}); break;
      case 4: bench.item(SYC_SIL, in.byte()); break;
      case 5: bench.item(in.byte() & 1 ? SYC_FLUSH : SYC_SGM, static_cast<int32_t>(in.byte()) << 16); break;
      case 6: {
        // Read into locals first, because the order in which function arguments are evaluated is
        // unspecified.
        const std::string word = in.text(20), category = in.text(12), phon = in.text(20);
        bench.exception(word.c_str(), category.c_str(), phon.c_str());
        break;
      }
      default: bench.raw(SYC_LNGST, in.text(255)); break;
    }
    bench.turns(2);
    bench.out();
  }
  bench.item(SYC_FLUSH);
  bench.run();
  bench.out();
  return 0;
}
