/*
 * Checks how the text of a channel description becomes a SycChannelDesc, and which lines make the
 * reader refuse it. The fixture first installs a module table and loads the voices, because mdl
 * and vox lines refer to entries of both. A test then reads either a named section of the shared
 * data file or a short text written to the work directory, and checks the sets, the channels, the
 * declarations and the messages sent to the engine's log. Reading also changes the module table in
 * place and builds the version table, which has to be freed before the engine goes away.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "global/appl/appl.h"
#include "global/appl/task.h"
#include "global/appl/vox.h"
#include "global/syc/sycdata.h"
#include "global/syc/sycengine.h"
#include "tests/bench/test_engine.h"

namespace {

using kvx::test::WorkDir;
using kvx::test::TestEngine;

const std::string kData = std::string(KVX_TEST_DATA_DIR) + "/task";

int init_ok(int32_t*, int, char**, SycProcess*) { return 1; }
int close_ok() { return 1; }
void* my_line_open(SycTask*, const char*) { return nullptr; }

// Tests index this table by position (0 wininput, 1 predoc, 8 waveout, 9 null), so new entries
// belong at the end. The texts vary on purpose: a tab as separator, a missing version, a trailing
// newline.
const char* const kModuleTexts[] = {
    "wininput 1.0 01/01/99 (text input)", "predoc 2.1 (documents)", "ini\t1.0", "abrev", "except",
    "appr", "rgl", "tds", "waveout 3.0 date (audio output)\n", "null"};

class ChannelDescription : public kvx::test::EngineDataTest {
 protected:
  void SetUp() override {
    for (const char* text : kModuleTexts) {
      // A zeroed descriptor leaves every callback null, so the reader has gaps to fill with its
      // defaults.
      SycModuleDesc m{};
      m.text = text;
      m.init_gbl = init_ok;
      m.close_gbl = close_ok;
      modules_.push_back(m);
    }
    // Only predoc brings its own line callback, to show that the reader does not replace one that
    // is already set.
    modules_[1].line_in_open = my_line_open;
    // The engine keeps a pointer into the vector, so nothing may be added to modules_ from here
    // on.
    engine_->modules = modules_.data();
    engine_->module_count = static_cast<int32_t>(modules_.size());
    EngineDataTest::SetUp();
    ASSERT_EQ(vox_load(engine_.get(), (kData + "/voix.dsc").c_str()), 1);
  }
  void TearDown() override {
    SycModuleVersionsFree(engine_.get());
    EngineDataTest::TearDown();
  }

  SycChannelDesc* read(const char* process) {
    return SycChannelDescRead(engine_.get(), process, (kData + "/canaux.dsc").c_str());
  }
  // Reads a description made of the given text.
  SycChannelDesc* read_text(const std::string& text, const char* process = nullptr) {
    // No file name is passed to the reader, which then looks for canaux.dsc; the text has to be
    // stored under that name.
    kvx::test::write_file(dir_.file("canaux.dsc"), text);
    return SycChannelDescRead(engine_.get(), process, nullptr);
  }
  // A channel stores its tasks as module hashes, so names are found again through the version
  // table, which a read must have built. A hash without a match adds nothing, and the list then
  // comes out short.
  std::vector<std::string> task_names(const SycChannelRecord& c) {
    std::vector<std::string> names;
    for (int t = 0; t < c.task_count; ++t) {
      for (int i = 0; i < engine_->module_count; ++i) {
        if (static_cast<int32_t>(engine_->versions[i].hash) == c.tasks[t]) names.push_back(engine_->versions[i].name);
      }
    }
    return names;
  }
  // The test voices are a, b, c and d; the fifth value shows what lies just past them.
  std::vector<int32_t> weights(const SycChannelRecord& c) { return {c.voices, c.voices + 5}; }

  std::vector<SycModuleDesc> modules_;
};

// Each step multiplies by 32 and adds the next character, modulo 2^32: "ab" gives 97 * 32 + 98 =
// 3202. Characters count as signed, so "\xff" adds -1 and gives 0xFFFFFFFF instead of 255. The
// hashes identify tasks in descriptions, so a change here would break the lookup in saved ones.
TEST(ModuleHash, IsComputedOverTheSignedCharacters) {
  EXPECT_EQ(syc_module_hash(""), 0u);
  EXPECT_EQ(syc_module_hash("ab"), 97u * 32 + 98);
  EXPECT_EQ(syc_module_hash("enlp"), ((101u * 32 + 110) * 32 + 108) * 32 + 112);
  EXPECT_EQ(syc_module_hash("\xff"), 0xFFFFFFFFu);
}

// The first word is the name, the second the version and the rest the comment, without its final
// newline. A text of one word gets an empty version.
TEST_F(ChannelDescription, VersionsSplitTheDescriptorTexts) {
  ASSERT_EQ(SycModuleVersionsBuild(engine_.get()), 1);
  const SycModuleVersion& w = engine_->versions[0];
  EXPECT_STREQ(w.name, "wininput");
  EXPECT_STREQ(w.version, "1.0");
  EXPECT_STREQ(w.comment, "01/01/99 (text input)");
  EXPECT_STREQ(engine_->versions[2].name, "ini");
  EXPECT_STREQ(engine_->versions[2].version, "1.0");
  EXPECT_STREQ(engine_->versions[3].version, "");
  EXPECT_STREQ(engine_->versions[8].comment, "date (audio output)");
  EXPECT_EQ(w.hash, syc_module_hash("wininput"));
}

TEST_F(ChannelDescription, NamedSectionWithEveryKindOfLine) {
  SycChannelDesc* d = read("simple");
  ASSERT_NE(d, nullptr) << engine_.messages();
  EXPECT_EQ(d->slots, 64);
  const SycChannelRecord& in = d->channels[SYC_SET_IN];
  EXPECT_EQ(task_names(in), std::vector<std::string>{"wininput"});
  EXPECT_EQ(in.method, SYC_ITF_EXT);
  EXPECT_STREQ(SycChannelDescLineName(engine_.get(), &in), "texte");
  // A positive period is in milliseconds. The trace prints -1 as standard scheduling and -2 as
  // passed by standard scheduling, and 0 stands for a set that is not scheduled.
  EXPECT_EQ(d->sets[SYC_SET_IN].period, -1);
  EXPECT_EQ(task_names(d->channels[SYC_SET_SYN]), (std::vector<std::string>{"predoc", "ini", "abrev", "except"}));
  EXPECT_EQ(d->sets[SYC_SET_SYN].period, -2);
  // Zero means that the channel has no external line.
  EXPECT_EQ(d->channels[SYC_SET_SYN].line_name, 0);
  const SycChannelRecord& out = d->channels[SYC_SET_OUT];
  EXPECT_EQ(d->sets[SYC_SET_OUT].period, 100);
  EXPECT_EQ(out.task_count, 4);
  EXPECT_EQ(out.method, SYC_ITF_NBLK);
  EXPECT_STREQ(SycChannelDescLineName(engine_.get(), &out), "sortie");
  EXPECT_EQ(weights(out), (std::vector<int32_t>{1, 2, 3, 0, 0}));
  EXPECT_STREQ(SycChannelDescOptions(engine_.get(), &out), "-x 1 # rest");
  // Channels without a vox line keep the defaults.
  EXPECT_EQ(weights(in), (std::vector<int32_t>{1, 3, 3, 3, 3}));
  for (int s = 0; s < 3; ++s) EXPECT_EQ(d->sets[s].defined, 1);
  // Declarations: one slot per task named, in order.
  EXPECT_EQ(static_cast<uint32_t>(d->declared[0]), syc_module_hash("wininput"));
  // One IN task, four SYN tasks and four OUT tasks fill slots 0 to 8, so waveout, the last one
  // named, is in slot 8 and slot 9 still holds the -1 of a free slot.
  EXPECT_EQ(static_cast<uint32_t>(d->declared[8]), syc_module_hash("waveout"));
  EXPECT_EQ(d->declared[9], -1);
  int32_t* waveout = SycChannelDescDeclaration(d, syc_module_hash("waveout"));
  ASSERT_NE(waveout, nullptr);
  EXPECT_EQ(std::vector<int32_t>(waveout, waveout + 5), (std::vector<int32_t>{1, 2, 3, 0, 0}));
  // The module exists in the table but no channel names it, so it has no declaration.
  EXPECT_EQ(SycChannelDescDeclaration(d, syc_module_hash("null")), nullptr);
}

// The voices line follows the weights: {1, 3, 3, 3} prints as "a ; b c d" and {1, 2, 3, 0} as "a b
// ; c". Weight 3 goes after the semicolon and weight 0 is left out.
TEST_F(ChannelDescription, TraceDescribesEverySet) {
  ASSERT_NE(read("simple"), nullptr);
  EXPECT_TRUE(engine_.said("Channel definition in\t" + kData + "/canaux.dsc\n"));
  EXPECT_TRUE(engine_.said("IN_SET\tstandard syc scheduling\t\t\t// 1 canaux\n\tcanal\t// #0\n\t\tmdl\twininput \t// taches\n"
                           "\t\ti/o\ttexte\t// lignes externes\n\t\tvox\ta ; b c d \t// voix traitees\n"))
      << engine_.messages();
  EXPECT_TRUE(engine_.said("SYN_SET\tpassed by standard syc scheduling\t\t\t// 1 canaux\n"));
  EXPECT_TRUE(engine_.said("OUT_SET\t100 ms periodic scheduling\t\t\t// 1 canaux\n"));
  EXPECT_TRUE(engine_.said("\t\tvox\ta b ; c \t// voix traitees\n\t\tprm\t-x 1 # rest\t// parametres des taches\n"));
}

TEST_F(ChannelDescription, NullInputSetIsUnscheduledAndSynBecomesStandard) {
  SycChannelDesc* d = read("nullin");
  ASSERT_NE(d, nullptr) << engine_.messages();
  EXPECT_EQ(d->sets[SYC_SET_IN].period, 0);
  // An input set that is not scheduled cannot pass control on, so SYN gets standard scheduling of
  // its own instead of -2.
  EXPECT_EQ(d->sets[SYC_SET_SYN].period, -1);
  EXPECT_EQ(task_names(d->channels[SYC_SET_IN]), std::vector<std::string>{"null"});
  const SycChannelRecord& out = d->channels[SYC_SET_OUT];
  EXPECT_EQ(out.method, SYC_ITF_FD);
  EXPECT_STREQ(SycChannelDescLineName(engine_.get(), &out), "");  // "-": the standard stream
  EXPECT_EQ(weights(out), (std::vector<int32_t>{2, 2, 2, 2, 0}));  // vox all
}

TEST_F(ChannelDescription, PeriodicInputAndLineNames) {
  SycChannelDesc* d = read("periodic");
  ASSERT_NE(d, nullptr) << engine_.messages();
  EXPECT_EQ(d->sets[SYC_SET_IN].period, 200);
  EXPECT_EQ(d->sets[SYC_SET_SYN].period, -1);  // upstream is periodic
  // OUT follows a set with standard scheduling and so is passed by it, whereas SYN follows a
  // periodic one and is not.
  EXPECT_EQ(d->sets[SYC_SET_OUT].period, -2);
  EXPECT_EQ(d->channels[SYC_SET_IN].method, SYC_ITF_FD);
  EXPECT_STREQ(SycChannelDescLineName(engine_.get(), &d->channels[SYC_SET_IN]), "texte");
  EXPECT_EQ(d->channels[SYC_SET_OUT].method, SYC_ITF_NULL);
  // The name is as empty as that of the standard stream, so only the method tells the two cases
  // apart.
  EXPECT_STREQ(SycChannelDescLineName(engine_.get(), &d->channels[SYC_SET_OUT]), "");
  EXPECT_EQ(weights(d->channels[SYC_SET_OUT]), (std::vector<int32_t>{1, 0, 0, 0, 0}));  // vox alone
}

// A task named in two channels takes two slots, here 1 and 2; the weights are checked in the first
// of them.
TEST_F(ChannelDescription, DeclarationTakesTheSmallestWeightOfItsChannels) {
  SycChannelDesc* d = read("twice");
  ASSERT_NE(d, nullptr) << engine_.messages();
  EXPECT_EQ(static_cast<uint32_t>(d->declared[1]), syc_module_hash("predoc"));
  EXPECT_EQ(static_cast<uint32_t>(d->declared[2]), syc_module_hash("predoc"));
  EXPECT_EQ(std::vector<int32_t>(d->declarations[1], d->declarations[1] + 4), (std::vector<int32_t>{1, 1, 3, 0}));
  EXPECT_EQ(std::vector<int32_t>(d->declarations[0], d->declarations[0] + 4), (std::vector<int32_t>{0, 1, 0, 0}));
}

// The fixture gave every module its init and close functions, so the nulls found for the unnamed
// one show that reading removed them. Missing line callbacks of a declared module are filled with
// the default ones.
TEST_F(ChannelDescription, ModuleTableFollowsTheDeclarations) {
  ASSERT_NE(read("simple"), nullptr);
  EXPECT_NE(modules_[0].init_gbl, nullptr);  // wininput declared
  EXPECT_NE(modules_[0].close_gbl, nullptr);
  EXPECT_EQ(modules_[0].line_in_open, fopen_nos_in);
  EXPECT_EQ(modules_[0].line_write_item, plain_line_write_item);
  EXPECT_EQ(modules_[1].line_in_open, my_line_open);  // its own callback stays
  EXPECT_EQ(modules_[9].init_gbl, nullptr);          // null was not named
  EXPECT_EQ(modules_[9].close_gbl, nullptr);
}

TEST_F(ChannelDescription, WithoutNameTheFirstSectionThatDefinesASetCounts) {
  // The first section has a vox line but no task, so it defines no set and is passed over. The mdl
  // line of the second comes before any set heading and therefore belongs to SYN.
  SycChannelDesc* d = read_text("GROUP nothing here\nPROCES first\nvox b\nPROCES second\nmdl predoc ini\n");
  ASSERT_NE(d, nullptr) << engine_.messages();
  EXPECT_EQ(task_names(d->channels[SYC_SET_SYN]), (std::vector<std::string>{"predoc", "ini"}));
  EXPECT_EQ(weights(d->channels[SYC_SET_SYN]), (std::vector<int32_t>{1, 3, 3, 3, 3}));  // first section forgotten
}

TEST_F(ChannelDescription, FileWithoutSectionsIsOneSection) {
  SycChannelDesc* d = read_text("mdl predoc\nIN\nmdl wininput\n");
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(task_names(d->channels[SYC_SET_SYN]), std::vector<std::string>{"predoc"});
  kvx::test::write_file(dir_.file("plain.dsc"), "mdl predoc\n");
  // A file without PROCES lines can only be read without a name; asking for a named process in it
  // fails.
  EXPECT_EQ(SycChannelDescRead(engine_.get(), "other", "plain.dsc"), nullptr);
  EXPECT_TRUE(engine_.said(" Undeclared process other in "));
}

// A 300-character name only triggers a warning. It must come back in full, since a shortened name
// would open another line.
TEST_F(ChannelDescription, LongLineNamesAreKeptWholeWithAWarning) {
  const std::string name(300, 'n');
  SycChannelDesc* d = read_text("IN\nmdl wininput\ni/o plain " + name + "\n");
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(SycChannelDescLineName(engine_.get(), &d->channels[SYC_SET_IN]), name);
  EXPECT_TRUE(engine_.said("Nom de ligne externe tres long dans "));
  EXPECT_TRUE(engine_.said("\t" + name + "\n"));
  EXPECT_TRUE(engine_.said("\tDanger uniquement pour fonction interactive\n"));
}

TEST_F(ChannelDescription, UnknownVoiceTakesTheDefaultWhileNoneIsNamed) {
  SycChannelDesc* d = read_text("mdl predoc\nvox zz c\n");
  ASSERT_NE(d, nullptr);
  EXPECT_TRUE(engine_.said("Unknown voice in "));
  EXPECT_TRUE(engine_.said(" : zz\n"));
  // The unknown zz comes before any valid voice, so the default voice a takes weight 1 in its
  // place; c is then named second and gets 2.
  EXPECT_EQ(weights(d->channels[SYC_SET_SYN]), (std::vector<int32_t>{1, 0, 2, 0, 0}));
}

struct Refusal {
  const char* text;
  const char* message;
};

class ChannelRefusals : public ChannelDescription, public ::testing::WithParamInterface<Refusal> {};

// A refusal leaves two messages, the specific one and a closing one with the file name, and no
// description is returned even if earlier lines were valid.
TEST_P(ChannelRefusals, RefusedLineFailsTheDescription) {
  EXPECT_EQ(read_text(GetParam().text), nullptr);
  EXPECT_TRUE(engine_.said(GetParam().message)) << engine_.messages();
  EXPECT_TRUE(engine_.said("impossible to read channel definition file canaux.dsc\n"));
}

// Repeating one task is enough to reach the limits, since each mention counts: n = 2 gives "mdl
// ini ini".
std::string many_tasks(int n) {
  std::string line = "mdl";
  for (int i = 0; i < n; ++i) line += " ini";
  return line + "\n";
}

// The periods 49 and 1001 lie just outside the accepted range of 50 to 1000 ms. "Predoc" shows
// that task names are case sensitive, and "channel" is refused with the same text as "canal".
INSTANTIATE_TEST_SUITE_P(
    Lines, ChannelRefusals,
    ::testing::Values(
        Refusal{"IN 49\n", "Periodicite d'appel ( 49) incorrecte dans "},
        Refusal{"OUT 1001\n", "ensemble OUT. ( entre 50 et 1000 ms.)\n"},
        Refusal{"IN 1001\nmdl wininput\n", "Periodicite d'appel ( 1001) incorrecte"},
        Refusal{"IN\nmdl wininput foo\n", "ensemble IN, canal #0: foo\n"},
        Refusal{"mdl Predoc\n", "Tache inconnue dans "},
        Refusal{"i/o plain x\n", "Ligne de communication externe dans l'ensemble SYN dans "},
        Refusal{"canal 1\n", "lignes \"canal\" interdites pour SYC_1, dans "},
        Refusal{"channel 1\n", "lignes \"canal\" interdites pour SYC_1, dans "},
        Refusal{"CONNECT a b\n", "lignes \"CONNECT\" interdites pour SYC_1, dans "},
        Refusal{"mdl predoc\nfoo bar\n", "Cle de ligne (foo) inconnue dans "}));

// 32 tasks are accepted and 33 refused. The second read gets an engine of its own, which needs its
// own static data and shares only the module table.
TEST_F(ChannelDescription, ThirtyThirdTaskOfAChannelIsRefused) {
  ASSERT_NE(read_text(many_tasks(32)), nullptr);
  TestEngine other;
  other->modules = modules_.data();
  other->module_count = engine_->module_count;
  ASSERT_EQ(SycStaticDataInit(other.get(), nullptr, nullptr, 0, 0), 1);
  kvx::test::write_file(dir_.file("c33.dsc"), many_tasks(33));
  EXPECT_EQ(SycChannelDescRead(other.get(), nullptr, "c33.dsc"), nullptr);
  EXPECT_TRUE(other.said("Trop de taches declarees dans " + dir_.file("c33.dsc") + ", ensemble SYN, canal #0. (max 32)\n"));
  // The version table has to be freed even though the read was refused.
  SycModuleVersionsFree(other.get());
}

TEST_F(ChannelDescription, DeclarationsNeverPassTheirSixtyFourSlots) {
  // Each channel stays within its own limit of 32, but IN and SYN together use up all 64
  // declaration slots, so the single task of OUT is the 65th and is refused.
  const std::string text = "IN\n" + many_tasks(32) + "SYN\n" + many_tasks(32) + "OUT\nmdl waveout\n";
  EXPECT_EQ(read_text(text), nullptr);
  EXPECT_TRUE(engine_.said("ensemble OUT, canal #0. (max 64)\n")) << engine_.messages();
}

TEST_F(ChannelDescription, MissingFileIsRefused) {
  EXPECT_EQ(SycChannelDescRead(engine_.get(), nullptr, "absent.dsc"), nullptr);
  EXPECT_TRUE(engine_.said("impossible to find channel definition file absent.dsc\n"));
}

// One engine builds the static data and saves it; another loads it and must obtain the same
// description without the text file.
TEST_F(ChannelDescription, DescriptionSavedInStaticDataIsNotReadAgain) {
  std::filesystem::copy_file(kData + "/canaux.dsc", dir_.file("canaux.dsc"));
  std::filesystem::copy_file(kData + "/voix.dsc", dir_.file("voix.dsc"));
  {
    TestEngine builder;
    builder->modules = modules_.data();
    builder->module_count = engine_->module_count;
    // Here c.dat is the file to be built, passed with the sizes to reserve; the second engine
    // passes it as the file to load, with zero sizes. Saving comes after the voices and the
    // channels have been read, so both are in it.
    ASSERT_EQ(SycStaticDataInit(builder.get(), nullptr, "c.dat", 1 << 20, 1 << 16), 1);
    ASSERT_EQ(vox_load(builder.get(), nullptr), 1);
    ASSERT_NE(SycChannelDescRead(builder.get(), "simple", nullptr), nullptr);
    ASSERT_EQ(SycStaticDataSave(builder.get(), "c.dat"), 1);
    SycModuleVersionsFree(builder.get());
  }
  // With the text file gone, a successful read can only come from the saved data.
  std::filesystem::remove(dir_.file("canaux.dsc"));
  TestEngine user;
  user->modules = modules_.data();
  user->module_count = engine_->module_count;
  ASSERT_EQ(SycStaticDataInit(user.get(), "c.dat", nullptr, 0, 0), 1);
  ASSERT_EQ(vox_load(user.get(), nullptr), 1);
  SycChannelDesc* d = SycChannelDescRead(user.get(), "nullin", nullptr);  // the name has no effect
  ASSERT_NE(d, nullptr) << user.messages();
  // The period of 100 ms belongs to the section that was saved, and the checks below show that the
  // line name and options came through the reload as well.
  EXPECT_EQ(d->sets[SYC_SET_OUT].period, 100);
  EXPECT_STREQ(SycChannelDescLineName(user.get(), &d->channels[SYC_SET_OUT]), "sortie");
  EXPECT_STREQ(SycChannelDescOptions(user.get(), &d->channels[SYC_SET_OUT]), "-x 1 # rest");
  SycModuleVersionsFree(user.get());
}

}  // namespace
