// Whole engine instances on test modules: command line, init and its
// unwinding, the pipeline, exec and close.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include "global/appl/appl.h"
#include "tests/bench/test_engine.h"
#include "tests/global/syc/syc_test_modules.h"

namespace {

using kvx::test::behaviour;
using kvx::test::EngineRun;
using kvx::test::events;

// Runs whole engine instances from a chain description and a command line, and checks them from
// outside. A test writes canaux.dsc and its inputs through EngineRun, sets behaviour(n) for the
// test modules, starts the engine with SYC_MAIN_INIT and then closes it, with or without exec.
// Results come from the log, from the calls recorded in events(), or from the item file that
// read_items reads back once the engine is closed. behaviour() and events() are shared with the
// modules, so what should act during init must be set before run.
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

// A chain whose external lines are null.
const char* const kQuiet =
    "PROCES test\n"
    "IN\n"
    "mdl src\n"
    "i/o null\n"
    "SYN\n"
    "mdl upper\n"
    "OUT\n"
    "mdl sink\n"
    "i/o null\n";

// Reads an item file with a descriptor input.
std::vector<SycItem> read_items(const std::string& file, std::vector<std::string>* texts) {
  // The reader is an engine of its own, so the file is judged apart from the instance that wrote
  // it.
  kvx::test::TestEngine te;
  SycTask* r = te.task(SYC_ITF_FD, SYC_ITF_NULL);
  std::vector<SycItem> items;
  // A file that cannot be opened gives an empty list, so the size checks of the callers fail and
  // print the log.
  if (!SykOpenIn(r, file.c_str())) return items;
  for (;;) {
    SycItem item = SycGet(r);
    // The loop has two ends: SYC_NULL stops it and is not stored, while SYC_FIN is stored first. A
    // complete file therefore has SYC_FIN as the last item of the list.
    if (item.kind == SYC_NULL) break;
    // The text is made between SycKeep and SycRelease. The items returned have already been
    // released, so callers that need the content should use the texts.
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
  // Running and closing comes before read_items, so that the output file is complete when it is
  // read.
  EXPECT_EQ(run.exec_and_close(), 0);
  std::vector<std::string> texts;
  read_items(run.path("out.items"), &texts);
  // Three input lines give three items and the end of the stream makes four. The plain line
  // becomes a text item, put in upper case by the SYN module, while the lines that start with an
  // item name become those items.
  ASSERT_EQ(texts.size(), 4u) << run.read("log");
  EXPECT_EQ(texts[0], "SYC_TXT          {BONJOUR}");
  EXPECT_EQ(texts[1], "SYC_SIL          100 ms");
  EXPECT_EQ(texts[2], "SYC_SGM          MOT # 3");
  EXPECT_EQ(texts[3], "SYC_FIN          STREAM ");
}

TEST(SycMainTest, ItemsWrittenAtOpenReachTheNextSet) {
  EngineRun run;
  run.write("canaux.dsc", kChain);
  run.write("in.txt", "x\n");
  // Both values must be set before run, because the tasks are opened during init.
  behaviour(0).open_item = 77;  // src, the IN set's only task
  behaviour(1).open_item = 88;  // upper, the SYN set's only task
  ASSERT_EQ(run.run({"-p", "test", "-i", run.path("in.txt"), "-o", run.path("out.items"), "-e", run.path("log")},
                    SYC_MAIN_INIT),
            0)
      << run.read("log");
  run.exec_and_close();
  std::vector<std::string> texts;
  read_items(run.path("out.items"), &texts);
  ASSERT_EQ(texts.size(), 4u) << run.read("log");
  // The 88 comes first although src stands ahead of upper. The upper task writes it while opening,
  // before it has read the 77 that src left at its input; the text line follows when exec runs.
  EXPECT_EQ(texts[0], "SYC_SIL          88 ms");
  EXPECT_EQ(texts[1], "SYC_SIL          77 ms");
  EXPECT_EQ(texts[2], "SYC_TXT          {X}");
}

}  // namespace

namespace {

using kvx::test::EngineRun;
using kvx::test::events;
using kvx::test::behaviour;

// Runs init with standard error captured. The status goes out through result, since the return
// value is the captured text.
std::string init_stderr(EngineRun& run, const std::vector<std::string>& args, int* result, bool files = true) {
  testing::internal::CaptureStderr();
  *result = run.run(args, SYC_MAIN_INIT, files);
  return testing::internal::GetCapturedStderr();
}

TEST(SycMainOptionsTest, RefusedCommandLines) {
  struct Case {
    std::vector<std::string> args;
    const char* message;
  };
  const Case cases[] = {
      {{"-d", "shm", "12"}, "Missing shared memory segment identifiers arguments after \"-d shm\"\n"},
      {{"-d", "shm", "12", "-3"}, "Incorrect Arguments - shared memory segment identifiers: 12 -3\n"},
      {{"-d", "x", "-v", "y"}, "-p, -v or -c process options are uncompatible with -d\n"},
      {{"-z"}, "Unrecognized process option: \"-z\"\n"},
      {{"-e"}, "Missing argument after option \"-e\"\n"},
  };
  for (const Case& c : cases) {
    EngineRun run;
    run.write("canaux.dsc", kQuiet);
    int result = 0;
    const std::string err = init_stderr(run, c.args, &result, false);
    EXPECT_EQ(result, 1) << c.message;
    // A refused command line leaves no engine behind, so there is nothing for the test to close.
    EXPECT_EQ(run.engine(), nullptr);
    EXPECT_NE(err.find(c.message), std::string::npos) << err;
    EXPECT_NE(err.find("Incorrect process options, engine aborted.\n"), std::string::npos) << err;
  }
}

TEST(SycMainOptionsTest, MessageStreamChoices) {
  {
    EngineRun run;
    run.write("canaux.dsc", kQuiet);
    int result = 1;
    const std::string err = init_stderr(run, {}, &result);
    EXPECT_EQ(result, 0) << err;
    EXPECT_NE(err.find("MODULES INITIALISATION"), std::string::npos);  // standard error by default
    testing::internal::CaptureStderr();
    run.close();
    EXPECT_NE(testing::internal::GetCapturedStderr().find("engine terminated.\n"), std::string::npos);
  }
  {
    EngineRun run;
    run.write("canaux.dsc", kQuiet);
    // Both streams are captured, to show that "-e -" moves the messages to standard output and
    // does not merely copy them there.
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    ASSERT_EQ(run.run({"-e", "-"}, SYC_MAIN_INIT), 0);
    run.close();
    const std::string err = testing::internal::GetCapturedStderr();
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("MODULES INITIALISATION"), std::string::npos);
    EXPECT_EQ(err.find("MODULES INITIALISATION"), std::string::npos);
  }
  {
    EngineRun run;
    run.write("canaux.dsc", "PROCES x\nSYN\nmdl null\n");  // refused, silently
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    // The refusal can be seen in the status alone, as "-e null" also silences the error messages.
    EXPECT_EQ(run.run({"-e", "null"}, SYC_MAIN_INIT), 1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  }
  {
    EngineRun run;
    run.write("canaux.dsc", kQuiet);
    int result = 1;
    // A log that cannot be opened does not stop the engine: init returns 0, and the messages go to
    // standard error after a notice that says so.
    const std::string err = init_stderr(run, {"-e", run.path("no/such/dir/log")}, &result);
    EXPECT_EQ(result, 0);
    EXPECT_NE(err.find("sortie d'erreur sur stderr, impossible d'ouvrir "), std::string::npos);
    // The closing messages also go to standard error here; the capture keeps them out of the test
    // output and its text is dropped.
    testing::internal::CaptureStderr();
    run.close();
    testing::internal::GetCapturedStderr();
  }
}

TEST(SycMainOptionsTest, ModuleArgumentsReachInitAndOpen) {
  EngineRun run;
  run.write("canaux.dsc",
            "PROCES test\nIN\nmdl src\ni/o null\nprm -x 1 # rest of the line\nSYN\nmdl upper\nOUT\nmdl sink\ni/o null\n");
  ASSERT_EQ(run.run({"-p", "test", "-e", run.path("log"), "-m", "a", "b"}, SYC_MAIN_INIT), 0) << run.read("log");
  // The init call gets the words from "-m" on, with "-m" itself. The open call gets the process
  // name, then the prm words up to the # sign, then the words after "-m" without it: test, -x, 1,
  // a, b.
  EXPECT_EQ(behaviour(0).init_args, (std::vector<std::string>{"-m", "a", "b"}));
  EXPECT_EQ(behaviour(0).open_args, (std::vector<std::string>{"test", "-x", "1", "a", "b"}));
  // The upper module has no prm line, and so it does not get a and b either.
  EXPECT_EQ(behaviour(1).open_args, (std::vector<std::string>{"test"}));  // no option string
  EXPECT_STREQ(run.engine()->name, "test");
}

TEST(SycMainOptionsTest, TooManyOpenWords) {
  EngineRun run;
  // The prm line has 17 words, more than the 16 entries that reach an open call. The surplus is
  // dropped with a note in the log, and init still succeeds.
  run.write("canaux.dsc", "IN\nmdl src\ni/o null\nprm 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17\nSYN\nmdl upper\nOUT\nmdl null\ni/o null\n");
  ASSERT_EQ(run.run({"-e", run.path("log")}, SYC_MAIN_INIT), 0);
  EXPECT_EQ(behaviour(0).open_args.size(), 16u);
  EXPECT_NE(run.read("log").find("to many command line option extra ignored\n"), std::string::npos);
}

TEST(SycMainInitTest, NullChannels) {
  {
    EngineRun run;
    // A channel that holds just the null module has no task at all. Its external line then belongs
    // to the neighbouring set, so upper reads in.txt and writes out.items itself.
    run.write("canaux.dsc", "IN\nmdl null\ni/o plain in.txt\nSYN\nmdl upper\nOUT\nmdl null\ni/o syc out.items\n");
    run.write("in.txt", "abc\n");
    ASSERT_EQ(run.run({"-i", run.path("in.txt"), "-o", run.path("out.items"), "-e", run.path("log")}, SYC_MAIN_INIT), 0)
        << run.read("log");
    SycChannel* in = run.engine()->sets[SYC_SET_IN].channel;
    EXPECT_EQ(in->task_count, 0);
    EXPECT_EQ(in->activity, 0);  // never scheduled
    EXPECT_EQ(run.engine()->sets[SYC_SET_IN].period, 0);
    EXPECT_EQ(run.engine()->sets[SYC_SET_SYN].period, -1);
    run.exec_and_close();
    std::vector<std::string> texts;
    read_items(run.path("out.items"), &texts);
    ASSERT_GE(texts.size(), 1u) << run.read("log");
    EXPECT_EQ(texts[0], "SYC_TXT          {ABC}");
    EXPECT_EQ(behaviour(1).turns > 0, true);
  }
  {
    EngineRun run;
    // The SYN set is the exception: a null channel is accepted in IN and OUT, but here it ends
    // init.
    run.write("canaux.dsc", "IN\nmdl src\nSYN\nmdl null\n");
    EXPECT_EQ(run.run({"-e", run.path("log")}, SYC_MAIN_INIT), 1);
    EXPECT_NE(run.read("log").find("Module \"null\" dans un canal du SYN_SET, engine aborte.\n"), std::string::npos);
  }
  {
    EngineRun run;
    // The null module must stand alone in its channel; next to a real module such as src it ends
    // init too.
    run.write("canaux.dsc", "IN\nmdl src null\nSYN\nmdl upper\n");
    EXPECT_EQ(run.run({"-e", run.path("log")}, SYC_MAIN_INIT), 1);
    EXPECT_NE(run.read("log").find("Module \"null\" accompagne de module effectifs dans son canal, engine aborte.\n"),
              std::string::npos);
  }
}

TEST(SycMainInitTest, FailedOpenUnwindsInReverse) {
  EngineRun run;
  run.write("canaux.dsc", "IN\nmdl src\nSYN\nmdl upper\nOUT\nmdl failopen\n");
  EXPECT_EQ(run.run({"-e", run.path("log")}, SYC_MAIN_INIT), 1);
  EXPECT_EQ(run.engine(), nullptr);
  // All global inits run before the first open. The task whose open failed gets no close, but its
  // module does get close_gbl, because its init_gbl had succeeded. Each phase is undone from the
  // last member to the first.
  EXPECT_EQ(events(), (std::vector<std::string>{"init_gbl src", "init_gbl upper", "init_gbl failopen", "open src",
                                                "open upper", "open failopen", "close upper", "close src",
                                                "close_gbl failopen", "close_gbl upper", "close_gbl src"}));
  EXPECT_NE(run.read("log").find("engine aborted.\n"), std::string::npos);
}

TEST(SycMainInitTest, FailedGlobalInitClosesTheModulesBefore) {
  EngineRun run;
  run.write("canaux.dsc", "IN\nmdl src\nSYN\nmdl upper failinit\n");
  EXPECT_EQ(run.run({"-e", run.path("log")}, SYC_MAIN_INIT), 1);
  // The module whose init_gbl failed gets no close_gbl, and no task is opened, so the list holds
  // no open or close at all.
  EXPECT_EQ(events(), (std::vector<std::string>{"init_gbl src", "init_gbl upper", "init_gbl failinit",
                                                "close_gbl upper", "close_gbl src"}));
}

TEST(SycMainInitTest, UnsupportedModuleAndAbsentModules) {
  {
    EngineRun run;
    run.write("canaux.dsc", "IN\nmdl src\nSYN\nmdl upper\n");
    // The default description names known modules, so the error can only come from the second
    // file, given with -c.
    run.write("canaux2.dsc", "IN\nmdl nothere\n");
    EXPECT_EQ(run.run({"-e", run.path("log"), "-c", run.path("canaux2.dsc")}, SYC_MAIN_INIT), 1);
    EXPECT_NE(run.read("log").find("Tache inconnue"), std::string::npos);
  }
}

TEST(SycMainExecTest, MasterLinkEndsGivenOnTheCommandLineAreLeftAlone) {
  EngineRun run;
  run.write("canaux.dsc", "IN\nmdl src\ni/o null\nSYN\nmdl upper\nOUT\nmdl sink\ni/o null\n");
  // An ordinary file stands where the name of a link is expected. Its text shows afterwards
  // whether the engine wrote to it or replaced it.
  run.write("link", "keep me");
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  // One end is given as an open descriptor with -u and the other as a name with -a; they arrive in
  // master_fd[0] and master_name[1].
  ASSERT_EQ(run.run({"-u", std::to_string(fds[0]), "-a", run.path("link"), "-e", run.path("log")}, SYC_MAIN_INIT), 0);
  EXPECT_EQ(run.engine()->master_fd[0], fds[0]);
  EXPECT_STREQ(run.engine()->master_name[1], run.path("link").c_str());
  behaviour(0).exec_status = 4;                // the chain ends at once
  run.engine()->links = SycEngineLinks{};      // and, with no controller, exec with it
  run.exec_and_close();
  // F_GETFD on a closed descriptor returns -1, so another value shows that the engine did not
  // close an end it was handed.
  EXPECT_NE(::fcntl(fds[0], F_GETFD), -1);  // still open
  EXPECT_EQ(run.read("link"), "keep me");
  ::close(fds[0]);
  ::close(fds[1]);
}

TEST(SycMainCloseTest, CloseOrder) {
  EngineRun run;
  run.write("canaux.dsc", "IN\nmdl src\ni/o null\nSYN\nmdl upper\nOUT\nmdl sink\ni/o null\n");
  ASSERT_EQ(run.run({"-e", run.path("log")}, SYC_MAIN_INIT), 0);
  // Drops the calls recorded during init, which leaves the closing calls alone in the list.
  events().clear();
  run.close();
  // Closing takes two passes, each from the end of the chain to its start: first all the tasks,
  // then the global close of all the modules.
  EXPECT_EQ(events(), (std::vector<std::string>{"close sink", "close upper", "close src", "close_gbl sink",
                                                "close_gbl upper", "close_gbl src"}));
  const std::string log = run.read("log");
  EXPECT_LT(log.find("CLOSE TASK\n\n"), log.find("CLOSE MODULE\n\n"));
  EXPECT_NE(log.find("engine terminated.\n"), std::string::npos);
}

TEST(SycMainInitTest, VersionListing) {
  EngineRun run;
  run.write("canaux.dsc", kQuiet);
  // The -w option adds the listing to a normal init, so the engine still has to be closed.
  ASSERT_EQ(run.run({"-e", run.path("log"), "-w"}, SYC_MAIN_INIT), 0);
  run.close();
  const std::string log = run.read("log");
  EXPECT_NE(log.find("MESSAGE\tkernel     \tversion 1.1.1\t01/02/95\n"), std::string::npos) << log;
  EXPECT_NE(log.find("MESSAGE\tupper     \tversion 1.0\t01/01/26 (test - upper case)\n"), std::string::npos) << log;
  // The src line ends right after the name, since that module brings no version text.
  EXPECT_NE(log.find("MESSAGE\tsrc\n"), std::string::npos) << log;
  EXPECT_NE(log.find("MESSAGE\tengine     \tcompiled      \t"), std::string::npos) << log;
}

}  // namespace
