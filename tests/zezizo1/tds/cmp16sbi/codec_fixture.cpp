/*
 * Builds a codec's files in a temporary folder and the matching signal bytes in memory, then opens
 * decoders on that folder and decodes from that signal. Both constructors finish by writing the
 * files, and open() reads them on each call, so a file rewritten in between takes effect at the
 * next open().
 */
#include "tests/zezizo1/tds/cmp16sbi/codec_fixture.h"

#include <gtest/gtest.h>

#include "global/syc/sycdata.h"

namespace cmp_test {

using namespace kvx::voicekit;

CodecFixture::CodecFixture(const CodecTables& tables, const std::vector<CodecFrame>& frames)
    : m_folder(m_dir.path().string()) {
  std::vector<std::vector<int>> categories;
  for (const CodecFrame& f : frames) {
    // The signal holds the packed frames, while their categories go separately into the files.
    m_signal += build_frame(tables, f);
    categories.push_back(frame_categories(f));
  }
  write_files(tables, categories);
}

CodecFixture::CodecFixture(const CodecTables& tables, std::string signal,
                           const std::vector<std::vector<int>>& categories)
    : m_folder(m_dir.path().string()), m_signal(std::move(signal)) {
  write_files(tables, categories);
}

void CodecFixture::write_files(const CodecTables& tables, const std::vector<std::vector<int>>& categories) {
  EXPECT_EQ(SycStaticDataInit(m_engine.get(), nullptr, nullptr, 0, 0), 1);
  for (const auto& [name, text] : codec_files(tables, kBase, categories)) m_dir.write(name, text);
}

std::unique_ptr<CmpDecoder> CodecFixture::open() {
  std::unique_ptr<CmpDecoder> d = tds_cmp_access(m_engine.get(), nullptr, "tds", kDescriptor, m_folder.c_str());
  // Load needs a decoder from access, and init a loaded one; a failure at either step destroys the
  // decoder here.
  if (d == nullptr || tds_cmp_load(d.get()) == 0 || tds_cmp_init(d.get()) == 0) return nullptr;
  return d;
}

std::vector<int16_t> CodecFixture::decode(CmpDecoder* decoder, int first, int count) {
  std::vector<int16_t> out(static_cast<size_t>(count) * CMP_FRAME_SAMPLES, 0);
  const size_t at = static_cast<size_t>(first) * CMP_FRAME_BYTES;
  const auto* frames = reinterpret_cast<const uint8_t*>(m_signal.data()) + at;
  // The pointer and size skip the earlier frames, and first still picks the categories: first 2 of
  // 3 frames leaves 32 bytes.
  const int n = cmp_decode(decoder, frames, m_signal.size() - at, out.data(), count, static_cast<int>(out.size()), first);
  out.resize(n < 0 ? 0 : static_cast<size_t>(n));
  return out;
}

CodecFrame silent_frame(int level) {
  const CodecTables t = standard_codec_tables();
  return plain_frame(t, kCodecSilent, std::vector<int>(static_cast<size_t>(t.regions), level));
}

}  // namespace cmp_test
