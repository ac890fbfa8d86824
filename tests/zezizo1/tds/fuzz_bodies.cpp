/*
 * Decodes a fuzz input through one cursor, so the order of the reads is the input format, and a
 * seed keeps its meaning only while that order stands. One body builds two units from records,
 * scales them by a phoneme, sends each through a factor item and hands both to the synthesiser,
 * the first as the predecessor of the second. The other turns the bytes into at most 200 items,
 * writes them to a file and runs the engine on it. Both return 0 whatever the calls report. The
 * stream body keeps its voice and channel file between inputs and replaces the item file each
 * time.
 */
#include "tests/zezizo1/tds/fuzz_bodies.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "base/byteio.h"
#include "global/appl/dicophon.h"
#include "global/modules/modules.h"
#include "tests/zezizo1/app/heap_port.h"
#include "tests/zezizo1/tds/diphone_bench.h"
#include "tools/voicekit/synth.h"
#include "zezizo1/rgl/rgl_prosody.h"
#include "zezizo1/rgl/rgl_scale.h"
#include "zezizo1/rgl/seg_record.h"
#include "zezizo1/rgl/uac_items.h"
#include "zezizo1/tds/psola.h"
#include "zezizo1/tds/tds_output.h"
#include "zezizo1/tds/tds_synth.h"

namespace {

using diphone_test::Item;

// Reads the fuzz input as a sequence of fields; past its end every field
// is 0 and every run of bytes empty.
class Bytes {
 public:
  Bytes(const uint8_t* data, size_t size) : m_data(data), m_size(size) {}
  uint8_t u8() { return m_at < m_size ? m_data[m_at++] : 0; }
  uint16_t u16() { return static_cast<uint16_t>(u8() | (u8() << 8)); }
  uint32_t u32() { return u16() | (static_cast<uint32_t>(u16()) << 16); }
  // Cuts n to what is left, so a length field of 500 with 20 bytes remaining yields 20 and moves
  // the cursor to the end.
  std::vector<uint8_t> take(size_t n) {
    n = std::min(n, m_size - m_at);
    std::vector<uint8_t> out(m_data + m_at, m_data + m_at + n);
    m_at += n;
    return out;
  }
  std::vector<uint8_t> rest() { return take(m_size - m_at); }
  bool done() const { return m_at >= m_size; }

 private:
  const uint8_t* m_data;
  size_t m_size;
  // Stays at or below m_size: u8 steps only while it is below, and take clamps first. The
  // subtraction m_size - m_at relies on this, being unsigned.
  size_t m_at = 0;
};

// ---------------------------------------------------------------------------
// Records, factors and overlap-add.

constexpr int32_t kRate = 16000;

// A unit from record bytes; the empty unit when the record is refused.
std::unique_ptr<RglUnit> unit_of(const std::vector<uint8_t>& record, bool compressed, int32_t coding) {
  auto unit = std::make_unique<RglUnit>();
  rgl_unit_empty(unit.get());
  SegMarks marks;
  // The plain reader is told SEG_RECORD_SIZE whatever the input held, so a short record is padded
  // with zeros and a long one cut. The compressed reader gets the record at its true length.
  std::vector<uint8_t> plain(SEG_RECORD_SIZE, 0);
  std::copy_n(record.begin(), std::min(record.size(), plain.size()), plain.begin());
  const bool read = compressed ? seg_expand(record.data(), static_cast<int64_t>(record.size()), kRate, coding, &marks)
                               : seg_read_plain(plain.data(), SEG_RECORD_SIZE, &marks);
  // Emptied again here, so that nothing a refused conversion had already written stays in the
  // unit.
  if (!read || !seg_to_unit(marks, compressed, coding, unit.get())) rgl_unit_empty(unit.get());
  return unit;
}

// Records may claim signals of gigabytes; the signal module reads only the
// samples a reference holds, so the fuzz signal stays within this.
constexpr int32_t kMaxSamples = 1 << 20;

// The unit as the signal module gets it through its factor item (no
// periods when its marks pass kMaxSamples).
std::unique_ptr<TdsUnit> through_item(const RglUnit& u, uint8_t position, const std::vector<int16_t>& signal) {
  std::vector<uint8_t> payload(static_cast<size_t>(uac_fac_size(u.count)));
  uac_fac_write({0, UAC_SOURCE_INLINE, position, static_cast<int16_t>(u.count), 0, 0},
                {u.duration, u.pitch, u.marks, u.voiced}, payload.data());
  auto t = std::make_unique<TdsUnit>();
  UacFacHeader header;
  if (!uac_fac_read_header(payload.data(), static_cast<int>(payload.size()), &header)) return t;
  t->position = header.position;
  t->count = header.count;
  uac_fac_read_arrays(payload.data(), header.count, t->duration, t->pitch, t->marks, t->voiced);
  // Takes the largest mark rather than the last, as fuzzed marks need not ascend. Marks 0, 160 and
  // 320 give 321 samples, which makes the largest a valid index.
  t->samples = *std::max_element(t->marks, t->marks + t->count) + 1;
  // Must come before the allocation below, whose size the input decides. The unit then goes back
  // with no periods and no samples of its own.
  if (t->samples > kMaxSamples) {
    t->count = 0;
    return t;
  }
  t->own.assign(static_cast<size_t>(t->samples), 0);
  std::copy_n(signal.begin(), std::min(signal.size(), t->own.size()), t->own.begin());
  // Points into the unit's own vector, so own must not be resized after this.
  t->signal = t->own.data();
  return t;
}

}  // namespace

// Input layout: a flag byte, two records with 16-bit lengths, a phoneme payload with an 8-bit
// length, the pitch map, the factor, and the rest as 16-bit samples.
int FuzzUnitRecords(const uint8_t* data, size_t size) {
  Bytes in(data, size);
  const uint8_t flags = in.u8();
  const bool compressed = (flags & 1) != 0;
  // Codings run from 1 to 3. The flag bits are shared with the positions further down: 0xE8 means
  // plain, coding 3, then positions 2 and 1.
  const int32_t coding = (flags >> 1) % 3 + 1;
  const std::vector<uint8_t> left_record = in.take(in.u16());
  const std::vector<uint8_t> right_record = in.take(in.u16());
  const std::vector<uint8_t> pho = in.take(in.u8());
  // Braces evaluate their fields from left to right, which fixes the order in which the map is
  // read. The last field keeps its sign and lies within -399 to 399.
  const RglPitchMap map{{static_cast<int16_t>(in.u16()), static_cast<int16_t>(in.u16())},
                        {static_cast<int32_t>(in.u32()), static_cast<int32_t>(in.u32())},
                        static_cast<int16_t>(static_cast<int16_t>(in.u16()) % 400)};
  const int32_t factor = static_cast<int32_t>(in.u16());
  const std::vector<uint8_t> raw = in.rest();
  std::vector<int16_t> signal(raw.size() / 2);
  for (size_t i = 0; i < signal.size(); ++i) signal[i] = kvx::get_le16s(&raw[2 * i]);

  auto left = unit_of(left_record, compressed, coding);
  auto right = unit_of(right_record, compressed, coding);
  RglPhoneme phoneme{};
  // A malformed phoneme leaves both units unscaled, and they still go on to the synthesiser.
  // Conversion has to precede scaling, which works on the converted phoneme.
  if (rgl_phoneme_read(pho.data(), static_cast<int>(pho.size()), &phoneme) != PhoRead::kMalformed) {
    rgl_phoneme_convert(&phoneme, factor, map, kRate);
    rgl_unit_scale(&phoneme, left.get(), right.get());
  }

  // Engine, window table, port, output and synthesiser are declared in order of use: the later
  // ones hold pointers to the earlier and are destroyed first.
  SycBareEngine engine("fuzz", nullptr);
  if (engine.get() == nullptr) return 0;
  std::vector<uint8_t> windows(static_cast<size_t>(psola_table_size(PSOLA_WINDOW_MIN, PSOLA_WINDOW_MAX)));
  psola_table_build(windows.data(), PSOLA_WINDOW_MIN, PSOLA_WINDOW_MAX);
  app_test::HeapPort port;
  TdsOutput out(&port, engine.get());
  if (!out.Start()) return 0;
  TdsSynth synth(engine.get(), "tds", &out, windows.data());
  const auto first = through_item(*left, static_cast<uint8_t>(flags >> 3) % 3, signal);
  const auto second = through_item(*right, static_cast<uint8_t>(flags >> 5) % 3, signal);
  bool failed = false;
  // The first unit serves as predecessor only if it was synthesised, and the second is tried
  // either way, without one if need be.
  const TdsUnit* prev = synth.Synthesize(nullptr, *first, &failed) ? first.get() : nullptr;
  synth.Synthesize(prev, *second, &failed);
  out.EmitFinal();
  return 0;
}

// ---------------------------------------------------------------------------
// Item streams through the modules.

namespace {

// One unit item (or a neighbour of one) made from the input.
Item next_item(Bytes* in) {
  // The remainder picks the kind while the high bits of the same byte pick a variant: 0xB0 is 176,
  // a multiple of 11, so it makes a phoneme with its payload halved.
  const uint8_t what = in->u8();
  const uint8_t arg = in->u8();
  switch (what % 11) {
    case 0: {  // a phoneme, sometimes shorter than it says
      std::vector<std::pair<int, int>> points(arg % 12);
      for (auto& p : points) p = {in->u8(), static_cast<int8_t>(in->u8())};
      Item item = diphone_test::pho(arg & 0x40 ? "sl" : "a", static_cast<int16_t>(in->u16()), points);
      if ((what & 0x80) != 0) item.payload.resize(item.payload.size() / 2);
      return item;
    }
    case 1: {  // a unit sequence, near the voice's records or not
      // Runs from -1 to 34 while 32 offsets are supplied, so the stated count can be negative or
      // exceed the list.
      const int n = arg % 36 - 1;
      const int32_t first = static_cast<int32_t>(in->u8()) * 2112;
      std::vector<int32_t> offsets;
      for (int k = 0; k < 32; ++k) offsets.push_back((what & 0x80) != 0 ? static_cast<int32_t>(in->u32()) : first + 2112 * k);
      Item item = diphone_test::uac(static_cast<int16_t>(n), static_cast<int16_t>(in->u8() % 3), offsets);
      if ((what & 0x40) != 0) item.payload.resize(in->u8() % UAC_ID_SIZE);
      return item;
    }
    case 2: return diphone_test::value_item(SYC_SIL, arg * 4);
    case 3: return diphone_test::value_item(SYC_FLUSH, 0);
    case 4: return diphone_test::value_item(SYC_VOX, arg % 3 - 1);
    // The parameter number, 0 to 19, goes in the upper 16 bits and its value in the lower 16.
    case 5: return diphone_test::value_item(SYC_PARAM, ((arg % 20) << 16) | static_cast<uint16_t>(in->u16()));
    case 6: return diphone_test::value_item(SYC_C_UAC, (what & 0x80) != 0 ? arg : 3);
    case 7: return diphone_test::value_item(SYC_SGM, (arg << 16) | 1);
    case 8: {  // a reference, with an inline signal
      Item item{SYC_UAC_REF, 0, std::vector<uint8_t>(UAC_REF_HEADER + 4 * (in->u8() % 64))};
      uac_ref_write_header(static_cast<int16_t>(arg % 6), static_cast<int16_t>(in->u8() % 5), arg & 1 ? 8000 : 16000,
                           item.payload.data());
      for (size_t i = UAC_REF_HEADER; i < item.payload.size(); ++i) item.payload[i] = in->u8();
      return item;
    }
    case 9: {  // a factor item, its length sometimes off
      const int c = arg % 12 + 1;
      std::vector<uint8_t> payload(static_cast<size_t>(uac_fac_size(c)));
      for (uint8_t& b : payload) b = in->u8();
      // Overwrites the random count so that it agrees with the payload length; otherwise few
      // inputs would get past the header.
      kvx::put_le16(payload.data() + 6, static_cast<uint16_t>(c));
      if ((what & 0x80) != 0) payload.resize(payload.size() - 1);
      return Item{SYC_UAC_FAC, 0, payload};
    }
    default: {  // any unit kind with any bytes
      const int16_t kinds[] = {SYC_PHO, SYC_UAC_ID, SYC_UAC_REF, SYC_UAC_FAC};
      // Asks for 1 to 256 bytes and gets fewer, possibly none, near the end of the input.
      return Item{kinds[arg % 4], 0, in->take(in->u8() + 1)};
    }
  }
}

// The synthetic voice, written once, and a channel running rgl and tds on
// item files.
struct StreamBench {
  StreamBench() {
    // The voice is written first because the channel file names it, and dir is declared before
    // voice because this needs the directory.
    voice = kvx::voicekit::write_voice(kvx::voicekit::synth_voice(), dir.file("voice"));
    dir.write("canaux.dsc", "PROCES fuzz\nIN\nmdl null\ni/o syc\nSYN\nmdl rgl tds\nvox " + voice.voice +
                                " +\nOUT\nmdl null\ni/o syc\n");
  }
  kvx::test::TempDir dir;
  kvx::voicekit::WrittenVoice voice;
};

}  // namespace

int FuzzUnitStream(const uint8_t* data, size_t size) {
  // Built on the first call and kept, since writing a voice for every input would be slow.
  static StreamBench bench;
  Bytes in(data, size);
  std::vector<Item> items;
  while (!in.done() && items.size() < 200) items.push_back(next_item(&in));
  bench.dir.write("in.items", diphone_test::item_file(items));
  // Owns the strings that argv points into, so it must not change once argv is filled. The closing
  // null pointer is not counted in the argument count.
  std::vector<std::string> args = {"fuzz", "-r", bench.voice.resources, "-v", bench.voice.voice_table, "-c",
                                   bench.dir.file("canaux.dsc"), "-p", "fuzz", "-i", bench.dir.file("in.items"),
                                   "-o", "/dev/null", "-e", "null"};
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  SycProcess* engine = nullptr;
  // Execution and closing are requested only when initialisation returned 0.
  if (SycMain(static_cast<int>(args.size()), argv.data(), SYC_MAIN_INIT, &engine, nullptr) == 0)
    SycMain(0, nullptr, SYC_MAIN_EXEC | SYC_MAIN_CLOSE, &engine, nullptr);
  return 0;
}
