/*
 * Builds demo voices in a test's temporary folder by three routes: converting a packaged diphone
 * database, cutting a recorded corpus, or writing a silence-only voice from a label table; a last
 * helper links a voice already generated. The building routes work from a label table, fill a
 * voicekit setup, hand it to write_voice and copy the dictionary out as their final step. A fatal
 * assertion or skip inside returns from the helper alone, so a caller has to look at
 * HasFatalFailure and IsSkipped before it uses *dictionary.
 */
#include "tests/tools/festvox/demo_package.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "tests/bench/process.h"
#include "tests/bench/setup_data.h"
#include "tests/tools/festvox/demo_chain.h"
#include "tools/festvox/convert.h"
#include "tools/festvox/corpus_report.h"
#include "tools/festvox/corpus_voice.h"
#include "tools/voicekit/writer.h"

namespace kvx::festvox::test {

namespace {

const std::string kSource = KVX_SOURCE_DIR;
constexpr const char* kDpkgDeb = "/usr/bin/dpkg-deb";
constexpr const char* kShell = "/bin/sh";


}  // namespace

// A fatal assertion needs a void function, hence EXPECT_TRUE: after a failed read the test is
// marked failed, but the caller still gets the table and runs on.
LabelTable checked_in_table(const std::string& name) {
  LabelTable table;
  std::ifstream in(kSource + "/tools/festvox/" + name);
  std::string error;
  EXPECT_TRUE(table.read(in, &error)) << name << ": " << error;
  return table;
}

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
  const LabelTable table = checked_in_table(p.table);
  ConvertOptions options;
  options.name = name;
  options.language = language;
  Conversion c;
  ASSERT_TRUE(convert(group, table, options, &c, &error)) << error;
  EXPECT_EQ(c.rate, 16000);  // the demo's voices are all 16 kHz
  EXPECT_TRUE(c.left_out.empty()) << c.left_out.size() << " diphones left out, the first " << c.left_out.front();
  // One unit for one index entry: a group file of 1500 entries has to give 1500 units.
  EXPECT_EQ(c.setup.dictionary.units.size(), group.entries().size());
  const voicekit::WrittenVoice voice = voicekit::write_voice(c.setup, folder);
  ASSERT_TRUE(voice.ok()) << voice.report.text();
  *dictionary = c.setup.dictionary;
}

void cut_cached_corpus(const DemoCorpus& c, const std::string& name, const std::string& language,
                       const kvx::test::TempDir& dir, const std::string& folder, voicekit::Dictionary* dictionary,
                       std::string* report) {
  const std::string deb = kvx::test::cached_deb(c.package);
  if (deb.empty()) GTEST_SKIP() << kvx::test::missing_package(c.package);

  const std::string into = dir.file("package");
  std::filesystem::create_directories(into);
  // Member names in a Debian package's tar begin with ./ and the patterns are matched from there,
  // so the prefix is needed.
  const std::string corpus = std::string("./") + c.corpus;
  // After the script, sh numbers its arguments from $0: the package is $0, the target folder $1,
  // the corpus $2. The double quotes keep the shell from expanding the stars, which reach tar as
  // patterns.
  const kvx::test::ProgramResult unpacked = kvx::test::run_program(
      kShell,
      {"-c", "dpkg-deb --fsys-tarfile \"$0\" | tar -x -C \"$1\" --wildcards \"$2/wav/*\" \"$2/lab/*\" \"$2/mcep/*\"",
       deb, into, corpus});
  ASSERT_EQ(unpacked.exit_status, 0) << deb;
  const LabelTable table = checked_in_table(c.table);
  StandIns stand_ins;
  std::ifstream stand_ins_in(kSource + "/tools/festvox/" + c.stand_ins);
  std::string error;
  ASSERT_TRUE(stand_ins.read(stand_ins_in, table, &error)) << error;
  Corpus recorded;
  ASSERT_TRUE(read_corpus(into + "/" + c.corpus, table, &recorded, &error)) << error;
  ConvertOptions options;
  options.name = name;
  options.language = language;
  CorpusCut cut;
  CorpusCut first;
  // The corpus is cut twice: the Median cut becomes the voice, the First cut just gives the report
  // something to compare with.
  ASSERT_TRUE(cut_corpus(recorded, table, &stand_ins, options, ChoiceRule::Median, &cut, &error)) << error;
  ASSERT_TRUE(cut_corpus(recorded, table, &stand_ins, options, ChoiceRule::First, &first, &error)) << error;
  EXPECT_EQ(cut.rate, 16000);
  // Every pair the corpus says has a unit.
  for (const Utterance& u : recorded.utterances)
    for (size_t s = 0; s + 1 < u.segments.size(); ++s)
      EXPECT_GE(cut.setup.dictionary.cell(u.segments[s].phone, u.segments[s + 1].phone), 0) << u.name << " " << s;
  *report = corpus_report(table, cut, first);
  const voicekit::WrittenVoice voice = voicekit::write_voice(cut.setup, folder);
  ASSERT_TRUE(voice.ok()) << voice.report.text();
  *dictionary = cut.setup.dictionary;
}

LabelTable generated_phone_table(const std::string& table) {
  LabelFormat format;
  format.source = "espeak";
  format.unique_sources = false;
  format.voice_labels = true;
  LabelTable t(format);
  std::ifstream in(kSource + "/tools/espvoice/" + table);
  std::string error;
  EXPECT_TRUE(t.read(in, &error)) << table << ": " << error;
  return t;
}

void write_phone_table_voice(const std::string& table, const std::string& name, const std::string& language,
                             const std::string& folder, voicekit::Dictionary* dictionary) {
  write_label_table_voice(generated_phone_table(table), name, language, folder, dictionary);
}

void write_label_table_voice(const LabelTable& phones, const std::string& name, const std::string& language,
                             const std::string& folder, voicekit::Dictionary* dictionary) {
  voicekit::VoiceSetup setup;
  voicekit::Dictionary& d = setup.dictionary;
  d.name = name;
  d.language = language;
  for (const LabelRow& row : phones.rows()) d.phones.push_back(row.phone);
  // The cells form a square over the phones, so this has to follow the loop that fills them; -1
  // marks a pair without a unit. Three phones give nine cells, eight still -1 once the silence is
  // in.
  d.cells.assign(d.phones.size() * d.phones.size(), -1);
  voicekit::Unit silence;
  // Two periods of 160 samples: the marks fall at 0, 160 and 320, and the last one needs a sample
  // of its own, hence 321. The middle is a mark index, here the mark at 160.
  silence.samples.assign(321, 0);
  silence.marks = {{0, false}, {160, false}, {320, false}};
  silence.middle = 1;
  d.units.push_back(silence);
  d.cell(0, 0) = 0;
  setup.voices.push_back(voicekit::as_given_voice(name, language, 'M'));
  const voicekit::WrittenVoice written = voicekit::write_voice(setup, folder);
  ASSERT_TRUE(written.ok()) << written.report.text();
  *dictionary = d;
}

bool link_generated_voice(const std::string& name, const kvx::test::TempDir& dir) {
  namespace fs = std::filesystem;
  const std::string generated = kSource + "/demo/voices/" + name;
  if (!fs::exists(generated + "/" + name + ".dsc")) return false;
  fs::create_directories(dir.file("voices"));
  // A link, not a copy: writing through dir's voices/<name> would change the generated voice
  // itself. A second call for the same name and dir throws, as the link already exists.
  fs::create_directory_symlink(generated, dir.file("voices/" + name));
  return true;
}

}  // namespace kvx::festvox::test
