// The item stock through a test-only member: a feeder task writes items
// into the member's input ring, the member's turns are run one by one, and
// a collector reads what it wrote.
#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "global/langkit/item_stock.h"
#include "global/lib_ucs/yyy_cell/yyy_cell.h"
#include "tests/bench/test_engine.h"

namespace {

// The test member: helper records go in and out through the default hooks;
// processing a block upper-cases its words.
struct TestPolicy : LngStockHooks<ItemStock<TestPolicy>> {
  static constexpr int kCells = 500;
  static constexpr int kStockLimit = 500;
  // One slot more than the limit below: 99 held items wait without forcing, and the hundredth
  // still finds a slot while it forces the block out.
  static constexpr int kPendingSlots = 100;
  static constexpr int kPendingLimit = 99;
  static constexpr int16_t kHelperKind = SYC_LNGST;
  static constexpr bool kDialect = true;
  static constexpr bool kCheckTags = true;
  static constexpr const char* kSource = "tests/thamwick3/common/test_member";
  // The %s takes the name of the interruption code, or kOtherCode for a code the stock does not
  // handle.
  static constexpr const char* kIntrMessage = "Interruption requete %s\n";
  static constexpr const char* kOtherCode = "not handled";

  int blocks = 0;
  int resets = 0;

  bool process(ItemStock<TestPolicy>& stock) {
    ++blocks;
    for (int i = 0; i < stock.count(); ++i) {
      cell* c = stock.block_cell(i);
      // A placeholder keeps the position of a held item, such as a silence or a text, among the
      // words. It has no word of its own to change.
      if (stock_is_placeholder(c)) continue;
      std::string word = cell_pget(Lng_HLP_word, c);
      for (char& ch : word) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
      cell_pset(Lng_HLP_word, word.c_str(), c);
    }
    return true;
  }
  void reset(ItemStock<TestPolicy>&) { ++resets; }
};

using Stock = ItemStock<TestPolicy>;

// Three linked tasks form a chain: the feeder writes into the member's ring and the collector
// reads the member's output. Nothing moves by itself; a test queues input, calls turns() and then
// looks at out(). Voices 0 and 2 are English with different countries and voice 1 is French, so
// tests can switch the stock between holding and passing on.
class ItemStockTest : public ::testing::Test {
 protected:
  void SetUp() override {
    voices[0].language = SYC_LNG_ENGLISH;
    voices[0].country = 826;
    voices[1].language = SYC_LNG_FRENCH;
    voices[2].language = SYC_LNG_ENGLISH;
    voices[2].country = 850;
    te.get()->voices = voices;
    te.get()->voice_count = 3;
    feeder = te.task(SYC_ITF_NULL, SYC_ITF_BUFT);
    member = te.task(SYC_ITF_BUFT, SYC_ITF_BUFT);
    collector = te.task(SYC_ITF_BUFT, SYC_ITF_NULL);
    ASSERT_EQ(SykOpenIn(member, nullptr), 1);
    ASSERT_EQ(SykOpenIn(collector, nullptr), 1);
    kvx::test::TestEngine::link(feeder, member);
    kvx::test::TestEngine::link(member, collector);
  }
  void TearDown() override {
    // stock is null when a test has closed the member itself, which keeps it from being closed
    // twice.
    if (stock != nullptr) Stock::close(member);
    member->data = nullptr;
  }
  // The entry of use that is 1 marks the start voice: {2, 1, 3} starts on voice 1, while {2, 0, 2}
  // marks none. The list is padded with zeros to the full voice table, so tests name only the
  // first entries. argv points into args, which lives until this call returns.
  void open(std::vector<int32_t> use, std::vector<std::string> args = {}) {
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    use.resize(MAX_SYC_VOX, 0);
    stock = Stock::open(member, use.data(), static_cast<int>(argv.size()), argv.data());
    ASSERT_NE(stock, nullptr);
  }

  // A helper record holding a word; "" writes a record of length 0.
  void word(const std::string& text) {
    if (text.empty()) {
      SycItem item{SYC_LNGST, 0, 0};
      SycPut(feeder, &item);
      return;
    }
    cell* c = cell_new();
    cell_pset(Lng_HLP_word, text.c_str(), c);
    yyy_hlp_put(feeder, c, SYC_LNGST);
    cell_free(c);
  }
  void item(int16_t kind, int32_t value) {
    SycItem i = SycItemMake(kind, value);
    SycPut(feeder, &i);
  }
  void text_item(const std::string& text) {
    SycItem i{SYC_TXT, static_cast<int16_t>(text.size()), 0};
    // SycTake reserves room for the payload, which must be filled before SycPut hands the item on.
    // The size field is 16 bits wide, so the text may have at most 32767 bytes.
    ASSERT_GT(SycTake(feeder, &i), 0);
    std::memcpy(SycItemPayload(i), text.data(), text.size());
    SycPut(feeder, &i);
  }
  // Puts the unit in the upper 16 bits and leaves the lower 16 for the caller: sgm(40) | 3 is 40 *
  // 65536 + 3 = 2621443. The shift is done unsigned so that a large unit does not overflow a
  // signed value.
  static int32_t sgm(int unit) { return static_cast<int32_t>(static_cast<uint32_t>(unit) << 16); }

  // Runs n turns of the member.
  void turns(int n) {
    // While no block is leaving, a turn takes one item, so tests run as many turns as they queued
    // items. The turn that reads a forcing item also processes the block and writes its first
    // cells, up to 37.
    for (int i = 0; i < n; ++i) stock->step();
  }
  // What the collector reads: "w:<word>" for helper records, "k:v" else.
  std::vector<std::string> out() {
    std::vector<std::string> got;
    // Reads until the ring has nothing left, so each call returns only what was written since the
    // last one. Payloads are read before SycRelease gives the item back.
    for (SycItem i = SycGet(collector); i.kind != SYC_NULL; i = SycGet(collector)) {
      if (i.kind == SYC_LNGST) {
        cell* c = cell_new();
        yyy_hlp_read(collector, &i, c);
        const char* word = cell_pget(Lng_HLP_word, c);
        got.push_back(std::string("w:") + (word != nullptr ? word : ""));
        cell_free(c);
      } else if (i.kind == SYC_TXT) {
        std::string text(static_cast<size_t>(SycItemSize(i)), '\0');
        SycRead(collector, text.data(), static_cast<int>(text.size()));
        got.push_back("t:" + text);
      } else {
        got.push_back(std::to_string(i.kind) + ":" + std::to_string(SycItemValue(i)));
      }
      SycRelease(collector, &i);
    }
    return got;
  }

  using V = std::vector<std::string>;
  kvx::test::TestEngine te;
  SycVoice voices[3]{};
  SycTask* feeder = nullptr;
  SycTask* member = nullptr;
  SycTask* collector = nullptr;
  Stock* stock = nullptr;
};

TEST_F(ItemStockTest, OpenChoosesVoicesAndOptions) {
  open({2, 1, 3}, {"tst", "-v", "-c", "-x"});
  // The start voice is French, hence active is 0 although voices 0 and 2 are marked as English.
  // The dialect of voice 2 is its country, 850.
  EXPECT_EQ(stock->head.voice, 1);
  EXPECT_EQ(stock->head.active, 0);
  EXPECT_EQ(stock->head.english[0], 1);
  EXPECT_EQ(stock->head.english[2], 1);
  EXPECT_EQ(stock->head.dialect[2], 850);
  EXPECT_EQ(stock->head.verbose, 1);
  EXPECT_EQ(stock->head.checkTags, 1);
}

TEST_F(ItemStockTest, WithoutAStartVoiceTheEngineDefaultIsTaken) {
  te.get()->voice_current = 2;
  open({2, 0, 2});
  EXPECT_EQ(stock->head.voice, 2);
  EXPECT_EQ(stock->head.active, 1);
  EXPECT_EQ(stock->head.currentDialect, 850);
}

TEST_F(ItemStockTest, ANonEnglishVoicePassesEverythingAtOnce) {
  open({2, 1});
  word("a");
  turns(1);
  // The word comes out in lower case: under a voice that is not English it bypasses process() and
  // leaves in the turn that read it.
  EXPECT_EQ(out(), V{"w:a"});
  item(SYC_SIL, 5);
  word("b");
  turns(2);
  EXPECT_EQ(out(), (V{"43:5", "w:b"}));
  EXPECT_EQ(stock->pending_count(), 0);
}

TEST_F(ItemStockTest, ABlockIsHeldUntilAForcingItemAndKeepsItsOrder) {
  open({1});
  word("a");
  item(SYC_SIL, 5);
  text_item("held");
  word("b");
  item(SYC_SGM, sgm(40) | 3);  // unit 40 does not end the block
  word("c");
  turns(6);
  EXPECT_EQ(out(), V{});
  item(SYC_SGM, sgm(48) | 4);
  turns(1);
  // The words are changed but the silence, the text and the first SGM come out unchanged between
  // them, each at its placeholder's position. The item that forced the block leaves last.
  EXPECT_EQ(out(), (V{"w:A", "43:5", "t:held", "w:B", std::to_string(SYC_SGM) + ":" + std::to_string(sgm(40) | 3),
                      "w:C", std::to_string(SYC_SGM) + ":" + std::to_string(sgm(48) | 4)}));
  EXPECT_EQ(stock->policy.blocks, 1);
  EXPECT_FALSE(stock->forced());
}

TEST_F(ItemStockTest, ForcingItems) {
  const std::pair<int16_t, int32_t> forcing[] = {
      {SYC_SGM, sgm(56)}, {SYC_FLUSH, 0}, {SYC_NIP, 0}, {SYC_VOX, 0}, {SYC_FIN, 2},
  };
  // One stock serves all five cases, so each forced block must leave it empty and ready for the
  // next. The SYC_VOX item names voice 0 again, which keeps the stock on English.
  open({1});
  for (const auto& [kind, value] : forcing) {
    word("x");
    item(kind, value);
    turns(2);
    const V got = out();
    ASSERT_EQ(got.size(), 2u) << kind;
    EXPECT_EQ(got[0], "w:X") << kind;
    EXPECT_EQ(got[1], std::to_string(kind) + ":" + std::to_string(value)) << kind;
  }
  EXPECT_EQ(stock->policy.blocks, 5);
}

TEST_F(ItemStockTest, AVoiceItemInABlockChangesTheVoiceWhereItStands) {
  open({1, 2});
  word("a");
  item(SYC_VOX, 1);  // French: forces, then the block leaves under English
  word("b");
  item(SYC_FLUSH, 0);
  turns(4);
  // "a" was stocked under English and is upper-cased. The voice changes only when the voice item
  // itself leaves, so "b" then passes unchanged.
  EXPECT_EQ(out(), (V{"w:A", "10:1", "w:b", "125:0"}));
  EXPECT_EQ(stock->head.active, 0);
  item(SYC_VOX, 7);  // outside the voice table
  turns(1);
  // The voice number is kept even though the table has only three entries, but the stock stays
  // inactive for it.
  EXPECT_EQ(stock->head.voice, 7);
  EXPECT_EQ(stock->head.active, 0);
}

TEST_F(ItemStockTest, TheHundredthHeldItemForcesProcessing) {
  open({1});
  word("a");
  for (int i = 0; i < 99; ++i) item(SYC_SIL, i);
  turns(100);
  EXPECT_EQ(out(), V{});
  EXPECT_EQ(stock->pending_count(), 99);
  item(SYC_SIL, 99);
  turns(1);
  EXPECT_NE(te.messages().find("tests/thamwick3/common/test_member ("), std::string::npos);
  EXPECT_NE(te.messages().find("): too many other items, forcing processing\n"), std::string::npos);
  // The turn that read the hundredth silence wrote only 37 of the 101 cells, so the block is still
  // on its way out.
  EXPECT_TRUE(stock->forced());
  turns(2);  // 101 cells: 37 + 37 + 27
  const V got = out();
  ASSERT_EQ(got.size(), 101u);
  EXPECT_EQ(got[0], "w:A");
  EXPECT_EQ(got[100], "43:99");
}

TEST_F(ItemStockTest, TheFiveHundredthCellForcesProcessing) {
  open({1});
  for (int i = 0; i < 499; ++i) word("w");
  turns(499);
  EXPECT_FALSE(stock->forced());
  word("last");
  turns(1);
  EXPECT_NE(te.messages().find("): too many items stocked, forcing processing\n"), std::string::npos);
  // process() runs once for the whole block, however many turns its cells take to leave. At 37 a
  // turn, 500 cells need 14 turns: 13 full ones and a last one with 19.
  EXPECT_EQ(stock->policy.blocks, 1);
  while (stock->forced()) turns(1);
  EXPECT_EQ(out().size(), 500u);
}

TEST_F(ItemStockTest, EightyCellsLeaveOverThreeTurnsWithNothingRead) {
  open({1});
  for (int i = 0; i < 79; ++i) word("w" + std::to_string(i));
  item(SYC_FLUSH, 0);
  word("next");
  // These turns stock the 79 words. The next one reads the flush as the eightieth cell and starts
  // the output, which goes out as 37 + 37 + 6.
  turns(79);
  turns(1);
  EXPECT_EQ(out().size(), 37u);
  turns(1);
  EXPECT_EQ(out().size(), 37u);
  EXPECT_EQ(stock->count(), 6);
  turns(1);  // the last 6 cells, then "next" is read: a new block begins
  EXPECT_EQ(out().size(), 6u);
  EXPECT_EQ(stock->count(), 1);
  EXPECT_TRUE(stock->has_helpers());
}

TEST_F(ItemStockTest, AFinHeldInTheStockEndsTheStreamAfterTheCellsBeforeIt) {
  open({1});
  word("a");
  word("b");
  item(SYC_FIN, 2);
  turns(3);
  EXPECT_EQ(out(), (V{"w:A", "w:B", "127:2"}));
}

TEST_F(ItemStockTest, AnEmptyHelperRecordIsNotStocked) {
  open({1});
  word("");
  turns(1);
  EXPECT_EQ(stock->count(), 0);
  EXPECT_FALSE(stock->has_helpers());
}

TEST_F(ItemStockTest, ClearDropsTheBlockAndItsHeldPayloads) {
  open({1});
  te.get()->debug = 8;
  word("a");
  text_item("held payload");
  item(SYC_SIL, 1);
  turns(3);
  EXPECT_EQ(Stock::intr(member, SYC_INT_CLEAR, nullptr), 1);
  // The stock reports the interruption with debug set to 8, as above.
  EXPECT_NE(te.messages().find("Interruption requete SYC_INT_CLEAR\n"), std::string::npos);
  EXPECT_EQ(stock->count(), 0);
  EXPECT_EQ(stock->pending_count(), 0);
  EXPECT_EQ(stock->policy.resets, 1);
  word("b");
  item(SYC_FLUSH, 0);
  turns(2);
  // Only the new block appears: the word, the text and the silence read before the interruption
  // are gone, not merely delayed.
  EXPECT_EQ(out(), (V{"w:B", "125:0"}));
}

TEST_F(ItemStockTest, ResetTakesAVoiceAndOtherCodesAreNotHandled) {
  open({1, 2, 2});
  te.get()->debug = 8;
  word("a");
  turns(1);
  int32_t voice = 1;
  EXPECT_EQ(Stock::intr(member, SYC_INT_RESET, &voice), 1);
  EXPECT_EQ(stock->head.voice, 1);
  EXPECT_EQ(stock->head.active, 0);
  // A negative number leaves the voice as it is, so voice 1 from the reset before still stands.
  voice = -1;
  EXPECT_EQ(Stock::intr(member, SYC_INT_RESET, &voice), 1);
  EXPECT_EQ(stock->head.voice, 1);
  EXPECT_EQ(Stock::intr(member, SYC_INT_PARAM, nullptr), 0);
  EXPECT_NE(te.messages().find("Interruption requete not handled\n"), std::string::npos);
  // The word held when the first reset came is dropped, not written out.
  EXPECT_EQ(out(), V{});
}

TEST_F(ItemStockTest, CloseReleasesHeldPayloads) {
  open({1});
  word("a");
  text_item("kept until close");
  turns(2);
  Stock::close(member);
  // Tells TearDown that the member is already closed.
  stock = nullptr;
}

}  // namespace
