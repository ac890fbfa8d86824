// The build steps of the F0 pattern file and the synapse file.
#include "cariotta/prosod/databuild/psd_databuild.h"

#include <cstdint>
#include <cstring>
#include <map>
#include <sstream>
#include <vector>

#include "base/byteio.h"
#include "cariotta/prosod/psd_files.h"
#include "global/lib_ucs/lexsource.h"

namespace {

// Always returns false, so a check can end with "return fail(...)" and leave its message in *error
// as "line N: what".
bool fail(std::string* error, int line, const std::string& what) {
  *error = "line " + std::to_string(line) + ": " + what;
  return false;
}

// Whitespace-separated integers.
bool ints_of(std::string_view text, std::vector<int>* out) {
  // False on the first word that is not a whole decimal number in the 16-bit signed range; *out
  // then holds just the words before it. Empty text is accepted and gives an empty list, so
  // callers check the count themselves.
  std::istringstream in{std::string(text)};
  out->clear();
  for (std::string word; in >> word;) {
    char* end = nullptr;
    const long v = std::strtol(word.c_str(), &end, 10);
    // strtol stops at the first character it cannot use, so a nonzero *end rejects words like
    // "12a" or "3.5".
    if (*end != '\0' || v < -32768 || v > 32767) return false;
    out->push_back(static_cast<int>(v));
  }
  return true;
}

std::vector<std::string> words_of(std::string_view text) {
  std::istringstream in{std::string(text)};
  std::vector<std::string> out;
  for (std::string word; in >> word;) out.push_back(word);
  return out;
}

// Accepts exactly one integer, both bounds included. *out is written only on success.
bool one_int(std::string_view text, int low, int high, int* out) {
  std::vector<int> v;
  if (!ints_of(text, &v) || v.size() != 1 || v[0] < low || v[0] > high) return false;
  *out = v[0];
  return true;
}

// One CSV row to a pattern.
bool read_pattern(std::string_view row, int line, F0Pattern* p, std::string* error) {
  const std::vector<std::string_view> f = lexsource::split(row, ',', 11);
  if (f.size() != 10) return fail(error, line, "a pattern has ten fields");
  int focus = 0;
  if (!one_int(f[0], 1, 20, &p->code1)) return fail(error, line, "the position code is 1 to 20");
  if (!one_int(f[1], 0, 20, &p->code2)) return fail(error, line, "the second code is 0 to 20");
  std::vector<int> left;
  std::vector<int> right;
  // The codes are stored nearest neighbour first, the order word_context uses. -1 is a legal code
  // here and matches a place where the sentence has no word.
  if (!ints_of(f[2], &left) || left.size() != 5 || !ints_of(f[3], &right) || right.size() != 5)
    return fail(error, line, "each context has five codes");
  for (int i = 0; i < 5; ++i) {
    p->left[i] = left[static_cast<size_t>(i)];
    p->right[i] = right[static_cast<size_t>(i)];
  }
  if (!one_int(f[4], 0, 15, &p->category)) return fail(error, line, "the stress category is 0 to 15");
  if (!one_int(f[5], 0, 13, &p->klass)) return fail(error, line, "the class is 0 to 13");
  if (!one_int(f[6], 0, 1, &focus)) return fail(error, line, "the focus is 0 or 1");
  p->focus = static_cast<uint8_t>(focus);
  std::vector<int> counts;
  // The size is checked before the loop below writes per_syllable, which has F0_PATTERN_SYLLABLES
  // places.
  if (!ints_of(f[7], &counts) || counts.empty() || counts.size() > F0_PATTERN_SYLLABLES)
    return fail(error, line, "one to six syllables");
  int phonemes = 0;
  for (size_t j = 0; j < counts.size(); ++j) {
    // A zero count would read as an unused syllable in f0_pattern_apply, so it is refused.
    if (counts[j] < 1) return fail(error, line, "a syllable has a phoneme");
    p->per_syllable[j] = counts[j];
    phonemes += counts[j];
  }
  const std::vector<std::string> names = words_of(f[8]);
  const std::vector<std::string> triples = words_of(f[9]);
  // The counts decide how many phonemes field nine must name: counts "2 3" need five names, and
  // field ten then needs five triples. The limit also keeps the copies below inside the names
  // table.
  if (phonemes > F0_PATTERN_NAMES || static_cast<int>(names.size()) != phonemes)
    return fail(error, line, "the phonemes are those the syllables count, at most 15");
  if (triples.size() != names.size()) return fail(error, line, "one triple per phoneme");
  for (size_t k = 0; k < names.size(); ++k) {
    if (names[k].empty() || names[k].size() > 2) return fail(error, line, "a phoneme name has one or two characters");
    // A name fills a two-byte slot without a terminator; pattern_vowel adds the NUL when it reads
    // the name back.
    std::memcpy(p->names[k], names[k].data(), names[k].size());
    // "-" stands for a phoneme without F0 values: its triple is left unwritten, but it still takes
    // its place in the count.
    if (triples[k] == "-") continue;
    int t[3];
    if (std::sscanf(triples[k].c_str(), "%d/%d/%d", &t[0], &t[1], &t[2]) != 3)
      return fail(error, line, "a triple is start/middle/end");
    for (int j = 0; j < 3; ++j) {
      // The range also guarantees that the cast to 16 bits below loses nothing.
      if (t[j] < 20 || t[j] > 1000) return fail(error, line, "an F0 value lies between 20 and 1000 Hz");
      p->triples[k][j] = static_cast<int16_t>(t[j]);
    }
  }
  return true;
}

// Goes through the bit pattern so that the file is little-endian on any host; get_le_float in
// psd_files.cpp reverses it.
void put_float(std::string* out, float v) {
  uint32_t bits = 0;
  std::memcpy(&bits, &v, 4);
  uint8_t b[4];
  kvx::put_le32(b, bits);
  out->append(reinterpret_cast<const char*>(b), 4);
}

void put_int(std::string* out, int32_t v) {
  uint8_t b[4];
  kvx::put_le32(b, static_cast<uint32_t>(v));
  out->append(reinterpret_cast<const char*>(b), 4);
}

}  // namespace

bool bpsd_build_f0(const std::string& csv, std::string* out, std::string* error) {
  // The file is created at full size in zeros and the rows are encoded over it, which is what
  // makes the unused records at the end zero. After a failure *out still holds the rows done so
  // far.
  out->assign(static_cast<size_t>(F0_PATTERN_FILE_SIZE), '\0');
  std::istringstream in(csv);
  int line = 0;
  int rows = 0;
  for (std::string text; std::getline(in, text);) {
    ++line;
    const std::string_view row = lexsource::trim(text);
    // Blank and comment lines count for the line numbers in messages but take no record.
    if (row.empty() || row[0] == '#') continue;
    // Checked before encoding, since one more record would be written past the end of *out.
    if (rows == F0_PATTERN_RECORDS) return fail(error, line, "more than 1740 patterns");
    F0Pattern p;
    if (!read_pattern(row, line, &p, error)) return false;
    // The row's place is its index among the patterns: the third one starts at byte 2 * 392 = 784.
    // Row order matters, because f0_pattern_find keeps the earlier of two records with equal
    // scores.
    f0_pattern_encode(p, reinterpret_cast<uint8_t*>(&(*out)[static_cast<size_t>(rows) * F0_PATTERN_SIZE]));
    ++rows;
  }
  if (rows == 0) return fail(error, line, "no pattern");
  return true;
}

bool bpsd_build_synapses(const std::string& text, std::string* out, std::string* error) {
  std::map<std::string, double> header;
  struct Weight {
    bool input;
    int from;
    int to;
    float value;
  };
  // Weights are collected first and placed after the whole text is read, so header lines may stand
  // anywhere, even after the weights that depend on them.
  std::vector<Weight> weights;
  std::istringstream in(text);
  int line = 0;
  for (std::string row; std::getline(in, row);) {
    ++line;
    const std::vector<std::string> w = words_of(row);
    if (w.empty() || w[0][0] == '#') continue;
    if ((w[0] == "in" || w[0] == "out") && w.size() == 4) {
      weights.push_back({w[0] == "in", std::atoi(w[1].c_str()), std::atoi(w[2].c_str()), std::strtof(w[3].c_str(), nullptr)});
    } else if (w.size() == 2 && (w[0] == "inputs" || w[0] == "outputs" || w[0] == "hidden" || w[0] == "activation" || w[0] == "gain")) {
      // A repeated header name replaces the earlier value.
      header[w[0]] = std::strtod(w[1].c_str(), nullptr);
    } else {
      return fail(error, line, "a header value or an in/out weight");
    }
  }
  // All five values are required. From here on the line number in a message is that of the last
  // line of the text, not of the faulty one.
  for (const char* key : {"inputs", "outputs", "hidden", "activation", "gain"}) {
    if (header.count(key) == 0) return fail(error, line, std::string("no ") + key);
  }
  const int inputs = static_cast<int>(header["inputs"]);
  const int outputs = static_cast<int>(header["outputs"]);
  const int hidden = static_cast<int>(header["hidden"]);
  if (inputs != NN_INPUTS || outputs != NN_OUTPUTS || hidden < 1 || hidden > NN_MAX_HIDDEN)
    return fail(error, line, "a network of 83 inputs, 5 outputs and 1 to 4096 hidden units");
  // Weights the source does not mention stay 0, so a sparse list is enough.
  std::vector<float> w_in(static_cast<size_t>(inputs * hidden), 0.0f);
  std::vector<float> w_out(static_cast<size_t>(hidden * outputs), 0.0f);
  for (const Weight& w : weights) {
    const int rows = w.input ? inputs : hidden;
    const int columns = w.input ? hidden : outputs;
    // Both matrices are stored row by row, the source unit choosing the row. With 10 hidden units,
    // "in 2 3" goes to 2 * 10 + 3 = 23. The check keeps that index inside the matrix; if a pair is
    // given twice, the later value stays.
    if (w.from < 0 || w.from >= rows || w.to < 0 || w.to >= columns)
      return fail(error, line, "a weight beyond the network");
    (w.input ? w_in : w_out)[static_cast<size_t>(w.from * columns + w.to)] = w.value;
  }
  // The header is ten 4-byte words, 40 bytes: three counts, activation, gain and five zeros, at
  // the offsets nn_load reads. The input weights must come before the output weights, because
  // nn_load walks them in that order.
  out->clear();
  put_int(out, inputs);
  put_int(out, outputs);
  put_int(out, hidden);
  put_int(out, static_cast<int32_t>(header["activation"]));
  put_float(out, static_cast<float>(header["gain"]));
  for (int i = 0; i < 5; ++i) put_int(out, 0);
  for (float v : w_in) put_float(out, v);
  for (float v : w_out) put_float(out, v);
  return true;
}
