#include "tests/tools/festvox/demo_package.h"

#include <gtest/gtest.h>

#include <fstream>

#include "tests/bench/process.h"
#include "tests/bench/setup_data.h"
#include "tests/tools/festvox/demo_chain.h"
#include "tools/festvox/convert.h"
#include "tools/voicekit/writer.h"

namespace kvx::festvox::test {

namespace {

const std::string kSource = KVX_SOURCE_DIR;
constexpr const char* kDpkgDeb = "/usr/bin/dpkg-deb";

}  // namespace

void convert_cached_package(const DemoPackage& p, const std::string& name, const std::string& language,
                            const kvx::test::TempDir& dir, const std::string& folder,
                            voicekit::Dictionary* dictionary) {
  const std::string deb = kvx::test::cached_deb(p.package);
  if (deb.empty()) GTEST_SKIP() << kvx::test::missing_package(p.package);

  const kvx::test::ProgramResult unpacked = kvx::test::run_program(kDpkgDeb, {"-x", deb, dir.file("package")});
  ASSERT_EQ(unpacked.exit_status, 0) << deb;
  GroupFile group;
  std::string error;
  ASSERT_TRUE(group.open(file_text(dir.file(std::string("package/") + p.group)), &error)) << error;
  LabelTable table;
  std::ifstream table_in(kSource + "/tools/festvox/" + p.table);
  ASSERT_TRUE(table.read(table_in, &error)) << error;
  ConvertOptions options;
  options.name = name;
  options.language = language;
  Conversion c;
  ASSERT_TRUE(convert(group, table, options, &c, &error)) << error;
  EXPECT_EQ(c.rate, 16000);  // the demo's voices are all 16 kHz
  EXPECT_TRUE(c.left_out.empty()) << c.left_out.size() << " diphones left out, the first " << c.left_out.front();
  EXPECT_EQ(c.setup.dictionary.units.size(), group.entries().size());
  const voicekit::WrittenVoice voice = voicekit::write_voice(c.setup, folder);
  ASSERT_TRUE(voice.ok()) << voice.report.text();
  *dictionary = c.setup.dictionary;
}

}  // namespace kvx::festvox::test
