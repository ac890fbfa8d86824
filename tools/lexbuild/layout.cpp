// Laying the kept entries out into the four files.
#include <algorithm>
#include <cstring>
#include <fstream>
#include <map>

#include "global/syc/sykimpl.h"
#include "thamwick3/common/bitbuffer.h"
#include "thamwick3/common/lexicon.h"
#include "tools/lexbuild/lexbuild.h"

namespace lexbuild {

namespace {

// An entry that passed the check, with its coded key and value. The source pointer refers into the
// vector given to build, which must stay unchanged while groups are laid out.
struct Coded {
  const SourceEntry* source;
  std::vector<uint8_t> key;
  std::vector<uint8_t> value;
};

// The value coding: the symbols and the end symbol, without the zero bytes
// at its end (the decoder reads zeros past the value anyway). Empty when
// it does not fit or does not decode back.
std::vector<uint8_t> code_value(const ArithModel& model, const std::string& symbols) {
  // The two bytes past ARITH_VALUE_MAX leave room for a coding that fits only once its zero bytes
  // at the end are dropped.
  uint8_t area[ARITH_VALUE_MAX + 2] = {};
  BitBuffer buffer;
  bits_output_start(&buffer, area, sizeof area);
  ArithCoder coder{};
  arith_encode_string(&coder, symbols.c_str(), &buffer, &model);
  size_t n = bits_output_finish(&buffer, nullptr);
  if (buffer.overrun) return {};
  while (n > 0 && area[n - 1] == 0) --n;
  if (n > ARITH_VALUE_MAX) return {};
  // Decoding from the shortened bytes proves that the dropped zeros were not needed. The
  // comparison reads decoded as a zero-terminated string.
  uint8_t decoded[ARITH_VALUE_MAX + 2];
  const int got = arith_decode_value(&model, area, n, decoded, sizeof decoded);
  if (got < 0 || symbols != reinterpret_cast<const char*>(decoded)) return {};
  return std::vector<uint8_t>(area, area + n);
}

// Why an entry cannot be held, or "" when it can. engine: a bare engine
// whose messages go nowhere, for the entry check.
std::string check_entry(SycProcess* engine, const SourceEntry& entry, std::string* symbols) {
  if (entry.key.size() > LEXICON_MAX_WORD) return "word of 48 characters or more";
  if (!value_symbols(entry.value, symbols)) return "a value token that names no symbol";
  // Larger than the limit, so that a text somewhat too long can still be expanded, measured and
  // reported as too long.
  char text[LEXICON_TEXT_SIZE * 4];
  if (lexicon_expand_value(reinterpret_cast<const uint8_t*>(symbols->c_str()), text, sizeof text) != 1) {
    return "a value token that names no symbol";
  }
  if (std::strlen(text) >= LEXICON_TEXT_SIZE) return "value text longer than 255 characters";
  // Several spellings can give the same symbols, since value_symbols skips extra blanks. Only the
  // spelling that lexicon_expand_value writes is accepted, so a lookup can return the source text
  // exactly.
  if (entry.value != text) return "value text does not read back as written (\"" + std::string(text) + "\")";
  PronEntry pron{};
  if (lexicon_fill_entry(engine, entry.key.c_str(), text, &pron) < 0) return "entry does not fit";
  return "";
}

}  // namespace

// Works in three passes: check the entries and collect their symbols, choose the model and code
// keys and values, then sort and lay out each key length. An entry can drop out in any pass and
// then goes to left_out with its reason. The kept entries come out in file order, by key length
// and then key bytes, not in source order.
LexiconFiles build(const std::vector<SourceEntry>& entries, std::vector<SourceEntry>* kept,
                   std::vector<LeftOut>* left_out) {
  SycBareEngine engine("lexbuild");  // no message stream: the entry check stays quiet
  std::vector<const SourceEntry*> usable;
  // Runs parallel to usable: symbols_of[i] belongs to usable[i], so both grow together.
  std::vector<std::string> symbols_of;
  for (const SourceEntry& entry : entries) {
    std::string symbols;
    const std::string reason = check_entry(engine.get(), entry, &symbols);
    if (!reason.empty()) {
      left_out->push_back(LeftOut{entry.word, reason});
      continue;
    }
    usable.push_back(&entry);
    symbols_of.push_back(symbols);
  }

  LexiconFiles files;
  std::vector<std::string> keys;
  for (const SourceEntry* entry : usable) keys.push_back(entry->key);
  // The model depends on all usable keys and must be fixed before the first is coded. Entries
  // dropped later have still been counted in it.
  files.model = choose_model(keys);

  // Keyed by coded key length; the map's ascending order sets the order of the lengths in the
  // files.
  std::map<int, std::vector<Coded>> groups;
  for (size_t i = 0; i < usable.size(); ++i) {
    const SourceEntry& entry = *usable[i];
    uint8_t key[ARITH_KEY_AREA];
    ArithCoder coder{};
    const int k = arith_encode_key(&coder, &files.model, entry.key.c_str(), key, nullptr);
    if (k < 3 || k > LEXICON_MAX_KEY) {
      left_out->push_back(LeftOut{entry.word, "key codes to " + std::to_string(k) + " bytes, not 3 to 20"});
      continue;
    }
    std::vector<uint8_t> value = code_value(files.model, symbols_of[i]);
    // The 1 is the length byte, which counts itself: a 5-byte key with a 10-byte value makes an
    // entry of 16. An empty value means that code_value refused it.
    if (value.empty() || 1 + static_cast<size_t>(k) + value.size() > LEXICON_MAX_ENTRY) {
      left_out->push_back(LeftOut{entry.word, "entry longer than 255 bytes"});
      continue;
    }
    groups[k].push_back(Coded{&entry, std::vector<uint8_t>(key, key + k), std::move(value)});
  }

  // With key lengths 3 and 5 in use, n is 5 and blocks gets six counts, those at 0, 1, 2 and 4
  // staying 0.
  const int n = groups.empty() ? 0 : groups.rbegin()->first;
  files.blocks.assign(static_cast<size_t>(n) + 1, 0);
  for (auto& [k, group] : groups) {
    // Sorting puts equal keys side by side, so comparing with the previous key finds every
    // collision. Stability keeps them in source order, so the earliest word wins.
    std::stable_sort(group.begin(), group.end(), [](const Coded& a, const Coded& b) { return a.key < b.key; });
    const std::vector<uint8_t>* previous_key = nullptr;
    const SourceEntry* previous_word = nullptr;
    // No byte equals -1, so the first entry of each key length opens a block.
    int previous_first = -1;
    for (const Coded& coded : group) {
      if (previous_key != nullptr && *previous_key == coded.key) {
        left_out->push_back(LeftOut{coded.source->word, "key collides with \"" + previous_word->word + "\""});
        continue;
      }
      // A block starts only where the first key byte changes, so that no
      // run of equal first bytes crosses a block boundary.
      if (coded.key[0] != previous_first) {
        // Taken before the entry is appended, so it is the position of the block's length byte.
        // Three keys of one length with first bytes 10, 10 and 20 give two offsets and a block
        // count of 2.
        files.offsets.push_back(static_cast<int32_t>(files.range.size()));
        ++files.blocks[static_cast<size_t>(k)];
        previous_first = coded.key[0];
      }
      files.range.push_back(static_cast<uint8_t>(1 + coded.key.size() + coded.value.size()));
      files.range.insert(files.range.end(), coded.key.begin(), coded.key.end());
      files.range.insert(files.range.end(), coded.value.begin(), coded.value.end());
      // Left alone for a collided entry, so the next one is compared with, and reported against,
      // the word that was kept.
      previous_key = &coded.key;
      previous_word = coded.source;
      kept->push_back(*coded.source);
    }
  }
  return files;
}

// Stops at the first file that cannot be opened; those opened before it have already been
// replaced.
bool write_files(const LexiconFiles& files, const std::string& dir, std::string* error) {
  auto open = [&](const char* name, std::ios::openmode mode, std::ofstream* out) {
    out->open(dir + "/" + name, mode | std::ios::trunc);
    if (!*out) *error = "cannot write " + dir + "/" + name;
    return static_cast<bool>(*out);
  };
  std::ofstream range, total, blocks, offsets;
  if (!open(kRangeFile, std::ios::binary, &range)) return false;
  range.write(reinterpret_cast<const char*>(files.range.data()), static_cast<std::streamsize>(files.range.size()));
  if (!open(kTotalFile, std::ios::out, &total)) return false;
  for (uint16_t count : files.model.cum) total << count << '\n';
  if (!open(kBlocksFile, std::ios::out, &blocks)) return false;
  // The first line is the longest key length n, followed by n + 1 counts. build leaves at least
  // one element, so the subtraction does not wrap.
  blocks << files.blocks.size() - 1 << '\n';
  for (int32_t count : files.blocks) blocks << count << '\n';
  if (!open(kOffsetsFile, std::ios::out, &offsets)) return false;
  for (int32_t offset : files.offsets) offsets << offset << '\n';
  if (!range || !total || !blocks || !offsets) {
    *error = "cannot write the lexicon files into " + dir;
    return false;
  }
  return true;
}

bool write_left_out(const std::vector<LeftOut>& left_out, const std::string& dir, std::string* error) {
  std::ofstream out(dir + "/" + kLeftOutFile, std::ios::trunc);
  for (const LeftOut& item : left_out) out << item.word << '\t' << item.reason << '\n';
  if (!out) *error = "cannot write " + dir + "/" + kLeftOutFile;
  return static_cast<bool>(out);
}

}  // namespace lexbuild
