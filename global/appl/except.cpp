// Phonetic alphabets and the exception item.
#include "global/appl/except.h"

#include <cstring>

#include "base/bounded.h"
#include "global/appl/phontab.h"

namespace {

// Builds and reads exception items, and translates phone labels, strings and flag words, using the
// tables of phontab.h for the text. An exception item is one fixed-size payload of bounded text
// fields, written by exc_item_new and read back through checked accessors. The string translators
// walk the text left to right, take a matched label or key whole and step over what matches
// nothing. The flag functions are plain bit tests and masks.
constexpr const char* kSourceFile = "global/appl/except";
constexpr int kUnknownLabelLine = 237;

bool is_mark(char c) { return c != '\0' && std::strchr("'*-.=^|~", c) != nullptr; }

// Binary search of a sorted table, comparing the first n characters of key
// with each row's label.
const PhoneRow* find_label(PhoneTable table, const char* key, size_t n) {
  int lo = 0;
  int hi = table.count - 1;
  while (lo <= hi) {
    const int mid = lo + (hi - lo) / 2;
    const int cmp = std::strncmp(key, table.rows[mid].label, n);
    // Only n characters count, so a short key matches any label it begins, and the row returned is
    // the one bisection meets first, not necessarily the first in the table.
    if (cmp == 0) return &table.rows[mid];
    if (cmp < 0)
      hi = mid - 1;
    else
      lo = mid + 1;
  }
  return nullptr;
}

const char* field(SycItem item, int offset, int size) {
  const uint8_t* p = SycItemPayload(item);
  if (p == nullptr || SycItemSize(item) < EXC_ITEM_SIZE) return "";
  const char* f = reinterpret_cast<const char*>(p + offset);
  // A field without a terminator inside its own size reads as empty, so a returned string does not
  // run into the next field. The pointer lies in the payload and is valid only as long as that is.
  return std::memchr(f, '\0', static_cast<size_t>(size)) != nullptr ? f : "";
}

void put_field(uint8_t* payload, int offset, int size, const char* text) {
  if (text != nullptr) kvx::bounded_copy(reinterpret_cast<char*>(payload + offset), size, text);
}

}  // namespace

SycItem exc_item_new(SycTask* task, const char* category, const char* phon, const char* text,
                     const char* word, const char* mark) {
  SycItem item{SYC_EXCEPT, EXC_ITEM_SIZE, 0};
  if (SycTake(task, &item) < 0) return SycItem{SYC_NULL, 0, 0};
  uint8_t* payload = SycItemPayload(item);
  // Zeroing first makes a field whose argument is null read back as an empty string.
  std::memset(payload, 0, EXC_ITEM_SIZE);
  put_field(payload, EXC_CAT_OFFSET, EXC_CAT_SIZE, category);
  put_field(payload, EXC_PHON_OFFSET, EXC_PHON_SIZE, phon);
  put_field(payload, EXC_TEXT_OFFSET, EXC_TEXT_SIZE, text);
  put_field(payload, EXC_WORD_OFFSET, EXC_WORD_SIZE, word);
  put_field(payload, EXC_MARK_OFFSET, EXC_MARK_SIZE, mark);
  return item;
}

const char* exc_item_cat(SycItem item) { return field(item, EXC_CAT_OFFSET, EXC_CAT_SIZE); }
const char* exc_item_phon(SycItem item) { return field(item, EXC_PHON_OFFSET, EXC_PHON_SIZE); }
const char* exc_item_text(SycItem item) { return field(item, EXC_TEXT_OFFSET, EXC_TEXT_SIZE); }
const char* exc_item_word(SycItem item) { return field(item, EXC_WORD_OFFSET, EXC_WORD_SIZE); }
const char* exc_item_mark(SycItem item) { return field(item, EXC_MARK_OFFSET, EXC_MARK_SIZE); }

const char* phone_label_code(SycProcess* process, int language, const char* label, size_t length) {
  // Language 0 means no translation: the label comes back unchanged and no table is consulted.
  if (language == 0) return label;
  const PhoneTable table = phontab_inventory(language);
  if (table.rows == nullptr || label == nullptr) return nullptr;
  const PhoneRow* row = find_label(table, label, length);
  if (row != nullptr) return row->code;
  SycMsg(process, SYC_LVL_ATTENTION, "%s (line %d): entry label \"%s\" not recognised\n", kSourceFile,
         kUnknownLabelLine, label);
  return nullptr;
}

void phone_string_code(SycProcess* /*process*/, int language, const char* text, char* out,
                       size_t out_size) {
  if (out == nullptr || out_size == 0) return;
  out[0] = '\0';
  const PhoneTable table = phontab_user(language);
  if (table.rows == nullptr || text == nullptr) return;
  for (size_t i = 0; text[i] != '\0';) {
    // A label is a mark alone, or one or two characters closed by a double quote: a" takes 2, ab"
    // takes 3. Testing text[i + 1] for the end first keeps the look-ahead inside the string.
    size_t n = 0;
    if (is_mark(text[i]))
      n = 1;
    else if (text[i + 1] == '"')
      n = 2;
    else if (text[i + 1] != '\0' && text[i + 2] == '"')
      n = 3;
    const PhoneRow* row = n > 0 ? find_label(table, text + i, n) : nullptr;
    if (row == nullptr) {
      ++i;  // starts no label
      continue;
    }
    kvx::bounded_append(out, out_size, row->code);
    i += n;
  }
}

void phone_split_multi(int language, int country, const char* text, char* codes,
                       size_t codes_size, char* spelling, size_t spelling_size, size_t limit) {
  if (codes != nullptr && codes_size > 0) codes[0] = '\0';
  if (spelling != nullptr && spelling_size > 0) spelling[0] = '\0';
  const SampaRow* table = phontab_sampa(language, country);
  if (table == nullptr || text == nullptr) return;
  size_t total = 0;
  for (size_t i = 0; text[i] != '\0';) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c < 33 || c > 127) {
      ++i;
      continue;
    }
    const SampaRow* hit = nullptr;
    // The first matching row wins, so a longer key must stand before a shorter one that begins it.
    // An empty key ends the table.
    for (const SampaRow* row = table; row->key[0] != '\0'; ++row) {
      if (row->key[0] != text[i]) continue;
      if (std::strncmp(text + i, row->key, std::strlen(row->key)) == 0) {
        hit = row;
        break;
      }
    }
    if (hit == nullptr) {
      ++i;
      continue;
    }
    if (codes != nullptr && codes_size > 0) kvx::bounded_append(codes, codes_size, hit->code);
    // The total grows even when nothing is appended, so once past the limit the spelling stays cut
    // off while codes go on. With limit 5 and spellings of 3, 3 and 1 characters, only the first
    // is kept.
    total += std::strlen(hit->spelling);
    if (total <= limit && spelling != nullptr && spelling_size > 0)
      kvx::bounded_append(spelling, spelling_size, hit->spelling);
    i += std::strlen(hit->key);
  }
}

int phone_code_index(int language, const char* code, size_t length) {
  const PhoneTable table = phontab_inventory(language);
  if (code == nullptr) return -1;
  for (int i = 0; i < table.count; ++i)
    if (std::strncmp(table.rows[i].code, code, length) == 0) return i;
  return -1;
}

int phone_pause_index(int language) {
  const PhoneTable table = phontab_inventory(language);
  for (int i = 0; i < table.count; ++i) {
    const PhoneRow& r = table.rows[i];
    if (r.phone_class == 1 || r.subclass == 9 || r.subclass == 10) return i;
  }
  return -1;
}

const char* phone_row_label(int language, int index) {
  const PhoneTable table = phontab_inventory(language);
  return (index >= 0 && index < table.count) ? table.rows[index].label : nullptr;
}

const char* phone_row_code(int language, int index) {
  const PhoneTable table = phontab_inventory(language);
  return (index >= 0 && index < table.count) ? table.rows[index].code : nullptr;
}

// Test order matters: bit 2 decides before 0x20, and 0x20 before 0x800, so the masks below see
// words without those bits. 0x18 gives 6, 0x10 gives 8, 0x08 gives 12 and 0x01 gives 7.
int phone_subclass_of(uint16_t f) {
  if (f == 0) return 0;
  if (f & 2) return (f & 4) ? 10 : 9;
  if (f & 0x20) return 11;
  if (f & 0x800) return 5;
  if ((f & 0x38) == 8) return 12;
  if ((f & 0x818) == 16) return 8;
  if ((f & 0x818) == 24) return 6;
  if (f & 0x18) return 0;
  return 7;
}

uint16_t phone_flags_for(uint16_t f, int subclass) {
  unsigned v = f;
  switch (subclass) {
    case 0:
    case 10:
      return 0;
    case 5:
      v = (v & ~2u) | 0x800;
      break;
    case 6:
      // The first mask clears 2, 8 and 0x10, so adding 24 sets 8 and 0x10 without a carry; the
      // last mask drops 0x800. 0x813 becomes 0x801, 0x819, then 0x019.
      v = ((v & 0xFFE5) + 24) & 0xF7FD;
      break;
    case 7:
      v = v & 0xFFE5;
      break;
    case 8:
      v = ((v & 0xFFF5) | 0x10) & 0xF7F5;
      break;
    case 9:
      return 2;
    case 11:
      v = (v & ~2u) | 0x20;
      break;
    case 12:
      v = (v & 0xFFC5) | 8;
      break;
    case 13:
      v = v & ~2u;
      break;
    default:
      break;
  }
  return static_cast<uint16_t>(v);
}

int phone_class_of(uint16_t f) {
  if (f == 0) return 0;
  if (f & 2) return 1;
  if (f & 8) return 2;
  return 3;
}

int phone_voicing_of(uint16_t f) {
  if (f == 0) return 0;
  return (f & 1) ? 2 : 1;
}

// For kinds 1 and 2 the result is a word that phone_class_of maps back to the kind. Kinds 2 and 3
// rewrite bits 2, 4 and 8 and keep the rest, while kind 1 keeps only bit 4. 0x17 with kind 2
// becomes 0x11, then 0x19. Kind 3 gives class 3 unless no other bit is set, when the word is 0.
uint16_t phone_flags_set(uint16_t f, int kind) {
  switch (kind) {
    case 1:
      return (f & 4) ? 6 : 2;
    case 2:
      return static_cast<uint16_t>((f & 0xFFF1) | 8);
    case 3:
      return static_cast<uint16_t>(f & 0xFFF1);
    default:
      return 0;
  }
}

uint16_t phone_flags_word(uint16_t f) { return f; }
