// Reading a duration model file: a weights section and a statistics section,
// each between ":start NAME" and ":end", "#" comments between sections.
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "global/syc/sycmsg.h"
#include "thamwick3/prosody/pro_model.h"

namespace {

constexpr const char* DURATION_SOURCE = "thamwick3/prosody/duration";
constexpr const char* WEIGHTS_SOURCE = "thamwick3/prosody/weights";
constexpr const char* STATS_SOURCE = "thamwick3/prosody/statsmdl";
// Bounds the recursion of read_level: the top level has depth 0, so the deepest one accepted has
// depth 63.
constexpr int MAX_NESTING = 64;  // levels of statistics, far more than names a lookup takes
constexpr size_t WEIGHTS_SIZE = sizeof(double) * PRO_POSITIONS * PRO_LOCATIONS * PRO_DOMAINS;

std::vector<std::string> split_words(const std::string& line) {
  std::vector<std::string> words;
  size_t at = 0;
  while (true) {
    at = line.find_first_not_of(" \t\r\n", at);
    if (at == std::string::npos) break;
    const size_t end = line.find_first_of(" \t\r\n", at);
    // When the last word runs to the end of the line, end is npos; the next search from there
    // finds nothing and the loop stops.
    words.push_back(line.substr(at, end == std::string::npos ? std::string::npos : end - at));
    at = end;
  }
  return words;
}

std::string trimmed(const std::string& line) {
  const size_t first = line.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return "";
  const size_t last = line.find_last_not_of(" \t\r\n");
  return line.substr(first, last - first + 1);
}

// Accepts a word only when strtod uses all of it, so "1.5" passes and "1.5x" or an empty word
// fails. errno is cleared first because strtod sets it on a range error but does not reset it on
// success.
bool read_double(const std::string& word, double* value) {
  char* end = nullptr;
  errno = 0;
  *value = std::strtod(word.c_str(), &end);
  return end != word.c_str() && *end == '\0' && errno == 0;
}

// One level of the statistics tree while it is read.
struct StatsLevel;
// A model owns the level below it through sub, so dropping the top level frees the whole tree. An
// unnamed model can't be found by a key, since it gets no slot.
struct StatsModel {
  bool named = false;
  std::string name;
  double mean = 0.0;
  double deviation = 0.0;
  std::unique_ptr<StatsLevel> sub;
};
struct StatsLevel {
  // Index into the names given to stats_lookup, telling which of them selects a model of this
  // level.
  int parameter = 0;
  // The model count announced by the level's header: add_model refuses to exceed it and a closing
  // "]" requires exactly that many.
  int capacity = 0;
  // Held by pointer so that a model keeps its address when a later insertion shifts the vector;
  // read_level keeps such an address in last.
  std::vector<std::unique_ptr<StatsModel>> models;
};

// Byte order of names, unnamed models last.
bool name_before(const StatsModel& a, const StatsModel& b) {
  // Two unnamed models are equal in this order, neither before the other, so add_model treats a
  // second one in a level as a repeat.
  if (!a.named || !b.named) return a.named && !b.named;
  return std::strcmp(a.name.c_str(), b.name.c_str()) < 0;
}

// Writes a statistics tree into one position-independent block whose start
// is the top level.
class StatsWriter {
 public:
  std::vector<uint8_t> write(const StatsLevel& top) {
    m_block.clear();
    place_level(top);
    return std::move(m_block);
  }

 private:
  int64_t reserve(size_t size) {
    const int64_t at = static_cast<int64_t>(m_block.size());
    // Sizes are rounded up to a multiple of 8 to keep the next record aligned: 5 bytes take 8, 9
    // take 16. The resize may move the storage, so callers hold offsets and ask for data() again
    // after each reserve.
    m_block.resize(m_block.size() + ((size + 7) & ~size_t{7}), 0);
    return at;
  }

  template <typename T>
  void store(int64_t at, const T& record) {
    std::memcpy(m_block.data() + at, &record, sizeof record);
  }

  // Places a level and, by recursion, all levels below it, and returns its offset. The header is
  // reserved first, which puts the top level at offset 0, where a lookup expects it.
  int64_t place_level(const StatsLevel& level) {
    const int64_t at = reserve(sizeof(ProStatsLevel));
    // The models are reserved as one array before any name or sublevel, because readers reach
    // model i at models + i * 32.
    const int64_t models = reserve(sizeof(ProStatsModel) * level.models.size());
    const int32_t slot_count = slots_for(level);
    const int64_t slots = slot_count > 0 ? place_slots(level, slot_count) : -1;
    store(at, ProStatsLevel{models, static_cast<int32_t>(level.models.size()), level.parameter, slots, slot_count, 0});
    for (size_t i = 0; i < level.models.size(); ++i) {
      const StatsModel& m = *level.models[i];
      ProStatsModel record{-1, m.mean, m.deviation, -1};
      if (m.named) {
        record.name = reserve(m.name.size() + 1);
        std::memcpy(m_block.data() + record.name, m.name.c_str(), m.name.size() + 1);
      }
      if (m.sub) record.sub = place_level(*m.sub);
      // The record is stored last, once its name and sublevel have been placed and their offsets
      // are known.
      store(models + static_cast<int64_t>(i * sizeof(ProStatsModel)), record);
    }
    return at;
  }

  // The smallest power of two at least twice the level's named models, 0
  // when it has none.
  static int32_t slots_for(const StatsLevel& level) {
    size_t named = 0;
    for (const auto& m : level.models) named += m->named ? 1 : 0;
    if (named == 0) return 0;
    // Three named models need at least 6 slots, so size goes 1, 2, 4, 8. With half the slots or
    // more left empty, the probing in place_slots and in find_model comes to an end.
    int32_t size = 1;
    while (static_cast<size_t>(size) < 2 * named) size *= 2;
    return size;
  }

  // The hash index of the level's names, every slot empty but those of
  // named models.
  int64_t place_slots(const StatsLevel& level, int32_t slot_count) {
    std::vector<ProStatsSlot> slots(static_cast<size_t>(slot_count), ProStatsSlot{0, -1});
    const uint32_t mask = static_cast<uint32_t>(slot_count) - 1;
    for (size_t i = 0; i < level.models.size(); ++i) {
      const StatsModel& m = *level.models[i];
      if (!m.named) continue;
      size_t length = 0;
      const uint32_t hash = stats_name_hash(m.name.c_str(), &length);
      // A taken slot moves the name one on, wrapping at the end: with 4 slots, a hash ending in
      // binary 11 tries slot 3, then 0. find_model must probe in the same order.
      uint32_t at = hash & mask;
      while (slots[at].model >= 0) at = (at + 1) & mask;
      // The slot keeps the index in the sorted models, so the order of the level must not change
      // after this.
      slots[at] = ProStatsSlot{hash, static_cast<int32_t>(i)};
    }
    const int64_t at = reserve(sizeof(ProStatsSlot) * slots.size());
    std::memcpy(m_block.data() + at, slots.data(), sizeof(ProStatsSlot) * slots.size());
    return at;
  }

  std::vector<uint8_t> m_block;
};

// Parses the lines front to back with m_next as the shared cursor of all read methods. It owns the
// static data in m_weights and m_statistics, where 0 means none, until load hands both over to the
// stored DurationModel.
class ModelFileLoader {
 public:
  ModelFileLoader(SycProcess* engine, int segment, std::vector<std::string> lines)
      : m_engine(engine), m_segment(segment), m_lines(std::move(lines)) {}

  // Frees what was not handed over, so a load that fails half way leaves no part behind in static
  // data.
  ~ModelFileLoader() {
    if (m_weights != 0) SycStaticDataFree(m_engine, m_segment, m_weights);
    if (m_statistics != 0) SycStaticDataFree(m_engine, m_segment, m_statistics);
  }
  // A copy would free the same offsets a second time.
  ModelFileLoader(const ModelFileLoader&) = delete;
  ModelFileLoader& operator=(const ModelFileLoader&) = delete;

  // The offset of the stored DurationModel, 0 when the file does not load.
  int32_t load() {
    // Sections may come in either order and may be repeated, the later one replacing the earlier.
    // Blank and "#" lines are skipped only here, not inside a section.
    while (m_next < m_lines.size()) {
      const std::vector<std::string> words = split_words(m_lines[m_next++]);
      if (words.empty() || words[0][0] == '#') continue;
      if (words[0] != ":start" || words.size() < 2) return bad_format(DURATION_SOURCE, words[0]);
      if (!read_section(words[1])) return 0;
      if (!read_end()) return 0;
    }
    // Durations need both parts: a file lacking one does not load.
    if (m_weights == 0 || m_statistics == 0) {
      SycMsg(m_engine, SYC_LVL_ATTENTION, "%s (line %d): section \"%s\" missing\n", DURATION_SOURCE, line(),
             m_weights == 0 ? "duration_weights" : "duration_phone");
      return 0;
    }
    // The record is made last, when both offsets are final. If this allocation fails, the
    // destructor frees the two parts.
    const int32_t record = SycStaticDataMallocAligned(m_engine, m_segment, sizeof(DurationModel), 8);
    if (record == 0) return fail(DURATION_SOURCE, "malloc failed");
    const DurationModel model{m_weights, m_statistics};
    std::memcpy(SycStaticDataBase(m_engine, m_segment) + record, &model, sizeof model);
    // The stored record now owns both parts; without this the destructor would free data that the
    // returned handle refers to.
    m_weights = m_statistics = 0;
    return record;
  }

 private:
  // m_next has already moved past the line just read, so it equals that line's number counted from
  // 1.
  int line() const { return static_cast<int>(m_next); }

  // Reports and returns 0, which suits load directly; methods returning bool write fail(...) != 0
  // to get false.
  int32_t fail(const char* source, const char* what) {
    SycMsg(m_engine, SYC_LVL_ATTENTION, "%s (line %d): %s\n", source, line(), what);
    return 0;
  }

  int32_t bad_format(const char* source, const std::string& text) {
    SycMsg(m_engine, SYC_LVL_ATTENTION, "%s (line %d): bad format \"%s\"\n", source, line(), text.c_str());
    return 0;
  }

  // The next line, or null (reported as an unexpected end) after the last.
  const std::string* next_line(const char* source) {
    if (m_next >= m_lines.size()) {
      fail(source, "unexpected end of file");
      return nullptr;
    }
    // The pointer stays valid because m_lines is not changed after construction.
    return &m_lines[m_next++];
  }

  bool read_section(const std::string& name) {
    if (name == "duration_weights") return read_weights();
    if (name == "duration_phone") return read_statistics();
    return bad_format(DURATION_SOURCE, name) != 0;
  }

  bool read_end() {
    const std::string* text = next_line(DURATION_SOURCE);
    if (text == nullptr) return false;
    if (trimmed(*text) != ":end") return bad_format(DURATION_SOURCE, trimmed(*text)) != 0;
    return true;
  }

  // Replaces a part read before by a newer one.
  void keep(int32_t* slot, int32_t offset) {
    if (*slot != 0) SycStaticDataFree(m_engine, m_segment, *slot);
    *slot = offset;
  }

  bool read_weights() {
    const std::string* text = next_line(WEIGHTS_SOURCE);
    if (text == nullptr) return false;
    int positions = 0;
    char extra = 0;
    // The extra %c catches text after the number: "2" converts one item and passes, "2 x" converts
    // two and is refused.
    if (std::sscanf(text->c_str(), "%d %c", &positions, &extra) != 1 || positions != PRO_POSITIONS) {
      return fail(WEIGHTS_SOURCE, "number of positions mismatch") != 0;
    }
    const int32_t table = SycStaticDataMallocAligned(m_engine, m_segment, WEIGHTS_SIZE, 8);
    if (table == 0) return fail(WEIGHTS_SOURCE, "malloc failed") != 0;
    // Kept before the rows are read, so that the destructor frees the table when one of them
    // fails, and because read_weight_row finds the table through m_weights.
    keep(&m_weights, table);
    // Cells that no row fills, such as those of a location the file misspells, stay 0.0.
    std::memset(SycStaticDataBase(m_engine, m_segment) + table, 0, WEIGHTS_SIZE);
    for (int p = 0; p < PRO_POSITIONS; ++p) {
      if (!read_position()) return false;
    }
    return true;
  }

  bool read_position() {
    const std::string* text = next_line(WEIGHTS_SOURCE);
    if (text == nullptr) return false;
    const std::string name = trimmed(*text);
    int position = -1;
    if (name == "final") {
      position = 0;
    } else if (name == "non-final") {
      position = 1;
    } else {
      // An unknown position is reported but does not fail the load: position stays -1, and its
      // rows are still read and checked, then dropped.
      SycMsg(m_engine, SYC_LVL_ATTENTION, "%s (line %d): unknown position '%s'\n", WEIGHTS_SOURCE, line(),
             name.c_str());
    }
    // The 13 location names may run over several lines.
    std::vector<std::string> names;
    while (names.size() < PRO_LOCATIONS) {
      text = next_line(WEIGHTS_SOURCE);
      if (text == nullptr) return false;
      for (std::string& word : split_words(*text)) names.push_back(std::move(word));
    }
    // Whole lines are added, so the count can overshoot: 8 names and then 6 make 14, which is
    // refused.
    if (names.size() != PRO_LOCATIONS) return fail(WEIGHTS_SOURCE, "number of locations mismatch") != 0;
    // Maps each column of the file to its index in PRO_LOCATION_NAMES, so the columns may come in
    // any order. If the first name is "cSo", columns[0] is 1. The comparison is case-sensitive, as
    // the names differ only by case in places.
    int columns[PRO_LOCATIONS];
    for (int c = 0; c < PRO_LOCATIONS; ++c) {
      columns[c] = -1;
      for (int l = 0; l < PRO_LOCATIONS; ++l) {
        if (names[c] == PRO_LOCATION_NAMES[l]) columns[c] = l;
      }
      if (columns[c] < 0) {
        SycMsg(m_engine, SYC_LVL_ATTENTION, "%s (line %d): unknown location '%s'\n", WEIGHTS_SOURCE, line(),
               names[c].c_str());
      }
    }
    for (int domain = 0; domain < PRO_DOMAINS; ++domain) {
      if (!read_weight_row(position, domain, columns)) return false;
    }
    return true;
  }

  bool read_weight_row(int position, int domain, const int (&columns)[PRO_LOCATIONS]) {
    const std::string* text = next_line(WEIGHTS_SOURCE);
    if (text == nullptr) return false;
    const std::vector<std::string> words = split_words(*text);
    char* end = nullptr;
    // The first word of a row is its domain number and must be a whole integer equal to the
    // expected one, so row 0 has to come before row 1.
    const long given = words.empty() ? 0 : std::strtol(words[0].c_str(), &end, 10);
    if (words.empty() || end == words[0].c_str() || *end != '\0') {
      return fail(WEIGHTS_SOURCE, "domain value incorrect") != 0;
    }
    if (given != domain) {
      SycMsg(m_engine, SYC_LVL_ATTENTION, "%s (line %d): bad format (%d != %d)\n", WEIGHTS_SOURCE, line(),
             static_cast<int>(given), domain);
      return false;
    }
    auto* table = reinterpret_cast<double*>(SycStaticDataBase(m_engine, m_segment) + m_weights);
    for (int c = 0; c < PRO_LOCATIONS; ++c) {
      double value = 0.0;
      // The domain number takes words[0], so the weight of column c is words[c + 1]. A row with
      // fewer than 13 weights fails here.
      if (static_cast<size_t>(c) + 1 >= words.size() || !read_double(words[c + 1], &value)) {
        return fail(WEIGHTS_SOURCE, "weight unreadable") != 0;
      }
      if (position >= 0 && columns[c] >= 0) {
        // Uses the same index formula as weight: position 1, location 2, domain 0 give (13 + 2) *
        // 2 = 30. Both must change together.
        table[(position * PRO_LOCATIONS + columns[c]) * PRO_DOMAINS + domain] = value;
      }
    }
    return true;
  }

  bool read_statistics() {
    std::unique_ptr<StatsLevel> top;
    if (!read_level(&top, 0)) return false;
    if (!top) return fail(STATS_SOURCE, "no memory allocated for statistics") != 0;
    // The tree is flattened in ordinary memory first, which gives the exact size for a single
    // allocation. Its links are relative to the block's start, so a plain copy keeps them valid.
    const std::vector<uint8_t> block = StatsWriter().write(*top);
    const int32_t offset = SycStaticDataMallocAligned(m_engine, m_segment, block.size(), 8);
    if (offset == 0) return fail(STATS_SOURCE, "malloc failed") != 0;
    std::memcpy(SycStaticDataBase(m_engine, m_segment) + offset, block.data(), block.size());
    keep(&m_statistics, offset);
    return true;
  }

  // Reads lines into *level up to its closing "]" (for the top level also
  // the section's ":end") or the end of the file.
  bool read_level(std::unique_ptr<StatsLevel>* level, int depth) {
    StatsModel* last = nullptr;
    while (m_next < m_lines.size()) {
      const std::string& raw = m_lines[m_next++];
      // Limits the line, and with it any word in it, to what the name buffer below can hold with
      // its NUL.
      if (raw.size() > PRO_MODEL_WORD) return bad_format(STATS_SOURCE, raw.substr(0, 32) + "...") != 0;
      const std::string text = trimmed(raw);
      int parameter = 0;
      int count = 0;
      char name[PRO_MODEL_WORD + 1];
      double mean = 0.0;
      double deviation = 0.0;
      // This test comes before the one for model lines. "parameter{1}3" opens a level of 3 models
      // chosen by names[1]; a second header in the same level is refused.
      if (std::sscanf(text.c_str(), "parameter{%d}%d", &parameter, &count) == 2) {
        if (*level || parameter < 0 || count < 0) return bad_format(STATS_SOURCE, text) != 0;
        *level = std::make_unique<StatsLevel>();
        (*level)->parameter = parameter;
        (*level)->capacity = count;
      } else if (text == "[") {
        // A "[" before the level's header and models only opens this level and is skipped.
        if (!*level && last == nullptr) continue;
        // Otherwise "[" opens the sublevel of the model read last, so it needs such a model, and
        // one that has no sublevel yet.
        if (last == nullptr || last->sub || depth + 1 >= MAX_NESTING) return bad_format(STATS_SOURCE, text) != 0;
        if (!read_level(&last->sub, depth + 1)) return false;
        if (!last->sub) return fail(STATS_SOURCE, "no memory allocated for statistics") != 0;
      } else if (text == ":end" && depth == 0) {
        // The section's end line closes the top level; read_end takes it.
        --m_next;
        return true;
      } else if (text == "]") {
        // Too few models fail here; too many have already failed in add_model.
        if (!*level || static_cast<int>((*level)->models.size()) != (*level)->capacity) {
          return fail(STATS_SOURCE, "incompatible model size") != 0;
        }
        return true;
      } else if (std::sscanf(text.c_str(), "%1024s%lf%lf", name, &mean, &deviation) == 3) {
        if (!*level) return bad_format(STATS_SOURCE, text) != 0;
        // Remembered so that a "[" on a following line attaches its level to this model.
        last = add_model(**level, name, mean, deviation);
        if (last == nullptr) return false;
      } else {
        return bad_format(STATS_SOURCE, text) != 0;
      }
    }
    return true;
  }

  StatsModel* add_model(StatsLevel& level, const char* name, double mean, double deviation) {
    auto model = std::make_unique<StatsModel>();
    // The literal word "(null)" in the file marks an unnamed model.
    model->named = std::strcmp(name, "(null)") != 0;
    if (model->named) model->name = name;
    model->mean = mean;
    model->deviation = deviation;
    auto& models = level.models;
    const auto place = std::lower_bound(models.begin(), models.end(), model, [](const auto& a, const auto& b) {
      return name_before(*a, *b);
    });
    // lower_bound gives the first model not before the new one; if the new one is not before it
    // either, the two are equal. The repeat is reported, but the load goes on with the newer
    // figures and the existing sublevel. This comes before the capacity test because a repeat
    // needs no room.
    if (place != models.end() && !name_before(*model, **place)) {
      fail(STATS_SOURCE, "repeated model");
      (*place)->mean = mean;
      (*place)->deviation = deviation;
      return place->get();
    }
    if (static_cast<int>(models.size()) >= level.capacity) {
      fail(STATS_SOURCE, "specified model size insufficient");
      return nullptr;
    }
    // Only a report: the model still goes to its sorted place. After "b", the name "a" is inserted
    // in front of it.
    if (place != models.end()) fail(STATS_SOURCE, "models not in correct order");
    return models.insert(place, std::move(model))->get();
  }

  SycProcess* m_engine;
  int m_segment;
  std::vector<std::string> m_lines;
  size_t m_next = 0;
  int32_t m_weights = 0;
  int32_t m_statistics = 0;
};

bool read_lines(const char* path, std::vector<std::string>* lines) {
  FILE* file = std::fopen(path, "r");
  if (file == nullptr) return false;
  std::string line;
  // An int, so that EOF stays distinct from every byte value.
  int c;
  while ((c = std::fgetc(file)) != EOF) {
    if (c == '\n') {
      lines->push_back(std::move(line));
      line.clear();
    } else {
      line.push_back(static_cast<char>(c));
    }
  }
  // Keeps a last line that has no newline; an empty rest after the final newline adds no line.
  if (!line.empty()) lines->push_back(std::move(line));
  std::fclose(file);
  return true;
}

}  // namespace

int epro_load_duration_model(SycProcess* engine, int segment, SycStad* stad, intptr_t) {
  // Set to failed first, so each early return leaves the record in that state with handle 0.
  stad->state = SYC_STAD_FAILED;
  stad->handle = 0;
  std::vector<std::string> lines;
  if (!read_lines(stad->path, &lines)) return 0;
  const int32_t record = ModelFileLoader(engine, segment, std::move(lines)).load();
  if (record == 0) return 0;
  stad->handle = record;
  stad->state = SYC_STAD_LOADED;
  return 1;
}

void epro_unload_duration_model(int segment, SycStad* stad, SycProcess* engine) {
  if (stad->state == SYC_STAD_LOADED && stad->handle != 0) {
    DurationModel model;
    // The offsets are copied out first because they lie in the record that is itself freed below.
    std::memcpy(&model, SycStaticDataBase(engine, segment) + stad->handle, sizeof model);
    SycStaticDataFree(engine, segment, model.weights);
    SycStaticDataFree(engine, segment, model.statistics);
    SycStaticDataFree(engine, segment, stad->handle);
  }
  // Done for a record that never loaded as well, so unloading it again frees nothing.
  stad->handle = 0;
  stad->state = SYC_STAD_NOT_LOADED;
}
