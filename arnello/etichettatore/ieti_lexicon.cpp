// The lexicon of the Italian tagger: loader, hash table and lookup (see
// ieti_lexicon.h).
#include "arnello/etichettatore/ieti_lexicon.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "base/bounded.h"
#include "base/byteio.h"
#include "front/except/exc_dict.h"
#include "global/appl/resource.h"
#include "global/appl/standard.h"

namespace {

constexpr const char* kDefaultName = "fw.dat";

bool is_blank(char c) { return c == ' ' || c == '\t'; }

// One entry of the file.
struct LexEntry {
  std::string key;
  std::string value;
};

// The words before the colon joined by single blanks.
std::string join_key(const char* line, const char* colon) {
  std::string key;
  for (const char* p = line; p < colon;) {
    if (is_blank(*p)) {
      ++p;
      continue;
    }
    const char* start = p;
    while (p < colon && !is_blank(*p)) ++p;
    if (!key.empty()) key += ' ';
    key.append(start, p);
  }
  return key;
}

// Cuts one line into its entry; false after reporting a faulty line.
bool parse_line(SycProcess* engine, const char* path, const char* line, LexEntry* out) {
  const char* colon = std::strchr(line, ':');
  if (colon == nullptr) {
    SycMsg(engine, SYC_LVL_ATTENTION, "EXCEPT: pas d'indicateur de fin de grapheme pour %s\n", line);
    return false;
  }
  out->key = join_key(line, colon);
  // Whatever lies between the colon and the bracketed part or the value is
  // ignored; the bracketed part itself is skipped.
  const char* p = std::strpbrk(colon + 1, "[(");
  if (p != nullptr && *p == '[') {
    const char* close = std::strchr(p + 1, ']');
    if (close == nullptr) {
      SycMsg(engine, SYC_LVL_ATTENTION, "EXCEPT: pas de Code FIN *** pour %s\n", path);
      return false;
    }
    p = std::strchr(close + 1, '(');
  }
  if (p == nullptr) {
    SycMsg(engine, SYC_LVL_ATTENTION, "EXCEPT: pas de Code phonetique pour %s\n", path);
    return false;
  }
  out->value = p;
  return true;
}

// Reads every entry of the file; false after reporting a faulty line. A
// line too long for the reader ends the reading (the reader reports it).
bool read_entries(SycProcess* engine, const char* path, FILE* file, std::vector<LexEntry>* entries) {
  char buffer[IETI_LINE_SIZE];
  while (const char* line = fgetuns(engine, buffer, sizeof buffer, file)) {
    LexEntry entry;
    if (!parse_line(engine, path, line, &entry)) return false;
    entries->push_back(std::move(entry));
  }
  return true;
}

// Writes the records and the hash table into a segment.
class TableWriter {
 public:
  TableWriter(SycProcess* engine, int segment) : m_engine(engine), m_segment(segment) {}

  // Reserves the record area: the file's size and percent more, or what the
  // entries need when that is more (short lines can need more room than
  // their text). False when the segment has no room.
  bool reserve_records(long file_size, intptr_t percent, const std::vector<LexEntry>& entries) {
    uint64_t need = 0;
    for (const LexEntry& e : entries) need = exc_link_offset(static_cast<int64_t>(need), e.key.size(), e.value.size()) + 4;
    const uint64_t size = file_size > 0 ? static_cast<uint64_t>(file_size) : 0;
    const uint64_t room = size + size * static_cast<uint64_t>(std::max<intptr_t>(percent, 0)) / 100;
    const uint64_t area = std::max<uint64_t>({room, need, 4});
    if (area > INT32_MAX / 2) return false;
    m_area = SycStaticDataCallocAligned(m_engine, m_segment, 1, static_cast<size_t>(area), 4);
    return m_area != 0;
  }

  void write_records(const std::vector<LexEntry>& entries) {
    int64_t at = m_area;
    for (const LexEntry& e : entries) {
      char* record = text(at);
      std::memcpy(record, e.key.c_str(), e.key.size() + 1);
      std::memcpy(record + e.key.size() + 1, e.value.c_str(), e.value.size() + 1);
      at = exc_link_offset(at, e.key.size(), e.value.size());
      kvx::put_le32(bytes(at), 0);
      at += 4;
    }
  }

  // The hash table over the records written; its offset, 0 when the
  // segment has no room.
  int32_t build_table(uint32_t count) {
    const uint32_t m = ieti_lex_table_size(count);
    const int32_t table = SycStaticDataCallocAligned(m_engine, m_segment, 1, (static_cast<size_t>(m) + 1) * 4, 4);
    if (table == 0) return 0;
    kvx::put_le32(bytes(table), m);
    int64_t record = m_area;
    for (uint32_t i = 0; i < count; ++i) {
      const int64_t link = exc_entry_link(record, text(record));
      insert(table, m, record);
      record = link + 4;
    }
    return table;
  }

 private:
  uint8_t* bytes(int64_t offset) {
    return static_cast<uint8_t*>(SycStaticDataAddr(m_engine, m_segment, static_cast<int32_t>(offset)));
  }
  char* text(int64_t offset) { return reinterpret_cast<char*>(bytes(offset)); }

  // Links a record into its chain before the first greater key; a key
  // already in the chain keeps its first record.
  void insert(int32_t table, uint32_t m, int64_t record) {
    const char* key = text(record);
    int64_t slot = table + 4 + 4 * static_cast<int64_t>(ieti_lex_hash(key, std::strlen(key), m));
    uint32_t current = kvx::get_le32(bytes(slot));
    while (current != 0) {
      const int order = std::strcmp(text(current), key);
      if (order == 0) return;
      if (order > 0) break;
      slot = exc_entry_link(current, text(current));
      current = kvx::get_le32(bytes(slot));
    }
    kvx::put_le32(bytes(exc_entry_link(record, key)), current);
    kvx::put_le32(bytes(slot), static_cast<uint32_t>(record));
  }

  SycProcess* m_engine;
  int m_segment;
  int32_t m_area = 0;
};

int load_failed(SycStad* stad) {
  stad->state = SYC_STAD_FAILED;
  return 0;
}

}  // namespace

uint32_t ieti_lex_hash(const char* key, size_t n, uint32_t m) { return exc_hash(key, n, m); }

uint32_t ieti_lex_table_size(uint32_t n) { return exc_table_size(n); }

int ieti_load_lexicon(SycProcess* engine, int segment, SycStad* stad, intptr_t percent) {
  FILE* file = std::fopen(stad->path, "r");
  if (file == nullptr) {
    SycMsg(engine, SYC_LVL_ATTENTION, "EXCEPT: Erreur ouverture fichier %s\n", stad->path);
    return load_failed(stad);
  }
  const long size = file_size(fileno(file));
  std::vector<LexEntry> entries;
  const bool read = read_entries(engine, stad->path, file, &entries);
  std::fclose(file);
  if (!read) return load_failed(stad);

  TableWriter writer(engine, segment);
  if (!writer.reserve_records(size, percent, entries)) {
    SycMsg(engine, SYC_LVL_ATTENTION,
           "EXCEPT: Erreur reservation memoire statique pour le fichier des exceptions de %s\n", stad->path);
    return load_failed(stad);
  }
  writer.write_records(entries);
  const int32_t table = writer.build_table(static_cast<uint32_t>(entries.size()));
  if (table == 0) {
    SycMsg(engine, SYC_LVL_ATTENTION, "%s", "EXCEPT: Erreur reservation memoire statique pour la table de HashCode\n");
    return load_failed(stad);
  }
  stad->handle = table;
  stad->state = SYC_STAD_LOADED;
  return 1;
}

void ieti_unload_lexicon(int /*segment*/, SycStad* /*stad*/, SycProcess* /*engine*/) {}

IetiLexicon ieti_lexicon_of(SycProcess* engine, const SycStad* stad) {
  if (stad == nullptr || stad->state != SYC_STAD_LOADED) return {};
  return IetiLexicon{SycStaticDataView(engine, SYC_STAD_EXEC, stad), stad->handle};
}

const char* ieti_lex_find(const IetiLexicon& lexicon, const char* word) {
  // Every position is checked against the view, so that a lexicon mapped
  // from a static-data file written elsewhere cannot lead outside it; a
  // chain of such data is walked at most as far as its records could go.
  const SycStadView& view = lexicon.data;
  if (view.base == nullptr || lexicon.table <= 0) return nullptr;
  const uint8_t* count = view.span(lexicon.table, 4);
  const uint32_t m = count != nullptr ? kvx::get_le32(count) : 0;
  if (m == 0) return nullptr;
  const int64_t bucket = ieti_lex_hash(word, std::strlen(word), m);
  const uint8_t* head = view.span(static_cast<int64_t>(lexicon.table) + 4 + 4 * bucket, 4);
  uint64_t budget = view.limit != 0 ? view.limit / 8 + 1 : UINT64_MAX;
  for (uint32_t record = head != nullptr ? kvx::get_le32(head) : 0; record != 0 && budget-- > 0;) {
    const char* key = view.text(record);
    const char* value = key != nullptr ? view.text(static_cast<int64_t>(record) + std::strlen(key) + 1) : nullptr;
    if (value == nullptr) return nullptr;
    const int order = std::strcmp(key, word);
    if (order == 0) {
      while (is_blank(*value)) ++value;
      return value;
    }
    if (order > 0) return nullptr;
    const uint8_t* link = view.span(exc_link_offset(record, std::strlen(key), std::strlen(value)), 4);
    record = link != nullptr ? kvx::get_le32(link) : 0;
  }
  return nullptr;
}

int ieti_lex_lookup(SycProcess* engine, const IetiLexicon& lexicon, const char* word, IetiTagSet* set) {
  ieti_tags_clear(set);
  const char* value = ieti_lex_find(lexicon, word);
  if (value == nullptr) return 0;
  // The value without its opening and closing characters.
  char work[IETI_WORK_SIZE] = "";
  const char* inner = value[0] != '\0' ? value + 1 : value;
  if (std::strlen(inner) >= sizeof work) {
    SycMsg(engine, SYC_LVL_ATTENTION, "TAGGER : liste d'etiquettes de %s coupee a %d caracteres\n", word,
           IETI_WORK_SIZE - 1);
  }
  kvx::bounded_copy(work, sizeof work, inner);
  const size_t n = std::strlen(work);
  if (n > 0) work[n - 1] = '\0';
  ieti_tags_add(engine, set, work);
  return 1;
}

IetiLexiconHold::~IetiLexiconHold() { release(); }

bool IetiLexiconHold::open(SycProcess* engine, const char* module_text) {
  release();
  m_engine = engine;
  char directory[SYC_PATH_SIZE] = "";
  const char* value = rsrc_get(engine, directory, "Syc", "Italiano", "Etichetta", "Lessico", nullptr);
  const std::string name = value != nullptr && value[0] != '\0' ? value : kDefaultName;
  SycStad* stad = SycGetStad(engine, SYC_STAD_EXEC, SYC_STAD_LOAD_FOUND, name.c_str(), directory, nullptr);
  if (stad == nullptr) {
    SycMsg(engine, SYC_LVL_INTERVENTION, "Module %s, loadfile : impossible de trouver l'userdic %s\n", module_text,
           name.c_str());
    return false;
  }
  SycMsg(engine, SYC_LVL_TRACE, "\t%s\n", stad->path);
  SycBuildRecipe recipe;
  recipe.loader = ieti_load_lexicon;
  recipe.user = IETI_LEX_PERCENT;
  switch (SycStaticDataShareBuilt(engine, SYC_STAD_EXEC, stad, recipe, &m_shared)) {
    case SycBuiltResult::kShared:
      m_stad = stad;
      m_lexicon = IetiLexicon{SycStadView{m_shared->base(), 0}, m_shared->root()};
      return true;
    case SycBuiltResult::kFailed: break;
    case SycBuiltResult::kOwn:
      if (SycLoadStad(ieti_load_lexicon, engine, SYC_STAD_EXEC, stad, IETI_LEX_PERCENT) != 0 &&
          stad->state == SYC_STAD_LOADED) {
        m_stad = stad;
        m_own = true;
        m_lexicon = ieti_lexicon_of(engine, stad);
        return true;
      }
      break;
  }
  SycMsg(engine, SYC_LVL_PERTE, "TAGGER : Erreur SycLoadStad pour le fichier %s\n", name.c_str());
  return false;
}

void IetiLexiconHold::release() {
  if (m_shared != nullptr) {
    SycStaticDataReleaseBuilt(m_engine, m_stad, &m_shared);
  } else if (m_own) {
    SycUnloadStad(m_engine, 1, ieti_unload_lexicon, SYC_STAD_EXEC, m_stad);
  }
  m_stad = nullptr;
  m_own = false;
  m_lexicon = {};
}
