// The bench's example module on plain item lines: text upper-cased, every
// other item passed on in order.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/bench/engine_bench.h"

namespace {

TEST(Upcase, UpperCasesTextAndPassesTheRestOn) {
  kvx::test::EngineBench bench(999, kvx::test::kTwoVoices, false);
  const std::vector<std::string> out =
      bench.RunLines("upcase", {"SYC_TXT {bonjour, Monde 42}", "SYC_SIL 250", "SYC_FLUSH 0"});
  ASSERT_FALSE(out.empty()) << bench.Log();
  EXPECT_EQ(kvx::test::Texts(out), (std::vector<std::string>{"BONJOUR, MONDE 42"}));
  EXPECT_EQ(kvx::test::Named(out, "SYC_SIL").size(), 1u);
  EXPECT_EQ(kvx::test::Named(out, "SYC_FLUSH").size(), 1u);
}

}  // namespace
