// Layout checks of the French analysis table files.
#include "seilune/file2sp/f2s_rdm.h"

#include <algorithm>
#include <cstring>

#include "base/byteio.h"

// label, tab, record, count word, offset word, size message, alloc message,
// short-read message (names and numbers of the loader's messages).
const F2sBlock f2s_blocks[F2S_BLOCK_COUNT] = {
    {"rule7", 0, 12, 0, 5, "Rule7Type", 800, "Rule7List", 807, nullptr, 0},
    {"rule8", 1, 8, 1, 6, "Rule8Type", 818, "Rule8List", 825, nullptr, 0},
    {"rule12", 2, 16, 2, 7, "Rule12Type", 836, "Rule12List", 843, nullptr, 0},
    {"ruleadj", 3, 12, 3, 8, "RuleAdjType", 854, "RuleAdjList", 861, nullptr, 0},
    {"rulejour", 4, 12, 4, 9, "RuleJourType", 872, "RuleJourList", 879, nullptr, 0},
    {"skipped", 5, -1, -1, -1, nullptr, 0, nullptr, 0, nullptr, 0},
    {"initial", 6, 14, 10, 11, "InitialTable", 936, "InitialTable", 943, "", 951},
    {"jump", 7, 4, 15, 16, nullptr, 981, "char_word_lexicon_table", 989, "char_word_lexicon_table", 999},
    {"jumpnp", 24, 4, 17, 18, nullptr, 1023, "char_word_NP_table", 1032, "char_word_NP_table", 1042},
    {"roots", 8, 22, 19, 20, "Root", 1066, "Root", 1075, "char_root_table", 1084},
    {"prefixes", 9, 18, 21, 22, "Prefix", 1106, "Prefix", 1114, "char_prefix_table", 1123},
    {"suffixes", 10, 22, 23, 24, "Suffix", 1145, "Suffix", 1153, "char_suffix_table", 1162},
    {"rules", 11, 18, 25, 26, "Rule", 1183, "Rule", 1191, "char_transcription_rules", 1200},
    {"letters", 12, 0, -1, 27, nullptr, 0, "LetterReplace", 1220, "load_individual_letters", 1228},
    {"phones", 13, 0, -1, 28, nullptr, 0, "load_phone_table", 1248, "load_phone_table", 1256},
    {"sets", 14, 32, 29, 30, "Sets", 1277, "Sets", 1284, "load_sets", 1292},
    {"semfields", 15, 12, 37, 38, "SemFieldsType", 1430, "load_for_disambiguation", 1438,
     "Prepare_For_Disambiguation", 1448},
    {"distable", 17, 2, 40, 41, "DisambTableType", 1467, "load_for_disambiguation", 1475,
     "Prepare_For_Disambiguation", 1485},
    {"classes", 18, 64, 31, 32, "CondSetType", 1351, "load_analysis_conditions", 1359, "load_analysis_conditions",
     1368},
    {"analysis", 19, 18, 35, 36, "AnalysisRuleType", 1313, "load_analysis_rules", 1321, "load_analysis_rules", 1330},
    {"second", 20, 16, 33, 34, "SecondConditionsType", 1389, "load_2nd_conditions", 1397, "load_2nd_conditions",
     1408},
};

// Walks f2s_blocks in file order, adding up the lengths from the header to find where each block
// starts. It stops at the first error; offsets of blocks not reached stay 0.
F2sGlofic f2s_parse_glofic(const uint8_t* bytes, size_t size) {
  F2sGlofic g;
  auto fail = [&g](F2sGloficError e, int block) {
    g.error = e;
    g.block = block;
    return g;
  };
  if (size < static_cast<size_t>(F2S_HEADER_BYTES)) return fail(F2sGloficError::header, -1);
  for (int i = 0; i < F2S_TAB_LEN_WORDS; ++i) g.tab_len[i] = kvx::get_le32s(bytes + 4 * i);
  size_t at = F2S_HEADER_BYTES;
  for (int b = 0; b < F2S_BLOCK_COUNT; ++b) {
    const F2sBlock& block = f2s_blocks[b];
    const int32_t length = g.tab_len[block.tab];
    // This length belongs to the separate ambirl file, so it is checked but does not move at. The
    // sign needs its own test because a negative multiple passes the remainder test: -48 % 24 is
    // 0.
    if (b == F2S_B_DISTABLE && (g.tab_len[F2S_TAB_AMBIRL_BYTES] < 0 ||
                                g.tab_len[F2S_TAB_AMBIRL_BYTES] % F2S_AMBIRL_RECORD != 0)) {
      return fail(F2sGloficError::ambirl_size, b);
    }
    // Records of 0 and -1 have no size to divide by and skip the multiple test. For a record of
    // 18, a length of 36 passes and 40 is refused.
    if (length < 0 || (block.record > 0 && length % block.record != 0)) return fail(F2sGloficError::size, b);
    // at never exceeds size here, so size - at cannot wrap, and comparing with the remainder
    // avoids an overflowing sum.
    if (static_cast<size_t>(length) > size - at) return fail(F2sGloficError::short_read, b);
    g.at[b] = at;
    at += static_cast<size_t>(length);
    if (b == F2S_B_INITIAL) {
      const int32_t idioms = g.tab_len[F2S_TAB_IDIOM_BYTES];
      if (idioms < 0 || idioms % F2S_IDIOM_RECORD != 0) return fail(F2sGloficError::idiom_size, b);
      for (int32_t r = 0; r < length / block.record; ++r) {
        // The idiom number is the 16-bit word at byte 12 of the 14-byte record and counts from 1:
        // with 620 idiom bytes, 1 to 10 are valid.
        const int16_t first = kvx::get_le16s(bytes + g.at[b] + 14 * r + 12);
        if (first < 1 || first > idioms / F2S_IDIOM_RECORD) return fail(F2sGloficError::initial, b);
      }
    }
  }
  // The short-read test keeps at from passing size, so a difference here can only mean bytes left
  // over.
  if (at != size) return fail(F2sGloficError::too_long, -1);
  return g;
}

int f2s_key_compare(const uint8_t* a, int a_len, const uint8_t* b, int b_len) {
  const int c = std::memcmp(a, b, static_cast<size_t>(std::min(a_len, b_len)));
  if (c != 0) return c < 0 ? -1 : 1;
  return a_len == b_len ? 0 : (a_len < b_len ? -1 : 1);
}

bool f2s_check_lexicon(const uint8_t* lexicon, size_t size, const uint8_t* jump, int32_t count) {
  // Without entries there is no jump offset to read, so only the image size is tested.
  if (count <= 0) return size == 0;
  const uint8_t* previous = nullptr;
  int previous_len = 0;
  size_t end = 0;
  for (int32_t i = 0; i < count; ++i) {
    const uint32_t at = kvx::get_le32(jump + 4 * static_cast<size_t>(i));
    if (at >= size) return false;
    const int k = lexicon[at];
    // The value length byte must lie inside the image before it is read on the next line.
    if (at + 1 + static_cast<size_t>(k) >= size) return false;
    const int v = lexicon[at + 1 + k];
    // The 4 covers the two length bytes and the two category bytes: a key of 3 and a value of 2
    // make an entry of 9 bytes.
    end = at + static_cast<size_t>(k) + static_cast<size_t>(v) + 4;
    if (end > size) return false;
    const uint8_t* key = lexicon + at + 1;
    // Equal neighbouring keys are accepted; only a descending pair is refused.
    if (previous != nullptr && f2s_key_compare(previous, previous_len, key, k) > 0) return false;
    previous = key;
    previous_len = k;
  }
  return end == size;
}

bool f2s_check_ambirl(const uint8_t* rules, int32_t count, int32_t table_count) {
  for (int32_t r = 0; r < count; ++r) {
    // The result number is byte 22 of the 24-byte record and counts from 1, so 0 is refused too.
    const int result = rules[static_cast<size_t>(r) * F2S_AMBIRL_RECORD + 22];
    if (result < 1 || result > table_count) return false;
  }
  return true;
}
