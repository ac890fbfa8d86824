// The validator: a generated voice passes; copies that each break one
// invariant are refused, naming it.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>

#include "tests/bench/temp_dir.h"
#include "tests/tools/voicekit/voice_edit.h"
#include "tools/voicekit/check.h"
#include "tools/voicekit/seg_record.h"
#include "tools/voicekit/synth.h"

namespace {

using kvx::test::TempDir;
using kvx::voicekit::check_folder;
using kvx::voicekit::Report;
using kvx::voicekit::SynthOptions;
using kvx::voicekit::WrittenVoice;
namespace edit = voice_edit;

// Phone count of the generated voice and also the row length of its access matrix, so cell() and
// the expected texts with 25 in them must change together.
constexpr int kPhones = 25;
constexpr size_t kRecord = kvx::voicekit::kSegRecordSize;

// The folder's files by name.
struct Files {
  // Held without a trailing slash, since the call operator puts one in before the name.
  std::string dir;
  std::string operator()(const std::string& name) const { return dir + "/" + name; }
};

// Offsets in the default voice's files.
size_t cell(int a, int b) { return static_cast<size_t>(a * kPhones + b) * 4; }
// Takes a zero-based index, while the report counts records from 1: damage at record(7) is
// reported as "record 8", and record(35) is the last of the 36.
size_t record(int r) { return static_cast<size_t>(r) * kRecord; }
// The marks follow the 64 leading bytes of a plain record, 8 bytes each: the position first, the
// voicing 4 bytes further on. Mark 3 of record 7 therefore starts 64 + 24 = 88 bytes into that
// record. Compressed records are laid out differently, so this offset does not apply to them.
size_t mark(int r, int i) { return record(r) + 64 + 8 * static_cast<size_t>(i); }

// One row of the table: which voice to generate, how to damage it on disk, and the text that must
// then turn up in the report.
struct Corruption {
  const char* name;
  // Chooses the voice before the damage. An empty initialiser gives the default one, with plain
  // records and no crypto-polyphone list.
  SynthOptions options;
  // Runs on the finished folder and edits its files in place, so the generator never sees the
  // damage.
  std::function<void(const Files&)> apply;
  // May be a fragment of the message, such as "beyond 3200", when the rest of the line does not
  // matter to the case.
  const char* named;   // what the refusal says
};

// Needed by the cases that touch tst16.cry. This voice has 41 records where the default one has
// 36, hence the different count in the expected text.
SynthOptions crypto() {
  SynthOptions o;
  o.crypto = true;
  return o;
}

// Needed by the cases on packed records. Its access entries take 8 bytes instead of 4, which is
// why the table doubles cell() before adding an offset inside the entry.
SynthOptions compressed() {
  SynthOptions o;
  o.compressed = true;
  return o;
}

// A phone line per label "A0" .. for n labels.
std::string extra_phones(int n) {
  // Gives two-character labels that differ from each other up to n = 260, where the letter reaches
  // Z and the digit 9. The table asks for 231, which with the voice's own 25 phones makes 256, one
  // more than a voice may have.
  std::string lines;
  // The letter moves on once in ten and the digit each time: i = 0 gives A0, i = 12 gives B2 and i
  // = 230, the last one used here, gives X0.
  for (int i = 0; i < n; ++i)
    lines += std::string(1, static_cast<char>('A' + i / 10)) + std::string(1, static_cast<char>('0' + i % 10)) +
             " CO PS 0 10\n";
  return lines;
}

// Each row should break one rule and leave the rest of the folder as generated. Offsets are worked
// out for the default layout: cell(1, 2) is 'a'-'i' at byte (25 + 2) * 4 = 108, with the part in
// its first two bytes and the unit in the next two. Cutting the matrix to 25 * 25 * 4 - 4 leaves
// the 2496 bytes named in the message. A change to the default phones, units or descriptor text
// must be carried into both the edits and the expected messages.
const Corruption kCorruptions[] = {
    {"coding", {}, [](const Files& f) { edit::replace(f("tst16.dsc"), "LINEAIRE", "CODE_MP"); },
     "coding 99 is not 1, 2, 3 or 80"},
    {"rate", {}, [](const Files& f) { edit::replace(f("tst16.dsc"), "16000", "3000"); },
     "sample rate 3000 is outside 4000-48000"},
    {"descriptor warning", {}, [](const Files& f) { edit::replace(f("tst16.dsc"), "\n80\n", "\n120\n"); },
     "incorrect minimum pitch"},
    {"unit type", {}, [](const Files& f) { edit::replace(f("tst16.dsc"), "DIPHONE", "TRIPHONE"); },
     "unit type 1 is not DIPHONE or CRYPTO"},
    {"24 phones", {}, [](const Files& f) { edit::replace(f("tst16.dsc.pho"), "j CO SV 24 10\n", ""); },
     "incorrect number of phonemes"},
    {"256 phones", {}, [](const Files& f) { edit::write(f("tst16.dsc.pho"), edit::read(f("tst16.dsc.pho")) + extra_phones(231)); },
     "256 phones; a voice has 25 to 255 phones"},
    {"duplicate label", {}, [](const Files& f) { edit::replace(f("tst16.dsc.pho"), "j CO SV", "w CO SV"); },
     "label 'w' is used by phones 23 and 24"},
    {"label character", {}, [](const Files& f) { edit::replace(f("tst16.dsc.pho"), "j CO SV", "j, CO SV"); },
     "label 'j,' of phone 24 is not one or two rule-identifier characters"},
    {"label start", {}, [](const Files& f) { edit::replace(f("tst16.dsc.pho"), "j CO SV", "1j CO SV"); },
     "label '1j' of phone 24"},
    {"silence first", {}, [](const Files& f) { edit::replace(f("tst16.dsc.pho"), "sl AU LO", "sl AU OR"); },
     "phone 0 ('sl') is not the silence phone (class LO)"},
    {"axm size", {}, [](const Files& f) { edit::truncate(f("tst16.axm"), 25 * 25 * 4 - 4); },
     "holds 2496 bytes, not 25 x 25 entries of 4 bytes"},
    {"axm part", {}, [](const Files& f) { edit::put16(f("tst16.axm"), cell(1, 2), 3); },
     "cell 'a'-'i': part 3 is not one of the 1 parts"},
    {"axm unit", {}, [](const Files& f) { edit::put16(f("tst16.axm"), cell(1, 2) + 2, 999); },
     "cell 'a'-'i': unit 999 is not a record of part 0 (36 records)"},
    {"fallback order", {}, [](const Files& f) { edit::put16(f("tst16.axm"), cell(0, 0), -1); },
     "the first non-empty cell in fallback order is cell 'a'-'sl', not silence-silence"},
    {"mark indices", {}, [](const Files& f) { edit::put32(f("tst16.seg"), record(7) + 36, 9); },
     "record 8: mark indices first 9, middle 5, last 10 break 0 <= first <= middle <= last <= 255"},
    {"increasing marks", {}, [](const Files& f) { edit::put32(f("tst16.seg"), mark(7, 3), edit::get32(f("tst16.seg"), mark(7, 2))); },
     "record 8: mark 3 is not after the one before it: marks are not strictly increasing"},
    {"long period", {}, [](const Files& f) { edit::put32(f("tst16.seg"), mark(7, 1), 3300); },
     "beyond 3200"},
    {"voicing", {}, [](const Files& f) { edit::put32(f("tst16.seg"), mark(7, 2) + 4, 2); },
     "record 8: the voicing of mark 2 is not 0 or 1"},
    {"signal blocks", {}, [](const Files& f) { edit::put32(f("tst16.seg"), record(35) + 20, 400); },
     "record 36: signal blocks"},
    {"marks outside", {}, [](const Files& f) { edit::put32(f("tst16.seg"), mark(35, 10), 1000000); },
     "run outside the unit's signal"},
    {"rule file missing", {}, [](const Files& f) { std::filesystem::remove(f("tst16.rgl")); },
     "the rule file named by the descriptor is missing"},
    {"rule file", {}, [](const Files& f) { edit::write(f("tst16.rgl"), "a := i ;\n"); },
     "the rule file does not compile: it does not start with a section keyword"},
    {"rule sections", {}, [](const Files& f) { edit::write(f("tst16.rgl"), "PHONEMES\ne := i ;\nGROUPES\n"); },
     "section GROUPES comes after PHONEMES"},
    {"voice table", {}, [](const Files& f) { edit::replace(f("voix.dsc"), " unk ", " xx "); },
     "the voice table does not load cleanly"},
    {"voice name length", {}, [](const Files& f) { edit::replace(f("voix.dsc"), "tst16", "tst16abcdefghijk"); },
     "Too long voice name"},
    {"rate suffix", {}, [](const Files& f) { edit::replace(f("voix.dsc"), "tst16", "tst"); },
     "voice name tst: it does not carry its rate suffix \"16\""},
    {"other suffixes", {}, [](const Files& f) { edit::replace(f("voix.dsc"), "tst16", "tst16k8"); },
     "it carries the suffixes of other rates too (8)"},
    {"descriptor missing", {}, [](const Files& f) { edit::replace(f("voix.dsc"), "tst16.dsc", "none.dsc"); },
     "voice tst16: its descriptor"},
    {"waveout rate", {}, [](const Files& f) { edit::replace(f("canaux.dsc"), "-n 16000", "-n 8"); },
     "waveout -n 8 is not the voice's rate 16000"},
    {"mode rate", {}, [](const Files& f) { edit::replace(f("tst16.inf"), "SamplesPerSec=16000", "SamplesPerSec=8000"); },
     "SamplesPerSec 8000 is not the voice's rate 16000"},
    {"mode Cmd", {}, [](const Files& f) { edit::replace(f("tst16.inf"), "Cmd=tst16", "Cmd=other16"); },
     "Cmd other16 is not the mode file's base name tst16"},
    {"mode key", {}, [](const Files& f) { edit::replace(f("tst16.inf"), "Style=neutral\n", ""); },
     "[MODEINFO] Style is missing"},
    {"command line length", {}, [](const Files& f) { edit::replace(f("tst16.inf"), "-p server", "-p server " + std::string(500, 'x')); },
     "beyond the 254 the server reads at a time"},
    {"command line pieces", {}, [](const Files& f) { edit::replace(f("tst16.inf"), "-p server", "-p server 1 2 3 4 5 6 7 8 9 10"); },
     "CustomCmdLine has more than 19 pieces"},
    {"crypto phone", crypto(), [](const Files& f) { edit::put16(f("tst16.cry"), 68 + 4 + 2, 40); },
     "crypto-polyphone 2: phone 40 is not below 25"},
    {"crypto unit", crypto(), [](const Files& f) { edit::put16(f("tst16.cry"), 68, 40); },
     "crypto-polyphone 2: unit 40+2 is not a record of part 0 (41 records)"},
    {"crypto list", crypto(), [](const Files& f) { std::filesystem::remove(f("tst16.cry")); },
     "the crypto-polyphone list named by the descriptor is missing"},
    {"compressed record", compressed(), [](const Files& f) { edit::put16(f("tst16.axm"), cell(1, 2) * 2 + 4, 30000); },
     "cell 'a'-'i': its record"},
    {"compressed counts", compressed(), [](const Files& f) { edit::put16(f("tst16.seg"), 10, 200); },
     "compressed record ends before its 200 inner marks"},
    {"compressed signal", compressed(), [](const Files& f) { edit::truncate(f("tst16.ana"), 1000); },
     "are not whole samples inside"},
};

// Carries no state of its own; each case builds its voice in a temporary folder inside the test
// body.
class Corrupted : public ::testing::TestWithParam<Corruption> {};

TEST_P(Corrupted, IsRefusedNamingTheInvariant) {
  const Corruption& c = GetParam();
  TempDir dir;
  // The generator checks what it writes and returns that report together with the folder, so the
  // state before the damage is known without a separate check.
  const WrittenVoice voice = kvx::voicekit::synth_into(dir.file("v"), c.options);
  ASSERT_TRUE(voice.ok()) << voice.report.text();
  // Stricter than ok(), which tolerates warnings. With no finding at all beforehand, whatever the
  // second report holds comes from the damage.
  ASSERT_EQ(voice.report.findings().size(), 0u) << voice.report.text();
  c.apply(Files{voice.folder});
  // A second check that reads the folder again from disk; the report returned by the generator
  // still describes the undamaged files.
  const Report report = check_folder(voice.folder);
  // A warning would leave ok() true, so this also proves that the finding counts as an error.
  EXPECT_FALSE(report.ok()) << c.name;
  // Guards against a refusal for some other reason, for instance when an edit upsets a second rule
  // and the intended one goes unnoticed.
  EXPECT_TRUE(report.mentions(c.named)) << c.name << "\n" << report.text();
}

INSTANTIATE_TEST_SUITE_P(Validator, Corrupted, ::testing::ValuesIn(kCorruptions),
                         [](const ::testing::TestParamInfo<Corruption>& info) {
                           // Works on a copy, because the name in the table is constant and is
                           // still printed as written when a case fails.
                           std::string n = info.param.name;
                           // GoogleTest accepts only letters, digits and underscores in these
                           // names, so "24 phones" becomes 24_phones. Two rows whose names differ
                           // only in punctuation would collide. The cast matters because isalnum
                           // is undefined for negative char values.
                           for (char& ch : n)
                             if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                           return n;
                         });

// What only warns.
TEST(ValidatorWarnings, ShortPeriodsAndMissingSilenceUnitsWarnOnly) {
  TempDir dir;
  SynthOptions o;
  // Takes out only the unit from silence into 'm'. The phone keeps its other units, which is what
  // makes the empty cell worth a warning.
  o.gaps = {{"sl", "m"}};
  const WrittenVoice voice = kvx::voicekit::synth_into(dir.file("v"), o);
  ASSERT_TRUE(voice.ok()) << voice.report.text();
  EXPECT_TRUE(voice.report.mentions("phone 'm' has units but cell 'sl'-'m' is empty")) << voice.report.text();
  EXPECT_EQ(voice.report.warnings(), 1);

  const Files f{voice.folder};
  // Puts mark 1 ten samples after mark 0. The marks still increase, so the strict order rule holds
  // and only the short period of 10, under the limit of 20, is left to report.
  edit::put32(f("tst16.seg"), mark(7, 1), edit::get32(f("tst16.seg"), mark(7, 0)) + 10);
  const Report report = check_folder(voice.folder);
  // The damaged voice must still pass: a short period is reported but does not refuse the folder.
  EXPECT_TRUE(report.ok()) << report.text();
  EXPECT_TRUE(report.mentions("record 8: mark 1 ends a period of 10 samples, below 20")) << report.text();
}

TEST(ValidatorWarnings, ManyFindingsOfOneFileAreCountedNotListed) {
  TempDir dir;
  const WrittenVoice voice = kvx::voicekit::synth_into(dir.file("v"));
  const Files f{voice.folder};
  // Damages 30 of the 36 records in the same way, enough to go past the number of findings listed
  // for one file.
  for (int r = 0; r < 30; ++r) edit::put32(f("tst16.seg"), record(r) + 44, 300);
  const Report report = check_folder(voice.folder);
  // Of the 30 findings 20 are listed and 10 left out; the line that says so counts as an error
  // too, which makes 21.
  EXPECT_EQ(report.errors(), 21) << report.text();
  EXPECT_TRUE(report.mentions("10 more findings left out")) << report.text();
}

// A coding-80 voice: its units are addressed in 32-byte frames of 256
// samples, and its codec files load through the frame codec and cover the
// signal.
TEST(ValidatorFrames, FrameUnitsAndCodecFiles) {
  SynthOptions frames;
  frames.coding = kvx::voicekit::Coding::Frames;
  // The cut at 2000 bytes falls inside a block, as 2000 / 32 is 62.5. The short sequence has two
  // rows of eight numbers after its first line, hence the "2 frames" in the message.
  const struct {
    const char* name;
    std::function<void(const Files&)> apply;
    const char* named;
  } cases[] = {
      {"signal cut", [](const Files& f) { edit::truncate(f("tst16.ana"), 2000); }, "are not whole 32-byte blocks inside"},
      {"sequence short", [](const Files& f) { edit::write(f("tst16.seq"), "2 8 0 0 0\n0 0 0 0 0 0 0 0\n0 0 0 0 0 0 0 0\n"); },
       "the category sequence covers 2 frames"},
      {"side file missing", [](const Files& f) { std::filesystem::remove(f("tst16.qmlt")); },
       "Impossible de localiser les sequences de decompression tst16.qmlt"},
      {"codec descriptor missing", [](const Files& f) { std::filesystem::remove(f("tst16.cmp")); },
       "the decompression descriptor named by the descriptor is missing"},
  };
  // Generates a new voice for each case, so that a file removed or cut by one cannot affect the
  // next.
  for (const auto& c : cases) {
    TempDir dir;
    const WrittenVoice voice = kvx::voicekit::synth_into(dir.file("v"), frames);
    ASSERT_TRUE(voice.ok()) << voice.report.text();
    EXPECT_EQ(voice.report.findings().size(), 0u) << voice.report.text();
    c.apply(Files{voice.folder});
    const Report report = check_folder(voice.folder);
    EXPECT_TRUE(report.mentions(c.named)) << c.name << ": " << report.text();
  }
}

// The rule compiler can be given; its complaint names the file.
TEST(ValidatorRules, TheGivenCompilerDecides) {
  TempDir dir;
  const WrittenVoice voice = kvx::voicekit::synth_into(dir.file("v"));
  kvx::voicekit::CheckOptions options;
  // Stays 0 unless the callback runs, so the later comparison with 25 proves both that it was
  // called and that it was handed the loaded phone table.
  int phones = 0;
  // The returned string is the complaint. The rule file itself is left untouched, so the refusal
  // can only come from this callback.
  options.rules = [&](const std::string&, const DicophonPhones& table) {
    phones = table.count;
    return std::string("ERR11 Operateur ':=' attendu dans le corps de la regle");
  };
  const Report report = check_folder(voice.folder, options);
  EXPECT_EQ(phones, 25);
  EXPECT_TRUE(report.mentions("the rule file does not compile: ERR11")) << report.text();
}

TEST(ValidatorRules, TheSmallRuleFilePassesTheSectionCheck) {
  TempDir dir;
  SynthOptions o;
  o.rules = true;
  const WrittenVoice voice = kvx::voicekit::synth_into(dir.file("v"), o);
  EXPECT_TRUE(voice.ok()) << voice.report.text();
  // Looks for the section keyword with its rule right below it, so that a voice passing with an
  // empty rule file would not satisfy the test.
  EXPECT_NE(edit::read(voice.folder + "/tst16.rgl").find("PHONEMES\ne := i ;"), std::string::npos);
}

TEST(ValidatorFolder, AFolderWithoutVoiceTableIsRefused) {
  TempDir dir;
  // The temporary folder exists but is empty; the check answers with a finding in its report.
  EXPECT_TRUE(check_folder(dir.path().string()).mentions("the folder has no voice table"));
}

}  // namespace
