// The French analysis table files (".rdm"): their layout, shared by the
// loaders of the module and by the table builder (f2s_rdmbuild).
//
// Five files per table set ("a" full typography, "n" plain): the global
// table file glofic (a header of 32 little-endian i32 block lengths
// tab_len, then the blocks in a fixed order, nothing after the last), the
// idiom lexicon sen1 (62-byte records), the word and proper-name lexicons
// sen2 and sen3 (variable entries: key length, key, value length, value,
// i16 category) and the disambiguation rules ambirl (24-byte records).
// Strings are length-prefixed, in DOS code page 437.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

inline constexpr int F2S_TAB_LEN_WORDS = 32;
inline constexpr int F2S_HEADER_BYTES = 4 * F2S_TAB_LEN_WORDS;
inline constexpr int F2S_GLOBAL_WORDS = 48;
inline constexpr int F2S_IDIOM_RECORD = 62;
inline constexpr int F2S_AMBIRL_RECORD = 24;
inline constexpr int F2S_PHONE_CODES = 224;  // character codes 32..255, 4 bytes each
inline constexpr int F2S_LETTER_NAMES = 26;
inline constexpr int F2S_LETTER_NAME_SIZE = 9;

// tab_len words that are not block lengths of the glofic file.
enum F2sTabLen : int {
  F2S_TAB_AMBIRL_BYTES = 16,
  F2S_TAB_IDIOM_BYTES = 22,
  F2S_TAB_WORD_BYTES = 23,
  F2S_TAB_NP_BYTES = 25,
};

// GlobalData words (offsets are from the base of static-data segment 0).
enum F2sGlobalWord : int {
  F2S_G_RULE7_COUNT = 0,  // 0-4: counts of the five word lists, 5-9 their offsets
  F2S_G_RULE7_OFFSET = 5,
  F2S_G_INITIAL_COUNT = 10,
  F2S_G_INITIAL_OFFSET = 11,
  F2S_G_IDIOM_COUNT = 12,
  F2S_G_WORD_BYTES = 13,
  F2S_G_NP_BYTES = 14,
  F2S_G_JUMP_COUNT = 15,
  F2S_G_JUMP_OFFSET = 16,
  F2S_G_JUMPNP_COUNT = 17,
  F2S_G_JUMPNP_OFFSET = 18,
  F2S_G_ROOT_COUNT = 19,
  F2S_G_PREFIX_COUNT = 21,
  F2S_G_SUFFIX_COUNT = 23,
  F2S_G_RULE_COUNT = 25,
  F2S_G_LETTERS_OFFSET = 27,
  F2S_G_PHONES_OFFSET = 28,
  F2S_G_SETS_COUNT = 29,
  F2S_G_SETS_OFFSET = 30,
  F2S_G_CONDSET_COUNT = 31,
  F2S_G_CONDSET_OFFSET = 32,
  F2S_G_SECOND_COUNT = 33,
  F2S_G_ANALYSIS_COUNT = 35,
  F2S_G_SEMFIELD_COUNT = 37,
  F2S_G_AMBIRL_COUNT = 39,
  F2S_G_DISTABLE_COUNT = 40,
  F2S_G_DISTABLE_OFFSET = 41,
  F2S_G_IDIOM_BYTES = 42,
  F2S_G_ZERO = 43,
};

// One block of the glofic file, in file order, with its loader messages.
struct F2sBlock {
  const char* label;      // section name in the readable source
  int tab;                // its tab_len word
  int record;             // record size; 0: one block of any size; -1: skipped
  int count_word;         // GlobalData word of its count (-1 none)
  int offset_word;        // GlobalData word of its offset (-1 none)
  const char* size_name;  // size message (null: the special form of the jump tables)
  int size_line;
  const char* alloc_name;
  int alloc_line;
  const char* short_name;  // short-read message (null: the word lists, named by alloc_name)
  int short_line;
};

inline constexpr int F2S_BLOCK_COUNT = 21;
extern const F2sBlock f2s_blocks[F2S_BLOCK_COUNT];
// Indexes of blocks that other code looks at.
enum F2sBlockIndex : int {
  F2S_B_RULE7 = 0,
  F2S_B_RULE8 = 1,
  F2S_B_RULE12 = 2,
  F2S_B_INITIAL = 6,
  F2S_B_JUMP = 7,
  F2S_B_JUMPNP = 8,
  F2S_B_ROOTS = 9,
  F2S_B_PREFIXES = 10,
  F2S_B_SUFFIXES = 11,
  F2S_B_RULES = 12,
  F2S_B_LETTERS = 13,
  F2S_B_PHONES = 14,
  F2S_B_SETS = 15,
  F2S_B_SEMFIELDS = 16,
  F2S_B_DISTABLE = 17,
  F2S_B_CLASSES = 18,
  F2S_B_ANALYSIS = 19,
  F2S_B_SECOND = 20,
};

// Why a glofic image was refused.
enum class F2sGloficError {
  none,
  header,      // fewer than 32 header words
  size,        // a block length not a multiple of its record (block)
  short_read,  // the file ends inside a block (block)
  idiom_size,  // tab_len[22] not a multiple of 62
  ambirl_size, // tab_len[16] not a multiple of 24
  initial,     // an InitialTable number outside the idioms (block)
  too_long,    // bytes after the last block
};

// The blocks of a glofic image: where each lies in the file.
struct F2sGlofic {
  int32_t tab_len[F2S_TAB_LEN_WORDS] = {};
  size_t at[F2S_BLOCK_COUNT] = {};  // file offset of each block
  F2sGloficError error = F2sGloficError::none;
  int block = -1;                   // the block the error is about
};

// Checks a whole glofic file and finds its blocks.
F2sGlofic f2s_parse_glofic(const uint8_t* bytes, size_t size);

// Checks a lexicon image against its jump table: every entry lies whole in
// the image, the entries are in key order and the last one ends at the
// image's end. An empty table goes with an empty image.
bool f2s_check_lexicon(const uint8_t* lexicon, size_t size, const uint8_t* jump, int32_t count);

// Checks the disambiguation rules: every result number within the table.
bool f2s_check_ambirl(const uint8_t* rules, int32_t count, int32_t table_count);

// Bytewise unsigned key order, a key that is a prefix of another first.
int f2s_key_compare(const uint8_t* a, int a_len, const uint8_t* b, int b_len);

