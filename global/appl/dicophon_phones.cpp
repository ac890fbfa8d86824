// The phone-list loader and the phone lookup.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "global/appl/dicophon.h"
#include "global/appl/dicophon_read.h"
#include "global/syc/sycdata_share.h"

namespace {

using dicophon::LineReader;

int16_t type_of(const char* word) {
  if (std::strcmp(word, "CO") == 0) return PHONE_TYPE_CONSONANT;
  if (std::strcmp(word, "VO") == 0) return PHONE_TYPE_VOWEL;
  return PHONE_TYPE_OTHER;
}

int16_t class_of(const char* word) {
  static constexpr const char* kClasses[] = {"PS", "PV", "FS", "FV", "NA", "LI",
                                             "SV", "OR", "LO", "HI", "PL", "FR"};
  for (int i = 0; i < 12; ++i)
    if (std::strcmp(word, kClasses[i]) == 0) return static_cast<int16_t>(i + 1);
  return 9;
}

bool in_part_range(const char* line) {
  const int n = std::atoi(line);
  return n >= 1 && n <= DICOPHON_MAX_PARTS;
}

// Positions the reader on the first phone line. False after a report.
bool skip_to_phones(SycProcess* engine, LineReader& reader, const char* path) {
  const char* line = reader.next();
  if (line == nullptr) {
    SycMsg(engine, SYC_LVL_ATTENTION, "phone definition file  %s is empty\n", path);
    return false;
  }
  if (dicophon::descriptor_form(line) != 0) {
    while ((line = reader.next()) != nullptr)
      if (std::strcmp(line, "PHONEMES") == 0) return true;
    SycMsg(engine, SYC_LVL_ATTENTION, "No phone definition file in %s \n", path);
    return false;
  }
  // Unversioned: nine lines after the language line, then the part count
  // (a crypto-polyphone descriptor has one line more before it), name_b and
  // the pairs. A file that ends early simply has no phones.
  for (int i = 0; i < 9; ++i)
    if (reader.next() == nullptr) return true;
  if ((line = reader.next()) == nullptr) return true;
  if (!in_part_range(line) && (line = reader.next()) == nullptr) return true;
  if (!in_part_range(line)) {
    SycMsg(engine, SYC_LVL_ATTENTION,
           "Search for phone definition file in %s , incorrect number of parts : %s\n", path, line);
    return false;
  }
  const int lines = 1 + 2 * std::atoi(line);
  for (int i = 0; i < lines; ++i)
    if (reader.next() == nullptr) return true;
  return true;
}

// Reads every phone line into the table. False after a report.
bool read_phones(SycProcess* engine, LineReader& reader, const char* path, DicophonPhones* t) {
  const char* line;
  while ((line = reader.next()) != nullptr) {
    // Every word buffer holds a whole line, so no word can overflow it.
    char label[DICOPHON_LINE_SIZE];
    char type[DICOPHON_LINE_SIZE];
    char cls[DICOPHON_LINE_SIZE];
    int number = 0;
    float weight = 10.0f;  // when the line gives none
    const int fields = std::sscanf(line, "%320s %320s %320s %d %f", label, type, cls, &number, &weight);
    if (fields < 4) {
      SycMsg(engine, SYC_LVL_ATTENTION, "incorrect definition line phonemes in %s : %s\n", path, line);
      return false;
    }
    if (t->count == DICOPHON_MAX_PHONES) {
      SycMsg(engine, SYC_LVL_ATTENTION, "Too much phones in %s : %d (max = %d)\n", path, t->count + 1,
             DICOPHON_MAX_PHONES);
      return false;
    }
    const int i = t->count++;
    t->labels[i][0] = label[0];
    t->labels[i][1] = label[1] != '\0' ? label[1] : ' ';
    t->type[i] = type_of(type);
    t->phone_class[i] = class_of(cls);
    t->number[i] = static_cast<int16_t>(number);
    t->weight[i] = weight;
    if (i == 0 || weight > t->max_weight) t->max_weight = weight;
  }
  if (t->count < DICOPHON_MIN_PHONES) {
    SycMsg(engine, SYC_LVL_ATTENTION, "incorrect number of phonemes in %s : %d\n", path, t->count);
    return false;
  }
  return true;
}

}  // namespace

int dicophon_load_phones(SycProcess* engine, int segment, SycStad* stad, intptr_t /*user*/) {
  // The table is only read: every engine of the process that loads it maps
  // one copy when this engine may share it, else the engine keeps its own.
  const SycDerivedMaker make = [&](std::string* bytes) {
    FILE* stream = dicophon::open_text(stad);
    if (stream == nullptr) {
      SycMsg(engine, SYC_LVL_ATTENTION, "Impossible to open dictionary descriptor %s (for phonemes)\n", stad->path);
      stad->state = SYC_STAD_FAILED;
      return false;
    }
    const auto table = std::make_unique<DicophonPhones>();
    LineReader reader(engine, stream);
    const bool ok = skip_to_phones(engine, reader, stad->path) && read_phones(engine, reader, stad->path, table.get());
    std::fclose(stream);
    if (!ok) {
      stad->state = SYC_STAD_FAILED;
      return false;
    }
    bytes->assign(reinterpret_cast<const char*>(table.get()), sizeof *table);
    return true;
  };
  return SycStaticDataLoadDerived(engine, segment, stad, "dicophon phones", make,
                                  "Impossible to get static memory for phones %s \n");
}

int phone_index(const char* label, const DicophonPhones* phones) {
  if (label == nullptr || label[0] == '\0' || phones == nullptr) return -1;
  const char first = label[0];
  const char second = label[1] != '\0' ? label[1] : ' ';
  const int count = phones->count > 0 ? (phones->count < DICOPHON_MAX_PHONES ? phones->count : DICOPHON_MAX_PHONES)
                                      : DICOPHON_MAX_PHONES;
  for (int i = 0; i < count; ++i) {
    const char* l = phones->labels[i];
    if (phones->count <= 0 && l[0] == '\0') break;
    if (l[0] == first && l[1] == second) return i;
  }
  return -1;
}
