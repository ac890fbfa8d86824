// Merging and re-splitting neighbouring SYC_YYY_HLP records.
#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "tests/global/lib_ucs/yyy_cell/hlp_test_util.h"

namespace {

using hlp_test::record_text;

// A record written as "field=value,field=value" (fields word synchro punct
// eos tag xsc bracket comment proso); "SIL" stands for a SYC_SIL item.
struct RecordFields {
  std::map<std::string, std::string> f;
  // Splits at commas first and then at the first '=', so a value cannot hold a comma: "punct=," at
  // the end of a text yields an empty punct. A field given twice keeps its last value.
  explicit RecordFields(const std::string& text) {
    std::stringstream in(text);
    std::string part;
    while (std::getline(in, part, ',')) {
      const size_t eq = part.find('=');
      f[part.substr(0, eq)] = part.substr(eq + 1);
    }
  }
  // Returns nullptr for a field that was not written, which is how yyy_hlp_build is told to leave
  // it out. The pointer belongs to the map and is good only while this object lives.
  const char* get(const char* name) const {
    auto it = f.find(name);
    return it == f.end() ? nullptr : it->second.c_str();
  }
};

struct MergeCase {
  const char* name;
  std::vector<std::string> in;
  std::vector<std::string> out;  // record_text of each item left, or "SIL"
};

// A transcription of -1 in the first record asks for a merge with the next one, and a proso of
// 65535 in the second marks a prosody merge. A word of % in the second record or -1 in the first
// is a placeholder that takes the neighbour's word. When both transcriptions are real, the records
// stay two and only the word moves; the first one's punct is lost on the way, as the first
// re-split case shows.
const MergeCase kCases[] = {
    {"transcription merge joins words, tags without blank, comments",
     {"word=le,tag=D,xsc=-1,comment=DET,punct=,", "word=chat,tag=N,xsc=Sa,comment=NOM,proso=3"},
     {"word=le chat|tag=DN|xsc=Sa|comment=DET NOM|proso=3"}},
    {"B's % takes A's value", {"word=le,xsc=-1", "word=%,xsc=Sa"}, {"word=le|xsc=Sa"}},
    {"A's -1 takes B's value", {"word=-1,xsc=-1", "word=chat,xsc=Sa"}, {"word=chat|xsc=Sa"}},
    {"a field missing on one side is dropped", {"word=a,synchro=s1,xsc=-1", "word=b,xsc=z"}, {"word=a b|xsc=z"}},
    {"B's % transcription does not merge, and nothing moves",
     {"word=a,xsc=-1", "word=b,xsc=%"},
     {"word=a|xsc=-1", "word=b|xsc=%"}},
    {"prosody merge keeps A's transcription and one equal comment",
     {"word=a,xsc=X,comment=c,proso=4", "word=b,comment=c,proso=65535"},
     {"word=a b|xsc=X|comment=c|proso=4"}},
    {"prosody merge appends a different comment",
     {"word=a,comment=c1", "word=b,comment=c2,proso=65535"},
     {"word=a b|comment=c1 c2"}},
    {"merges cascade over passes",
     {"word=a,xsc=-1", "word=b,xsc=-1", "word=c,xsc=z"},
     {"word=a b c|xsc=z"}},
    {"re-split moves A's word to B's %", {"word=le,xsc=ab,punct=.", "word=%,xsc=cd"}, {"xsc=ab", "word=le|xsc=cd"}},
    {"re-split moves B's word to A's -1", {"word=-1,xsc=ab", "word=chat,xsc=cd"}, {"word=chat|xsc=ab", "xsc=cd"}},
    {"other items keep records apart", {"word=a,xsc=-1", "SIL", "word=b,xsc=z"}, {"word=a|xsc=-1", "SIL", "word=b|xsc=z"}},
};

TEST(HlpMerge, Cases) {
  for (const MergeCase& mc : kCases) {
    SCOPED_TRACE(mc.name);
    kvx::test::TestEngine te;
    SycTask* task = te.task(SYC_ITF_NULL, SYC_ITF_NULL);
    // One slot for each input, so a slot has the same index as its text; those of SIL entries stay
    // unused.
    std::vector<LngHlpRecord> records(mc.in.size());
    std::vector<SycItem> items;
    for (size_t i = 0; i < mc.in.size(); ++i) {
      if (mc.in[i] == "SIL") {
        items.push_back(SycItemMake(SYC_SIL, 10));
        continue;
      }
      const RecordFields s(mc.in[i]);
      const char* proso = s.get("proso");
      // Fields that are missing arrive as nullptr and a missing proso as 0, which record_text does
      // not print.
      const int length = yyy_hlp_build(records.data(), static_cast<int>(i), s.get("word"), s.get("synchro"),
                                       s.get("punct"), s.get("eos"), s.get("tag"), s.get("xsc"), s.get("bracket"),
                                       s.get("comment"), proso ? std::stoi(proso) : 0, 0, 0);
      // Owned copies, as the unit-selection front end holds them.
      const SycItem plain = SycItemWithPayload(SYC_YYY_HLP, static_cast<int16_t>(length), &records[i]);
      items.push_back(yyy_item_copy(task, &plain));
    }
    // The merge works in place and returns how many items remain at the front of the array; only
    // those are compared.
    const int count = yyy_hlp_merge(task, items.data(), static_cast<int>(items.size()));
    std::vector<std::string> got;
    for (int i = 0; i < count; ++i) {
      if (items[i].kind == SYC_SIL) {
        got.push_back("SIL");
        continue;
      }
      EXPECT_EQ(items[i].kind, SYC_YYY_HLP);
      LngHlpRecord r;
      const int used = hlp_record_load(&r, items[i]);
      // A merged item must be exactly as long as its content, the 20-byte header and the data
      // bytes in use, not the size of a full record.
      EXPECT_EQ(SycItemSize(items[i]), used + 20);
      got.push_back(record_text(r, used));
    }
    EXPECT_EQ(got, mc.out);
    // This covers the whole vector, slots behind the count too, so the merge must leave those in a
    // state that can be released.
    for (SycItem& item : items) SycRelease(task, &item);
  }
}

}  // namespace
