// The prosody coder: the coder record, the F0 features of a syllable and
// the F0 tree's pitch values.
#include "zadedarar/proso/pso_coder.h"

#include <cstring>
#include <new>

#include "global/syc/sykimpl.h"

extern const int32_t pso_f0_table[][9];
extern const int pso_f0_table_nodes;

namespace {

bool starts_with_any(const char* boundary, const char* marks) {
  return boundary[0] != '\0' && std::strchr(marks, boundary[0]) != nullptr;
}

constexpr const char* kPhraseMarks = "/.,?;%$+*";    // the F0 coder's phrase boundaries
constexpr const char* kWindowMarks = "$%*+,./;?";   // features 23 + 3j
constexpr const char* kWordEndMarks = "&>|";         // features 24 + 3j

int accent_of(const PsoSentence& s, int k) { return k >= 0 && k < s.count ? s.syllables[k].accent : 0; }
const char* boundary_of(const PsoSentence& s, int k) { return k >= 0 && k < s.count ? s.syllables[k].boundary : "-"; }

// Features 8 to 14 (or 15 to 21 from base 15) for a boundary character.
void mark_features(char c, int base, int32_t* f) {
  switch (c) {
    case ',': case '/': f[base] = 1; break;
    case '.': f[base + 1] = 1; break;
    case '?': f[base + 2] = 1; break;
    case ';': f[base + 3] = 1; break;
    case '%': f[base + 4] = 1; break;
    case '+': case '$': f[base + 5] = 1; break;
    case '*': f[base + 6] = 1; break;
    default: break;
  }
}

int f0_coder(const ProsoCoder& coder, const PsoSentence& sentence, int syllable, int32_t* features) {
  return pso_code_f0(coder, sentence, syllable, features);
}

}  // namespace

int pso_code_f0(const ProsoCoder&, const PsoSentence& s, int k, int32_t* f) {
  std::memset(f, 0, sizeof(int32_t) * kPsoF0Features);
  const int n = s.count;
  const int a = accent_of(s, k);
  int d = -1;
  for (int x = k - 1; x >= 0; --x) {
    if (x < n && starts_with_any(boundary_of(s, x), kPhraseMarks)) {
      d = x;
      break;
    }
  }
  const char c = d >= 0 ? boundary_of(s, d)[0] : '@';
  int i = n - 1;
  for (int x = k < 0 ? 0 : k; x <= n - 2; ++x) {
    if (starts_with_any(boundary_of(s, x), kPhraseMarks)) {
      i = x;
      break;
    }
  }
  const char ch = boundary_of(s, i)[0];
  int e = -1;
  for (int x = d + 1; x <= i; ++x) {
    if (accent_of(s, x) > 39) e = x;
  }
  f[0] = a >= 1 && a <= 9;
  f[1] = a >= 10 && a <= 29;
  f[2] = a >= 30 && a <= 39;
  f[3] = a >= 40;
  f[4] = k > e;
  f[5] = k == e;
  f[6] = k == e && k == n - 1;
  f[7] = c == '@';
  mark_features(c, 8, f);
  mark_features(ch, 15, f);
  for (int j = 0; j < 10; ++j) {
    const int x = k - 3 + j;
    f[22 + 3 * j] = accent_of(s, x) >= 30;
    f[23 + 3 * j] = starts_with_any(boundary_of(s, x), kWindowMarks);
    f[24 + 3 * j] = starts_with_any(boundary_of(s, x), kWordEndMarks);
  }
  return kPsoF0Features;
}

void pso_f0_tree(const int32_t* features, int32_t values[5]) {
  const int32_t* leaf = pso_tree_leaf(pso_f0_table, pso_f0_table_nodes, features, kPsoF0Features);
  for (int v = 0; v < 5; ++v) values[v] = leaf[4 + v];
}

ProsoCoder* pso_coder_new(SycProcess* engine) {
  auto* coder = new (std::nothrow) ProsoCoder;
  if (coder == nullptr) {
    SycMsg(engine, SYC_LVL_FATALE, "*** global data of module 'prosocode' could not be allocated");
    return nullptr;
  }
  coder->inventory = ptools_new(engine);
  if (coder->inventory == nullptr) {
    delete coder;
    return nullptr;
  }
  for (int32_t& size : coder->sizes) size = -1;
  coder->coders[kPsoF0Coding] = f0_coder;
  std::unique_ptr<PsoSentence, PsoSentenceDeleter> dummy(new (std::nothrow) PsoSentence);
  if (dummy == nullptr) {
    SycMsg(engine, SYC_LVL_FATALE, "*** global data of module 'prosocode' could not be allocated");
    pso_coder_free(coder);
    return nullptr;
  }
  dummy->count = 1;
  PsoSyllable& only = dummy->syllables[0];
  only.count = 1;
  std::memcpy(only.labels[0], "a.", 3);
  only.durations[0] = 100;
  only.classes[0] = 'n';
  std::memcpy(only.boundary, "-", 2);
  int32_t features[kPsoMaxFeatures];
  for (int type = 0; type < kPsoCodingTypes; ++type) {
    if (coder->coders[type] != nullptr) coder->sizes[type] = coder->coders[type](*coder, *dummy, 0, features);
  }
  return coder;
}

void pso_coder_free(ProsoCoder* coder) {
  if (coder == nullptr) return;
  ptools_free(coder->inventory);
  delete coder;
}

int pso_code_input(SycProcess* engine, const ProsoCoder& coder, int type, const PsoSentence& sentence, int syllable,
                   int32_t* features) {
  if (type < 0 || type >= kPsoCodingTypes || coder.coders[type] == nullptr) {
    SycMsg(engine, SYC_LVL_FATALE, "*** illegal input coding type %i specified\n", type);
    return 0;
  }
  const int size = coder.coders[type](coder, sentence, syllable, features);
  if (size != coder.sizes[type]) {
    SycMsg(engine, SYC_LVL_FATALE, "*** inconsistency in input encoding size: %d != %d\n", size, coder.sizes[type]);
  }
  return size;
}
