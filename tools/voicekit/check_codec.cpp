// The frame codec's files of a coding-80 dictionary: they open, load and
// initialise through the codec's own code, and the category sequence covers
// every frame of the signal.
#include <filesystem>
#include <memory>

#include "tools/voicekit/check_internal.h"
#include "tools/voicekit/loader_probe.h"
#include "zezizo1/tds/cmp16sbi/cmp_decoder.h"

namespace kvx::voicekit {

void check_codec(const LoadedDictionary& d, Report* report) {
  const char* name = d.desc.frame_extra_name;
  const std::string path = d.file(name);
  if (name[0] == '\0' || !std::filesystem::is_regular_file(path)) {
    report->error(path, "the decompression descriptor named by the descriptor is missing");
    return;
  }
  LoaderProbe probe;
  std::unique_ptr<CmpDecoder> decoder = tds_cmp_access(probe.engine(), nullptr, "voicekit", name, d.dir.c_str());
  const bool ready = decoder != nullptr && tds_cmp_load(decoder.get()) != 0 && tds_cmp_init(decoder.get()) != 0;
  const std::string complaints = probe.take_complaints();
  if (!ready) {
    report->error(path, "the frame codec's files do not load: " + complaints);
    return;
  }
  std::error_code ec;
  const std::vector<std::string> signal = d.signal();
  const auto bytes = signal.empty() ? 0 : std::filesystem::file_size(signal.front(), ec);
  const auto frames = static_cast<long long>(ec ? 0 : bytes / CMP_FRAME_BYTES);
  if (frames > decoder->frames)
    report->error(path, "the category sequence covers " + std::to_string(decoder->frames) + " frames, the signal holds " +
                            std::to_string(frames));
}

}  // namespace kvx::voicekit
