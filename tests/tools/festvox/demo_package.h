// A demo voice converted from its Debian package in the download cache
// (tests/bench/setup_data.h), as scripts/voices.sh converts it: unpacked with dpkg-deb, its group file converted with
// the checked-in label table and written as a voice.
#pragma once

#include <string>

#include "tests/bench/temp_dir.h"
#include "tools/festvox/label_table.h"
#include "tools/voicekit/voice.h"

namespace kvx::festvox::test {

// A checked-in label table under tools/festvox (the test fails when it
// does not read).
LabelTable checked_in_table(const std::string& name);

struct DemoPackage {
  const char* package;  // the Debian package
  const char* group;    // the group file inside the package
  const char* table;    // the label table under tools/festvox
};

// Converts the package's database into folder as voice name of language
// (unpacked into dir); the dictionary written lands in *dictionary. Skips
// the test (GTEST_SKIP), saying why, when the package is not cached; fails it when the conversion leaves a diphone out
// or fails.
void convert_cached_package(const DemoPackage& p, const std::string& name, const std::string& language,
                            const kvx::test::TempDir& dir, const std::string& folder,
                            voicekit::Dictionary* dictionary);

// A voice cut from the recorded corpus of a Debian package, as
// scripts/voices.sh cuts it: only the corpus's wav/, lab/ and mcep/ are
// unpacked, cut with the checked-in label table and stand-ins.
struct DemoCorpus {
  const char* package;     // the Debian package
  const char* corpus;      // the corpus folder inside the package
  const char* table;       // the label table under tools/festvox
  const char* stand_ins;   // the stand-ins under tools/festvox
};

// Cuts the corpus into folder as voice name of language (unpacked into
// dir); the dictionary written lands in *dictionary, the cut's report
// (coverage, fills, join figures) in *report. Skips the test when the
// package is not cached; fails it when the cut fails, a pair of the corpus
// has no unit or the voice does not check out.
void cut_cached_corpus(const DemoCorpus& c, const std::string& name, const std::string& language,
                       const kvx::test::TempDir& dir, const std::string& folder, voicekit::Dictionary* dictionary,
                       std::string* report);

// The phone table of a voice generated from espeak-ng
// (tools/espvoice/<table>); the test fails when it does not read.
LabelTable generated_phone_table(const std::string& table);

// A voice of such a table's phones whose one unit is a silence, written
// into folder as voice name of language: what a rule file and the unit
// matcher need of the generated voice when the set-up did not make it.
// The dictionary written lands in *dictionary.
void write_phone_table_voice(const std::string& table, const std::string& name, const std::string& language,
                             const std::string& folder, voicekit::Dictionary* dictionary);
// The same for the phones of a label table (a checked-in one of
// tools/festvox: a converted voice's labels without its package).
void write_label_table_voice(const LabelTable& phones, const std::string& name, const std::string& language,
                             const std::string& folder, voicekit::Dictionary* dictionary);

// Links the voice the set-up generated (demo/voices/<name>) into dir's
// voices/<name>; false when the set-up did not generate it.
bool link_generated_voice(const std::string& name, const kvx::test::TempDir& dir);

}  // namespace kvx::festvox::test
