// End to end with sycrun: Italian text, with an embedded reading switch, a
// user exception and a voice item between its lines, through the front end
// (predoc, ini) and ippi; the items written are compared with a golden file.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/bench/temp_dir.h"
#include "tests/bench/text_runs.h"

namespace {

std::string read_data(const std::string& name) {
  return kvx::test::read_file(std::string(KVX_TEST_DATA_DIR) + "/" + name);
}

// One engine run: predoc and ini read the plain input, ippi (with its
// options) pre-processes, the output is written as item lines.
class ChainRun {
 public:
  explicit ChainRun(const std::string& ippi_options = "") {
    m_channels = "PROCES ippi\nIN\nmdl predoc ini\ni/o plain\nvox it1\nSYN\nmdl ippi\nvox it1\n";
    if (!ippi_options.empty()) m_channels += "prm " + ippi_options + "\n";
    m_channels += "OUT\nmdl null\ni/o plain\nvox it1\n";
  }

  std::vector<std::string> run(const std::string& input) {
    m_run = kvx::test::run_sycrun(KVX_SYCRUN, "it1 it - F 100 100 100 100 100 100 lu regles.rgl dicophon.dsc\n",
                                  m_channels, input);
    return kvx::test::trimmed_lines(m_run.output);
  }
  int status() const { return m_run.status; }
  std::string log() const { return m_run.log; }

 private:
  std::string m_channels;
  kvx::test::SycrunRun m_run;
};

TEST(IppiSycrun, ItalianTextThroughTheFrontEndMatchesTheGoldenFile) {
  ChainRun chain;
  const std::vector<std::string> out = chain.run(read_data("chain_in.txt"));
  EXPECT_EQ(chain.status(), 0) << chain.log();
  EXPECT_EQ(out, kvx::test::trimmed_lines(read_data("chain_out.txt"))) << chain.log();
}

TEST(IppiSycrun, TheInputCodingOption) {
  for (const char* good : {"-a d", "-a iso", "-d"}) {
    ChainRun chain(good);
    EXPECT_EQ(chain.run("Ciao.\n").front().rfind("SYC_DIACR", 0), 0u) << good;
    EXPECT_EQ(chain.log().find("Parameter error"), std::string::npos) << good << chain.log();
  }
  ChainRun bad("-a x");
  bad.run("Ciao.\n");
  EXPECT_NE(bad.log().find("Parameter error for ippi: -a { d[os] | i[so] }"), std::string::npos) << bad.log();
}

}  // namespace
