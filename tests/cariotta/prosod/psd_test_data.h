// What the prosody tests share: hand-made data files (a five-line phoneme
// description, neutral parameters with single values overridden, an f0 file
// of zero or a few records, small networks), words as bfon sends them, and
// the phonemes of a run's SYC_PHO lines.
#pragma once

#include <cstdint>
#include <cstdio>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "base/byteio.h"
#include "cariotta/common/brz_hlp.h"
#include "cariotta/prosod/bpsd.h"
#include "cariotta/prosod/psd_files.h"
#include "cariotta/prosod/psd_model.h"
#include "tests/bench/temp_dir.h"

namespace psd_test {

// kk, AA, zz, aa and the pause: casa.
inline const char kFonemas[] =
    "kk Oclusiva Surda 1 80\n"
    "AA Vogal Sonora 2 100\n"
    "zz Fricativa Sonora 3 70\n"
    "aa Vogal Sonora 4 80\n"
    "## Silencio Surda 5 100\n";

// Parameters where every rule is neutral: duration factors 1, no pauses
// between phrases, edge pauses of 200 ms, no bounds that bite; F0 factors
// 1, every start level 100 and end level 80 with no range, weights 0.5.
// Overrides set single values.
struct Parameters {
  std::map<int, float> d;
  std::map<int, float> g;
};

inline std::string parameters_text(const Parameters& over = {}) {
  std::ostringstream out;
  out << "// test parameters\nDURACAO\n";
  for (int i = 0; i < PSD_D_COUNT; ++i) {
    float v = 1.0f;
    if (i == 0) v = 0.0f;
    if (i == 1) v = 400.0f;
    if (i >= 4 && i <= 18) v = 0.0f;
    if (i == 60 || i == 62) v = 100.0f;
    if (i == 61 || i == 63) v = 0.0f;
    if (over.d.count(i)) v = over.d.at(i);
    out << "D" << i << " = " << v << " ;\n";
  }
  out << "F0\n";
  for (int i = 0; i < PSD_G_COUNT; ++i) {
    float v = 0.5f;
    if (i <= 5) v = 1.0f;
    if (i >= 6 && i <= 89) {
      const int k = (i - 6) % 7;
      const bool start = ((i - 6) / 7) % 2 == 0;
      v = k == 0 ? 400.0f : k == 2 ? (start ? 100.0f : 80.0f) : 0.0f;
    }
    if (over.g.count(i)) v = over.g.at(i);
    out << "G" << i << " = " << v << " ;\n";
  }
  return out.str();
}

// An f0 file of the given records, then zero records.
inline std::string f0_file(const std::vector<F0Pattern>& records = {}) {
  std::string bytes(static_cast<size_t>(F0_PATTERN_FILE_SIZE), '\0');
  for (size_t i = 0; i < records.size(); ++i)
    f0_pattern_encode(records[i], reinterpret_cast<uint8_t*>(&bytes[i * F0_PATTERN_SIZE]));
  return bytes;
}

// A network of 83 inputs, 5 outputs and the hidden units given, all
// weights 0 but those set.
struct Network {
  int inputs = NN_INPUTS;
  int outputs = NN_OUTPUTS;
  int hidden = 2;
  int activation = 0;
  float gain = 1.0f;
  std::map<std::pair<int, int>, float> w_in;
  std::map<std::pair<int, int>, float> w_out;
};

inline std::string synapse_file(const Network& n) {
  std::string out;
  auto put = [&](uint32_t v) {
    uint8_t b[4];
    kvx::put_le32(b, v);
    out.append(reinterpret_cast<char*>(b), 4);
  };
  auto put_f = [&](float f) {
    uint32_t bits;
    std::memcpy(&bits, &f, 4);
    put(bits);
  };
  put(static_cast<uint32_t>(n.inputs));
  put(static_cast<uint32_t>(n.outputs));
  put(static_cast<uint32_t>(n.hidden));
  put(static_cast<uint32_t>(n.activation));
  put_f(n.gain);
  for (int i = 0; i < 5; ++i) put(0);
  for (int i = 0; i < n.inputs; ++i)
    for (int j = 0; j < n.hidden; ++j) put_f(n.w_in.count({i, j}) ? n.w_in.at({i, j}) : 0.0f);
  for (int j = 0; j < n.hidden; ++j)
    for (int k = 0; k < n.outputs; ++k) put_f(n.w_out.count({j, k}) ? n.w_out.at({j, k}) : 0.0f);
  return out;
}

// The four files in a folder and a resource file naming them.
struct DataFiles {
  std::string fonemas = kFonemas;
  Parameters parameters{};
  std::string f0 = f0_file();
  Network network{};
};

inline std::string write_data(const kvx::test::TempDir& dir, const DataFiles& files) {
  const std::string fonemas = dir.write("fonemas", files.fonemas);
  const std::string prospedr = dir.write("prospedr", parameters_text(files.parameters));
  const std::string f0 = dir.write("f0", files.f0);
  const std::string sinapses = dir.write("sinapses", synapse_file(files.network));
  return dir.write("rsrc.dsc", "Syc.Cariotta.Prosod.PhonemeDsc: " + fonemas + "\nSyc.Cariotta.Prosod.F0Patterns: " + f0 +
                                   "\nSyc.Cariotta.Prosod.NNSinapses: " + sinapses +
                                   "\nSyc.Cariotta.Prosod.Parameters.Male: " + prospedr +
                                   "\nSyc.Cariotta.Prosod.Parameters.Female: " + prospedr + "\n");
}

// A model built from the files, without an engine.
inline bool make_model(psd_model* model, const DataFiles& files, const char* name) {
  PsdParameters parameters;
  std::string why;
  if (!psd_parameters_read(parameters_text(files.parameters).c_str(), &parameters, &why)) return false;
  const std::string net = synapse_file(files.network);
  std::string f0 = files.f0;
  f0.resize(static_cast<size_t>(F0_PATTERN_RECORDS + 1) * F0_PATTERN_SIZE, '\0');
  return psd_model_init(model, files.fonemas.c_str(), name, parameters, reinterpret_cast<const uint8_t*>(f0.data()),
                        reinterpret_cast<const uint8_t*>(net.data()), net.size());
}

// A word as bfon sends it: its syllables' tokens ("kk 'AA - zz aa"), its
// stress position and class.
inline bra_word* word(const std::string& text, const std::string& syllables, int stress, int klass) {
  uint8_t record[BRZ_RECORD_SIZE] = {};
  brz_fill(record, text.c_str(), stress, klass);
  std::string tokens;
  for (const char c : syllables) {
    if (c != '-') tokens += c;
  }
  std::string squeezed;
  for (const char c : tokens) {
    if (c == ' ' && (squeezed.empty() || squeezed.back() == ' ')) continue;
    squeezed += c;
  }
  while (!squeezed.empty() && squeezed.back() == ' ') squeezed.pop_back();
  brz_set_xsc(record, squeezed.c_str());
  brz_set_phon(record, syllables.c_str());
  return bpsd_record_word(record);
}

inline bra_word* punctuation(const std::string& mark) { return word(mark, "", 0, 11); }

// A word list that owns its words.
struct Words {
  ptr_array list{};
  Words() = default;
  Words(std::initializer_list<bra_word*> words) {
    for (bra_word* w : words) ptr_array_push(&list, w);
  }
  ~Words() { bra_phrase_free(&list); }
  Words(const Words&) = delete;
  Words& operator=(const Words&) = delete;
};

// A phoneme of a run's text form: "SYC_PHO  kk [120,0]  80 [110,0] ...".
struct Pho {
  std::string name;
  std::vector<int> durations;
  std::vector<int> pitches;  // the start pitch, then after each segment
  int ms() const {
    int total = 0;
    for (int d : durations) total += d;
    return total;
  }
};

inline Pho parse_pho(const std::string& line) {
  Pho p;
  std::string rest = line.substr(line.find(' '));
  const size_t at = rest.find_first_not_of(' ');
  p.name = rest.substr(at, 2);
  if (p.name.size() == 2 && p.name[1] == ' ') p.name.pop_back();
  rest = rest.substr(at + 2);
  int pitch = 0;
  int second = 0;
  int consumed = 0;
  if (std::sscanf(rest.c_str(), " [%d,%d]%n", &pitch, &second, &consumed) < 2) return p;
  p.pitches.push_back(pitch);
  rest = rest.substr(static_cast<size_t>(consumed));
  int duration = 0;
  while (std::sscanf(rest.c_str(), " %d [%d,%d]%n", &duration, &pitch, &second, &consumed) == 3) {
    p.durations.push_back(duration);
    p.pitches.push_back(pitch);
    rest = rest.substr(static_cast<size_t>(consumed));
  }
  return p;
}

}  // namespace psd_test
