// The loader of user exception dictionaries (see exc_load.h).
#include "front/except/exc_load.h"

#include <climits>
#include <cstdio>
#include <cstring>
#include <new>

#include "base/bounded.h"
#include "base/byteio.h"
#include "front/except/exc_dict.h"
#include "global/appl/standard.h"
#include "global/appl/vox.h"

namespace {

// Turns a text file of exceptions into the linked binary layout, inside whichever ExcStore the
// caller supplies. Each line is cut into one reused ExcLine, and its two strings are appended to a
// string area reserved in advance from the file size. Once the last line is read the number of
// entries is known, so the hash table is sized and a second walk over the area links the entries
// into sorted chains. Positions are kept as offsets and turned into addresses on use, because a
// later reserve may move the block.
bool is_blank(char c) { return c == ' ' || c == '\t'; }

// Blocks of a static-data segment.
class StaticStore final : public ExcStore {
 public:
  StaticStore(SycProcess* engine, int segment) : m_engine(engine), m_segment(segment) {}
  int32_t reserve(size_t size) override { return SycStaticDataCalloc(m_engine, m_segment, 1, size); }
  uint8_t* at(int32_t offset) override { return static_cast<uint8_t*>(SycStaticDataAddr(m_engine, m_segment, offset)); }

 private:
  SycProcess* m_engine;
  int m_segment;
};

// One line of the file cut into the strings of its entry.
struct ExcLine {
  char words[EXC_LINE_SIZE];     // the words joined by single blanks
  char code[EXC_LINE_SIZE + 4];  // from the option or the opening bracket on
  int count;                     // number of words
};

// The words before the colon, joined by single blanks; their number.
int join_words(const char* line, const char* colon, char* out, size_t size) {
  out[0] = '\0';
  int count = 0;
  for (const char* p = line; p < colon;) {
    if (is_blank(*p)) {
      ++p;
      continue;
    }
    const char* start = p;
    while (p < colon && !is_blank(*p)) ++p;
    if (count++ > 0) kvx::bounded_append(out, size, " ");
    const size_t used = std::strlen(out);
    kvx::bounded_copy_n(out + used, size - used, start, static_cast<size_t>(p - start));
  }
  return count;
}

// Counts "##" pairs without overlap: "a##b##c" gives 2 and "###" gives 1, since the second "#" of
// a pair is skipped.
int count_separators(const char* from, const char* to) {
  int n = 0;
  for (const char* p = from; p + 1 < to; ++p) {
    if (p[0] == '#' && p[1] == '#') {
      ++n;
      ++p;
    }
  }
  return n;
}

// The code string: the option, the bracketed part (an angle-bracket part
// converted to the engine's coding, "<" 0x7F ">" when the conversion leaves
// it without its brackets) and the rest of the line.
void build_code(const char* option, const char* open, const char* close, int coding, char* out, size_t size) {
  out[0] = '\0';
  if (option != nullptr) kvx::bounded_copy_n(out, size, option, static_cast<size_t>(open - option));
  // With no closing bracket the part runs to the end of the line, so end points at the terminator
  // and the last append adds nothing.
  const char* end = close != nullptr ? close + 1 : open + std::strlen(open);
  char part[EXC_LINE_SIZE];
  kvx::bounded_copy_n(part, sizeof part, open, static_cast<size_t>(end - open));
  if (*open == '<') {
    coding_convert(part, sizeof part, coding);
    const size_t n = std::strlen(part);
    // An empty conversion result fails the first test, so part[n - 1] is not read with n at 0.
    if (part[0] != '<' || part[n - 1] != '>') kvx::bounded_copy(part, sizeof part, "<\x7f>");
  }
  kvx::bounded_append(out, size, part);
  kvx::bounded_append(out, size, end);
}

// Cuts a line into its entry; false after reporting a faulty line.
bool parse_line(SycProcess* engine, const char* line, int coding, ExcLine* out) {
  // The first colon ends the words, so an entry's words cannot contain one.
  const char* colon = std::strchr(line, ':');
  if (colon == nullptr) {
    SycMsg(engine, SYC_LVL_ATTENTION, "EXCEPT: pas d'indicateur de fin de grapheme pour %s\n", line);
    return false;
  }
  out->count = join_words(line, colon, out->words, sizeof out->words);
  if (out->count > EXC_MAX_WORDS) {
    SycMsg(engine, SYC_LVL_ATTENTION, "EXCEPT: trop de mots (%d) dans une exception pour:\n %s, max mots: %d mots\n",
           out->count, line, EXC_MAX_WORDS);
    return false;
  }
  const char* p = colon + 1;
  while (is_blank(*p)) ++p;
  const char* option = *p == '/' ? p : nullptr;
  const char* open = std::strpbrk(p, "[<");
  if (open == nullptr) {
    SycMsg(engine, SYC_LVL_ATTENTION, "EXCEPT: pas de Code phonetique pour %s\n", line);
    return false;
  }
  const char* close = std::strchr(open + 1, *open == '[' ? ']' : '>');
  // One separator means two parts, so "[a##b]" needs two words. The left side is at least 1, which
  // also refuses a line with no word before its colon.
  if (count_separators(open, close != nullptr ? close : open + std::strlen(open)) + 1 != out->count) {
    SycMsg(engine, SYC_LVL_ATTENTION, "EXCEPT: nombre de mots diff\xe9rent pour %s\n", line);
    return false;
  }
  coding_convert(out->words, sizeof out->words, coding);
  // ExceptCtx::look_up searches "/i" entries with a key wholly in lower case and chains are
  // compared with strcmp, so the stored words must be lowered too. This follows the conversion, so
  // that both work on the same coding.
  if (option != nullptr && (option[1] == 'i' || option[1] == 'I')) {
    for (char* c = out->words; *c != '\0'; ++c) *c = static_cast<char>(char_lower_iso(static_cast<unsigned char>(*c)));
  }
  build_code(option, open, close, coding, out->code, sizeof out->code);
  return true;
}


// Builds one dictionary: the header, the max-words word and the string
// area first, the hash table once the entries are known.
class Builder {
 public:
  Builder(SycProcess* engine, const char* path, ExcStore& store) : m_engine(engine), m_path(path), m_store(store) {}

  // A faulty line is skipped, but an entry that does not fit ends the whole run. The caller's
  // header is set only on success.
  int run(FILE* file, int32_t* header) {
    if (!reserve_blocks(file)) return 0;
    const int coding = coding_tag_of_file(file);
    char buffer[EXC_LINE_SIZE];
    ExcLine line;
    while (const char* text = fgetuns(m_engine, buffer, sizeof buffer, file)) {
      if (!parse_line(m_engine, text, coding, &line)) continue;
      if (!store_entry(line)) {
        SycMsg(m_engine, SYC_LVL_ATTENTION, "EXCEPT: Pas assez de m\xe9moire pour charger : %s\n", m_path);
        return 0;
      }
    }
    if (!build_table()) return 0;
    // The address is taken here because build_table may have reserved a block, which ends the
    // validity of earlier addresses.
    uint8_t* head = m_store.at(m_header);
    kvx::put_le32(head, static_cast<uint32_t>(m_max_words_at));
    kvx::put_le32(head + 4, static_cast<uint32_t>(m_table));
    kvx::put_le32(m_store.at(m_max_words_at), m_max_words);
    *header = m_header;
    return 1;
  }

 private:
  bool fail(const char* format) {
    SycMsg(m_engine, SYC_LVL_ATTENTION, format, m_path);
    return false;
  }

  bool reserve_blocks(FILE* file) {
    m_header = m_store.reserve(EXC_HEADER_SIZE);
    if (m_header == 0) return fail("EXCEPT: Erreur reservation memoire statique pour la table d'offset de %s\n");
    m_max_words_at = m_store.reserve(4);
    if (m_max_words_at == 0) {
      return fail("EXCEPT: Erreur reservation memoire statique pour le nombre de mot d'exception par ligne de %s\n");
    }
    // An entry takes at most its line and eight bytes (two terminators, the
    // padding and the link, less the colon and the line end), and every
    // entry needs a line of at least four characters and its line end.
    const long size = file_size(fileno(file));
    // A file of 100 bytes gives 100 + 808 / 5 + 8 = 269 bytes. The size + 1 allows for a last line
    // without its line end.
    const long long capacity = static_cast<long long>(size) + 8LL * (size + 1) / 5 + 8;
    m_area = size >= 0 && capacity < INT32_MAX / 2 ? m_store.reserve(static_cast<size_t>(capacity)) : 0;
    if (m_area == 0) return fail("EXCEPT: Erreur reservation memoire statique pour le fichier des exceptions de %s\n");
    m_capacity = static_cast<uint32_t>(capacity);
    return true;
  }

  bool store_entry(const ExcLine& line) {
    const size_t words = std::strlen(line.words);
    const size_t code = std::strlen(line.code);
    // The offset is relative to the area; the padding still comes out right because the area
    // itself starts at a multiple of 4. With m_used 0, words "Dr" and code "[a]", the strings take
    // 7 bytes, the link lies at 8 and the next entry starts at 12.
    const int64_t link = exc_link_offset(m_used, words, code);
    // Checked before anything is written. The padding and the link are left untouched, as the
    // block is already zeroed.
    if (link + 4 > m_capacity) return false;
    uint8_t* entry = m_store.at(m_area) + m_used;
    std::memcpy(entry, line.words, words + 1);
    std::memcpy(entry + words + 1, line.code, code + 1);
    m_used = static_cast<uint32_t>(link + 4);
    ++m_entries;
    if (static_cast<uint32_t>(line.count) > m_max_words) m_max_words = static_cast<uint32_t>(line.count);
    return true;
  }

  bool build_table() {
    // An empty dictionary is a success: m_table stays 0, which the header passes on as "no table".
    if (m_entries == 0) {
      SycMsg(m_engine, SYC_LVL_ATTENTION, "EXCEPT: Fichier d'exceptions vide : %s\n", m_path);
      return true;
    }
    // Duplicates are still counted here, as they are only found while linking. Eight entries give
    // 11, the prime between 10 and 12.
    const uint32_t n = exc_table_size(m_entries);
    m_table = m_store.reserve(4 + static_cast<size_t>(n) * 4);
    if (m_table == 0) {
      SycMsg(m_engine, SYC_LVL_ATTENTION, "%s", "EXCEPT: Erreur reservation memoire statique pour la table de HashCode\n");
      return false;
    }
    kvx::put_le32(m_store.at(m_table), n);
    SycMsg(m_engine, SYC_LVL_ATTENTION, "EXCEPT: Fichier %s, nb exceptions : %d\n", m_path, static_cast<int>(m_entries));
    int64_t entry = m_area;
    for (uint32_t i = 0; i < m_entries; ++i) {
      insert(entry, n);
      // Entries lie back to back, so the next one starts right after this one's four link bytes.
      // The walk depends on string lengths, not on link values.
      entry = link_of(entry) + 4;
    }
    return true;
  }

  const char* text(int64_t offset) { return reinterpret_cast<const char*>(m_store.at(static_cast<int32_t>(offset))); }
  int64_t link_of(int64_t entry) { return exc_entry_link(entry, text(entry)); }
  uint8_t* link_at(int64_t offset) { return m_store.at(static_cast<int32_t>(offset)); }

  // Links an entry into its chain at its sorted place; a second entry with
  // the same words is reported and left out.
  void insert(int64_t entry, uint32_t n) {
    const char* words = text(entry);
    // The slot is the offset of the word that points at current: first a chain head, later the
    // link of the entry before. With the table at 400 and hash 3 it is 400 + 4 + 12 = 416.
    int64_t slot = m_table + 4 + 4 * static_cast<int64_t>(exc_hash(words, std::strlen(words), n));
    uint32_t current = kvx::get_le32(link_at(slot));
    while (current != 0) {
      const int order = std::strcmp(text(current), words);
      if (order == 0) {
        // The strings of a duplicate stay in the area, but no chain leads to them.
        SycMsg(m_engine, SYC_LVL_ATTENTION, "EXCEPT: l'exception [%s] est un doublon, il est donc ignor\x82!\n", words);
        return;
      }
      // ExcDictionary::lookup stops at the first larger entry, so it relies on this order.
      if (order > 0) break;
      slot = link_of(current);
      current = kvx::get_le32(link_at(slot));
    }
    kvx::put_le32(link_at(link_of(entry)), current);
    kvx::put_le32(link_at(slot), static_cast<uint32_t>(entry));
  }

  SycProcess* m_engine;
  const char* m_path;
  ExcStore& m_store;
  int32_t m_header = 0;
  int32_t m_max_words_at = 0;
  int32_t m_area = 0;
  int32_t m_table = 0;
  uint32_t m_capacity = 0;
  // Bytes used in the area, link included; stays a multiple of 4.
  uint32_t m_used = 0;
  uint32_t m_entries = 0;
  uint32_t m_max_words = 0;
};

}  // namespace

int32_t ExcHeapStore::reserve(size_t size) {
  // The first block starts at 4 because offset 0 means failure. Later blocks are rounded up: after
  // 285 bytes the next starts at 288.
  const size_t offset = m_bytes.empty() ? 4 : (m_bytes.size() + 3) & ~size_t{3};
  if (size > static_cast<size_t>(INT32_MAX) - offset) return 0;
  try {
    // The new bytes are zeroed by resize, which may also move the block.
    m_bytes.resize(offset + size);
  } catch (const std::bad_alloc&) {
    return 0;
  }
  return static_cast<int32_t>(offset);
}

int exc_build(SycProcess* engine, const char* path, ExcStore& store, int32_t* header) {
  FILE* file = std::fopen(path, "r");
  if (file == nullptr) {
    SycMsg(engine, SYC_LVL_ATTENTION, "EXCEPT: Erreur ouverture fichier %s\n", path);
    return 0;
  }
  // Both outcomes of the run come back here, so the file is closed either way. Blocks reserved by
  // a failed run stay in the store.
  const int built = Builder(engine, path, store).run(file, header);
  std::fclose(file);
  return built;
}

int exc_load(SycProcess* engine, int segment, SycStad* stad, intptr_t /*user*/) {
  StaticStore store(engine, segment);
  int32_t header = 0;
  if (exc_build(engine, stad->path, store, &header) == 0) {
    stad->state = SYC_STAD_FAILED;
    return 0;
  }
  // The handle is the header's offset in the segment, which ExceptCtx::load_dictionary later hands
  // to bind.
  stad->handle = header;
  stad->state = SYC_STAD_LOADED;
  return 1;
}
