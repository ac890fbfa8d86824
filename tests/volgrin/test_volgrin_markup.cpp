// volgrin's in-text commands on an opened channel: each command applied and
// removed, the defaults it restores, the labels, and the limits of values
// that come from clients; and the commands in a chain before a sentence.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "tests/volgrin/volgrin_run.h"

namespace {

using namespace volgrin_test;

// P7, P12, P17, P22, P28 and P29 of the data set: field 1 of lines 18, 19,
// 20 (over 100), 49, 62 and 64.
constexpr double kP28 = 621;
constexpr double kP29 = 641;

class Markup : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_chain.Init()) << m_chain.log();
    m_canal = m_chain.canal();
  }
  // The text after the commands.
  std::string apply(const std::string& text) {
    char buffer[300];
    std::strncpy(buffer, text.c_str(), sizeof buffer - 1);
    buffer[sizeof buffer - 1] = '\0';
    volgrin_markup(m_canal, buffer);
    return buffer;
  }
  double p(int index) const { return m_canal->ProsoPar[index]; }
  int pitch() const { return m_canal->Globals->StartPitch; }

  VolgrinChain m_chain;
  Canal* m_canal = nullptr;
};

TEST_F(Markup, CommandsAreAppliedAndRemoved) {
  EXPECT_EQ(apply("a {Pause=1.5} b"), "a  b") << "the blanks around the command stay";
  EXPECT_EQ(m_canal->DurScale, 1.5);
  EXPECT_EQ(apply("{Pause=0}"), "");
  EXPECT_EQ(m_canal->DurScale, 1.0) << "0 brings back the scale of the channel's start";
  EXPECT_EQ(apply("x{Pitch=90}y"), "xy");
  EXPECT_EQ(pitch(), 90);
  EXPECT_EQ(apply("{Pitch=}"), "");
  EXPECT_EQ(pitch(), 83) << "no number reads 0 and restores the default";
  EXPECT_EQ(apply("{RVMute=300}"), "");
  EXPECT_EQ(m_canal->MuteMs, 300.0);
  EXPECT_EQ(apply("{RVPass=2.7}"), "");
  EXPECT_EQ(m_canal->SkipCount, 2);
  EXPECT_EQ(apply("{Time=55}"), "");
  EXPECT_FLOAT_EQ(p(29), 55);
  EXPECT_EQ(apply("{Time=0}"), "");
  EXPECT_FLOAT_EQ(p(29), kP29) << "the default as the data set has it";
}

TEST_F(Markup, BandRestoresItsDefaultOnlyWithoutAValue) {
  apply("{Band=7}");
  EXPECT_FLOAT_EQ(p(28), 7);
  apply("{Band=0}");
  EXPECT_FLOAT_EQ(p(28), 0);
  apply("{Band=}");
  EXPECT_FLOAT_EQ(p(28), kP28);
}

TEST_F(Markup, TwoCommandsGoInKeyOrder) {
  EXPECT_EQ(apply("{Pitch=95} mid {Pause=2} end"), " mid  end");
  EXPECT_EQ(pitch(), 95);
  EXPECT_EQ(m_canal->DurScale, 2.0);
}

TEST_F(Markup, ClientValuesAreHeldToTheirUse) {
  apply("{Pitch=5000}");
  EXPECT_EQ(pitch(), 1000);
  apply("{Pitch=-20}");
  EXPECT_EQ(pitch(), 1);
  apply("{Pitch=1e99}");
  EXPECT_EQ(pitch(), 1000) << "beyond any integer";
  apply("{Pitch=-1e99}");
  EXPECT_EQ(pitch(), 1);
  apply("{Pitch=0.5}");
  EXPECT_EQ(pitch(), 83) << "a whole part 0 restores the default";
  apply("{Pause=1e300}");
  EXPECT_EQ(m_canal->DurScale, 100.0);
  apply("{Pause=nan}");
  EXPECT_EQ(m_canal->DurScale, 1.0) << "not a number reads 0";
  apply("{RVMute=1e9}");
  EXPECT_EQ(m_canal->MuteMs, 60000.0);
  apply("{RVPass=1e12}");
  EXPECT_EQ(m_canal->SkipCount, 1000);
  apply("{RVPass=-5}");
  EXPECT_EQ(m_canal->SkipCount, 0);
  EXPECT_EQ(apply("keep {Pause=3 and the rest"), "keep ") << "without its brace the rest goes";
  EXPECT_EQ(m_canal->DurScale, 3.0);
}

TEST_F(Markup, LabelsSetSeveralValues) {
  EXPECT_EQ(apply("words {RVLabel=lab Pause=2,Time=} more"), "") << "the whole text is dropped";
  const int index = volgrin_label_find(m_canal, "lab");
  ASSERT_EQ(index, 0);
  EXPECT_EQ(m_canal->Labels[index].State[0], 2);
  EXPECT_EQ(m_canal->Labels[index].Value[0], 2.0);
  EXPECT_EQ(m_canal->Labels[index].State[2], 1);
  apply("{Time=33}");
  EXPECT_EQ(apply("{RVLabel:lab}"), "");
  EXPECT_EQ(m_canal->DurScale, 2.0);
  EXPECT_FLOAT_EQ(p(29), static_cast<float>(m_canal->DefTime));
  apply("{RVLabel=lab Pause=4}");
  apply("{RVLabel:lab}");
  EXPECT_EQ(m_canal->DurScale, 4.0) << "a label defined again keeps the keys not named";
  EXPECT_EQ(m_canal->Labels[index].State[2], 1);
}

TEST_F(Markup, LabelsThatCannotBeStoredOrFoundChangeNothing) {
  apply("{RVLabel:never}");
  EXPECT_FALSE(m_canal->Labels) << "no table before the first definition";
  EXPECT_EQ(volgrin_label_define(m_canal, "noblank}"), 0);
  const std::string long_name(32, 'n');
  apply("{RVLabel=" + long_name + " Pause=2}");
  EXPECT_EQ(volgrin_label_find(m_canal, long_name.c_str()), -1);
  apply("{RVLabel:" + long_name + "}");
  EXPECT_EQ(m_canal->DurScale, 1.0);
  for (int i = 0; i < VOLGRIN_LABELS; ++i) apply("{RVLabel=l" + std::to_string(i) + " Pause=3}");
  EXPECT_EQ(volgrin_label_free(m_canal), -1);
  apply("{RVLabel=extra Pause=5}");
  EXPECT_EQ(volgrin_label_find(m_canal, "extra"), -1) << "all 100 labels in use";
}

TEST(MarkupChain, AMuteAndAPauseReachTheChannelBeforeTheSentence) {
  VolgrinChain chain;
  ASSERT_TRUE(chain.Init()) << chain.log();
  chain.Run({text("{RVMute=300}{Pause=1.5}\u0414\u0430."), kvx::test::Flush()});
  EXPECT_EQ(chain.sentences(), (std::vector<Sentence>{{"\u0414\u0430", "."}}));
  ASSERT_EQ(chain.settings().size(), 1u);
  EXPECT_EQ(chain.settings()[0].mute_ms, 300.0);
  EXPECT_EQ(chain.settings()[0].dur_scale, 1.5);
}

}  // namespace
