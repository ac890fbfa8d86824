// The module sierr on engine instances: sentence ends and their limits,
// held items, voices, interrupts, and hostile items.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "global/appl/except.h"
#include "sierrano/sierr/sierr_module.h"
#include "tests/bench/test_engine.h"
#include "tests/sierrano/sierr/sierr_chain.h"

namespace {

using sierr_test::Script;

int count_of(const sierr_test::Run& r, const std::string& prefix) {
  return static_cast<int>(sierr_test::named(r, prefix).size());
}

// Position of the first item with the prefix (items.size() when none).
size_t first_of(const sierr_test::Run& r, const std::string& prefix, size_t from = 0) {
  for (size_t i = from; i < r.items.size(); ++i) {
    // Searching backwards from position 0 can match at the very start alone, so this is a prefix
    // test that does not scan the whole text.
    if (r.items[i].rfind(prefix, 0) == 0) return i;
  }
  return r.items.size();
}

// One such silence closes each sentence spoken, so the tests count sentences by counting it. The
// padding belongs to the text form, whose first column is 17 characters wide.
const std::string kClosing = "SYC_SIL          1000";

// 924 bytes end a sentence (at the 23rd word of 41 bytes); the two words
// after it make a second one.
TEST(SierrModule, ALongTextWithoutPunctuationIsCut) {
  Script script;
  // Each word takes 40 letters and a terminator. After 22 words the text holds 902 bytes, still
  // under 924; the 23rd brings it to 943 and ends the sentence.
  for (int i = 0; i < 25; ++i) script.push_back(sierr_test::word(std::string(40, i % 2 ? 'a' : 'e')));
  // The flush ends the sentence still being collected. Without it the last words would wait in the
  // module and their closing silence would not be seen.
  script.push_back(kvx::test::Flush());
  const sierr_test::Run r = sierr_test::run("sierr", script);
  EXPECT_NE(r.log.find("phrase trop longue (sans doute due a une absence de ponctuation"), std::string::npos) << r.log;
  EXPECT_EQ(count_of(r, kClosing), 2);
}

// The 70th word ends a sentence; the 71st makes a second one.
TEST(SierrModule, SeventyWordsWithoutPunctuationAreCut) {
  Script script;
  // 71 words of three bytes make 213, far from the byte limit, so it is the word limit that cuts
  // here.
  for (int i = 0; i < 71; ++i) script.push_back(sierr_test::word("la"));
  script.push_back(kvx::test::Flush());
  const sierr_test::Run r = sierr_test::run("sierr", script);
  EXPECT_NE(r.log.find("sierr : trop de mot dans une phrase"), std::string::npos) << r.log;
  EXPECT_EQ(count_of(r, kClosing), 2);
}

TEST(SierrModule, AQuestionMarkEndsTheSentenceACommaDoesNot) {
  for (const char* mark : {"?", ","}) {
    const Script script = {sierr_test::helper_word("hola"), sierr_test::helper_punct(mark),
                           sierr_test::helper_word("adios"), kvx::test::Flush()};
    const sierr_test::Run r = sierr_test::run("sierr", script);
    // The flush always closes what is left. With "?" the first word has already been closed on its
    // own, which makes two; with "," both words share one sentence.
    EXPECT_EQ(count_of(r, kClosing), std::string(mark) == "?" ? 2 : 1) << mark << r.log;
  }
}

TEST(SierrModule, ANonSpanishVoicePassesEverythingOn) {
  // The unit is in the upper 16 bits of a segment mark and its number in the lower. Unit 20 is
  // swallowed on a Spanish voice, so its passage here shows that the module stands aside.
  const Script script = {sierr_test::word("hola"), kvx::test::Value(SYC_SGM, (20 << 16) | 3),
                         sierr_test::helper_word("casa"), kvx::test::Flush()};
  const sierr_test::Run through = sierr_test::run("sierr", script, "fr1");
  const sierr_test::Run bare = sierr_test::run("", script, "fr1");
  // Two empty runs would compare equal, so the run without modules must first be seen to write
  // something.
  ASSERT_FALSE(bare.items.empty());
  EXPECT_EQ(through.items, bare.items);
}

TEST(SierrModule, APhraseMarkClosesTheSentenceAndComesAfterItsPhones) {
  const Script script = {sierr_test::word("hola"), sierr_test::word("amigo"),
                         kvx::test::Value(SYC_SGM, (48 << 16) | 7), kvx::test::Value(SYC_SGM, (20 << 16) | 9),
                         kvx::test::Flush()};
  const sierr_test::Run r = sierr_test::run("sierr", script);
  const size_t mark = first_of(r, "SYC_SGM          PHR # 7");
  // first_of gives items.size() when it finds nothing. Once the mark is known to exist, the
  // comparison below also fails if the closing silence was not written.
  ASSERT_LT(mark, r.items.size()) << r.log;
  EXPECT_LT(first_of(r, kClosing), mark);
  EXPECT_EQ(count_of(r, "SYC_SGM          MOT"), 0);  // unit 20 is consumed
}

TEST(SierrModule, AVoiceChangeFollowsTheSentenceItEnds) {
  // Voice 2 is the third line of the bench's voice list, fr1, counting from 0.
  const Script script = {sierr_test::word("hola"), kvx::test::Value(SYC_VOX, 2), sierr_test::word("bonjour"),
                         kvx::test::Flush()};
  const sierr_test::Run r = sierr_test::run("sierr", script);
  const size_t vox = first_of(r, "SYC_VOX");
  ASSERT_LT(vox, r.items.size()) << r.log;
  EXPECT_LT(first_of(r, kClosing), vox);
  // On the French voice the next word passes unchanged.
  EXPECT_LT(first_of(r, "SYC_PTM_WORD", vox), r.items.size());
  EXPECT_EQ(count_of(r, kClosing), 1);
}

TEST(SierrModule, ItemsInsideASentenceComeAfterTheirWord) {
  // The parameter arrives between two words of one sentence. Nothing is spoken until the sentence
  // ends, so the module has to hold it and release it at its place among the phones.
  const Script script = {sierr_test::word("uno"), kvx::test::Value(SYC_PARAM, 5), sierr_test::word("dos"),
                         sierr_test::helper_punct("."), kvx::test::Flush()};
  const sierr_test::Run r = sierr_test::run("sierr", script);
  const size_t param = first_of(r, "SYC_PARAM");
  ASSERT_LT(param, r.items.size()) << r.log;
  int phones_before = 0;
  for (size_t i = 0; i < param; ++i) phones_before += r.items[i].rfind("SYC_PHO", 0) == 0 ? 1 : 0;
  EXPECT_EQ(phones_before, 3);  // U N O
}

TEST(SierrModule, GivenPhonesOfAUserException) {
  char item[EXC_ITEM_SIZE] = {};
  std::strcpy(item + EXC_WORD_OFFSET, "ONU");
  std::strcpy(item + EXC_PHON_OFFSET, "O1/N/U");
  // The record is passed with its full size, because building the string from a plain pointer
  // would stop at the first zero byte. The zero fill above also terminates both fields.
  const Script script = {sierr_test::word("la"), {SYC_EXCEPT, 0, std::string(item, sizeof item)},
                         sierr_test::helper_punct("."), kvx::test::Flush()};
  const sierr_test::Run r = sierr_test::run("sierr", script);
  std::vector<std::string> phones;
  // The phone name sits in the two characters after the 17-character kind column, padded with a
  // blank. The given O1 comes out as "O:", and "# " is the pause of the full stop.
  for (const std::string& p : sierr_test::named(r, "SYC_PHO")) phones.push_back(p.substr(17, 2));
  EXPECT_EQ(phones, (std::vector<std::string>{"L ", "A ", "O:", "N ", "U ", "# "})) << r.log;
}

// The module's context between a feeding ring and a reading ring, stepped
// by hand.
class SierrTask : public ::testing::Test {
 protected:
  void SetUp() override {
    feeder = te.task(SYC_ITF_NULL, SYC_ITF_BUFT);
    task = te.task(SYC_ITF_BUFT, SYC_ITF_BUFT);
    reader = te.task(SYC_ITF_BUFT, SYC_ITF_NULL);
    ASSERT_EQ(SykOpenIn(task, nullptr), 1);
    ASSERT_EQ(SykOpenIn(reader, nullptr), 1);
    kvx::test::TestEngine::link(feeder, task);
    kvx::test::TestEngine::link(task, reader);
    context = std::make_unique<sierr::SierrContext>();
    ASSERT_TRUE(context->Open(task, nullptr, 0, nullptr));
    // Set by hand because the voice table is empty in this fixture; on a voice that is not Spanish
    // the module would pass the words on without collecting them.
    context->spanish_active = true;
  }
  // Frees the context while the engine and its tasks still exist.
  void TearDown() override { context.reset(); }

  // Feeds an item and steps until the task has read everything.
  void feed(int16_t kind, const std::string& payload, int32_t value = 0) {
    // An empty payload makes a value item, anything else a payload item. The length is narrowed to
    // 16 bits, so a payload must stay below 32768 bytes.
    SycItem item = payload.empty() ? SycItemMake(kind, value)
                                   : SycItemWithPayload(kind, static_cast<int16_t>(payload.size()), payload.data());
    SycPut(feeder, &item);
    step_all();
  }
  void step_all() {
    for (int i = 0; i < 1000 && task->status == 0; ++i) {
      const int before = task->items_read;
      context->Step(task);
      // Output goes out over several steps that may read nothing, so a step without reading ends
      // the loop only when no output is pending. The bound of 1000 stops a task that would never
      // settle.
      if (!context->output_pending && task->items_read == before) break;
    }
  }
  std::vector<int> drain() {
    std::vector<int> kinds;
    for (SycItem item = SycGet(reader); item.kind != SYC_NULL; item = SycGet(reader)) {
      kinds.push_back(item.kind);
      // Items with a payload must be given back to the ring after reading; value items have
      // nothing to release.
      if (item.length != 0) SycRelease(reader, &item);
    }
    return kinds;
  }
  // The terminator is part of the item. Adding the literal "\0" would append nothing, hence the
  // one-character string.
  std::string word_payload(const std::string& w) { return w + std::string(1, '\0'); }

  kvx::test::TestEngine te;
  SycTask* feeder = nullptr;
  SycTask* task = nullptr;
  SycTask* reader = nullptr;
  std::unique_ptr<sierr::SierrContext> context;
};

TEST_F(SierrTask, AClearedSentenceIsNeverAnalysed) {
  feed(SYC_PTM_WORD, word_payload("hola"));
  feed(SYC_PTM_WORD, word_payload("amigo"));
  EXPECT_EQ(context->word_count, 2);
  EXPECT_EQ(context->Intr(task, SYC_INT_CLEAR, nullptr), 1);
  EXPECT_EQ(context->word_count, 0);
  EXPECT_EQ(context->text_length, 0);
  feed(SYC_FLUSH, "");
  // The flush passes alone, without phones or a closing silence: clearing dropped both words along
  // with their text.
  EXPECT_EQ(drain(), std::vector<int>{SYC_FLUSH});
  EXPECT_EQ(context->Intr(task, SYC_INT_PARAM, nullptr), 0);
}

TEST_F(SierrTask, AResetTakesTheNewVoice) {
  const int32_t voice = 5;  // past the (empty) voice table
  // The fixture switched Spanish on, so the change to false comes from the reset: index 5 finds no
  // voice in the table.
  EXPECT_EQ(context->Intr(task, SYC_INT_RESET, const_cast<int32_t*>(&voice)), 1);
  EXPECT_FALSE(context->spanish_active);
}

TEST_F(SierrTask, HostilePreAnalysedItemsAreIgnored) {
  // Offsets at bytes 7, 9, 11, 13: negative, past the payload, a string
  // without its terminator, a payload too short to hold them.
  std::string negative(32, 'x');
  negative[7] = 20, negative[9] = static_cast<char>(-4), negative[11] = 0, negative[13] = 0;
  std::string past(32, 'x');
  past[7] = 20, past[9] = 100, past[11] = 0, past[13] = 0;
  std::string unterminated(32, 'x');
  // The second field starts at byte 20 and the rest of the 32 bytes are all 'x', so its string
  // meets no zero before the payload ends.
  unterminated[7] = 0, unterminated[9] = 20, unterminated[11] = 0, unterminated[13] = 0;
  for (const std::string& payload : {negative, past, unterminated, std::string("abc")}) {
    feed(SYC_PREPROC, payload);
    // A refused item must leave the context as it was, since the next payload of the loop is fed
    // to the same one.
    EXPECT_FALSE(context->preanalysed);
    EXPECT_EQ(context->text_length, 0);
  }
  EXPECT_NE(te.messages().find("SYC_PREPROC incorrect"), std::string::npos);
  // An oversized item is read in part: its offsets still hold.
  std::string big(3000, 'y');
  std::memset(big.data(), 0, 16);
  big[9] = 16, big[11] = 0, big[13] = 0;
  big[7] = 0;
  // The string at offset 16 ends at byte 19, near the front, so it is whole even though the item
  // is not read to its end.
  big[16] = 'K', big[17] = '/', big[18] = 'A', big[19] = '\0';
  feed(SYC_PREPROC, big);
  EXPECT_EQ(task->status, 0u);
}

TEST_F(SierrTask, HostileHelperAndExceptionItemsDoNotOverrun) {
  // A helper record whose offsets point anywhere, one without terminators.
  std::string record(60, '\xff');
  feed(SYC_SPA_HLP, record);
  std::string header(20, '\0');
  header[0] = 1;  // the word field at 1, never terminated
  feed(SYC_SPA_HLP, header + std::string(40, 'a'));
  // An exception whose fields fill their whole size, without terminators.
  std::string exception(EXC_ITEM_SIZE, 'e');
  feed(SYC_EXCEPT, exception);
  std::string long_word(EXC_ITEM_SIZE, '\0');
  // Here the fields are filled up to their last byte but keep the zero there, so the longest valid
  // word and phonetic form are taken in. The record before it had no zero at all.
  std::memset(long_word.data() + EXC_WORD_OFFSET, 'w', EXC_WORD_SIZE - 1);
  std::memset(long_word.data() + EXC_PHON_OFFSET, 'A', EXC_PHON_SIZE - 1);
  feed(SYC_EXCEPT, long_word);
  feed(SYC_FLUSH, "");
  EXPECT_LE(context->text_length, sierr::kTextMax);
}

TEST_F(SierrTask, AWordItemTooLongEndsTheFlow) {
  // 80 bytes are too many for one word item, whereas the 41-byte words of the tests above are
  // accepted. The task reports the error and writes SYC_FIN to the reader.
  feed(SYC_PTM_WORD, std::string(80, 'a'));
  EXPECT_NE(te.messages().find("ERREUR : item trop long !"), std::string::npos);
  const std::vector<int> kinds = drain();
  EXPECT_NE(std::find(kinds.begin(), kinds.end(), SYC_FIN), kinds.end());
}

// Sentences that fill the analysis lists: punctuation, digits, letters.
TEST(SierrHostileText, FullSentencesAreAnalysedWithinTheirLists) {
  const std::string texts[] = {std::string(1024, ','), std::string(1024, '9'), std::string(1024, '.'),
                               std::string(1024, 'w'), [] {
                                 // Whole units are added while the size is under 1020, so the
                                 // built texts end between 1020 and 1022 bytes and do not pass the
                                 // 1024 of the plain ones.
                                 std::string s;
                                 while (s.size() < 1020) s += "w ";
                                 return s;
                               }(),
                               [] {
                                 std::string s;
                                 while (s.size() < 1020) s += "9,9 ";
                                 return s;
                               }(),
                               [] {
                                 // The same marks that sierr_append_text writes: \xC8 around the
                                 // whole, \xC9 and \xCA around each word. This sends the words to
                                 // the given phonetic forms.
                                 std::string s = "\xC8";
                                 while (s.size() < 1020) s += "\xC9w\xCA ";
                                 return s + "\xC8";
                               }()};
  for (const std::string& text : texts) {
    auto a = std::make_unique<sierr::SierrAnalysis>();
    a->clear();
    // Fills the exceptions and presets before the text is read, so that those lists are loaded as
    // well as the ones the text fills.
    for (int i = 0; i < 300; ++i) sierr::sierr_parse_phonetics(*a, "A1/B", 4300);
    // The analysis takes a writable buffer, and the texts are const. The zero fill also leaves the
    // copied text terminated.
    std::vector<char> copy(sierr::kCopyMax, '\0');
    std::copy(text.begin(), text.end(), copy.begin());
    sierr::sierr_analyse_text(*a, copy.data(), static_cast<int>(text.size()), 0);
    // One slot stays free for the list end, which the next check finds right after the last output
    // code.
    EXPECT_LE(a->codes.n, sierr::kCodesMax - 1);
    EXPECT_EQ(a->output[a->output.n], sierr::kListEnd);
  }
}

}  // namespace
