/*
 * Runs the frame decoder on arbitrary bytes in two ways: one keeps a valid set of codec files and
 * varies the frames with their categories, the other varies the texts of the files and decodes the
 * standard signal. Both write the files to a folder, open a decoder on it through access, load and
 * init, and return 0 whether or not the codec opens. The first shares one decoder between calls,
 * the second builds everything afresh.
 */
#include "tests/zezizo1/tds/cmp16sbi/fuzz_bodies.h"

#include <memory>
#include <string>
#include <vector>

#include "global/syc/sycprocess.h"
#include "global/syc/sykimpl.h"
#include "tests/bench/temp_dir.h"
#include "tools/voicekit/codec_tables.h"
#include "tools/voicekit/frame_builder.h"
#include "zezizo1/tds/cmp16sbi/cmp_decoder.h"

namespace {

using namespace kvx::voicekit;

constexpr int kMaxFrames = 8;
constexpr int kSequenceBytes = 8;  // R / 2 for the standard tables

// Four frames of the standard tables: silent, a tone, noise, a mix.
std::vector<CodecFrame> standard_frames(const CodecTables& t) {
  CodecFrame mix = plain_frame(t, kCodecNoise, std::vector<int>(16, 14));
  mix.regions[1].category = kCodecNoisy4;
  mix.regions[3].category = kCodecMedium;
  mix.regions[3].vectors = {{{2, 1, 0, 1}, {true, false, false, true}}};
  return {plain_frame(t, kCodecSilent, std::vector<int>(16, 3)), tone_frame(t, 70, 3, 20, 5),
          plain_frame(t, kCodecNoise, std::vector<int>(16, 9)), mix};
}

// The codec's files in a folder: the standard ones, or replacements.
struct CodecFolder {
  kvx::test::TempDir dir;
  std::string signal;

  explicit CodecFolder(const std::vector<std::string>& replacements = {}) {
    const CodecTables t = standard_codec_tables();
    std::vector<std::vector<int>> categories;
    for (const CodecFrame& f : standard_frames(t)) {
      signal += build_frame(t, f);
      categories.push_back(frame_categories(f));
    }
    // Replacements match these files by position, so the order of this list decides which file an
    // input piece reaches. An empty or absent piece keeps the standard text.
    const auto files = codec_files(t, "v", categories);
    for (size_t i = 0; i < files.size(); ++i)
      dir.write(files[i].first, i < replacements.size() && !replacements[i].empty() ? replacements[i] : files[i].second);
  }
};

// An engine with static data and a decoder opened on a folder (the
// decoder, declared last, gives its files back before the engine goes).
struct Codec {
  SycBareEngine engine{"fuzz"};
  std::unique_ptr<CmpDecoder> decoder;

  explicit Codec(const CodecFolder& folder) {
    if (engine.get() == nullptr || SycStaticDataInit(engine.get(), nullptr, nullptr, 0, 0) != 1) return;
    const std::string dir = folder.dir.path().string();
    decoder = tds_cmp_access(engine.get(), nullptr, "fuzz", "v.cmp", dir.c_str());
    // A decoder that fails to load or init is dropped, so a non-null decoder means all three steps
    // passed.
    if (decoder != nullptr && (tds_cmp_load(decoder.get()) == 0 || tds_cmp_init(decoder.get()) == 0)) decoder.reset();
  }
};

}  // namespace

int FuzzCmpFrames(const uint8_t* data, size_t size) {
  // Both are static, so the files are written and loaded once and later calls pay only for
  // decoding.
  static const CodecFolder folder;
  static Codec codec(folder);
  CmpDecoder* d = codec.decoder.get();
  if (d == nullptr || size == 0) return 0;
  // The remainder keeps the count in 1 to 8: a first byte of 10 gives 1 + 2 = 3 frames.
  const int frames = 1 + data[0] % kMaxFrames;
  // Three frames take 3 * (8 + 32) = 120 bytes: 24 of categories, then 96 of signal. Input past
  // that size is ignored.
  std::vector<uint8_t> bytes(static_cast<size_t>(frames) * (kSequenceBytes + CMP_FRAME_BYTES), 0);
  for (size_t i = 1; i < size && i - 1 < bytes.size(); ++i) bytes[i - 1] = data[i];
  // The categories of these frames stand in for the dictionary's sequence.
  const uint8_t* sequence = d->sequence;
  const int sequence_frames = d->frames;
  d->sequence = bytes.data();
  d->frames = frames;
  std::vector<int16_t> out(static_cast<size_t>(frames) * CMP_FRAME_SAMPLES);
  const uint8_t* signal = bytes.data() + static_cast<size_t>(frames) * kSequenceBytes;
  cmp_decode(d, signal, static_cast<size_t>(frames) * CMP_FRAME_BYTES, out.data(), frames, static_cast<int>(out.size()), 0);
  // The decoder outlives this call but bytes does not, so the borrowed pointer and count must be
  // put back before returning.
  d->sequence = sequence;
  d->frames = sequence_frames;
  return 0;
}

int FuzzCmpSideFiles(const uint8_t* data, size_t size) {
  // Starting with one piece means n zero bytes give n + 1 pieces, and two zeros in a row give an
  // empty one.
  std::vector<std::string> pieces(1);
  for (size_t i = 0; i < size; ++i) {
    if (data[i] == 0) {
      pieces.emplace_back();
    } else {
      pieces.back().push_back(static_cast<char>(data[i]));
    }
  }
  const CodecFolder folder(pieces);
  Codec codec(folder);
  if (codec.decoder == nullptr) return 0;
  const auto* frames = reinterpret_cast<const uint8_t*>(folder.signal.data());
  const int count = static_cast<int>(folder.signal.size() / CMP_FRAME_BYTES);
  std::vector<int16_t> out(static_cast<size_t>(count) * CMP_FRAME_SAMPLES);
  // Each frame serves once as the start of a call that runs to the end; with four frames the calls
  // decode 4, 3, 2 and 1.
  for (int first = 0; first < count; ++first)
    cmp_decode(codec.decoder.get(), frames + first * CMP_FRAME_BYTES, folder.signal.size() - first * CMP_FRAME_BYTES,
               out.data(), count - first, static_cast<int>(out.size()), first);
  return 0;
}
