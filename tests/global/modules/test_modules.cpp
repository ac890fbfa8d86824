// The built-in module registry assembled from the module list, and the
// engine entry on it.
#include "global/modules/modules.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/global/syc/syc_test_modules.h"

namespace {

using kvx::test::EngineRun;

TEST(ModuleList, RowsInRegistryOrderWithNullLast) {
  const SycModuleDesc* rows = SycRegistry();
  ASSERT_EQ(SycRegistryRows(), 45);
  EXPECT_STREQ(rows[0].text, "wininput");
  EXPECT_STREQ(rows[20].text, "enlp   2.0     21/04/98 (parser - english)");
  EXPECT_STREQ(rows[10].text, "file2sp\t  3.0\t10/01/96 (analyse linguistico-prosodique)");
  EXPECT_STREQ(rows[44].text, "null");
  EXPECT_EQ(rows[44].open, nullptr);
  EXPECT_NE(rows[44].line_read_item, nullptr);
}

// The name of a row whose module is not built into this engine yet (modules
// arrive one by one, so the test takes whichever is still absent).
std::string AbsentModuleName() {
  const SycModuleDesc* rows = SycRegistry();
  const SycOpenFn absent_open = syc_absent_module("").open;
  for (int i = 0; i < SycRegistryRows(); ++i) {
    const std::string text = rows[i].text;
    if (rows[i].open == absent_open) return text.substr(0, text.find_first_of(" \t"));
  }
  return {};
}

TEST(ModuleList, ChannelNamingAnAbsentModuleFailsCleanly) {
  const std::string absent = AbsentModuleName();
  if (absent.empty()) GTEST_SKIP() << "every module of the list is built";
  EngineRun run;  // for its directory; the built-in registry is used here
  run.write("canaux.dsc", "IN\nmdl null\ni/o null\nSYN\nmdl " + absent + "\nOUT\nmdl null\ni/o null\n");
  std::vector<std::string> args = {"korvex", "-v", run.path("voix.dsc"), "-c", run.path("canaux.dsc"),
                                   "-e", run.path("log")};
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  SycProcess* engine = nullptr;
  EXPECT_EQ(SycMain(static_cast<int>(argv.size()), argv.data(), SYC_MAIN_INIT, &engine, nullptr), 1);
  EXPECT_EQ(engine, nullptr);
  EXPECT_NE(run.read("log").find("Module " + absent + " non disponible dans ce moteur.\n"), std::string::npos)
      << run.read("log");
}

}  // namespace
