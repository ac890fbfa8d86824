// A festvox LPC+residual diphone database in its grouped form (one file):
//
//   EST_File index
//   DataType ascii
//   NumEntries n
//   DataFormat grouped
//   track_file_format est_binary      (when given)
//   sig_file_format snd               (when given)
//   EST_Header_End
//   n lines "left-right track_start wave_start middle_frame"
//   the data: per diphone an EST track (est_track.h) at track_start and a
//   Sun audio residual (sun_audio.h) at wave_start, both offsets counted
//   from the end of the index lines.
//
// The file is read whole; every count, offset and header is checked before
// use, and a malformed file is refused with the reason.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "tools/festvox/est_track.h"
#include "tools/festvox/sun_audio.h"

namespace kvx::festvox {

inline constexpr long kMaxEntries = 65536;

// One line of the index.
struct IndexEntry {
  std::string left;     // festvox phone names
  std::string right;
  size_t track = 0;     // offsets from the end of the index
  size_t wave = 0;
  int middle = 0;       // frame index of the boundary between the halves
  std::string name() const { return left + "-" + right; }
};

// One diphone as the database holds it: its LPC frames, their pitch marks
// in samples from the residual's start, and the residual.
struct Diphone {
  std::string left;
  std::string right;
  LpcTrack track;
  std::vector<int> marks;   // round(frame time x rate), strictly increasing, inside the residual
  int middle = 0;           // index into marks
  Residual residual;
};

class GroupFile {
 public:
  // Takes the file's bytes and reads its index. False with the reason when
  // the header or an index line is malformed, an offset lies outside the
  // data, or a diphone is listed twice.
  bool open(std::string bytes, std::string* error);

  const std::vector<IndexEntry>& entries() const { return m_entries; }

  // Reads one diphone of the index. False with the reason (naming the
  // diphone) when its track or residual is malformed, the middle frame is
  // not one of its frames, two frames fall on the same sample, or a frame
  // lies beyond the residual.
  bool read(const IndexEntry& entry, Diphone* diphone, std::string* error) const;

 private:
  std::string m_bytes;
  size_t m_base = 0;                 // offset of the data
  std::vector<IndexEntry> m_entries;
};

}  // namespace kvx::festvox
