/*
 * Looks up word tags, phrase labels and phone labels in constant tables and turns them into small
 * codes or into the back end's labels. Tags and phrase labels are found by a linear search, while
 * phone and output labels go through hash indexes that the compiler builds. A phone label is first
 * turned into its row number by mrpa_phone_index, and the class, voicing and vowel tests then work
 * on that number. Failed lookups give a fallback value that those tests accept, so a caller can
 * chain them without checking. The tables are constant and the lookups keep no state between
 * calls.
 */
#include "thamwick3/prosody/pro_labels.h"

#include <cstring>
#include <iterator>

#include "global/syc/sycmsg.h"

namespace {

// A code has to lie between 1 and 31: tag_code packs it into five bits, and 0 means that no tag
// was found.
struct TagRow {
  const char* tag;
  uint8_t code;
};

// In the order the tags are searched; the empty tag closes the table.
constexpr TagRow TAGS[] = {
    {".", 1},     {",", 2},     {"(", 3},     {")", 4},    {"\"", 5},  {"``", 6},   {"''", 7},   {":", 8},
    {"CC", 12},   {"CD", 11},   {"DT", 13},   {"EX", 23},  {"FW", 14}, {"IN", 21},  {"JJ", 9},   {"JJR", 9},
    {"JJS", 9},   {"LS", 17},   {"MD", 16},   {"NN", 17},  {"NNP", 17}, {"NNPS", 17}, {"NNS", 17}, {"NP", 17},
    {"NPS", 17},  {"PDT", 9},   {"POS", 19},  {"PP", 20},  {"PP$", 20}, {"PRP", 20}, {"PRP$", 20}, {"RB", 10},
    {"RBR", 10},  {"RBS", 10},  {"RP", 18},   {"SYM", 22}, {"#", 22},  {"$", 22},   {"TO", 24},  {"UH", 15},
    {"VB", 25},   {"VBD", 25},  {"VBG", 25},  {"VBN", 25}, {"VBP", 25}, {"VBZ", 25}, {"WDT", 27}, {"WP", 28},
    {"WP$", 28},  {"WRB", 29},  {"", 0},
};

// The label has to match as a whole and in the same case; form_code strips no suffix, so "NP-SBJ"
// does not find the row "NP".
struct FormRow {
  const char* label;
  uint8_t form;
};

// The last row has a job of its own: an empty label, as left by a bare "(" in the input stage,
// matches it and gives PRO_FORM_OTHER without a message.
constexpr FormRow FORMS[] = {
    {"ADJP", PRO_FORM_ADJECTIVAL}, {"QP", PRO_FORM_ADJECTIVAL},   {"WHADJP", PRO_FORM_ADJECTIVAL},
    {"ADVP", PRO_FORM_ADVERBIAL},  {"WHADVP", PRO_FORM_ADVERBIAL}, {"FRAG", PRO_FORM_CLAUSE},
    {"RRC", PRO_FORM_CLAUSE},      {"S", PRO_FORM_CLAUSE},         {"SBAR", PRO_FORM_CLAUSE},
    {"SBARQ", PRO_FORM_CLAUSE},    {"SINV", PRO_FORM_CLAUSE},      {"NP", PRO_FORM_NOUN},
    {"NX", PRO_FORM_NOUN},         {"WHNP", PRO_FORM_NOUN},        {"PP", PRO_FORM_PREPOSITIONAL},
    {"WHPP", PRO_FORM_PREPOSITIONAL}, {"VP", PRO_FORM_VERB},       {"CONJP", PRO_FORM_OTHER},
    {"INTJ", PRO_FORM_OTHER},      {"LST", PRO_FORM_OTHER},        {"NAC", PRO_FORM_OTHER},
    {"PRN", PRO_FORM_OTHER},       {"PRT", PRO_FORM_OTHER},        {"SQ", PRO_FORM_OTHER},
    {"UCP", PRO_FORM_OTHER},       {"X", PRO_FORM_OTHER},          {"", PRO_FORM_OTHER},
};

// The row number of a phone is the index handed out by mrpa_phone_index, so inserting or moving a
// row renumbers the phones after it. phone_class holds a ProPhoneClass value.
struct PhoneRow {
  const char* label;
  uint8_t voiced;
  uint8_t phone_class;
};

// Sorted by byte value.
constexpr PhoneRow PHONES[PRO_PHONE_COUNT] = {
    {"#", 0, 6},  {"@", 1, 4},  {"@@", 1, 4}, {"^", 0, 6},  {"a", 1, 4},  {"aa", 1, 4}, {"ah", 1, 4}, {"ai", 1, 1},
    {"au", 1, 1}, {"b", 1, 7},  {"ch", 0, 5}, {"d", 1, 7},  {"d^", 0, 8}, {"dh", 1, 5}, {"e", 1, 4},  {"e@", 1, 1},
    {"ei", 1, 1}, {"f", 0, 5},  {"g", 1, 7},  {"h", 0, 5},  {"i", 1, 4},  {"i@", 1, 1}, {"ii", 1, 4}, {"jh", 1, 5},
    {"k", 0, 7},  {"l", 1, 3},  {"l=", 1, 3}, {"m", 1, 0},  {"m=", 1, 0}, {"n", 1, 0},  {"n=", 1, 0}, {"ng", 1, 0},
    {"o", 1, 4},  {"oi", 1, 1}, {"oo", 1, 4}, {"ou", 1, 1}, {"p", 0, 7},  {"r", 1, 3},  {"s", 0, 5},  {"sh", 0, 5},
    {"t", 0, 7},  {"th", 0, 5}, {"u", 1, 4},  {"u@", 1, 1}, {"uh", 1, 4}, {"uu", 1, 4}, {"v", 1, 5},  {"w", 1, 2},
    {"y", 1, 2},  {"z", 1, 5},  {"zh", 1, 5},
};

// The map is not reversible and must be applied once only. "d^", "d^|" and "|d^" all give "d^",
// and "a" gives "aa", which is itself a phone label that would map on to "ar".
struct OutputRow {
  const char* label;
  const char* output;
};

// Phone labels with the marks of connected speech ("|", "$", "_"), sorted by
// byte value, and the back end's label of each.
constexpr OutputRow OUTPUTS[] = {
    {"#", "#"},     {"$b", "$b"},   {"$b_", "bC"},  {"$d", "$d"},   {"$d_", "dC"},  {"$g", "$g"},   {"$g_", "gC"},
    {"$k", "$k"},   {"$k_", "kC"},  {"$p", "$p"},   {"$p_", "pC"},  {"$t", "$t"},   {"$t_", "tC"},  {"@", "a"},
    {"@@", "er"},   {"^", "^"},     {"_k", "_k"},   {"_k_", ":k"},  {"_l", "_l"},   {"_m", "_m"},   {"_n", "_n"},
    {"_p", "_p"},   {"_p_", ":p"},  {"_r", "_r"},   {"_t", "_t"},   {"_t_", ":t"},  {"_w", "_w"},   {"_y", "_y"},
    {"a", "aa"},    {"aa", "ar"},   {"ah", "ah"},   {"ai", "ie"},   {"au", "au"},   {"b", "b"},     {"b$", "b$"},
    {"b_", "b_"},   {"b|", "b|"},   {"ch", "ch"},   {"ch|", "cH"},  {"d", "d"},     {"d$", "d$"},   {"d^", "d^"},
    {"d^|", "d^"},  {"d_", "d_"},   {"dh", "dh"},   {"dh|", "dH"},  {"d|", "d|"},   {"e", "e"},     {"e@", "Ar"},
    {"ei", "ai"},   {"f", "f"},     {"f|", "f|"},   {"g", "g"},     {"g$", "g$"},   {"g_", "g_"},   {"g|", "g|"},
    {"h", "h"},     {"h|", "h|"},   {"i", "i"},     {"i@", "Er"},   {"ii", "ee"},   {"jh", "j"},    {"jh|", "j|"},
    {"k", "k"},     {"k$", "k$"},   {"k_", "k_"},   {"k|", "k|"},   {"l", "l"},     {"l=", "L"},    {"l=|", "L|"},
    {"ll", "ll"},   {"ll|", "lL"},  {"l|", "l|"},   {"m", "m"},     {"m=", "M"},    {"m=|", "M|"},  {"m|", "m|"},
    {"n", "n"},     {"n=", "N"},    {"n=|", "N|"},  {"ng", "ng"},   {"ng|", "nG"},  {"n|", "n|"},   {"o", "o"},
    {"oi", "oi"},   {"oo", "aw"},   {"ou", "oa"},   {"p", "p"},     {"p$", "p$"},   {"p_", "p_"},   {"p|", "p|"},
    {"r", "r"},     {"rr", "rr"},   {"rr|", "rR"},  {"r|", "r|"},   {"s", "s"},     {"s_", "s_"},   {"sh", "sh"},
    {"sh|", "sH"},  {"s|", "s|"},   {"t", "t"},     {"t$", "t$"},   {"t_", "t_"},   {"th", "th"},   {"th|", "tH"},
    {"t|", "t|"},   {"u", "oo"},    {"u@", "Ur"},   {"uh", "u"},    {"uu", "uu"},   {"v", "v"},     {"v|", "v|"},
    {"w", "w"},     {"w|", "w|"},   {"y", "y"},     {"y|", "y|"},   {"z", "z"},     {"zh", "zh"},   {"zh|", "zH"},
    {"z|", "z|"},   {"|b", "|b"},   {"|ch", "Ch"},  {"|d", "|d"},   {"|d^", "d^"},  {"|dh", "Dh"},  {"|f", "|f"},
    {"|g", "|g"},   {"|h", "|h"},   {"|jh", "|j"},  {"|k", "|k"},   {"|l", "|l"},   {"|l=", "|L"},  {"|ll", "Ll"},
    {"|m", "|m"},   {"|m=", "|M"},  {"|n", "|n"},   {"|n=", "|N"},  {"|ng", "Ng"},  {"|p", "|p"},   {"|r", "|r"},
    {"|rr", "Rr"},  {"|s", "|s"},   {"|sh", "Sh"},  {"|t", "|t"},   {"|th", "Th"},  {"|v", "|v"},   {"|w", "|w"},
    {"|y", "|y"},   {"|z", "|z"},   {"|zh", "Zh"},
};
// The table takes its size from its rows, so this ties it to the count in the header, which bounds
// the row checks of output_map_label and output_map_output.
static_assert(std::size(OUTPUTS) == PRO_OUTPUT_COUNT);

// These names stand in the messages as the place of the report; phone_output_label reports under
// the phones name too.
constexpr const char* TAGS_SOURCE = "thamwick3/prosody/t_tags";
constexpr const char* FORMS_SOURCE = "thamwick3/prosody/t_forms";
constexpr const char* PHONES_SOURCE = "thamwick3/prosody/t_phones";

// Labels of the phone and output tables are at most four bytes, so each
// packs into a 32-bit key (zero padded).
constexpr size_t kPackedBytes = 4;

// The packed form of label; false for a label too long to pack (no table
// holds one).
constexpr bool pack_label(const char* label, uint32_t* packed) {
  // The first byte goes into the top eight bits: "ai" (0x61, 0x69) packs to 0x61690000. The cast
  // to unsigned char keeps a byte above 127 from spreading its sign into the other bits. Since a
  // label holds no NUL of its own, the zero padding cannot make two different labels equal.
  uint32_t key = 0;
  size_t n = 0;
  for (; label[n] != '\0'; ++n) {
    // A four-byte label still passes, because its NUL ends the loop first. For a fifth byte the
    // shift count below would wrap around, so the test has to come before it.
    if (n == kPackedBytes) return false;
    key |= static_cast<uint32_t>(static_cast<unsigned char>(label[n])) << (8 * (kPackedBytes - 1 - n));
  }
  *packed = key;
  return true;
}

// A hash index over the packed labels of a table, built at compile time:
// open addressing with linear probing in a table at most a third full.
template <typename Row, size_t N>
class LabelIndex {
 public:
  static constexpr uint32_t kBits = 9;
  static constexpr uint32_t kSlots = 1u << kBits;
  // The bound also guarantees empty slots, which is what ends the probing loops. With 512 slots a
  // table may have up to 170 rows; the 150 output rows need 450.
  static_assert(3 * N <= kSlots);

  constexpr explicit LabelIndex(const Row (&rows)[N]) {
    for (size_t i = 0; i < N; ++i) {
      // Leaving early keeps m_complete false, and the static_assert on the two indexes then stops
      // the build.
      if (!pack_label(rows[i].label, &m_keys[i])) return;
      uint32_t at = slot_of(m_keys[i]);
      // Equal keys start at the same slot, so a second copy of a label meets the first one before
      // it reaches an empty slot.
      while (m_slots[at] != 0) {
        if (m_keys[m_slots[at] - 1] == m_keys[i]) return;  // a label twice
        at = (at + 1) % kSlots;
      }
      m_slots[at] = static_cast<int16_t>(i + 1);
    }
    m_complete = true;
  }

  // Every label packed and none came twice.
  constexpr bool complete() const { return m_complete; }

  // The row of label, -1 when the table has none.
  int find(const char* label) const {
    // label must not be null; the callers test for that first. Comparing the packed keys is a full
    // comparison, so no string compare has to follow.
    uint32_t key = 0;
    if (!pack_label(label, &key)) return -1;
    // An empty slot proves that the label is absent, since the constructor would have put it there
    // at the latest. This holds because entries are never removed.
    for (uint32_t at = slot_of(key); m_slots[at] != 0; at = (at + 1) % kSlots) {
      const int row = m_slots[at] - 1;
      if (m_keys[row] == key) return row;
    }
    return -1;
  }

 private:
  // Fibonacci hashing: the top bits of the key times 2^32 / phi.
  static constexpr uint32_t slot_of(uint32_t key) { return (key * 2654435769u) >> (32 - kBits); }

  uint32_t m_keys[N]{};
  int16_t m_slots[kSlots]{};  // row + 1, 0 for an empty slot
  bool m_complete = false;
};

constexpr LabelIndex PHONE_INDEX(PHONES);
constexpr LabelIndex OUTPUT_INDEX(OUTPUTS);
static_assert(PHONE_INDEX.complete() && OUTPUT_INDEX.complete());

// The class of the tag of length bytes (more than 0) at tag, which need not
// end there. A row matches when its first length bytes are the tag's and it
// ends right after them.
uint8_t tag_class(const char* tag, size_t length) {
  // The order of the tests matters: once strncmp has matched length bytes, the row is known to be
  // at least that long and row.tag[length] can be read. For "NN" the row "NNP" fails there, as its
  // third byte is "P".
  for (const TagRow& row : TAGS) {
    if (row.tag[0] == tag[0] && std::strncmp(row.tag, tag, length) == 0 && row.tag[length] == '\0') return row.code;
  }
  return 0;
}

bool valid_phone(int index) { return index >= 0 && index < PRO_PHONE_COUNT; }

}  // namespace

// "NN|VB" gives 17 + (25 << 5) = 817, so a caller comparing the result with a single class code
// matches only when one tag was recognised.
uint32_t tag_code(SycProcess* engine, const char* text) {
  if (text == nullptr || *text == '\0') return 0;
  uint32_t code = 0;
  int found = 0;
  for (const char* tag = text;;) {
    const char* bar = std::strchr(tag, '|');
    const size_t length = bar != nullptr ? static_cast<size_t>(bar - tag) : std::strlen(tag);
    // An empty piece, as in "NN||VB", is skipped here because tag_class needs at least one byte.
    // Neither it nor an unknown tag uses up a five-bit place: "XX|NN" gives 17, and no message
    // appears as long as one tag is known.
    const uint8_t one = length > 0 ? tag_class(tag, length) : 0;
    // Six tags fill the 32 bits; further ones would shift out.
    if (one != 0 && found < 6) code |= static_cast<uint32_t>(one) << (5 * found++);
    if (bar == nullptr) break;
    tag = bar + 1;
  }
  if (code == 0) SycMsg(engine, SYC_LVL_ATTENTION, "%s (line %d): tag \"%s\" not recognised\n", TAGS_SOURCE, __LINE__, text);
  return code;
}

int form_code(SycProcess* engine, const char* text) {
  if (text == nullptr) return PRO_FORM_OTHER;
  for (const FormRow& row : FORMS) {
    if (row.label[0] == text[0] && std::strcmp(row.label, text) == 0) return row.form;
  }
  SycMsg(engine, SYC_LVL_ATTENTION, "%s (line %d): form \"%s\" not recognised\n", FORMS_SOURCE, __LINE__, text);
  return PRO_FORM_OTHER;
}

int mrpa_phone_index(SycProcess* engine, const char* label) {
  // The result for a missing label is one past the last row. The functions taking an index treat
  // it as outside the table: class PRO_CLASS_UNKNOWN, unvoiced, no label, neither vowel nor
  // consonant.
  if (label == nullptr) return PRO_PHONE_COUNT;
  const int row = PHONE_INDEX.find(label);
  if (row < 0) {
    SycMsg(engine, SYC_LVL_ATTENTION, "%s (line %d): MRPA label \"%s\" not recognised\n", PHONES_SOURCE, __LINE__, label);
    return PRO_PHONE_COUNT;
  }
  return row;
}

const char* mrpa_phone_label(int index) { return valid_phone(index) ? PHONES[index].label : nullptr; }

int phone_class(int index) {
  return valid_phone(index) ? static_cast<int>(PHONES[index].phone_class) : static_cast<int>(PRO_CLASS_UNKNOWN);
}

int phone_voiced(int index) { return valid_phone(index) ? PHONES[index].voiced : 0; }

// Syllabic consonants such as "n=" count as consonants here, since their class is nasal or liquid;
// nucleus_rank in the input stage ranks them by their spelling instead.
bool phone_is_vowel(int index) {
  const int c = phone_class(index);
  return c == PRO_CLASS_DIPHTHONG || c == PRO_CLASS_VOWEL;
}

// This is not the opposite of phone_is_vowel: for a pause such as "#" and for an unknown index
// both return false.
bool phone_is_consonant(int index) {
  switch (phone_class(index)) {
    case PRO_CLASS_NASAL:
    case PRO_CLASS_GLIDE:
    case PRO_CLASS_LIQUID:
    case PRO_CLASS_FRICATIVE:
    case PRO_CLASS_STOP:
    case PRO_CLASS_FLAP:
      return true;
    default:
      return false;
  }
}

const char* phone_output_label(SycProcess* engine, const char* label) {
  if (label == nullptr) return nullptr;
  const int row = OUTPUT_INDEX.find(label);
  if (row < 0) {
    SycMsg(engine, SYC_LVL_ATTENTION, "%s (line %d): MRPA label \"%s\" not recognised\n", PHONES_SOURCE, __LINE__, label);
    return nullptr;
  }
  // The string belongs to the constant table, so it stays valid for the whole run and must not be
  // freed.
  return OUTPUTS[row].output;
}

const char* output_map_label(int row) { return row >= 0 && row < PRO_OUTPUT_COUNT ? OUTPUTS[row].label : nullptr; }

const char* output_map_output(int row) { return row >= 0 && row < PRO_OUTPUT_COUNT ? OUTPUTS[row].output : nullptr; }
