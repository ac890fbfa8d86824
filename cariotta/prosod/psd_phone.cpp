// The phoneme table and the phoneme record's operations.
#include "cariotta/prosod/psd_phone.h"

#include <cstdlib>
#include <cstring>

namespace {

// The order is that of the class enum, since class_of returns the index as the class: "Vogal" must
// stay at 0 and "Silencio" at 5.
constexpr const char* kClassWords[] = {"Vogal", "Liquida", "Nasal", "Oclusiva", "Fricativa", "Silencio"};

int class_of(const std::string& word) {
  for (int i = 0; i < 6; ++i) {
    if (word == kClassWords[i]) return i;
  }
  return -1;
}

// The result is stored as the voiceless flag; -1 marks an unknown word, at which the table reader
// stops.
int voicing_of(const std::string& word) {
  if (word == "Surda") return 1;
  if (word == "Sonora") return 0;
  return -1;
}

// The fields of a line split at blanks, tabs and carriage returns.
std::vector<std::string> fields_of(const std::string& line) {
  std::vector<std::string> fields;
  size_t at = 0;
  while (at < line.size()) {
    at = line.find_first_not_of(" \t\r", at);
    if (at == std::string::npos) break;
    const size_t end = line.find_first_of(" \t\r", at);
    fields.push_back(line.substr(at, end == std::string::npos ? std::string::npos : end - at));
    // After the last field this is npos, which is larger than any line size, so the loop ends.
    at = end;
  }
  return fields;
}

// The line without its "//" comment.
std::string uncommented(const std::string& line) {
  const size_t comment = line.find("//");
  return comment == std::string::npos ? line : line.substr(0, comment);
}

}  // namespace

bool phone_table_read(const char* text, PhoneTable* table, std::string* error) {
  table->clear();
  const size_t length = std::strcspn(text, "\x1a");
  const std::string all(text, length);
  size_t at = 0;
  int number = 0;
  while (at < all.size()) {
    const size_t newline = all.find('\n', at);
    const std::string raw = all.substr(at, newline == std::string::npos ? std::string::npos : newline - at);
    at = newline == std::string::npos ? all.size() : newline + 1;
    ++number;
    // The raw line is measured, so its comment and carriage return count towards the limit.
    if (raw.size() >= static_cast<size_t>(PSD_LINE_MAX)) {
      *error = "line " + std::to_string(number) + " is too long";
      return false;
    }
    const std::vector<std::string> f = fields_of(uncommented(raw));
    if (f.empty()) continue;
    // Checked before the class and voicing words, so a short line is an error even where an
    // unknown word would merely have ended the reading.
    if (f.size() < 5) {
      *error = "line " + std::to_string(number) + " has fewer than five fields";
      return false;
    }
    const int klass = class_of(f[1]);
    const int voicing = voicing_of(f[2]);
    // Ends the table without an error. Entries below this line are not read, so the pause must
    // stand above it.
    if (klass < 0 || voicing < 0) break;
    psd_phone p;
    p.name = f[0];
    p.klass = klass;
    p.voiceless = voicing;
    p.number = std::atoi(f[3].c_str());
    p.contour.duration = std::atoi(f[4].c_str());
    table->push_back(std::move(p));
  }
  // A table that passes has at least one entry, which the last-entry fallback of phone_find relies
  // on.
  for (const psd_phone& p : *table) {
    if (p.name == PSD_PAUSE) return true;
  }
  *error = "no pause \"##\"";
  return false;
}

// Drops one apostrophe at most, and the first of several equal names wins. An empty table gives
// -1, so phone_lookup needs a table with entries.
int phone_find(const PhoneTable& table, const char* token) {
  const char* name = token[0] == '\'' ? token + 1 : token;
  for (size_t i = 0; i < table.size(); ++i) {
    if (table[i].name == name) return static_cast<int>(i);
  }
  return static_cast<int>(table.size()) - 1;
}

const psd_phone& phone_lookup(const PhoneTable& table, const char* token) {
  return table[static_cast<size_t>(phone_find(table, token))];
}

psd_phone phone_copy(const psd_phone& src) {
  psd_phone copy = src;
  // The copied duration becomes the intrinsic one against which later scaling is measured.
  copy.ratio = 1.0f;
  return copy;
}

// The ratio takes the exact factor while the duration is cut: 75 times 0.9 gives 67 with ratio
// 0.9. Segments are not recomputed, so durations must be settled before a contour is set.
void phone_scale(psd_phone* p, float f) {
  p->contour.duration = psd_trunc(static_cast<float>(p->contour.duration) * f);
  p->ratio *= f;
}

void phone_set_duration(psd_phone* p, float d) {
  // Needs the old duration, so it comes before the assignment: from 80 to 60 a ratio of 1 becomes
  // 0.75. An old duration of 0 leaves the ratio alone.
  if (p->contour.duration != 0) p->ratio = p->ratio * d / static_cast<float>(p->contour.duration);
  p->contour.duration = psd_trunc(d);
}

// f0 must hold n + 1 values. Each segment is cut separately, so the sum can fall short of the
// duration: 75 in halves gives 37 and 37.
void phone_set_contour(psd_phone* p, int n, const float* proportions, const int* f0) {
  p->contour.segments.assign(static_cast<size_t>(n), 0);
  p->contour.f0.assign(f0, f0 + n + 1);
  for (int k = 0; k < n; ++k)
    p->contour.segments[static_cast<size_t>(k)] = psd_trunc(static_cast<float>(p->contour.duration) * proportions[k]);
}

void phone_set_line(psd_phone* p, int a, int b) {
  const float whole[] = {1.0f};
  const int f0[] = {a, b};
  phone_set_contour(p, 1, whole, f0);
}

void phone_set_halves(psd_phone* p, int a, int b, int c) {
  const float halves[] = {0.5f, 0.5f};
  const int f0[] = {a, b, c};
  phone_set_contour(p, 2, halves, f0);
}

void phone_clamp(psd_phone* p, float vmin, float vmax, float cmin, float cmax) {
  float low = cmin;
  float high = cmax;
  if (p->klass == PSD_VOWEL) {
    low = vmin;
    high = vmax;
  } else if (p->klass == PSD_SILENCE) {
    low = 0.0f;
    high = 100.0f;
  }
  float bound = 0.0f;
  if (p->ratio > high) {
    bound = high;
  } else if (p->ratio < low) {
    bound = low;
  } else {
    return;
  }
  // A ratio of 0 (a factor 0 met on the way) leaves nothing to scale back.
  const int intrinsic = p->ratio != 0.0f ? psd_trunc(static_cast<float>(p->contour.duration) / p->ratio) : 0;
  // Rebuilds the duration from the intrinsic one: 150 at ratio 2.5 comes from 60, and a bound of 2
  // makes it 120. A ratio already within bounds returned earlier with its duration untouched.
  p->contour.duration = psd_trunc(static_cast<float>(intrinsic) * bound);
  p->ratio = bound;
}
