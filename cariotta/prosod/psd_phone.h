// The phoneme records of the Brazilian Portuguese prosody: the phoneme
// table read from the phoneme description, the phoneme record psd_phone
// with its contour, and the operations the duration and F0 models use.
#pragma once

#include <string>
#include <vector>

// Phoneme classes of the description file.
enum : int { PSD_VOWEL = 0, PSD_LIQUID = 1, PSD_NASAL = 2, PSD_PLOSIVE = 3, PSD_FRICATIVE = 4, PSD_SILENCE = 5 };

inline constexpr const char* PSD_PAUSE = "##";
inline constexpr int PSD_LINE_MAX = 200;  // a description or parameter line is shorter

// A value cut towards zero to an int and kept within +-100000 (a NaN gives
// 0): durations and F0 values computed from outside data stay far from
// overflowing the sums made of them.
inline int psd_trunc(double v) {
  if (!(v == v)) return 0;
  if (v > 100000.0) return 100000;
  if (v < -100000.0) return -100000;
  return static_cast<int>(v);
}

// A contour: the duration and n segments with n + 1 F0 points (Hz) at
// their edges. n is 0 (no point) until a model gives it one.
struct psd_contour {
  int duration = 0;
  std::vector<int> segments;  // milliseconds
  std::vector<int> f0;        // n + 1 points, or none
  int n() const { return static_cast<int>(segments.size()); }
};

struct psd_phone {
  std::string name;
  int klass = PSD_SILENCE;
  int voiceless = 0;
  int number = 0;     // the fourth field of the description line
  float ratio = 1.0f; // duration over the intrinsic duration
  psd_contour contour;
};

using PhoneTable = std::vector<psd_phone>;

// Builds the table from a description text (up to its first NUL or Ctrl-Z):
// one phoneme a line, "//" comments, reading stops at the first line with
// an unknown class or voicing word. False, with the reason in *error, for
// a line of PSD_LINE_MAX characters or more, a line of fewer than five
// fields, or a table without the pause "##".
bool phone_table_read(const char* text, PhoneTable* table, std::string* error);

// The index of the entry named as the token without a leading apostrophe;
// an unknown token gives the last entry.
int phone_find(const PhoneTable& table, const char* token);
const psd_phone& phone_lookup(const PhoneTable& table, const char* token);
// A copy whose ratio is 1.0.
psd_phone phone_copy(const psd_phone& src);
// Duration x f (single precision, cut towards zero); ratio x f.
void phone_scale(psd_phone* p, float f);
// Sets the duration to d (cut towards zero) and scales the ratio alike.
void phone_set_duration(psd_phone* p, float d);
inline int phone_duration(const psd_phone& p) { return p.contour.duration; }
// n segments whose durations are the given proportions of the duration,
// and their n + 1 F0 points.
void phone_set_contour(psd_phone* p, int n, const float* proportions, const int* f0);
// A one-segment contour from a to b.
void phone_set_line(psd_phone* p, int a, int b);
// Two segments of half the duration through a, b, c.
void phone_set_halves(psd_phone* p, int a, int b, int c);
// Bounds the ratio: vowels to [vmin, vmax], silences to [0, 100], the
// others to [cmin, cmax]; the duration follows the bounded ratio.
void phone_clamp(psd_phone* p, float vmin, float vmax, float cmin, float cmax);
inline int phone_class(const psd_phone& p) { return p.klass; }
inline bool phone_is_vowel(const psd_phone& p) { return p.klass == PSD_VOWEL; }
