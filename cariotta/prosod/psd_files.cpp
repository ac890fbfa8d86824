// The loaders of the prosody files, their checks and the decoders of the
// loaded blocks.
#include "cariotta/prosod/psd_files.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "base/byteio.h"
#include "cariotta/prosod/psd_phone.h"
#include "global/appl/standard.h"

namespace {

constexpr const char* kSource = "cariotta/prosod/psd_files";
// Two sections of 150 four-byte floats, 1200 bytes.
constexpr int kParameterBytes = 2 * PSD_SECTION_VALUES * 4;
// One record more than the file holds, 1741 * 392 = 682472 bytes; bpsd_load_f0_patterns fills the
// extra one with zeros.
constexpr size_t kPatternBlock = static_cast<size_t>(F0_PATTERN_RECORDS + 1) * F0_PATTERN_SIZE;

// Always returns 0, the loaders' failure value, so they can return its result directly. reason is
// itself a format that receives path and then what.
int load_failed(SycProcess* engine, int line, const char* reason, const char* path, const char* what = "") {
  SycMsg(engine, SYC_LVL_ATTENTION, "Error in file %s line %d\n", kSource, line);
  SycMsg(engine, SYC_LVL_ATTENTION, reason, path, what);
  return 0;
}

// The whole file, or false.
bool read_whole(const char* path, const char* mode, std::string* out) {
  FILE* file = std::fopen(path, mode);
  if (file == nullptr) return false;
  out->clear();
  char buffer[4096];
  for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;) out->append(buffer, n);
  // fread gives 0 both at the end of the file and on an error, so ferror decides whether the data
  // are complete. After a read error *out holds the part read so far.
  const bool ok = std::ferror(file) == 0;
  std::fclose(file);
  return ok;
}

// Stores bytes (with a 4-byte length before them and a NUL after) as the
// record's block; false when static data are exhausted.
bool store_block(SycProcess* engine, int segment, SycStad* stad, const std::string& bytes, bool with_length) {
  // Block layout: optional length, the bytes, one NUL. The stored length counts only the bytes,
  // not itself or the NUL.
  const size_t head = with_length ? 4 : 0;
  const int32_t offset = SycStaticDataMalloc(engine, segment, bytes.size() + head + 1);
  auto* block = static_cast<uint8_t*>(SycStaticDataAddr(engine, segment, offset));
  // Exhausted memory shows up here, as a null address for the offset. The record is filled in only
  // below this point, so after a failure it keeps the state its loader set.
  if (block == nullptr) return false;
  if (with_length) kvx::put_le32(block, static_cast<uint32_t>(bytes.size()));
  std::memcpy(block + head, bytes.data(), bytes.size());
  block[head + bytes.size()] = 0;
  stad->handle = offset;
  stad->state = SYC_STAD_LOADED;
  return true;
}

// Resets the record only; the block in static data is not released here.
void unload(SycStad* stad) {
  stad->handle = 0;
  stad->state = SYC_STAD_NOT_LOADED;
}

// Counting '\r' as a separator lets files with CRLF line ends read the same as others.
bool is_separator(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == ':' || c == '=' || c == ';';
}

// The tokens of a parameter line.
std::vector<std::string> parameter_tokens(const std::string& line) {
  // "D1 = 0.9;" gives "D1" and "0.9". Runs of separators produce no empty tokens, and the last
  // token needs the push after the loop when the line does not end in a separator.
  std::vector<std::string> tokens;
  std::string token;
  for (char c : line) {
    if (!is_separator(c)) {
      token += c;
    } else if (!token.empty()) {
      tokens.push_back(token);
      token.clear();
    }
  }
  if (!token.empty()) tokens.push_back(token);
  return tokens;
}

float get_le_float(const uint8_t* p) {
  const uint32_t bits = kvx::get_le32(p);
  float value = 0.0f;
  std::memcpy(&value, &bits, 4);
  return value;
}

}  // namespace

// Fills the two sections by position: the name on a line is only a label, and the third value
// after DURACAO becomes d[2] whatever it is called. Values not given keep their PsdParameters
// defaults. On failure *out may already hold the values read before the faulty line.
bool psd_parameters_read(const char* text, PsdParameters* out, std::string* error) {
  *out = PsdParameters{};
  const std::string all = text;
  float* section = nullptr;
  int counts[2] = {0, 0};
  int* count = nullptr;
  size_t at = 0;
  for (int number = 1; at < all.size(); ++number) {
    const size_t newline = all.find('\n', at);
    std::string line = all.substr(at, newline == std::string::npos ? std::string::npos : newline - at);
    // The last line may lack its newline; moving to the end of the text then ends the loop.
    at = newline == std::string::npos ? all.size() : newline + 1;
    // Measured before the comment is cut off, so a long comment can also make a line too long.
    if (line.size() >= static_cast<size_t>(PSD_LINE_MAX)) {
      *error = "line " + std::to_string(number) + " is too long";
      return false;
    }
    const size_t comment = line.find("//");
    if (comment != std::string::npos) line.resize(comment);
    const std::vector<std::string> tokens = parameter_tokens(line);
    if (tokens.empty()) continue;
    if (tokens[0] == "DURACAO" || tokens[0] == "F0") {
      const int which = tokens[0] == "F0" ? 1 : 0;
      section = which == 0 ? out->d : out->g;
      // Each section keeps its own count, so a section named again continues after its last value
      // instead of starting over.
      count = &counts[which];
      continue;
    }
    if (section == nullptr) {
      *error = "line " + std::to_string(number) + " gives a value before a section";
      return false;
    }
    if (tokens.size() < 2) {
      *error = "line " + std::to_string(number) + " names a parameter without a value";
      return false;
    }
    // Checked before the store below, which would otherwise write past the section's array.
    if (*count >= PSD_SECTION_VALUES) {
      *error = "line " + std::to_string(number) + " gives more than 150 values to its section";
      return false;
    }
    section[(*count)++] = std::strtof(tokens[1].c_str(), nullptr);
  }
  return true;
}

// Reads field by field at fixed offsets because the record is packed: the two single bytes at 56
// and 57 put the syllable counts at 58, off any 4-byte boundary, so a struct laid over the bytes
// would not match. Triple 2, middle value, is at 112 + 12 + 2 = 126.
F0Pattern f0_pattern_decode(const uint8_t* r) {
  F0Pattern p;
  p.code1 = kvx::get_le32s(r);
  p.code2 = kvx::get_le32s(r + 4);
  for (int i = 0; i < 5; ++i) {
    p.left[i] = kvx::get_le32s(r + 8 + 4 * i);
    p.right[i] = kvx::get_le32s(r + 28 + 4 * i);
  }
  p.category = kvx::get_le32s(r + 48);
  p.klass = kvx::get_le32s(r + 52);
  p.focus = r[56];
  p.flag = r[57];
  for (int i = 0; i < F0_PATTERN_SYLLABLES; ++i) p.per_syllable[i] = kvx::get_le32s(r + 58 + 4 * i);
  std::memcpy(p.names, r + 82, sizeof p.names);
  for (int k = 0; k < F0_PATTERN_TRIPLES; ++k) {
    for (int j = 0; j < 3; ++j) p.triples[k][j] = kvx::get_le16s(r + 112 + 6 * k + 2 * j);
  }
  return p;
}

void f0_pattern_encode(const F0Pattern& p, uint8_t* r) {
  // Bytes that no field covers are therefore zero, and equal patterns give identical records. The
  // offsets below must stay the same as in f0_pattern_decode.
  std::memset(r, 0, F0_PATTERN_SIZE);
  kvx::put_le32(r, static_cast<uint32_t>(p.code1));
  kvx::put_le32(r + 4, static_cast<uint32_t>(p.code2));
  for (int i = 0; i < 5; ++i) {
    kvx::put_le32(r + 8 + 4 * i, static_cast<uint32_t>(p.left[i]));
    kvx::put_le32(r + 28 + 4 * i, static_cast<uint32_t>(p.right[i]));
  }
  kvx::put_le32(r + 48, static_cast<uint32_t>(p.category));
  kvx::put_le32(r + 52, static_cast<uint32_t>(p.klass));
  r[56] = p.focus;
  r[57] = p.flag;
  for (int i = 0; i < F0_PATTERN_SYLLABLES; ++i) kvx::put_le32(r + 58 + 4 * i, static_cast<uint32_t>(p.per_syllable[i]));
  std::memcpy(r + 82, p.names, sizeof p.names);
  for (int k = 0; k < F0_PATTERN_TRIPLES; ++k) {
    for (int j = 0; j < 3; ++j) kvx::put_le16(r + 112 + 6 * k + 2 * j, static_cast<uint16_t>(p.triples[k][j]));
  }
}

// Needs F0_PATTERN_RECORDS full records at the pointer. File order is kept, which f0_pattern_find
// relies on for ties, and the zero records that pad the file are decoded too.
std::vector<F0Pattern> f0_pattern_list(const uint8_t* records) {
  std::vector<F0Pattern> list;
  list.reserve(F0_PATTERN_RECORDS);
  for (int i = 0; i < F0_PATTERN_RECORDS; ++i) list.push_back(f0_pattern_decode(records + static_cast<size_t>(i) * F0_PATTERN_SIZE));
  return list;
}

// The condition for calling nn_load, which checks nothing itself. *error is set only when the
// result is false.
bool nn_check(const uint8_t* data, size_t size, std::string* error) {
  // Must come first, since the counts are read from the header.
  if (size < static_cast<size_t>(NN_HEADER)) {
    *error = "shorter than its header";
    return false;
  }
  const int32_t inputs = kvx::get_le32s(data);
  const int32_t outputs = kvx::get_le32s(data + 4);
  const int32_t hidden = kvx::get_le32s(data + 8);
  if (inputs != NN_INPUTS || outputs != NN_OUTPUTS) {
    *error = "a network of " + std::to_string(inputs) + " inputs and " + std::to_string(outputs) +
             " outputs, not 83 and 5";
    return false;
  }
  if (hidden < 1 || hidden > NN_MAX_HIDDEN) {
    *error = "a hidden count of " + std::to_string(hidden);
    return false;
  }
  // Computed in 64 bits. Ten hidden units need 4 * 10 * 88 = 3520 bytes of weights after the
  // header. A longer file passes, and the bytes beyond the weights are not read.
  const uint64_t need = NN_HEADER + 4ull * static_cast<uint64_t>(hidden) * (inputs + outputs);
  if (size < need) {
    *error = "shorter than its counts announce";
    return false;
  }
  return true;
}

// Trusts the counts in the data, so nn_check must have accepted them first.
void nn_load(psd_network* net, const uint8_t* data) {
  net->inputs = kvx::get_le32s(data);
  net->outputs = kvx::get_le32s(data + 4);
  net->hidden = kvx::get_le32s(data + 8);
  net->activation = kvx::get_le32s(data + 12);
  net->gain = get_le_float(data + 16);
  for (int i = 0; i < 5; ++i) net->unused[i] = kvx::get_le32s(data + 20 + 4 * i);
  const auto inputs = static_cast<size_t>(net->inputs);
  const auto hidden = static_cast<size_t>(net->hidden);
  const auto outputs = static_cast<size_t>(net->outputs);
  // w_in is indexed by input and then hidden unit, w_out by hidden unit and then output. The reads
  // below follow the order in which bpsd_build_synapses writes.
  net->w_in.assign(inputs, std::vector<float>(hidden));
  net->w_out.assign(hidden, std::vector<float>(outputs));
  const uint8_t* p = data + NN_HEADER;
  for (auto& row : net->w_in) {
    for (float& w : row) {
      w = get_le_float(p);
      p += 4;
    }
  }
  for (auto& row : net->w_out) {
    for (float& w : row) {
      w = get_le_float(p);
      p += 4;
    }
  }
}

int bpsd_load_phonemes(SycProcess* engine, int segment, SycStad* stad, intptr_t /*user*/) {
  // Set before anything can go wrong, so each early return leaves the record marked as failed;
  // only store_block changes it to loaded. The other loaders work the same way.
  stad->state = SYC_STAD_FAILED;
  std::string text;
  if (!read_whole(stad->path, "rb", &text))
    return load_failed(engine, __LINE__, "Phoneme description file open %s impossible\n", stad->path);
  // Cuts the text at its first NUL, so the text stored is exactly the text checked.
  text.resize(std::strlen(text.c_str()));
  PhoneTable table;
  std::string why;
  // The table is built only to check the file and is then dropped; what gets stored is the text
  // itself.
  if (!phone_table_read(text.c_str(), &table, &why))
    return load_failed(engine, __LINE__, "Phoneme description file %s: %s\n", stad->path, why.c_str());
  if (!store_block(engine, segment, stad, text, false))
    return load_failed(engine, __LINE__, "Impossible memory allocation for phoneme description\n", stad->path);
  return 1;
}

int bpsd_load_parameters(SycProcess* engine, int segment, SycStad* stad, intptr_t /*user*/) {
  stad->state = SYC_STAD_FAILED;
  std::string text;
  if (!read_whole(stad->path, "rt", &text))
    return load_failed(engine, __LINE__, "Prosodic parameters file open %s impossible\n", stad->path);
  text.resize(std::strlen(text.c_str()));
  PsdParameters values;
  std::string why;
  if (!psd_parameters_read(text.c_str(), &values, &why))
    return load_failed(engine, __LINE__, "Prosodic parameters file %s: %s\n", stad->path, why.c_str());
  // Unlike the phoneme file, this one is stored in parsed form, as little-endian floats with all
  // of d before g: d[3] lies at byte 12 and g[3] at 4 * 153 = 612. bpsd_parameters_at reads the
  // same layout.
  std::string bytes(static_cast<size_t>(kParameterBytes), '\0');
  for (int i = 0; i < PSD_SECTION_VALUES; ++i) {
    uint32_t d = 0;
    uint32_t g = 0;
    std::memcpy(&d, &values.d[i], 4);
    std::memcpy(&g, &values.g[i], 4);
    kvx::put_le32(&bytes[static_cast<size_t>(4 * i)], d);
    kvx::put_le32(&bytes[static_cast<size_t>(4 * (PSD_SECTION_VALUES + i))], g);
  }
  if (!store_block(engine, segment, stad, bytes, false))
    return load_failed(engine, __LINE__, "Impossible memory allocation for prosodic parameters\n", stad->path);
  return 1;
}

int bpsd_load_f0_patterns(SycProcess* engine, int segment, SycStad* stad, intptr_t /*user*/) {
  stad->state = SYC_STAD_FAILED;
  std::string bytes;
  if (!read_whole(stad->path, "rb", &bytes)) {
    SycMsg(engine, SYC_LVL_ATTENTION, "error in file %s line %d\n", kSource, __LINE__);
    SycMsg(engine, SYC_LVL_ATTENTION, "F0 patterns file open %s impossible\n", stad->path);
    return 0;
  }
  // The size must match exactly, because the records carry no header or count that could be
  // checked instead.
  if (bytes.size() != static_cast<size_t>(F0_PATTERN_FILE_SIZE))
    return load_failed(engine, __LINE__, "F0 patterns file %s: %s\n", stad->path, "not 1740 records of 392 bytes");
  // Adds the zero record that bpsd_f0_patterns_at includes in the span it asks for.
  bytes.resize(kPatternBlock, '\0');
  if (!store_block(engine, segment, stad, bytes, false))
    return load_failed(engine, __LINE__, "Impossible memory allocation for lexique\n", stad->path);
  return 1;
}

int bpsd_load_synapses(SycProcess* engine, int segment, SycStad* stad, intptr_t /*user*/) {
  stad->state = SYC_STAD_FAILED;
  std::string bytes;
  if (!read_whole(stad->path, "rb", &bytes))
    return load_failed(engine, __LINE__, "NN Sinapses file open %s impossible\n", stad->path);
  std::string why;
  if (!nn_check(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), &why))
    return load_failed(engine, __LINE__, "NN Sinapses file %s: %s\n", stad->path, why.c_str());
  // The only block stored with its length: its size varies with the hidden count, and
  // bpsd_synapses_at needs it to find the end.
  if (!store_block(engine, segment, stad, bytes, true))
    return load_failed(engine, __LINE__, "Impossible memory allocation for NN Sinapses\n", stad->path);
  return 1;
}

void bpsd_unload_phonemes(int, SycStad* stad, SycProcess*) { unload(stad); }
void bpsd_unload_parameters(int, SycStad* stad, SycProcess*) { unload(stad); }
void bpsd_unload_f0_patterns(int, SycStad* stad, SycProcess*) { unload(stad); }
void bpsd_unload_synapses(int, SycStad* stad, SycProcess*) { unload(stad); }

bool bpsd_phonemes_at(const SycStadView& view, int32_t handle, const char** text) {
  *text = view.text(handle);
  return *text != nullptr;
}

bool bpsd_parameters_at(const SycStadView& view, int32_t handle, PsdParameters* out) {
  const uint8_t* p = view.span(handle, kParameterBytes);
  // *out stays unchanged when the block cannot be reached.
  if (p == nullptr) return false;
  for (int i = 0; i < PSD_SECTION_VALUES; ++i) {
    out->d[i] = get_le_float(p + 4 * i);
    out->g[i] = get_le_float(p + 4 * (PSD_SECTION_VALUES + i));
  }
  return true;
}

bool bpsd_f0_patterns_at(const SycStadView& view, int32_t handle, const uint8_t** records) {
  *records = view.span(handle, kPatternBlock);
  return *records != nullptr;
}

// Reads the length at the handle and the network 4 bytes on; the extra byte in the span is the NUL
// from store_block. The network is checked again here, so on true nn_load can be given *data. On
// false *data and *size may already have been changed.
bool bpsd_synapses_at(const SycStadView& view, int32_t handle, const uint8_t** data, size_t* size) {
  const uint8_t* head = view.span(handle, 4);
  if (head == nullptr) return false;
  *size = kvx::get_le32(head);
  *data = view.span(static_cast<int64_t>(handle) + 4, *size + 1);
  std::string why;
  return *data != nullptr && nn_check(*data, *size, &why);
}
