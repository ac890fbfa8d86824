// The rule file's loader and its unload callback.
#include <climits>
#include <cstring>
#include <vector>

#include "thamwick3/transcriber/xscrules.h"
#include "thamwick3/transcriber/xscrules_check.h"

namespace {

constexpr int kContextOverflowReport = 17;  // the size the context message names

// Section names of the format errors.
constexpr const char* kKeyword = "keyword";
constexpr const char* kCorrespondences = "Correspondences";
constexpr const char* kGraphemes = "Graphemes";
constexpr const char* kRules = "Rules";
constexpr const char* kUnderspecified = "underspecified";

// A value read from the file: a non-negative decimal integer that fits 32
// bits, digits only.
bool parse_number(const char* token, int32_t* value) {
  // An empty token is no number; without this test the loop would not run and the result would be
  // 0.
  if (*token == '\0') return false;
  int64_t number = 0;
  for (const char* p = token; *p != '\0'; ++p) {
    if (*p < '0' || *p > '9') return false;
    number = number * 10 + (*p - '0');
    // Tested after each digit, so the 64-bit value cannot overflow however long the token is:
    // 2147483647 passes, 2147483648 is refused.
    if (number > INT32_MAX) return false;
  }
  *value = static_cast<int32_t>(number);
  return true;
}

// True when the token is a grapheme section key, with the table it names:
// 0 for "punct_graphemes", else its first character minus 64.
bool grapheme_key(const char* token, int* index) {
  if (std::strcmp(token, "punct_graphemes") == 0) {
    *index = 0;
    return true;
  }
  // The length test comes first, so token + 1 never points past the end of an empty token.
  // "A_graphemes" gives 65 - 64 = 1 and "Z_graphemes" 26; "a_graphemes" gives 33, which
  // read_section refuses as out of range.
  if (std::strlen(token) != 11 || std::strcmp(token + 1, "_graphemes") != 0) return false;
  *index = static_cast<unsigned char>(token[0]) - 64;
  return true;
}

// One load of a rule file into a segment. Every block it allocates is
// remembered, so that a failure frees them all.
class RuleFileLoader {
 public:
  RuleFileLoader(SycProcess* engine, int segment, FILE* file, uint64_t file_size)
      : m_engine(engine), m_segment(segment), m_file(file), m_file_size(file_size) {}

  // Reads the whole file; the root record's offset, or 0 after a failure
  // (reported, everything freed).
  int32_t load() {
    // read_file and its helpers return at the first failure without freeing; this is the one place
    // that gives the blocks back.
    if (!read_file()) {
      free_blocks();
      return 0;
    }
    return m_root;
  }

 private:
  bool read_file() {
    if (!allocate(sizeof(RuleTable), &m_root)) return false;
    std::memset(table(), 0, sizeof(RuleTable));
    // Sections may come in any order that read_section's conditions allow. The end of the file
    // between two sections is the normal end; inside a section, token makes it an error.
    for (;;) {
      char token[XSC_TOKEN_SIZE];
      bool too_long = false;
      if (xsc_read_token(m_file, token, &too_long) == nullptr) break;
      if (too_long) return format_error(__LINE__, kKeyword);
      if (!read_section(token)) return false;
    }
    // Each of the 27 grapheme tables must have had its section, even one whose count is 0.
    for (bool read : m_tables_read) {
      if (!read) return format_error(__LINE__, kGraphemes);
    }
    // The declared sizes must be used up exactly, so a leftover is refused as well as an overrun.
    // exsc_unload_rules builds on this: a file without rules can only load with a context size of
    // 0, and so has no context block.
    if (!m_version_read || !m_correspondences_read || !m_rules_read || m_text_left != 0 || m_context_left != 0) {
      return format_error(__LINE__, kUnderspecified);
    }
    // Grapheme entries and contexts may name rules or correspondences that come later in the file,
    // so numbers and ranges are checked only now. Limit 0 is passed because the loader laid out
    // the blocks itself.
    const char* fault = xsc_check_tables(base(), m_root, 0);
    if (fault != nullptr) return format_error(__LINE__, fault);
    return true;
  }

  // Dispatches one keyword; the first row that accepts it wins.
  bool read_section(const char* key) {
    // Besides the name, the rows test for repeated sections and for counts that must come first; a
    // keyword that meets no row ends in the keyword error at the bottom.
    if (std::strcmp(key, "Trans_Rules_Version") == 0 && !m_version_read) return read_version(key);
    if (std::strcmp(key, "Num_Correspondences") == 0 && !m_correspondence_count_given) {
      m_correspondence_count_given = true;
      return read_count(key, &table()->correspondence_count, 1);
    }
    if (std::strcmp(key, "Num_Graphemes") == 0 && !m_grapheme_counts_given) return read_grapheme_counts(key);
    if (std::strcmp(key, "Num_Trans_Rules") == 0 && !m_rule_count_given) {
      m_rule_count_given = true;
      return read_count(key, &table()->rule_count, 0);
    }
    if (std::strcmp(key, "Memory_size_Correspondences") == 0 && m_text_size == 0) {
      m_text_size_given = true;
      if (!read_count(key, &m_text_size, 0)) return false;
      m_text_left = m_text_size;
      return true;
    }
    if (std::strcmp(key, "Memory_size_Rules") == 0 && m_context_size == 0) {
      m_context_size_given = true;
      if (!read_count(key, &m_context_size, 0)) return false;
      m_context_left = m_context_size;
      return true;
    }
    if (std::strcmp(key, "Correspondences") == 0 && m_text_size_given && m_correspondence_count_given &&
        !m_correspondences_read) {
      return read_correspondences();
    }
    int index = 0;
    if (grapheme_key(key, &index) && m_grapheme_counts_given) {
      // The index can still be negative or past 26 here ("0_graphemes" gives 48 - 64 = -16), so
      // its bounds are tested before m_tables_read is indexed.
      if (index < 0 || index >= XSC_GRAPHEME_TABLES || m_tables_read[index]) return format_error(__LINE__, kGraphemes);
      return read_grapheme_table(index);
    }
    if (std::strcmp(key, "Rules") == 0 && m_context_size_given && m_rule_count_given && !m_rules_read) {
      return read_rules();
    }
    return format_error(__LINE__, kKeyword);
  }

  bool read_version(const char* section) {
    char text[XSC_TOKEN_SIZE];
    if (!skip(2, section) || !token(text, section) || !skip(2, section)) return false;
    const size_t size = std::strlen(text) + 1;
    if (!allocate(size, &table()->version)) return false;
    std::memcpy(base() + table()->version, text, size);
    m_version_read = true;
    return true;
  }

  // A count of 12-byte table entries (`extra` more are allocated) or a
  // memory size: its table must fit 32 bits, and the file must be able to
  // hold that many entries or bytes (every one takes a byte of it at least).
  bool read_count(const char* section, int32_t* value, int32_t extra) {
    if (!skip(2, section) || !number(value, section) || !skip(2, section)) return false;
    // A file of 5000 bytes cannot declare 5001 entries. The second test multiplies in 64 bits:
    // with extra 1 the largest count is 178956969, since 178956970 x 12 = 2147483640 still fits
    // and one entry more does not.
    if (static_cast<uint64_t>(*value) > m_file_size ||
        (static_cast<int64_t>(*value) + extra) * static_cast<int64_t>(sizeof(Correspondence)) > INT32_MAX) {
      return format_error(__LINE__, section);
    }
    return true;
  }

  bool read_grapheme_counts(const char* section) {
    if (!skip(2, section)) return false;
    for (int32_t& count : table()->grapheme_counts) {
      if (!number(&count, section)) return false;
      if (static_cast<uint64_t>(count) > m_file_size) return format_error(__LINE__, section);
    }
    // Set only once all 27 counts are in, since read_section lets grapheme sections through on
    // this flag.
    m_grapheme_counts_given = true;
    return skip(2, section);
  }

  bool read_correspondences() {
    const int32_t count = table()->correspondence_count;
    int32_t entries = 0;
    // One entry more than declared makes room for entry 0, and two bytes more for its two empty
    // texts; neither is charged to the declared sizes.
    if (!skip(2, kCorrespondences) ||
        !allocate(static_cast<size_t>(count + 1) * sizeof(Correspondence), &entries) ||
        !allocate(static_cast<size_t>(m_text_size) + 2, &m_text_block)) {
      return false;
    }
    table()->correspondences = entries;
    // Two NULs open the text block, the first for entry 0's grapheme and the second for its
    // phonemes. exsc_unload_rules finds the block through that grapheme offset, so it must stay at
    // the start.
    base()[m_text_block] = '\0';
    base()[m_text_block + 1] = '\0';
    *correspondence(0) = Correspondence{m_text_block, m_text_block + 1, 0};
    int32_t fill = m_text_block + 2;
    for (int32_t i = 1; i <= count; ++i) {
      int32_t place = 0;
      char grapheme[XSC_TOKEN_SIZE];
      char phonemes[XSC_TOKEN_SIZE];
      if (!skip(1, kCorrespondences) || !number(&place, kCorrespondences)) return false;
      // The numbers in the file must run 1, 2, 3 without gaps, because contexts and grapheme
      // entries use them as indexes into this table.
      if (place != i) return format_error(__LINE__, kCorrespondences);
      if (!token(grapheme, kCorrespondences) || !token(phonemes, kCorrespondences) || !skip(1, kCorrespondences)) {
        return false;
      }
      Correspondence entry{};
      entry.grapheme_length = static_cast<int32_t>(std::strlen(grapheme));
      if (!append_text(grapheme, &fill, &entry.grapheme) || !append_text(phonemes, &fill, &entry.phonemes)) {
        return false;
      }
      *correspondence(i) = entry;
    }
    m_correspondences_read = true;
    return skip(2, kCorrespondences);
  }

  // Copies a text with its NUL into the text block.
  bool append_text(const char* text, int32_t* fill, int32_t* offset) {
    const auto size = static_cast<int32_t>(std::strlen(text) + 1);
    // The budget is charged before the copy, so the copy cannot run past the block. With 10 bytes
    // left, a text of 9 characters leaves 0 and fits; one of 10 leaves -1 and is refused.
    m_text_left -= size;
    if (m_text_left < 0) return report(__LINE__, "memory block full\n");
    std::memcpy(base() + *fill, text, static_cast<size_t>(size));
    *offset = *fill;
    *fill += size;
    return true;
  }

  bool read_grapheme_table(int index) {
    const int32_t count = table()->grapheme_counts[index];
    int32_t entries = 0;
    if (!skip(2, kGraphemes) || !allocate(static_cast<size_t>(count) * sizeof(GraphemeEntry), &entries)) return false;
    table()->grapheme_tables[index] = entries;
    // Taken after the allocation and used only while the entries are read, with no allocation in
    // between.
    auto* entry = reinterpret_cast<GraphemeEntry*>(base() + entries);
    for (int32_t i = 0; i < count; ++i, ++entry) {
      int32_t number_read = 0;
      if (!skip(1, kGraphemes) || !number(&number_read, kGraphemes)) return false;
      // The entry keeps this number in 16 bits, so a larger one would change its value in the
      // cast. Whether it names an existing correspondence is left to xsc_check_tables.
      if (number_read > INT16_MAX) return format_error(__LINE__, kGraphemes);
      *entry = GraphemeEntry{static_cast<int16_t>(number_read), 0, 0, 0};
      if (!number(&entry->first_rule, kGraphemes) || !number(&entry->end_rule, kGraphemes) ||
          !skip(1, kGraphemes)) {
        return false;
      }
    }
    m_tables_read[index] = true;
    return skip(2, kGraphemes);
  }

  bool read_rules() {
    const int32_t count = table()->rule_count;
    int32_t rules = 0;
    // The declared context units become bytes here: 300 units take 600 bytes. The left and right
    // contexts of all rules share this one block.
    if (!skip(2, kRules) || !allocate(static_cast<size_t>(count) * sizeof(TransRule), &rules) ||
        !allocate(static_cast<size_t>(m_context_size) * sizeof(int16_t), &m_context_block)) {
      return false;
    }
    table()->rules = rules;
    // The first rule's left context thus lands at the start of the block, which exsc_unload_rules
    // needs to find it again.
    int32_t fill = m_context_block;
    for (int32_t i = 0; i < count; ++i) {
      TransRule rule{};
      if (!skip(2, kRules) || !read_context(&fill, &rule.left) || !skip(1, kRules) ||
          !read_context(&fill, &rule.right) || !skip(1, kRules) || !number(&rule.weight, kRules) ||
          !skip(1, kRules)) {
        return false;
      }
      reinterpret_cast<TransRule*>(base() + rules)[i] = rule;
    }
    m_rules_read = true;
    return skip(2, kRules);
  }

  // Reads the numbers of a context up to the token "0" and copies them with
  // their terminating 0 into the context block.
  bool read_context(int32_t* fill, int32_t* offset) {
    int16_t numbers[XSC_CONTEXT_SIZE];
    int used = 0;
    for (;;) {
      char text[XSC_TOKEN_SIZE];
      if (!token(text, kRules)) return false;
      // Only the exact token "0" ends a context; "00" parses to 0 and is refused below.
      if (std::strcmp(text, "0") == 0) break;
      int32_t value = 0;
      if (!parse_number(text, &value) || value == 0 || value > INT16_MAX) return format_error(__LINE__, kRules);
      // Tested before storing, so the last element stays free for the terminating 0.
      if (used == XSC_CONTEXT_SIZE - 1) {
        SycMsg(m_engine, SYC_LVL_ATTENTION, "%s (%d): CONTEXT_SIZE too small (< %d)\n", XSC_RULES_SOURCE, __LINE__,
               kContextOverflowReport);
        return false;
      }
      numbers[used++] = static_cast<int16_t>(value);
    }
    numbers[used++] = 0;
    // The terminating 0 is charged too: a context of 5 and 12 takes 3 units, or 6 bytes, and an
    // empty context 1 unit.
    m_context_left -= used;
    if (m_context_left < 0) return report(__LINE__, "memory block full\n");
    const size_t bytes = static_cast<size_t>(used) * sizeof(int16_t);
    std::memcpy(base() + *fill, numbers, bytes);
    *offset = *fill;
    *fill += static_cast<int32_t>(bytes);
    return true;
  }

  // Reading tokens: the end of the file or a cut token inside a section is a
  // format error of that section.
  bool token(char* text, const char* section) {
    bool too_long = false;
    if (xsc_read_token(m_file, text, &too_long) == nullptr || too_long) return format_error(__LINE__, section);
    return true;
  }
  // The tokens are dropped without a look at their text, so a missing bracket is not noticed here
  // but shifts the tokens after it.
  bool skip(int count, const char* section) {
    char text[XSC_TOKEN_SIZE];
    for (int i = 0; i < count; ++i) {
      if (!token(text, section)) return false;
    }
    return true;
  }
  bool number(int32_t* value, const char* section) {
    char text[XSC_TOKEN_SIZE];
    if (!token(text, section)) return false;
    if (!parse_number(text, value)) return format_error(__LINE__, section);
    return true;
  }

  // A block of the segment; a size of 0 takes no block (offset 0).
  bool allocate(size_t size, int32_t* offset) {
    *offset = 0;
    if (size == 0) return true;
    *offset = SycStaticDataMalloc(m_engine, m_segment, size);
    if (*offset == 0) return report(__LINE__, "malloc failed\n");
    // Only blocks recorded here are freed after a failure, so every allocation must go through
    // this method.
    m_blocks.push_back(*offset);
    return true;
  }
  void free_blocks() {
    // Newest first, so the root record, allocated before the others, goes last.
    for (auto block = m_blocks.rbegin(); block != m_blocks.rend(); ++block) {
      SycStaticDataFree(m_engine, m_segment, *block);
    }
    m_blocks.clear();
  }

  // The result is always false, so that a caller can report and fail in one statement; line is the
  // caller's own, so the message names the test that failed.
  bool report(int line, const char* text) {
    SycMsg(m_engine, SYC_LVL_ATTENTION, "%s (%d): %s", XSC_RULES_SOURCE, line, text);
    return false;
  }
  bool format_error(int line, const char* section) {
    SycMsg(m_engine, SYC_LVL_ATTENTION, "%s (%d): format error (%s)\n", XSC_RULES_SOURCE, line, section);
    return false;
  }

  uint8_t* base() const { return SycStaticDataBase(m_engine, m_segment); }
  RuleTable* table() const { return reinterpret_cast<RuleTable*>(base() + m_root); }
  Correspondence* correspondence(int32_t i) const {
    return reinterpret_cast<Correspondence*>(base() + table()->correspondences) + i;
  }

  SycProcess* m_engine;
  int m_segment;
  FILE* m_file;
  uint64_t m_file_size;
  std::vector<int32_t> m_blocks;
  int32_t m_root = 0;
  int32_t m_text_block = 0;
  int32_t m_context_block = 0;
  bool m_version_read = false;
  bool m_correspondence_count_given = false;
  bool m_grapheme_counts_given = false;
  bool m_rule_count_given = false;
  bool m_text_size_given = false;
  bool m_context_size_given = false;
  bool m_correspondences_read = false;
  bool m_rules_read = false;
  bool m_tables_read[XSC_GRAPHEME_TABLES] = {};
  int32_t m_text_size = 0;     // declared bytes of the texts
  int32_t m_context_size = 0;  // declared 16-bit units of the contexts
  int64_t m_text_left = 0;
  int64_t m_context_left = 0;
};

// Leaves the file at its start for the loader once the size is known. A size that cannot be found
// counts as 0, and read_count then refuses every count above 0.
uint64_t file_size(FILE* file) {
  if (std::fseek(file, 0, SEEK_END) != 0) return 0;
  const long size = std::ftell(file);
  std::rewind(file);
  return size > 0 ? static_cast<uint64_t>(size) : 0;
}

}  // namespace

int exsc_load_rules(SycProcess* engine, int segment, SycStad* stad, intptr_t) {
  // The failed state is set from the start, so that each early return below leaves it in place
  // with handle 0.
  stad->state = SYC_STAD_FAILED;
  stad->handle = 0;
  FILE* file = std::fopen(stad->path, "r");
  if (file == nullptr) return 0;
  RuleFileLoader loader(engine, segment, file, file_size(file));
  const int32_t root = loader.load();
  std::fclose(file);
  if (root == 0) return 0;
  stad->handle = root;
  stad->state = SYC_STAD_LOADED;
  return 1;
}

void exsc_unload_rules(int segment, SycStad* stad, SycProcess* engine) {
  const int32_t root = stad->handle;
  const uint8_t* base = SycStaticDataBase(engine, segment);
  if (root != 0 && base != nullptr) {
    // The root record does not keep the offsets of the text and context blocks, so both are worked
    // out from the tables here, before the first block is freed.
    const auto* table = reinterpret_cast<const RuleTable*>(base + root);
    // Entry 0's texts open the text block, the first rule's left context
    // opens the context block.
    int32_t text_block = 0;
    if (table->correspondences != 0) {
      text_block = reinterpret_cast<const Correspondence*>(base + table->correspondences)->grapheme;
    }
    int32_t context_block = 0;
    // Without rules there is no first context to read, and no block to free either, since such a
    // file loads only with a context size of 0.
    if (table->rules != 0 && table->rule_count > 0) {
      context_block = reinterpret_cast<const TransRule*>(base + table->rules)->left;
    }
    SycStaticDataFree(engine, segment, table->version);
    SycStaticDataFree(engine, segment, text_block);
    SycStaticDataFree(engine, segment, table->correspondences);
    for (int32_t offset : table->grapheme_tables) SycStaticDataFree(engine, segment, offset);
    SycStaticDataFree(engine, segment, context_block);
    SycStaticDataFree(engine, segment, table->rules);
    // The root goes last, since the frees above read their offsets from it.
    SycStaticDataFree(engine, segment, root);
  }
  stad->handle = 0;
  stad->state = SYC_STAD_NOT_LOADED;
}
