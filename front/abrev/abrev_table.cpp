// The abbreviation table: loader and look-up (see abrev_table.h).
#include "front/abrev/abrev_table.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "base/bounded.h"
#include "base/byteio.h"
#include "global/appl/standard.h"
#include "global/appl/vox.h"

namespace {

bool is_blank_or_tab(char c) { return c == ' ' || c == '\t'; }

// The strings of an entry: the abbreviation, its expansion and its kind.
constexpr int kEntryStrings = 3;

// The fields of one line, NUL-terminated in place.
struct LineFields {
  char* abbreviation;
  char* expansion;
  char* kind;  // "" when the line has none
};

// Ends the field that starts at p at the next tab; the text after that tab.
char* end_field_at_tab(char* p) {
  while (*p != '\0' && *p != '\t') ++p;
  if (*p == '\0') return p;
  *p = '\0';
  return p + 1;
}

// Cuts one line into its fields. False when the abbreviation is not
// followed by a blank or tab.
bool split_line(char* line, LineFields* fields) {
  char* p = line;
  while (is_blank_or_tab(*p)) ++p;
  fields->abbreviation = p;
  while (*p != '\0' && !is_blank_or_tab(*p)) ++p;
  if (*p == '\0') return false;
  *p++ = '\0';
  while (is_blank_or_tab(*p)) ++p;
  fields->expansion = p;
  fields->kind = end_field_at_tab(p);
  end_field_at_tab(fields->kind);
  return true;
}

// The string area being filled.
struct StringArea {
  char* bytes;
  uint32_t offset;    // of the area from the segment base
  uint32_t capacity;
  uint32_t used;
  uint32_t entries;

  // Appends text converted from the file's coding; false when it does not fit.
  bool append_converted(const char* text, int coding) {
    char converted[ABREV_LINE_SIZE];
    kvx::bounded_copy(converted, sizeof converted, text);
    coding_convert(converted, sizeof converted, coding);
    const size_t n = std::strlen(converted) + 1;
    if (n > capacity - used) return false;
    std::memcpy(bytes + used, converted, n);
    used += static_cast<uint32_t>(n);
    return true;
  }
};


enum class ReadEnd { kTableEnd, kFileEnd, kBadLine, kFull };

// Reads the entries into the area until "***", the end of the file, a line
// without expansion or a full area.
ReadEnd read_entries(SycProcess* engine, FILE* file, const char* path, int coding, StringArea* area) {
  char buffer[ABREV_LINE_SIZE];
  while (char* line = fgetuns(engine, buffer, sizeof buffer, file)) {
    if (std::strncmp(line, "***", 3) == 0) return ReadEnd::kTableEnd;
    LineFields fields{};
    if (!split_line(line, &fields)) {
      SycMsg(engine, SYC_LVL_ATTENTION, "ABREV: pas de correspondance pour %s\n dans le fichier %s",
             fields.abbreviation, path);
      return ReadEnd::kBadLine;
    }
    const uint32_t mark = area->used;
    if (!area->append_converted(fields.abbreviation, coding) || !area->append_converted(fields.expansion, coding) ||
        !area->append_converted(fields.kind, coding)) {
      area->used = mark;
      return ReadEnd::kFull;
    }
    ++area->entries;
  }
  return ReadEnd::kFileEnd;
}

// Fills the index with the offsets of the abbreviations, in strcmp order;
// equal abbreviations keep the order of the file.
void fill_index(uint8_t* index, const StringArea& area, const uint8_t* base) {
  uint32_t at = 0;
  for (uint32_t i = 0; i < area.entries; ++i) {
    kvx::put_le32(index + 4 * i, area.offset + at);
    for (int field = 0; field < kEntryStrings; ++field) {  // the abbreviation, its expansion and kind
      at += static_cast<uint32_t>(std::strlen(area.bytes + at)) + 1;
    }
  }
  // The offsets are sorted as numbers kept in place (le32 words).
  struct Word {
    uint8_t b[4];
  };
  auto* words = reinterpret_cast<Word*>(index);
  std::stable_sort(words, words + area.entries, [base](const Word& a, const Word& b) {
    return std::strcmp(reinterpret_cast<const char*>(base + kvx::get_le32(a.b)),
                       reinterpret_cast<const char*>(base + kvx::get_le32(b.b))) < 0;
  });
}

int fail(SycProcess* engine, FILE* file, const char* format, const char* path) {
  SycMsg(engine, SYC_LVL_ATTENTION, format, path);
  if (file != nullptr) std::fclose(file);
  return 0;
}

}  // namespace

int abrev_load(SycProcess* engine, int segment, SycStad* stad, intptr_t /*user*/) {
  FILE* file = std::fopen(stad->path, "r");
  if (file == nullptr) {
    stad->state = SYC_STAD_FAILED;
    return fail(engine, nullptr, "ABREV: Erreur ouverture fichier %s\n", stad->path);
  }
  const int32_t header = SycStaticDataMalloc(engine, segment, ABREV_HEADER_SIZE);
  if (header == 0) return fail(engine, file, "ABREV: Erreur reservation memoire statique pour la table d'offset de %s\n", stad->path);
  // An entry takes at most one byte more than its line, which has at least
  // three: the separator and the line end pay for two of its three
  // terminators, the tab before a kind (when there is one) for the third.
  // Twice the file's size is enough, and one more byte for a last line
  // without its line end.
  const long size = file_size(fileno(file));
  const long capacity = 2 * size + 1;
  const int32_t strings = size >= 0 && size < INT32_MAX / 2 ? SycStaticDataMalloc(engine, segment, static_cast<size_t>(capacity)) : 0;
  if (strings == 0) return fail(engine, file, "ABREV: Erreur reservation memoire statique pour les chaines de %s\n", stad->path);

  StringArea area{static_cast<char*>(SycStaticDataAddr(engine, segment, strings)), static_cast<uint32_t>(strings),
                  static_cast<uint32_t>(capacity), 0, 0};
  const int coding = coding_tag_of_file(file);
  const ReadEnd end = read_entries(engine, file, stad->path, coding, &area);
  if (end == ReadEnd::kFileEnd || end == ReadEnd::kFull) {
    SycMsg(engine, SYC_LVL_ATTENTION, "ABREV: Fichier abreviation %s format invalide ou vide.\n", stad->path);
  }

  int32_t index = 0;
  if (area.entries == 0) {
    SycMsg(engine, SYC_LVL_ATTENTION, "ABREV: Fichier abreviation %s vide.\n", stad->path);
  } else {
    index = SycStaticDataMalloc(engine, segment, static_cast<size_t>(area.entries) * 4);
    if (index == 0) return fail(engine, file, "%s", "ABREV: Erreur reservation memoire statique pour la table d'index\n");
    fill_index(static_cast<uint8_t*>(SycStaticDataAddr(engine, segment, index)), area,
               SycStaticDataView(engine, segment, stad).base);
  }
  auto* head = static_cast<uint8_t*>(SycStaticDataAddr(engine, segment, header));
  kvx::put_le32(head, static_cast<uint32_t>(index));
  kvx::put_le32(head + 4, area.entries);
  std::fclose(file);
  stad->handle = header;
  stad->state = SYC_STAD_LOADED;
  return 1;
}

// ---------------------------------------------------------------------------
// The view.

bool AbrevTable::bind(const SycStadView& view, int64_t header_offset) {
  *this = AbrevTable();
  const uint8_t* header = view.span(header_offset, ABREV_HEADER_SIZE);
  if (header == nullptr) return false;
  const uint32_t count = kvx::get_le32(header + 4);
  const uint8_t* index = count > 0 ? view.span(kvx::get_le32(header), static_cast<uint64_t>(count) * 4) : nullptr;
  if (count > 0 && index == nullptr) return false;
  m_view = view;
  m_index = index;
  m_count = count;
  if (!holds_entries()) {
    *this = AbrevTable();
    return false;
  }
  return true;
}

// Every entry of preloaded data is three strings inside the limit.
bool AbrevTable::holds_entries() const {
  if (m_view.limit == 0) return true;
  for (uint32_t i = 0; i < m_count; ++i) {
    int64_t offset = kvx::get_le32(m_index + 4 * i);
    for (int field = 0; field < kEntryStrings; ++field) {
      const char* text = m_view.text(offset);
      if (text == nullptr) return false;
      offset += static_cast<int64_t>(std::strlen(text)) + 1;
    }
  }
  return true;
}

const char* AbrevTable::abbreviation(uint32_t i) const {
  return reinterpret_cast<const char*>(m_view.base + kvx::get_le32(m_index + 4 * i));
}

AbrevEntry AbrevTable::entry(const char* key) const {
  uint32_t low = 0;
  uint32_t high = m_count;
  while (low < high) {
    const uint32_t middle = low + (high - low) / 2;
    if (std::strcmp(abbreviation(middle), key) < 0) {
      low = middle + 1;
    } else {
      high = middle;
    }
  }
  if (low == m_count) return AbrevEntry{nullptr, false, false};
  const char* found = abbreviation(low);
  if (std::strcmp(found, key) != 0) return AbrevEntry{nullptr, false, false};
  const char* expansion = found + std::strlen(found) + 1;
  const char* kind = expansion + std::strlen(expansion) + 1;
  return AbrevEntry{expansion, std::strcmp(kind, ABREV_KIND_UNIT) == 0, std::strcmp(kind, ABREV_KIND_SENTENCE_END) == 0};
}
