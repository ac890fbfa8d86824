/*
 * Drives an AppChunker from test input and turns what it writes into lines of text. Items enter
 * through feed(), which first drains earlier output, opens a chunk with silence when a phoneme
 * arrives and none is held, and then appends. close() adds the final silence, processes the chunk
 * and drains again. The written items end in RecordingPort::put(), which formats each one before
 * freeing its payload.
 */
#include "tests/zezizo1/app/chunk_fixture.h"

#include <cstdlib>
#include <cstring>
#include <sstream>

#include "base/byteio.h"

namespace app_test {

// Phoneme and UAC items must carry a payload, as their fields are read from it. The text is
// complete before release(), which frees that memory.
int RecordingPort::put(SycItem* item) {
  std::ostringstream line;
  const uint8_t* p = item->length != 0 ? SycItemPayload(*item) : nullptr;
  switch (item->kind) {
    case SYC_PHO: {
      PhoView r{const_cast<uint8_t*>(p), SycItemSize(*item)};
      std::string label(r.label(), 2);
      if (label[1] == ' ') label.resize(1);
      line << "PHO " << label << " " << r.first();
      m_pho_points.push_back(r.stored_count());
      break;
    }
    // The payload starts with two 16-bit numbers, the first being the count of 32-bit values that
    // follow from byte 4; at most 32 of them are printed.
    case SYC_UAC_ID:
      line << "UAC " << kvx::load_native<int16_t>(p) << " " << kvx::load_native<int16_t>(p + 2);
      for (int k = 0; k < kvx::load_native<int16_t>(p) && k < 32; ++k)
        line << " " << kvx::load_native<int32_t>(p + 4 + 4 * k);
      break;
    case SYC_SIL: line << "SIL " << SycItemValue(*item); break;
    // An item with a payload prints 0, because its value is an address that would differ between
    // runs.
    default: line << item->kind << ":" << (item->length != 0 ? 0 : SycItemValue(*item)); break;
  }
  m_written.push_back(line.str());
  release(item);
  return 1;
}

std::string RecordingPort::joined() const {
  std::string s;
  for (const std::string& w : m_written) s += (s.empty() ? "" : " | ") + w;
  return s;
}

SycItem phoneme_item(const char* label, int first, std::initializer_list<PointSpec> points) {
  PhoBlock record = make_record(label, first, 0, points);
  const int size = SYC_PHO_HEADER_SIZE + static_cast<int>(points.size()) * SYC_PHO_POINT_SIZE;
  // The block comes from malloc because HeapPort frees payloads with std::free. The negative
  // length marks it as owned by the item.
  void* block = std::malloc(static_cast<size_t>(size));
  std::memcpy(block, record.get(), static_cast<size_t>(size));
  return SycItem{SYC_PHO, static_cast<int16_t>(-size), reinterpret_cast<intptr_t>(block)};
}

namespace {

void all_diphones(AccessFixture& a, int phones, const std::vector<std::pair<int, int>>& gaps) {
  for (int x = 0; x < phones; ++x)
    for (int y = 0; y < phones; ++y) a.diphone(x, y, x * phones + y + 1);
  // Gaps come last, since the loop above would fill them again.
  for (const auto& [x, y] : gaps) a.gap(x, y);
}

}  // namespace

ChunkFixture::ChunkFixture(const std::string& rules, const std::vector<std::pair<int, int>>& gaps)
    : m_access(static_cast<int>(default_phones().size()), false),
      m_chunker(m_port, m_rules.engine()) {
  m_rules.compile(rules);
  all_diphones(m_access, static_cast<int>(default_phones().size()), gaps);
  m_access.build(m_rules.engine());
  // Taken after the rules are compiled. The voice then points at m_env, a member of this object,
  // so a copied fixture would still refer to the original.
  m_env = m_rules.env();
  m_voice.rules = &m_env;
  m_voice.image = m_access.image();
  m_chunker.set_voice(&m_voice);
}

int ChunkFixture::feed(const SycItem& item) {
  // Counts the payload made outside the port, so that its later release brings outstanding() back
  // to balance.
  if (item.length < 0) m_port.fed();
  drain();
  int result = 0;
  if (item.kind == SYC_PHO && !m_chunker.holds_chunk()) result = m_chunker.add_silence();
  if (result == 0) result = m_chunker.append(item);
  return result;
}

int ChunkFixture::feed_phonemes(const std::string& labels) {
  std::istringstream in(labels);
  std::string label;
  while (in >> label) {
    const int result = feed(phoneme_item(label.c_str(), 100, {{10, 0, 0}}));
    if (result != 0) return result;
  }
  return 0;
}

void ChunkFixture::drain() {
  while (m_chunker.output_pending() || m_chunker.has_pending()) {
    if (m_chunker.output_pending() && !m_chunker.write_out()) continue;
    // Appending a pending item can produce new output or another pending item, so both conditions
    // are tested again on each turn.
    if (m_chunker.has_pending()) {
      const SycItem item = m_chunker.take_pending();
      if (item.kind == SYC_PHO && !m_chunker.holds_chunk()) m_chunker.add_silence();
      m_chunker.append(item);
    }
  }
}

int ChunkFixture::close() {
  // Pending items must be back in the chunk before the closing silence, or they would land behind
  // it.
  drain();
  if (m_chunker.holds_chunk()) {
    int result = m_chunker.add_silence();
    if (result == 0) result = m_chunker.process();
    if (result != 0) return result;
  }
  drain();
  return 0;
}

}  // namespace app_test
