// Messages, option scanning and the other services offered to modules.
#include <gtest/gtest.h>

#include <string>

#include "global/syc/sycengine.h"
#include "tests/bench/test_engine.h"

namespace {

using kvx::test::TestEngine;

TEST(SycMsgTest, LevelPrefixes) {
  const std::pair<int, const char*> cases[] = {
      {0, "\nFONCTION\tx\n"},          {1, "x\n"},
      {2, "\tATTENTION      \tx\n"},   {3, "\tINTERVENTION   \tx\n"},
      {4, "\tPERTE DE CANAL \tx\n"},   {5, "\tERREUR FATALE  \tx\n"},
      {6, "\tERREUR         \tx\n"},   {7, "SYC\tx\n"},
      {8, "SYC\tx\n"},                 {9, "MESSAGE\tx\n"},
      {42, "SYC\tx\n"},
  };
  for (auto [level, want] : cases) {
    // A new engine for each level, so that messages() holds one message only.
    TestEngine te;
    // The result counts the formatted text, "x" and the newline, and leaves out the prefix.
    EXPECT_EQ(SycMsg(te.get(), level, "%s\n", "x"), 2);
    EXPECT_EQ(te.messages(), want) << level;
  }
}

TEST(SycMsgTest, NoStreamNoMessageAndLongTextsWhole) {
  TestEngine te;
  // The stream is put back below, so that later messages are captured again.
  FILE* saved = te.get()->msg;
  te.get()->msg = nullptr;
  EXPECT_EQ(SycMsg(te.get(), 5, "lost"), 0);
  EXPECT_EQ(SycMsg(nullptr, 5, "lost"), 0);
  te.get()->msg = saved;
  const std::string long_text(1500, 'q');
  EXPECT_EQ(SycMsg(te.get(), 1, "%s|", long_text.c_str()), 1501);
  // Also proves that neither of the two "lost" messages was stored.
  EXPECT_EQ(te.messages(), long_text + "|");
}

TEST(SycMsgTest, OriginNote) {
  TestEngine te;
  SycTask* t = te.task(SYC_ITF_NULL, SYC_ITF_NULL, nullptr, SYC_SET_OUT);
  t->module_text = "waveout";
  t->position = 3;
  SycMsgWhere(t, "global/syc/sycbib", 42);
  SycMsgWhere(t, nullptr, 0);
  SycMsgWhere(nullptr, "x", 1);
  // The first call gives the full note with a newline. Without a source name the note stops after
  // the position and the line stays open; without a task nothing is written.
  EXPECT_EQ(te.messages(), "test       waveout:out[0][3] <global/syc/sycbib, line 42>\ntest       waveout:out[0][3] ");
}

std::string scan(TestEngine& te, std::vector<const char*> args, int* index_out = nullptr) {
  std::vector<char*> argv;
  for (const char* a : args) argv.push_back(const_cast<char*>(a));
  int index = 0;
  std::string letters;
  // The bound ends the test if the scanner never returns 0.
  for (int guard = 0; guard < 20; ++guard) {
    int c = SycGetOpt(te.get(), static_cast<int>(argv.size()), argv.data(), &index);
    if (c == 0) break;
    letters += static_cast<char>(c);
  }
  if (index_out) *index_out = index;
  return letters;
}

TEST(SycGetOptTest, LettersArgumentsAndTheEnd) {
  TestEngine te;
  int index = -1;
  // Letters behind one dash come out one by one, and the plain argument "x" is passed over without
  // stopping the scan.
  EXPECT_EQ(scan(te, {"prog", "-ab", "x", "-c"}, &index), "abc");
  EXPECT_EQ(index, 4);
  // A dash on its own is reported as a space.
  EXPECT_EQ(scan(te, {"prog", "-"}), " ");
  EXPECT_EQ(scan(te, {"prog"}, &index), "");
  EXPECT_EQ(index, 1);
  EXPECT_EQ(scan(te, {"prog", "x", "y"}), "");
}

TEST(SycGetOptTest, RestartsFromAGivenIndex) {
  TestEngine te;
  std::vector<char*> argv;
  for (const char* a : {"prog", "-e", "-", "-f", "3"}) argv.push_back(const_cast<char*>(a));
  int index = 0;
  EXPECT_EQ(SycGetOpt(te.get(), 5, argv.data(), &index), 'e');
  // The index stays on the argument that held the letter, so the caller finds the option's value
  // at the next one.
  EXPECT_EQ(index, 1);
  ++index;  // the value "-" is taken by the caller
  // The scan goes on after the given index. Had the caller not moved it, the "-" at 2 would have
  // come back as a space.
  EXPECT_EQ(SycGetOpt(te.get(), 5, argv.data(), &index), 'f');
  EXPECT_EQ(index, 3);
  EXPECT_EQ(SycGetOpt(te.get(), 5, argv.data(), &index), 0);
  EXPECT_EQ(index, 5);
  // Asking again after the end is harmless and gives 0 once more.
  EXPECT_EQ(SycGetOpt(te.get(), 5, argv.data(), &index), 0);
}

TEST(SycModuleServicesTest, OwnDataAndNotifications) {
  TestEngine te;
  SycTask* t = te.task(SYC_ITF_NULL, SYC_ITF_NULL, nullptr, SYC_SET_IN);
  t->position = 2;
  void* data = SycOpen(t, 64, 3);
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(SycData(t), data);
  EXPECT_EQ(t->roles, 3);
  SycClose(t);
  EXPECT_EQ(SycData(t), nullptr);

  // The list of routed messages is static and outlives each engine, so what earlier tests left
  // must go first.
  TestEngine::routed().clear();
  char big[400] = "abcd";
  SycNotifyMaster(t, 7, 1, SYC_MSG_NOTIF, sizeof big, big);
  ASSERT_EQ(TestEngine::routed().size(), 1u);
  const SycMastMsg& m = TestEngine::routed()[0];
  // 40 bytes of header and 4 of payload, although 400 were offered.
  EXPECT_EQ(m.length, 44);  // an over-long payload is taken as 4 bytes
  EXPECT_EQ(m.code, 7);
  EXPECT_EQ(m.ack, 1);
  EXPECT_EQ(m.type, SYC_MSG_NOTIF);
  EXPECT_EQ(m.path, 2);
  EXPECT_EQ(m.reply_to, 1);
  EXPECT_EQ(m.task_set, SYC_SET_IN);
  EXPECT_EQ(m.task_pos, 2);
  EXPECT_EQ(m.result, -3);
  EXPECT_EQ(m.msg_class, SYC_MSG_CMD);
  // The length is given because only these four bytes are certain to be there, with no terminator
  // to rely on.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(m.payload), 4), "abcd");
}

}  // namespace
