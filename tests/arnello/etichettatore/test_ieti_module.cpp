// The tagger module on an engine instance: a feeder writes helper records
// and other items into its input, its turns run one by one, and every time
// it hands control downstream the items it wrote so far are taken as one
// batch. Voice 0 is Italian (the default), voice 1 is not.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "arnello/etichettatore/ieti_lexicon.h"
#include "global/appl/except.h"
#include "global/appl/resource.h"
#include "global/appl/vox.h"
#include "global/lib_ucs/yyy_cell/yyy_cell.h"
#include "global/syc/sycdata.h"
#include "global/syc/sycengine.h"
#include "tests/global/appl/dict_test_engine.h"

// Drives the module's open, exec, intr and close entries directly, without a scheduler, on a chain
// of three linked tasks. A test queues items on the feeder, gives the module turns, and reads back
// what the collector received as text. The collector runs inside the module's own hand-over, which
// is why batch limits can be seen as well as the order of items. Reading the output also empties
// it, so a test that needs it twice must keep a copy. The expected strings follow the text form
// that text_of builds.
SycModuleDesc ieti_module_desc();

namespace {

// Owns the engine, the voices and the three tasks' wiring for one test case. A module must be
// opened before it is given turns, and a fresh bench per case keeps voice and gathered items from
// leaking into the next.
class IetiBench {
 public:
  IetiBench() {
    // EXPECT is used because ASSERT returns from its function, which a constructor does not allow.
    EXPECT_EQ(rsrc_init(m_engine.get(), KVX_BINARY_DIR "/arnello/etichettatore/rsrc.dsc"), 1);
    m_voices[0].language = SYC_LNG_ITALIAN;
    m_voices[0].country = 380;
    m_voices[1].language = SYC_LNG_SPANISH;
    m_voices[1].country = 724;
    // The engine gets a pointer to the bench's own array, not a copy made here, so m_voices has to
    // stay in place while the module runs.
    m_engine->voices = m_voices;
    m_engine->voice_count = 2;
    m_feeder = m_engine.task(SYC_ITF_NULL, SYC_ITF_BUFT);
    m_member = m_engine.task(SYC_ITF_BUFT, SYC_ITF_BUFT);
    m_collector = m_engine.task(SYC_ITF_BUFT, SYC_ITF_NULL);
    SykOpenIn(m_member, nullptr);
    SykOpenIn(m_collector, nullptr);
    kvx::test::TestEngine::link(m_feeder, m_member);
    kvx::test::TestEngine::link(m_member, m_collector);
    // Each hand-over downstream takes what the module wrote as one batch.
    m_member->next_task = m_collector;
    m_member->next_exec = &IetiBench::collect;
    // collect is static and gets only the task, so this pointer is its way back to the bench.
    m_collector->data = this;
  }
  ~IetiBench() {
    // Close is called only after a successful open; a test that failed to open has nothing to
    // close.
    if (m_opened) m_row.close(m_member);
    m_collector->data = nullptr;
  }
  // A copy would leave the collector's data and the engine's voices pointing into the original
  // bench.
  IetiBench(const IetiBench&) = delete;
  IetiBench& operator=(const IetiBench&) = delete;

  // Opens the module with voice flags (1: default voice, 2: served).
  bool open(int32_t voice0 = 1, int32_t voice1 = 2) {
    // Flags beyond the first two are zero-initialised, so only voices 0 and 1 are marked.
    int32_t flags[MAX_SYC_VOX] = {voice0, voice1};
    char name[] = "ieti";
    char* argv[] = {name, nullptr};
    // Only a return of 1 counts as opened, and the destructor relies on this flag.
    m_opened = m_row.open(m_member, flags, 1, argv, m_engine.get()) == 1;
    return m_opened;
  }

  // Empty tag and comment arguments leave their keys out of the record instead of storing empty
  // values. The cell is only needed to build the item and is freed once the item has been put.
  void word(const std::string& w, const std::string& tag = "", const std::string& comment = "") {
    cell* c = cell_new();
    cell_pset(Lng_HLP_word, w.c_str(), c);
    if (!tag.empty()) cell_pset(Lng_HLP_tag, tag.c_str(), c);
    if (!comment.empty()) cell_pset(Lng_HLP_comment, comment.c_str(), c);
    yyy_hlp_put(m_feeder, c, SYC_ITA_HLP);
    cell_free(c);
  }
  void punct(const std::string& p) {
    cell* c = cell_new();
    cell_pset(Lng_HLP_punct, p.c_str(), c);
    yyy_hlp_put(m_feeder, c, SYC_ITA_HLP);
    cell_free(c);
  }
  void item(int16_t kind, int32_t value = 0) {
    SycItem i = SycItemMake(kind, value);
    SycPut(m_feeder, &i);
  }
  void exception(const char* word, const char* category, const char* phon) {
    // The word goes after the category and the transcription here, unlike in this helper's own
    // parameters.
    SycItem i = exc_item_new(m_feeder, category, phon, "", word, "");
    SycPut(m_feeder, &i);
  }

  // One scheduler turn of the module.
  void turn() {
    // With no scheduler running, the bench clears the turn's counter itself before calling exec.
    m_member->go_count = 0;
    m_row.exec(m_member);
  }
  // Turns until the module reads nothing more.
  void run() {
    // The count is fixed and nothing checks that the input is used up; a test needing more than 20
    // turns would see its output cut short.
    for (int i = 0; i < 20; ++i) turn();
  }
  int interrupt(int code, int32_t* argument) { return m_row.intr(m_member, code, argument); }

  // The batches handed downstream so far (empty ones left out), then
  // forgotten.
  std::vector<std::vector<std::string>> batches() { return std::exchange(m_batches, {}); }
  // Every item handed downstream so far, joined by blanks.
  std::string out() {
    std::string joined;
    for (const auto& batch : batches()) {
      for (const std::string& text : batch) joined += (joined.empty() ? "" : " ") + text;
    }
    return joined;
  }
  bool said(const std::string& piece) { return m_engine.said(piece); }
  std::string messages() { return m_engine.messages(); }

 private:
  // A helper record as its word or mark, "/tag" and "{transcription}" when
  // it has them; another item as "#kind:value".
  static std::string text_of(SycTask* task, SycItem& item) {
    if (item.kind != SYC_ITA_HLP) return "#" + std::to_string(item.kind) + ":" + std::to_string(SycItemValue(item));
    cell* c = cell_new();
    yyy_hlp_read(task, &item, c);
    // An absent key reads as an empty string, which lets the code below treat absent and empty
    // alike.
    auto get = [c](const char* key) -> std::string {
      const char* v = cell_pget(key, c);
      return v != nullptr ? v : "";
    };
    // The bench's records carry either a word or a mark, so joining the two fields yields
    // whichever is there. With a tag and a transcription the result looks like casa/CV{k'aza}.
    std::string text = get(Lng_HLP_word) + get(Lng_HLP_punct);
    if (!get(Lng_HLP_tag).empty()) text += "/" + get(Lng_HLP_tag);
    if (!get(Lng_HLP_xsc).empty()) text += "{" + get(Lng_HLP_xsc) + "}";
    cell_free(c);
    return text;
  }
  // Drains the collector's input until SYC_NULL, so one call takes exactly one hand-over. Each
  // item is turned into text before its release, since a helper's record is read through the item.
  static int collect(SycTask* collector) {
    auto* bench = static_cast<IetiBench*>(collector->data);
    std::vector<std::string> batch;
    for (SycItem i = SycGet(collector); i.kind != SYC_NULL; i = SycGet(collector)) {
      batch.push_back(text_of(collector, i));
      SycRelease(collector, &i);
    }
    if (!batch.empty()) bench->m_batches.push_back(std::move(batch));
    return 0;
  }

  dict_test::Engine m_engine;
  SycVoice m_voices[2]{};
  SycModuleDesc m_row = ieti_module_desc();
  SycTask* m_feeder = nullptr;
  SycTask* m_member = nullptr;
  SycTask* m_collector = nullptr;
  bool m_opened = false;
  std::vector<std::vector<std::string>> m_batches;
};

// These must match what text_of gives for item(SYC_FLUSH) and item(SYC_SIL, 5).
const std::string kFlush = "#" + std::to_string(SYC_FLUSH) + ":0";
const std::string kSil = "#" + std::to_string(SYC_SIL) + ":5";

TEST(IetiModule, ItemsLeaveInOrderTaggedOnAnItalianVoice) {
  struct Case {
    const char* name;
    int32_t voice0, voice1;  // voice flags at open
    void (*feed)(IetiBench&);
    std::string expected;
  };
  const Case cases[] = {
      {"a sentence is tagged at its flush, held items keep their place", 1, 2,
       [](IetiBench& b) {
         b.word("il");
         b.item(SYC_SIL, 5);
         b.word("casa");
         b.punct(".");
         b.item(SYC_FLUSH);
       },
       "il/FA " + kSil + " casa/CN ./. " + kFlush},
      {"a non-Italian voice passes everything through untagged", 2, 1,
       [](IetiBench& b) {
         b.word("il");
         b.item(SYC_SIL, 5);
         b.word("casa");
         b.item(SYC_FLUSH);
       },
       "il " + kSil + " casa " + kFlush},
      {"a control item with no sentence gathered leaves at once", 1, 2,
       [](IetiBench& b) { b.item(SYC_SIL, 5); }, kSil},
      {"SYC_FIN leaves through SycPutFin with its status", 1, 2,
       [](IetiBench& b) {
         b.word("casa");
         b.item(SYC_FIN, 7);
       },
       "casa/CN #" + std::to_string(SYC_FIN) + ":7"},
      {"a phrase mark ends the sentence", 1, 2,
       [](IetiBench& b) {
         b.word("casa");
         // The phrase type sits in the upper 16 bits of the value, and the expected text repeats
         // the same shifted number.
         b.item(SYC_SGM, static_cast<int32_t>(SYC_SGM_PHR) << 16);
         // No sentence end follows this word, so it stays gathered and is missing from the
         // expected output.
         b.word("il");
       },
       "casa/CN #" + std::to_string(SYC_SGM) + ":" + std::to_string(SYC_SGM_PHR << 16)},
      {"a SYC_VOX forces the sentence out under the old voice, then takes effect", 1, 2,
       [](IetiBench& b) {
         // The same word comes on both sides of the voice change: the first leaves as casa/CN
         // under voice 0, the second untagged under voice 1.
         b.word("casa");
         b.item(SYC_VOX, 1);
         b.word("casa");
         b.item(SYC_FLUSH);
       },
       "casa/CN #" + std::to_string(SYC_VOX) + ":1 casa " + kFlush},
      {"a user tag is kept, a word the front end marked as garbage is a symbol", 1, 2,
       [](IetiBench& b) {
         b.word("casa", "USR");
         b.word("#%&", "", "_GARBAGE_");
         b.item(SYC_FLUSH);
       },
       "casa/USR #%&/SYM " + kFlush},
      {"a helper of length 0 disappears", 1, 2,
       [](IetiBench& b) {
         b.item(SYC_ITA_HLP, 0);
         b.item(SYC_FLUSH);
       },
       kFlush},
  };
  for (const Case& c : cases) {
    IetiBench bench;
    ASSERT_TRUE(bench.open(c.voice0, c.voice1)) << bench.messages();
    // The whole input is queued before the first turn, so the module meets it in one go.
    c.feed(bench);
    bench.run();
    EXPECT_EQ(bench.out(), c.expected) << c.name;
  }
}

TEST(IetiModule, UserExceptionsSetTheNewestWordAndAreNeverPassedOn) {
  struct Case {
    const char* name;
    void (*feed)(IetiBench&);
    std::string expected;
  };
  const Case cases[] = {
      {"matching word: tag and transcription set",
       [](IetiBench& b) {
         b.word("casa");
         b.exception("casa", "CV", "k'aza");
       },
       "casa/CV{k'aza}"},
      {"empty category: tag left, transcription set",
       [](IetiBench& b) {
         b.word("casa");
         b.exception("casa", "", "k'aza");
       },
       "casa/CN{k'aza}"},
      {"another word: nothing changes",
       [](IetiBench& b) {
         b.word("casa");
         // Differs from the gathered word by one letter, so neither the tag nor the transcription
         // may change.
         b.exception("cosa", "CV", "k'oza");
       },
       "casa/CN"},
      {"only the newest word is compared",
       [](IetiBench& b) {
         b.word("casa");
         b.punct(",");
         // This word replaces casa as the newest one, so the exception below finds no match
         // although casa is still in the sentence.
         b.word("il");
         b.exception("casa", "CV", "k'aza");
       },
       "casa/CN ,/, il/FA"},
      {"no word gathered: dropped",
       [](IetiBench& b) { b.exception("casa", "CV", "k'aza"); },
       ""},
  };
  for (const Case& c : cases) {
    IetiBench bench;
    ASSERT_TRUE(bench.open()) << bench.messages();
    c.feed(bench);
    bench.item(SYC_FLUSH);
    bench.run();
    // The separating blank is added only when something precedes the flush; with no word gathered,
    // the flush stands alone.
    EXPECT_EQ(bench.out(), c.expected + (c.expected.empty() ? "" : " ") + kFlush) << c.name;
  }
}

TEST(IetiModule, ALongSentenceLeavesInBatchesOf37) {
  IetiBench bench;
  ASSERT_TRUE(bench.open());
  // 79 words and the flush make 80 items: two batches of 37 take 74, and the last holds 5 words
  // and the flush.
  for (int i = 0; i < 79; ++i) bench.word("casa");
  bench.item(SYC_FLUSH);
  bench.run();
  std::vector<size_t> sizes;
  for (const auto& batch : bench.batches()) sizes.push_back(batch.size());
  EXPECT_EQ(sizes, (std::vector<size_t>{37, 37, 6}));
}

TEST(IetiModule, AFullBufferForcesProcessing) {
  {
    IetiBench bench;
    ASSERT_TRUE(bench.open());
    for (int i = 0; i < 500; ++i) bench.word("casa");
    // The 500 words before it fill the buffer; this one forces them out and is itself kept, as no
    // flush follows.
    bench.word("la");
    bench.run();
    // The message is checked in two pieces, leaving what stands between the parentheses open.
    EXPECT_TRUE(bench.said("arnello/etichettatore/syc_eti (")) << bench.messages();
    EXPECT_TRUE(bench.said("): too many items stocked, forcing processing\n")) << bench.messages();
    const std::string out = bench.out();
    EXPECT_EQ(out.substr(0, 8), "casa/CN ");
    EXPECT_EQ(out.find("la"), std::string::npos) << "the 501st item waits for its sentence's end";
  }
  {
    IetiBench bench;
    ASSERT_TRUE(bench.open());
    // A gathered word is needed first, because without a sentence the silences would leave at once
    // instead of being held.
    bench.word("casa");
    for (int i = 0; i < 99; ++i) bench.item(SYC_SIL, 5);
    bench.run();
    EXPECT_FALSE(bench.said("too many other items")) << "99 pending items are held";
    bench.item(SYC_SIL, 5);
    bench.run();
    EXPECT_TRUE(bench.said("): too many other items, forcing processing\n")) << bench.messages();
    const std::string out = bench.out();
    EXPECT_EQ(out.substr(0, 8), "casa/CN ");
    // "casa/CN" has 7 characters, and each of the 100 silences adds its text and one blank, so
    // none is lost or doubled.
    EXPECT_EQ(out.size(), 7 + 100 * (kSil.size() + 1));
  }
}

TEST(IetiModule, InterruptsDropTheSentenceAndKeepOrSetTheVoice) {
  struct Case {
    const char* name;
    int code;
    int32_t argument;  // -2: no argument
    std::string after;  // what "casa" and a flush give afterwards
  };
  // The clear row passes voice 1 as its argument and still expects a tagged word, which shows that
  // the argument does not switch the voice there.
  const Case cases[] = {
      {"clear keeps the voice", SYC_INT_CLEAR, 1, "casa/CN " + kFlush},
      {"reset without argument keeps the voice", SYC_INT_RESET, -2, "casa/CN " + kFlush},
      {"reset with a negative voice keeps it", SYC_INT_RESET, -1, "casa/CN " + kFlush},
      {"reset to the non-Italian voice", SYC_INT_RESET, 1, "casa " + kFlush},
  };
  for (const Case& c : cases) {
    IetiBench bench;
    ASSERT_TRUE(bench.open());
    bench.word("la");
    bench.exception("la", "CN", "l'a");
    bench.item(SYC_SIL, 5);
    // These turns move the word, the exception and the silence into the module, so the interrupt
    // has to drop held items and not just unread input.
    bench.run();
    // The table is const while the entry takes a pointer to a modifiable value, hence the copy.
    int32_t argument = c.argument;
    EXPECT_EQ(bench.interrupt(c.code, c.argument == -2 ? nullptr : &argument), 1) << c.name;
    bench.word("casa");
    bench.item(SYC_FLUSH);
    bench.run();
    // The comparison is exact, so a leftover "la" or silence would show up before the new word.
    EXPECT_EQ(bench.out(), c.after) << c.name << ": the gathered sentence and its held item are dropped";
  }
  IetiBench bench;
  ASSERT_TRUE(bench.open());
  // A code the module does not handle returns 0, where the handled ones above return 1.
  EXPECT_EQ(bench.interrupt(SYC_INT_CLEAR + 100, nullptr), 0);
}

}  // namespace
