// The French analysis table files: readable source -> files -> load ->
// dump in both table sets, the files the loaders refuse with their
// messages, and the user dictionary's loader.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "base/byteio.h"
#include "seilune/file2sp/f2s_context.h"
#include "seilune/file2sp/rdmbuild/f2s_rdmsource.h"
#include "tests/bench/test_engine.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Slashed numbers such as 16/17 and 51/52 give the index for table set a, then the one for table
// set n. The counts after [sets] and [classes] fix the table sizes, however few rows are listed.
const char* const kSource =
    "[rule7]\netc\nkm\n[rule8]\nM\nMme\n[rule12]\nmais\nqu*\n"
    "[sets 30]\n15: . , ;\n16/17: A-Z \xC3\x89\n[classes 60]\n0: 0-511\n51/52: 1 3-5\n"
    "[phones]\na: A\n{AB}: AI\"\n";

// A failed compile is reported but does not stop the test here, since gtest's ASSERT macros cannot
// be used in a function that returns a value.
Bytes compile(char set, const std::string& source = kSource) {
  Bytes out;
  RdmSourceError error;
  EXPECT_TRUE(rdm_compile_glofic({{"test.txt", source}}, set, &out, &error)) << error.line << ": " << error.what;
  return out;
}

// A glofic file from its block lengths (tab_len) and block bytes in file order.
Bytes glofic(const int32_t (&tab_len)[F2S_TAB_LEN_WORDS], const std::vector<Bytes>& blocks = {}) {
  Bytes out(F2S_HEADER_BYTES, 0);
  // The lengths stand little-endian from byte 0. They are not compared with the blocks, so a case
  // can build a file that contradicts itself.
  for (int i = 0; i < F2S_TAB_LEN_WORDS; ++i) kvx::put_le32(out.data() + 4 * i, static_cast<uint32_t>(tab_len[i]));
  for (const Bytes& b : blocks) out.insert(out.end(), b.begin(), b.end());
  return out;
}

class F2sTables : public kvx::test::EngineDataTest {
 protected:
  SycStad* file(const std::string& name, const Bytes& bytes) {
    const std::string path = dir_.write(name, std::string(bytes.begin(), bytes.end()));
    return SycGetStad(engine_.get(), SYC_STAD_EXEC, SYC_STAD_LOAD_NAMED, path.c_str(), nullptr);
  }
  // Null means the loader refused the file, so a test that reads the global block must ASSERT on
  // the result first.
  const int32_t* load_glofic(const Bytes& bytes) {
    SycStad* stad = file("aglofic.rdm", bytes);
    if (file2sp_load_glofic(engine_.get(), SYC_STAD_EXEC, stad, 0) == 0) return nullptr;
    return static_cast<const int32_t*>(SycStaticDataAddr(engine_.get(), SYC_STAD_EXEC, stad->handle));
  }
};

TEST_F(F2sTables, SourceToFilesToLoadToDumpInBothSets) {
  for (const char set : {'a', 'n'}) {
    const Bytes bytes = compile(set);
    const int32_t* global = load_glofic(bytes);
    ASSERT_NE(global, nullptr) << engine_.messages();
    EXPECT_EQ(global[F2S_G_RULE7_COUNT], 2);
    EXPECT_EQ(global[F2S_G_RULE7_COUNT + 2], 2);
    EXPECT_EQ(global[F2S_G_SETS_COUNT], 30);
    EXPECT_EQ(global[F2S_G_CONDSET_COUNT], 60);
    // The global block holds a handle here, not a pointer, so the sets are reached through a
    // second SycStaticDataAddr call.
    const auto* sets = static_cast<const uint8_t*>(SycStaticDataAddr(engine_.get(), 0, global[F2S_G_SETS_OFFSET]));
    const int capitals = set == 'a' ? 16 : 17;
    // A set is a bitmap of 32 bytes, one bit per character code, low bit first. Q is 81, so it
    // sits in byte 10, bit 1; in set 16 that is byte 522 of the table.
    EXPECT_TRUE((sets[32 * capitals + 'Q' / 8] >> ('Q' % 8)) & 1) << set;
    EXPECT_TRUE((sets[32 * capitals + 0x90 / 8] >> (0x90 % 8)) & 1) << set;  // E acute in code page 437
    std::string dumped;
    ASSERT_TRUE(rdm_dump_glofic(bytes, &dumped));
    EXPECT_EQ(compile(set, dumped), bytes) << dumped;  // table set n places its roots again
  }
}

TEST_F(F2sTables, SourceErrorsNameTheirLine) {
  Bytes out;
  RdmSourceError error;
  EXPECT_FALSE(rdm_compile_glofic({{"s.txt", "[rule8]\nMonsieur12\n"}}, 'a', &out, &error));
  EXPECT_EQ(error.line, 2);
  EXPECT_FALSE(rdm_compile_glofic({{"s.txt", "[sets]\n1: \xE2\x82\xAC\n"}}, 'a', &out, &error));  // euro: no 437 form
  EXPECT_FALSE(rdm_compile_glofic({{"s.txt", "[jump]\n"}}, 'a', &out, &error));
}

TEST_F(F2sTables, RefusedGloficFilesAndTheirMessages) {
  int32_t rule7_of_13[F2S_TAB_LEN_WORDS] = {13};
  // The first case is a whole file with one byte too many. The second has a block as long as its
  // tab_len says, so its size is consistent and the type check must refuse it. The third ends
  // inside the length table, which takes at least 96 bytes since word 23 is used below.
  struct Case {
    Bytes bytes;
    const char* message;
  } cases[] = {
      {[] { Bytes b = compile('a'); b.push_back(0); return b; }(), "il est trop long, le glofic"},
      {glofic(rule7_of_13, {Bytes(13, 0)}), "file2sp, loadfile, Rule7Type 800: incoherence de type"},
      {Bytes(20, 0), "probleme lecture tab_len"},
  };
  for (const Case& c : cases) {
    // Without this, a message left by the previous case could satisfy said().
    engine_.clear_messages();
    EXPECT_EQ(load_glofic(c.bytes), nullptr) << c.message;
    EXPECT_TRUE(engine_.said(c.message)) << engine_.messages();
  }
}

// A word lexicon of one entry ("chat" -> "Sa", category 9), its jump table
// giving the entry's offset.
TEST_F(F2sTables, WordLexiconSizeAndJumpTableChecks) {
  // Key and phonemes each follow their length byte, and the category takes two bytes, low byte
  // first: 1 + 4 + 1 + 2 + 2 = 10 bytes.
  const Bytes entry = {4, 'c', 'h', 'a', 't', 2, 'S', 'a', 9, 0};
  auto glofic_for = [](int32_t lexicon_bytes, uint32_t offset) {
    int32_t tab_len[F2S_TAB_LEN_WORDS] = {};
    // Word 7 is the byte length of the jump table, here one 32-bit offset. Word 23 only announces
    // the size of the separate lexicon file, so no block for it goes into the glofic.
    tab_len[7] = 4;
    tab_len[23] = lexicon_bytes;
    Bytes jump(4);
    kvx::put_le32(jump.data(), offset);
    return glofic(tab_len, {jump});
  };
  // In the second case file and table agree on 11 bytes, yet the entry ends at 10, so comparing
  // the sizes alone would not find the fault.
  struct Case {
    Bytes glofic, lexicon;
    bool loads;
  } cases[] = {
      {glofic_for(10, 0), entry, true},
      {glofic_for(11, 0), [&] { Bytes b = entry; b.push_back(0); return b; }(), false},  // one byte past the entry
      {glofic_for(10, 40), entry, false},                                                // offset past the file
  };
  for (const Case& c : cases) {
    engine_.clear_messages();
    // The glofic must load in each case: a wrong lexicon size or offset shows only when the
    // lexicon is loaded against it, and that call needs the address of the global block.
    const int32_t* global = load_glofic(c.glofic);
    ASSERT_NE(global, nullptr) << engine_.messages();
    SycStad* sen2 = file("asen2.rdm", c.lexicon);
    EXPECT_EQ(file2sp_load_sen2(engine_.get(), 0, sen2, reinterpret_cast<intptr_t>(global)) != 0, c.loads);
    if (!c.loads) {
      EXPECT_TRUE(engine_.said("ligne 529: size doesnt agree with table in sen2")) << engine_.messages();
    }
  }
}

TEST_F(F2sTables, UserDictionaries) {
  // The number on the first line is no exact count: 3 is accepted with two entries, and the stored
  // count is 2. Zero, a negative number and 1025 are refused, while a first line without a number
  // loads as an empty dictionary with a message.
  struct Case {
    const char* text;
    int loads;
    int count;
    const char* message;
  } cases[] = {
      {"3\nchat  chien\nsouris\tmulot\n", 1, 2, nullptr},
      {"-5\nchat chien\n", 0, 0, "userdic"},
      {"0\n", 0, 0, " vide"},
      {"1025\n", 0, 0, "invraisemblable (1025)"},
      {"korvex : [k\"o\"r] (NOM)\n", 1, 0, " vide"},
      {"1\nabcdefghijklmnopqrst valeur\n", 1, 1, nullptr},
  };
  int n = 0;
  for (const Case& c : cases) {
    engine_.clear_messages();
    const std::string name = "dic" + std::to_string(n++) + ".txt";
    SycStad* stad = file(name, Bytes(c.text, c.text + std::strlen(c.text)));
    EXPECT_EQ(file2sp_load_userdic(engine_.get(), 0, stad, 0), c.loads) << c.text;
    if (c.message != nullptr) {
      EXPECT_TRUE(engine_.said(c.message)) << engine_.messages();
    }
    if (c.loads == 0) continue;
    const auto* block = static_cast<const uint8_t*>(SycStaticDataAddr(engine_.get(), 0, stad->handle));
    int32_t count = 0;
    std::memcpy(&count, block, 4);
    EXPECT_EQ(count, c.count) << c.text;
    // Of the cases here only the 20-letter key has a count of 1. Byte 16 is the length byte of the
    // first key, after the 16-byte block header.
    if (count > 0 && c.count == 1) {
      EXPECT_EQ(block[16], 15);  // the key cut to 15 characters
    }
    if (count == 2) {
      char value[16];
      UserDicValue(block + 16, value);
      EXPECT_STREQ(value, "chien");  // sorted: chat before souris
    }
  }
}

// The entries as the description files' line reader gives the lines:
// blank and comment lines are no entries, a comment ends a line, and a
// line longer than the 256-character buffer is one entry, cut (its rest is
// not a second entry).
TEST_F(F2sTables, UserDictionaryLinesAreReadAsLogicalLines) {
  // The line has 306 characters, so its tail with " suite" lies beyond the buffer and would show
  // up as an extra key if it were read as a line of its own.
  const std::string long_line = std::string(300, 'x') + " suite\n";
  // The count line itself may follow a comment, a backslash at the end of a line joins the next
  // one to it, and 1024 is still accepted where 1025 was refused above.
  struct Case {
    std::string text;
    std::vector<std::string> keys;  // in their sorted order
  } cases[] = {
      {"3\n\nchat chien\n// un commentaire\n   \nsouris mulot // note\nzebu cheval\n", {"chat", "souris", "zebu"}},
      {"// ma liste\n2\nbal ballon\n", {"bal"}},
      {"2\n" + long_line + "yak bison\n", {std::string(15, 'x'), "yak"}},
      {"1\ngros \\\n  mot\n", {"gros"}},
      {"1024\nun deux\n", {"un"}},
  };
  int n = 0;
  for (const Case& c : cases) {
    engine_.clear_messages();
    SycStad* stad = file("lines" + std::to_string(n++) + ".txt", Bytes(c.text.begin(), c.text.end()));
    ASSERT_EQ(file2sp_load_userdic(engine_.get(), 0, stad, 0), 1) << c.text << engine_.messages();
    const auto* block = static_cast<const uint8_t*>(SycStaticDataAddr(engine_.get(), 0, stad->handle));
    int32_t count = 0;
    std::memcpy(&count, block, 4);
    std::vector<std::string> keys;
    for (int i = 0; i < count; ++i) {
      // Entries are 32 bytes apart after the 16-byte header, and each begins with its key as a
      // length byte and characters.
      const uint8_t* key = block + 16 + 32 * i;
      keys.emplace_back(reinterpret_cast<const char*>(key + 1), key[0]);
    }
    EXPECT_EQ(keys, c.keys) << c.text;
  }
}

TEST(F2sStrings, BoundedOperations) {
  PStr s[256] = {5, 'a', 'b', 'c', 'd', 'e'};
  // Positions run from 1 to the length byte; outside them PChar gives 254 instead of reading the
  // array.
  EXPECT_EQ(PChar(s, 0), 254);
  EXPECT_EQ(PChar(s, 6), 254);
  EXPECT_EQ(PChar(s, 5), 'e');
  PStr d[256];
  PStrCopyRange(s, d, 4, 2);
  EXPECT_EQ(d[0], 1);
  EXPECT_EQ(d[1], 'd');
  PStrDelete(s, 4, 200);  // never past the end
  EXPECT_EQ(s[0], 3);
  kvx::test::TestEngine engine;
  PStr big[256] = {250};
  const PStr five[6] = {5, 'x', 'x', 'x', 'x', 'x'};
  const PStr four[5] = {4, 'x', 'x', 'x', 'x'};
  // 250 + 5 would be 255 and is refused; 250 + 4 = 254 just fits. The final length of 254 also
  // shows that the refused append left the string as it was.
  EXPECT_FALSE(PStrAppend(engine.get(), big, F2S_SENTENCE_MAX, five));
  EXPECT_TRUE(engine.said("[X6]file2sp/utility.c: excess detected in insert()"));
  EXPECT_TRUE(PStrAppend(engine.get(), big, F2S_SENTENCE_MAX, four));
  EXPECT_EQ(big[0], 254);
}

}  // namespace
