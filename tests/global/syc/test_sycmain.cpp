// Whole engine instances on test modules: command line, init and its
// unwinding, the pipeline, exec and close.
#include <gtest/gtest.h>

#include "global/appl/appl.h"
#include "tests/global/syc/syc_test_engine.h"
#include "tests/global/syc/syc_test_modules.h"

namespace {

using kvx::test::behaviour;
using kvx::test::EngineRun;
using kvx::test::events;

const char* const kChain =
    "PROCES test\n"
    "IN\n"
    "mdl src\n"
    "i/o plain in.txt\n"
    "vox fr1\n"
    "SYN\n"
    "mdl upper\n"
    "OUT\n"
    "mdl sink\n";

// Reads an item file with a descriptor input.
std::vector<SycItem> read_items(const std::string& file, std::vector<std::string>* texts) {
  kvx::test::TestEngine te;
  SycTask* r = te.task(SYC_ITF_FD, SYC_ITF_NULL);
  std::vector<SycItem> items;
  if (!SykOpenIn(r, file.c_str())) return items;
  for (;;) {
    SycItem item = SycGet(r);
    if (item.kind == SYC_NULL) break;
    if (item.length != 0) SycKeep(r, &item);
    if (texts) texts->push_back(item_to_text(te.get(), item, 1, 1));
    SycRelease(r, &item);
    items.push_back(item);
    if (item.kind == SYC_FIN) break;
  }
  return items;
}

TEST(SycMainTest, ThreeTaskChainTurnsAPlainFileIntoAnItemFile) {
  EngineRun run;
  run.write("canaux.dsc", std::string(kChain) + "");
  run.write("in.txt", "bonjour\nSYC_SIL 100\nSYC_SGM MOT 3\n");
  ASSERT_EQ(run.run({"-p", "test", "-i", run.path("in.txt"), "-o", run.path("out.items"), "-e", run.path("log")},
                    SYC_MAIN_INIT),
            0)
      << run.read("log");
  EXPECT_EQ(run.exec_and_close(), 0);
  std::vector<std::string> texts;
  read_items(run.path("out.items"), &texts);
  ASSERT_EQ(texts.size(), 4u) << run.read("log");
  EXPECT_EQ(texts[0], "SYC_TXT          {BONJOUR}");
  EXPECT_EQ(texts[1], "SYC_SIL          100 ms");
  EXPECT_EQ(texts[2], "SYC_SGM          MOT # 3");
  EXPECT_EQ(texts[3], "SYC_FIN          STREAM ");
}

}  // namespace
