// A frame-coded dictionary's codec files in a temporary folder, an engine
// with static data to load them, and decoders opened on them.
//
//   CodecFixture f(standard_codec_tables(), frames);   // symbolic frames
//   auto d = f.open();                                 // access, load, init
//   std::vector<int16_t> out = f.decode(d.get(), 0, 3);
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "tests/bench/test_engine.h"
#include "tests/bench/temp_dir.h"
#include "tools/voicekit/codec_tables.h"
#include "tools/voicekit/frame_builder.h"
#include "zezizo1/tds/cmp16sbi/cmp_decoder.h"

namespace cmp_test {

using kvx::voicekit::CodecFrame;
using kvx::voicekit::CodecTables;

inline constexpr const char* kBase = "v";
inline constexpr const char* kDescriptor = "v.cmp";

class CodecFixture {
 public:
  // The files for these frames, built by the frame builder.
  CodecFixture(const CodecTables& tables, const std::vector<CodecFrame>& frames);
  // The files for raw frames (32 bytes each) and their categories.
  CodecFixture(const CodecTables& tables, std::string signal, const std::vector<std::vector<int>>& categories);

  // Replaces the text of one of the files (by its name, e.g. "v.qmlt").
  void rewrite(const std::string& name, const std::string& text) { m_dir.write(name, text); }
  std::string text(const std::string& name) const { return m_dir.read(name); }

  // Access, load and init; null (after the engine's messages) on failure.
  std::unique_ptr<CmpDecoder> open();
  // Decodes count frames from frame `first` in one call (256 samples each).
  std::vector<int16_t> decode(CmpDecoder* decoder, int first, int count);

  SycProcess* engine() { return m_engine.get(); }
  std::string messages() { return m_engine.messages(); }
  bool said(const std::string& piece) { return m_engine.said(piece); }
  const std::string& signal() const { return m_signal; }
  const std::string& folder() const { return m_folder; }

 private:
  void write_files(const CodecTables& tables, const std::vector<std::vector<int>>& categories);

  kvx::test::TempDir m_dir;
  std::string m_folder;
  kvx::test::TestEngine m_engine;
  std::string m_signal;
};

// Frames of the standard tables that every test can use.
CodecFrame silent_frame(int level = 10);

}  // namespace cmp_test
