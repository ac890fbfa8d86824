/*
 * Runs arbitrary bytes through the matcher's rule compiler, access table builder and chunk logic.
 * Each body sets up its own engine and tables, so no state passes from one input to the next.
 * Input refused by the compiler or the table builder ends the body early; accepted input goes on
 * to the motors, the unit search or a complete chunk. The helpers above the bodies supply a small
 * phone table, compiled rules and chunk records that own their memory.
 */
#include "tests/zezizo1/app/fuzz_bodies.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "global/appl/dicoload.h"
#include "global/syc/sycprocess.h"
#include "tests/zezizo1/app/heap_port.h"
#include "zezizo1/app/analyser.h"
#include "zezizo1/app/buffer.h"
#include "zezizo1/app/choix.h"
#include "zezizo1/app/motoruni.h"
#include "zezizo1/app/phone_table.h"

namespace {

// The order matters: the bodies below use these positions as phone numbers, for example 2 for "a"
// and 8 for "c". kPhones must equal the number of labels.
constexpr const char* kLabels[] = {"_", "#", "a", "e", "i", "o", "u", "b", "c", "d", "x", "ou"};
constexpr int kPhones = 12;

DicophonPhones phone_table() {
  DicophonPhones t{};
  for (int i = 0; i < kPhones; ++i) {
    t.labels[i][0] = kLabels[i][0];
    // One-letter labels are padded with a space to two characters; "ou" fills both.
    t.labels[i][1] = kLabels[i][1] != '\0' ? kLabels[i][1] : ' ';
    t.type[i] = i < 2 ? PHONE_TYPE_OTHER : PHONE_TYPE_VOWEL;
    t.phone_class[i] = i == 0 ? 9 : 1;
    t.weight[i] = 10.0f;
  }
  t.count = kPhones;
  return t;
}

// A silent engine whose static data are heap blocks.
class QuietEngine {
 public:
  QuietEngine() {
    m_engine = SycBareEngineNew("fuzz", nullptr);
    // The static data are set up only when the engine exists, and ok() is true only if both steps
    // succeeded.
    m_ok = m_engine != nullptr && SycStaticDataInit(m_engine, nullptr, nullptr, 0, 0) == 1;
  }
  ~QuietEngine() { SycBareEngineFree(m_engine); }
  SycProcess* get() { return m_engine; }
  bool ok() const { return m_ok; }

 private:
  SycProcess* m_engine = nullptr;
  bool m_ok = false;
};

// Compiles rule text; the rule base's offset, 0 when refused.
int32_t compile(SycProcess* engine, DicophonPhones* phones, const std::string& text) {
  const int32_t base = SycStaticDataCalloc(engine, SYC_STAD_EXEC, 1, sizeof(RuleBase));
  if (base == 0 || rule_base_init(engine, SYC_STAD_EXEC, base, phones) != 1) return 0;
  FILE* file = std::tmpfile();
  if (file == nullptr) return 0;
  // Written by size and not as a C string, so zero bytes in the input reach the compiler too.
  std::fwrite(text.data(), 1, text.size(), file);
  std::rewind(file);
  const int result = rule_compile(engine, SYC_STAD_EXEC, file, phones, base);
  std::fclose(file);
  return result == 0 ? base : 0;
}

RuleEnv env_of(SycProcess* engine, int32_t base, const DicophonPhones* phones) {
  return RuleEnv(engine, nullptr, RuleSegment(SycStaticDataBase(engine, SYC_STAD_EXEC)),
                 static_cast<const RuleBase*>(SycStaticDataAddr(engine, SYC_STAD_EXEC, base)), phones);
}

// Every diphone of the phones, unit x * N + y + 1.
std::vector<uint8_t> full_axm(int n) {
  std::vector<uint8_t> axm(static_cast<size_t>(n * n * AXM_ENTRY_COMPACT), 0);
  // Sets only the low byte of the unit, which is enough up to 15 phones (15 * 15 = 225); the zero
  // bytes before it mean part 0. With 12 phones the highest unit is 144.
  for (int c = 0; c < n * n; ++c) axm[static_cast<size_t>(c * 4 + 2)] = static_cast<uint8_t>(c + 1);
  return axm;
}

// Chunk records owned by the body.
struct Phones {
  std::vector<PhoBlock> records;
  std::vector<std::unique_ptr<PhonemeWork>> works;
  std::vector<ChunkPhone> chunk;

  // The view is taken before the record moves into the vector and stays valid, because only the
  // owning pointer moves. Work objects are held by pointer for the same reason: the chunk's raw
  // pointers survive when the vectors grow. Three points get positions 10, 20, 30 and changes -1,
  // 0, 1.
  void add(const DicophonPhones& table, int phone, int points) {
    PhoBlock r(new uint8_t[PHO_RECORD_BYTES]());
    PhoView v = pho_view(r);
    v.set_count(static_cast<int16_t>(points));
    v.set_label(table.labels[phone]);
    v.set_first(100);
    for (int j = 0; j < points; ++j) {
      v.set_position(j, static_cast<uint8_t>(10 * (j + 1)));
      v.set_first_change(j, static_cast<int8_t>(j - 1));
    }
    works.push_back(std::make_unique<PhonemeWork>());
    works.back()->record = v;
    records.push_back(std::move(r));
    chunk.push_back(ChunkPhone{phone, works.back().get()});
  }
};


}  // namespace

int FuzzRuleFile(const uint8_t* data, size_t size) {
  QuietEngine engine;
  if (!engine.ok()) return 0;
  DicophonPhones table = phone_table();
  const int32_t base = compile(engine.get(), &table, std::string(reinterpret_cast<const char*>(data), size));
  if (base == 0) return 0;
  const RuleEnv env = env_of(engine.get(), base, &table);
  Phones phones;
  // Spells _ a b e # # ou c i x _, with point counts running 0, 1, 2, 3 and round again, so that
  // rules meet phones with and without points.
  const int chunk[] = {0, 2, 7, 3, 1, 1, 11, 8, 4, 10, 0};
  for (size_t i = 0; i < sizeof chunk / sizeof chunk[0]; ++i) phones.add(table, chunk[i], static_cast<int>(i % 4));
  int last = static_cast<int>(phones.chunk.size()) - 1;
  // With external phonemes in the table a first pass runs, asked for by a negative count, here
  // -11. It returns the new last index, which sets the count of the second pass; a failed first
  // pass skips the second.
  if (phone_table_has_external(&table)) last = pho_motor(env, &phones.chunk, -(last + 1));
  if (last != PHO_MOTOR_FAILED) pho_motor(env, &phones.chunk, last + 1);
  std::vector<UnitRequest> requests(3);
  for (size_t k = 0; k < requests.size(); ++k) {
    requests[k].count = static_cast<int>(k) + 1;
    // Gives requests of one, two and three phones: {0}, {1, 6} and {2, 7, 0}, the last one
    // wrapping from 12 to 0.
    for (int j = 0; j < requests[k].count; ++j) requests[k].phones[j] = (j * 5 + static_cast<int>(k)) % kPhones;
  }
  std::vector<UnitRequest> results;
  unit_motor(env, requests, &results);
  return 0;
}

int FuzzAccessTable(const uint8_t* data, size_t size) {
  if (size < 3) return 0;
  QuietEngine engine;
  AccessSource source;
  // Maps any three bytes to settings in range: 2 to 15 phones, unit type 0 to 3, 1 to 5 parts.
  // Bytes 20, 3, 0x82 give 8 phones, the extended form, unit type 1 and 1 part; the top bit of the
  // third byte later selects DICOPHON_HNM.
  source.phones = 2 + data[0] % 14;
  source.extended = (data[1] & 1) != 0;
  source.unit_type = (data[1] >> 1) % 4;
  source.part_count = 1 + data[2] % 5;
  const uint8_t* rest = data + 3;
  const size_t left = size - 3;
  const size_t wanted =
      static_cast<size_t>(source.phones * source.phones) * (source.extended ? AXM_ENTRY_EXTENDED : AXM_ENTRY_COMPACT);
  source.axm = rest;
  // Short input is passed on with its real size, so the builder also meets tables smaller than the
  // phone count calls for.
  source.axm_size = left < wanted ? left : wanted;
  // The crypto-polyphone records follow, copied so that none is cut short.
  const size_t record = source.extended ? DICOPHON_CRY_RECORD_LONG : DICOPHON_CRY_RECORD;
  // Dividing and multiplying rounds down to whole records; bytes left over at the end are ignored.
  const size_t cry_bytes = left > wanted ? (left - wanted) / record * record : 0;
  std::vector<uint8_t> cry(rest + source.axm_size, rest + source.axm_size + cry_bytes);
  source.cry = cry.data();
  source.cry_count = static_cast<int>(cry_bytes / record);
  std::vector<uint8_t> image;
  if (access_build(engine.get(), source, "fuzz.axm", &image) == 0) return 0;
  const AccessImage view(image.data(), source.phones, source.extended, data[2] & 0x80 ? DICOPHON_HNM : DICOPHON_LINEAR);
  UnitRef unit;
  unit_fallback(view, &unit);
  for (int a = 0; a < source.phones; ++a) {
    // The modulo keeps neighbours within the table: with 2 phones, a = 1 asks for 1, 0, 1.
    const int request[] = {a, (a + 1) % source.phones, (a + 2) % source.phones};
    unit_lookup(view, request, 2, &unit);
    unit_lookup(view, request, 3, &unit);
  }
  DicophonPhones table{};
  table.count = source.phones;
  for (int i = 0; i < source.phones; ++i) table.weight[i] = static_cast<float>(i % 3);
  Phones phones;
  // Up to 12 bytes of the table input serve a second time as phone numbers, reduced to the range
  // of the table.
  for (size_t i = 0; i < 12 && i < left; ++i) phones.add(table, rest[i] % source.phones, 0);
  unit_choose(engine.get(), view, &table, phones.chunk, static_cast<int>(phones.chunk.size()) - 1);
  return 0;
}

int FuzzPhonemePayloads(const uint8_t* data, size_t size) {
  QuietEngine engine;
  if (!engine.ok()) return 0;
  DicophonPhones table = phone_table();
  const int32_t base = compile(engine.get(), &table,
                               "EXTERNE_PHONEMES A1\nPHONEMES A1 := a ( [120, _] 10 [+ 10 %, _] ) + b ;\n"
                               "e $1 := $1 + ou ($1) ;\no := ;\nUNITES a + b := $1 + c ;");
  if (base == 0) return 0;
  const RuleEnv env = env_of(engine.get(), base, &table);
  std::vector<uint8_t> axm = full_axm(kPhones);
  // The unit rule above turns a + b into a pair ending in c. With a at 2 and c at 8 the entry is 2
  // * 12 + 8 = 32, so bytes 128 and 129 become 0xFFFF, the mark of a gap.
  axm[static_cast<size_t>((2 * kPhones + 8) * 4)] = 0xFF;  // no a-c: a wildcard
  axm[static_cast<size_t>((2 * kPhones + 8) * 4 + 1)] = 0xFF;
  AccessSource source;
  source.axm = axm.data();
  source.axm_size = axm.size();
  source.phones = kPhones;
  source.part_count = 1;
  std::vector<uint8_t> image;
  if (access_build(engine.get(), source, "fuzz.axm", &image) == 0) return 0;
  ChunkVoice voice;
  voice.rules = &env;
  voice.image = AccessImage(image.data(), kPhones, false, DICOPHON_LINEAR);

  app_test::HeapPort port;
  AppChunker chunker(port, engine.get());
  chunker.set_voice(&voice);
  // Writes output and feeds pending items again until neither is left. An item taken back belongs
  // to this code until append() accepts it, so on an error it is released here and false ends the
  // run.
  auto drain = [&] {
    while (chunker.output_pending() || chunker.has_pending()) {
      if (chunker.output_pending() && !chunker.write_out()) continue;
      if (chunker.has_pending()) {
        SycItem item = chunker.take_pending();
        int result = item.kind == SYC_PHO && !chunker.holds_chunk() ? chunker.add_silence() : 0;
        if (result == 0) result = chunker.append(item);
        if (result != 0) {
          port.release(&item);
          return false;
        }
      }
    }
    return true;
  };
  size_t at = 0;
  while (at < size) {
    // A length byte gives 0 to 63, cut to what is left: 70 asks for 6 bytes, but with 4 remaining
    // it gets 4.
    const size_t length = data[at++] % 64;
    const size_t n = length < size - at ? length : size - at;
    void* block = std::malloc(n > 0 ? n : 1);
    if (block == nullptr) break;
    std::memcpy(block, data + at, n);
    at += n;
    // An empty payload becomes a single zero byte, because a length of 0 would mean an item
    // without a payload.
    const SycItem item{SYC_PHO, static_cast<int16_t>(-static_cast<int>(n > 0 ? n : 1)), reinterpret_cast<intptr_t>(block)};
    if (n == 0) std::memset(block, 0, 1);
    if (!drain()) break;
    int result = chunker.holds_chunk() ? 0 : chunker.add_silence();
    if (result == 0) result = chunker.append(item);
    if (result != 0) {
      // A refused item was not taken over by the chunker, so its block is freed here, through a
      // copy because item is const.
      SycItem dropped = item;
      port.release(&dropped);
      break;
    }
  }
  // The order follows from short-circuiting: earlier output first, then the closing silence,
  // processing and a last drain. Each step runs only if the one before it succeeded.
  if (drain() && chunker.holds_chunk() && chunker.add_silence() == 0 && chunker.process() == 0) drain();
  chunker.clear();
  return 0;
}
