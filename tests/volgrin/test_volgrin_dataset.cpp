// The project's Russian data set as built into the build tree by
// volgrin_databuild: a channel opens on it without a message, and each
// loader finds in its table what the sources say.
#include <gtest/gtest.h>

#include <string>

#include "base/byteio.h"
#include "tests/volgrin/volgrin_run.h"

namespace {

using namespace volgrin_test;

const uint8_t* block(const Canal* canal, int32_t offset) {
  return static_cast<const uint8_t*>(volgrin_table(canal, offset));
}

std::string text_at(const uint8_t* bytes) { return utf8_of_866(reinterpret_cast<const char*>(bytes)); }

class VolgrinDataSet : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(m_chain.Init()) << m_chain.log(); }
  const Canal* canal() const { return m_chain.canal(); }
  const VolgrinGlobals* globals() const { return canal()->Globals; }

  VolgrinChain m_chain{ResourceFile{KVX_VOLGRIN_DATA "/rsrc.dsc"}};
};

TEST_F(VolgrinDataSet, OpensWithoutAMessage) {
  const std::string log = m_chain.log();
  for (const char* trouble : {"ATTENTION", "INTERVENTION", "PERTE", "Cannot find", "Error", "bad", "not exist", "not found", "\xD0\x9D\xD0\xB5\xD1\x82 "}) {
    EXPECT_EQ(log.find(trouble), std::string::npos) << trouble << "\n" << log;
  }
  EXPECT_NE(globals()->F1Table, 0);
  EXPECT_NE(canal()->F2Index, nullptr);
  EXPECT_NE(canal()->DictD, nullptr);
  EXPECT_NE(canal()->DictS, nullptr);
}

TEST_F(VolgrinDataSet, WordsForNumbers) {
  const VolgrinGlobals* g = globals();
  auto d1 = [&](int digit, int form, int place) {
    return text_at(block(canal(), g->Digit1) + VOLGRIN_DIGIT_ENTRY * static_cast<size_t>((digit * 15 + form) * 9 + place));
  };
  auto row = [&](int32_t table, int r, int form) {
    return text_at(block(canal(), table) + VOLGRIN_DIGIT_ENTRY * static_cast<size_t>(r * 15 + form));
  };
  EXPECT_EQ(d1(0, 9, 4), "\u043D\u043E<\u043B\u044C");
  EXPECT_EQ(d1(1, 1, 2), "\u043E\u0434\u043D\u0430<") << "feminine nominative";
  EXPECT_EQ(d1(1, 6, 1), "\u043E\u0434\u043D\u0438<\u043C") << "masculine instrumental";
  EXPECT_EQ(d1(1, 5, 0), "") << "the layout names no accusative of one";
  EXPECT_EQ(d1(2, 2, 5), "\u0434\u0432\u0435<") << "before a feminine noun in the genitive singular";
  EXPECT_EQ(d1(4, 13, 0), "\u0447\u0435\u0442\u044B\u0440\u044C\u043C\u044F<");
  EXPECT_EQ(d1(8, 11, 0), "\u0432\u043E\u0441\u044C\u043C\u0438<");
  EXPECT_EQ(row(g->Digit2, 4, 6), "\u0441\u043E\u0440\u043E\u043A\u0430<");
  EXPECT_EQ(row(g->Digit3, 5, 13), "\u043F\u044F\u0442\u044C\u044E\u0441\u0442\u0430<\u043C\u0438");
  EXPECT_EQ(row(g->Digit4, 12, 0), "\u0434\u0432\u0435\u043D\u0430<\u0434\u0446\u0430\u0442\u044C");
  EXPECT_EQ(row(g->Digit4, 9, 14), "\u0434\u0435\u0432\u044F\u043D\u043E<\u0441\u0442\u0430");
}

// The ending table: each length's records in byte order (the lookup
// halves them), and the endings of both paradigm tables with their pairs.
TEST_F(VolgrinDataSet, EndingTableIsSortedAndHoldsTheParadigms) {
  const uint8_t* f1 = block(canal(), globals()->F1Table);
  size_t records = 0;
  std::string wanted_pairs;
  for (int n = 0; n <= 10; ++n) {
    const uint8_t* entry = canal()->F2Index + static_cast<size_t>(n) * VOLGRIN_F2_ENTRY;
    const uint32_t count = kvx::get_le32(entry);
    std::string previous;
    for (uint32_t i = 0; i < count; ++i) {
      const uint8_t* record = f1 + kvx::get_le32(entry + 8 + 4 * i);
      ASSERT_EQ(record[1], n);
      const std::string ending(reinterpret_cast<const char*>(record + 2), static_cast<size_t>(n));
      if (i > 0) {
        EXPECT_LT(previous, ending) << "length " << n;
      }
      previous = ending;
      if (utf8_of_866(ending) == "\u0430\u043C\u0438") {
        wanted_pairs.assign(reinterpret_cast<const char*>(record + 2 + n), record[0] - 1u - static_cast<unsigned>(n));
      }
      if (utf8_of_866(ending) == "\u0435\u0448\u044C\u0441\u044F") {
        EXPECT_EQ(record[2 + n], 17) << "a reflexive ending of every verb";
      }
    }
    records += count;
  }
  EXPECT_GT(records, 300u);
  // "ami": the instrumental plural of the hard noun plurals (class 100).
  EXPECT_NE(wanted_pairs.find(std::string("\x00\x64", 2)), std::string::npos);
}

TEST_F(VolgrinDataSet, ParadigmsAndAccentTypes) {
  const uint8_t* nonverb = block(canal(), globals()->NonVerbFlx);
  const uint8_t* first = nonverb + canal()->NonVerbClass[3];
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(first + 1), first[0]), "#") << "stol: the empty ending";
  EXPECT_EQ(canal()->NonVerbClass[16], canal()->NonVerbClass[17]) << "an unused class holds no entries";
  const uint8_t* verb = block(canal(), globals()->VerbFlx);
  const uint8_t* infinitive = verb + canal()->VerbClass[1];
  EXPECT_EQ(utf8_of_866(std::string(reinterpret_cast<const char*>(infinitive + 1), infinitive[0])), "\u0442\u044C");
  auto cell = [&](int slot, int line) {
    const uint8_t* c = volgrin_types_cell(canal(), slot, line, 0);
    return std::string(reinterpret_cast<const char*>(c + 1), c[0]);
  };
  EXPECT_EQ(cell(1, 2), "--------");
  EXPECT_EQ(cell(2, 3), "------");
  EXPECT_EQ(cell(5, 7), "-");
  EXPECT_EQ(cell(7, 1), "++++++++");
}

TEST_F(VolgrinDataSet, ProsodyDurationsAndTransfers) {
  EXPECT_FLOAT_EQ(canal()->ProsoPar[2], 0.85f);
  EXPECT_FLOAT_EQ(canal()->ProsoPar[17], 1.0f);
  EXPECT_FLOAT_EQ(canal()->ProsoPar[31], 250.0f);
  EXPECT_EQ(canal()->DurCount, 76);
  const uint8_t* tune = block(canal(), globals()->IntonTable) + 7 * VOLGRIN_TUNE_RECORD;
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(tune), 2), "QF");
  EXPECT_EQ(static_cast<int8_t>(tune[18 + 16]), 40) << "the sharp rise of a yes/no question";
  const char* first = reinterpret_cast<const char*>(canal()->TransferA + VOLGRIN_TRANSFER_RECORD);
  EXPECT_EQ(utf8_of_866(first), "\u0447\u0442\u043E");
  EXPECT_EQ(utf8_of_866(first + VOLGRIN_TRANSFER_STRING), "\u0448\u0442\u043E<");
  EXPECT_GT(globals()->TransferCount, 80);
}

}  // namespace
