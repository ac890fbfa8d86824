/*
 * Opens a grouped diphone database held in memory and extracts diphones from it. open takes over
 * the bytes, parses the header and the index lines, and fixes where the data begins; read then
 * follows an entry's offsets, decodes its track and residual, and turns the frame times into
 * sample positions. read counts offsets from the data start that open finds, so open must have
 * succeeded first.
 */
#include "tools/festvox/group_file.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "tools/festvox/header_lines.h"

namespace kvx::festvox {

namespace {

constexpr size_t kMaxNameLength = 64;

// Splits an index line into its words (blank separated).
std::vector<std::string_view> words(std::string_view line) {
  std::vector<std::string_view> out;
  size_t at = 0;
  while (at < line.size()) {
    const size_t start = line.find_first_not_of(" \t\r", at);
    if (start == std::string_view::npos) break;
    // For the last word find_first_of gives npos, which min turns into the line's length.
    const size_t end = std::min(line.find_first_of(" \t\r", start), line.size());
    out.push_back(line.substr(start, end - start));
    at = end;
  }
  return out;
}

bool parse_entry(std::string_view line, IndexEntry* entry) {
  const std::vector<std::string_view> w = words(line);
  if (w.size() != 4 || w[0].size() > kMaxNameLength) return false;
  // Exactly one dash with text on both sides: "a-b" passes, while "-b", "a-" and "a-b-c" are
  // refused, since the two names could not be told apart.
  const size_t dash = w[0].find('-');
  if (dash == 0 || dash == std::string_view::npos || dash + 1 == w[0].size() ||
      w[0].find('-', dash + 1) != std::string_view::npos)
    return false;
  long track = 0;
  long wave = 0;
  long middle = 0;
  if (!parse_number(w[1], &track) || !parse_number(w[2], &wave) || !parse_number(w[3], &middle)) return false;
  // Negative values must go before the casts to size_t below, which would turn them into huge
  // offsets.
  if (track < 0 || wave < 0 || middle < 0 || middle >= kMaxTrackFrames) return false;
  entry->left = std::string(w[0].substr(0, dash));
  entry->right = std::string(w[0].substr(dash + 1));
  entry->track = static_cast<size_t>(track);
  entry->wave = static_cast<size_t>(wave);
  entry->middle = static_cast<int>(middle);
  return true;
}

}  // namespace

bool GroupFile::open(std::string bytes, std::string* error) {
  m_bytes = std::move(bytes);
  m_entries.clear();
  // Taken after the move above, because the view points into m_bytes.
  const std::string_view data(m_bytes);
  HeaderLines header;
  if (!header.read(data, "EST_File index", "EST_Header_End", error)) return false;
  const std::string* format = header.value("DataFormat");
  if (format == nullptr || *format != "grouped") {
    *error = "DataFormat is not grouped";
    return false;
  }
  // Either key may be absent; a present one must have the value listed here.
  for (const auto& [key, want] : {std::pair<const char*, const char*>{"track_file_format", "est_binary"},
                                  std::pair<const char*, const char*>{"sig_file_format", "snd"}}) {
    const std::string* value = header.value(key);
    if (value != nullptr && *value != want) {
      *error = std::string(key) + " " + *value + " is not " + want;
      return false;
    }
  }
  long count = 0;
  if (!header.number("NumEntries", 1, kMaxEntries, &count, error)) return false;

  size_t at = header.size();
  std::set<std::string> names;
  for (long i = 0; i < count; ++i) {
    const size_t eol = data.find('\n', at);
    IndexEntry entry;
    if (eol == std::string_view::npos || !parse_entry(data.substr(at, eol - at), &entry)) {
      *error = "index line " + std::to_string(i + 1) + " is not \"left-right track wave middle\"";
      return false;
    }
    if (!names.insert(entry.name()).second) {
      *error = "diphone " + entry.name() + " is listed twice";
      return false;
    }
    m_entries.push_back(std::move(entry));
    at = eol + 1;
  }
  // The data starts right after the newline of the last index line, and the offsets count from
  // there.
  m_base = at;
  const size_t size = data.size() - m_base;
  for (const IndexEntry& e : m_entries) {
    // This checks that each offset starts inside the data; whether a track or residual also fits
    // is found out in read.
    if (e.track >= size || e.wave >= size) {
      *error = "diphone " + e.name() + " has an offset beyond the end of the data";
      return false;
    }
  }
  return true;
}

bool GroupFile::read(const IndexEntry& entry, Diphone* diphone, std::string* error) const {
  const std::string_view data = std::string_view(m_bytes).substr(m_base);
  auto fail = [&](const std::string& text) {
    *error = "diphone " + entry.name() + ": " + text;
    return false;
  };
  // The entry comes from the caller and need not be one of this index, and substr throws when its
  // start lies past the end.
  if (entry.track >= data.size() || entry.wave >= data.size()) return fail("offset beyond the end of the data");
  Diphone d;
  d.left = entry.left;
  d.right = entry.right;
  size_t used = 0;
  std::string why;
  if (!read_est_track(data.substr(entry.track), &d.track, &used, &why)) return fail(why);
  if (!read_sun_residual(data.substr(entry.wave), &d.residual, &why)) return fail(why);
  if (entry.middle >= d.track.frames())
    return fail("middle frame " + std::to_string(entry.middle) + " of " + std::to_string(d.track.frames()) + " frames");
  const double rate = d.residual.rate;
  for (double t : d.track.times) {
    // The nearest sample: at 16000 Hz a frame at 0.01003 s is at 160.48 and becomes mark 160. The
    // range check comes before the cast to int.
    const double position = std::round(t * rate);
    if (position >= static_cast<double>(d.residual.samples.size()))
      return fail("a frame at " + std::to_string(t) + " s lies beyond the residual");
    const int mark = static_cast<int>(position);
    // Strictly increasing times can still round alike: 0.01 s and 0.01002 s both give sample 160
    // at 16000 Hz, which would leave a period of length zero.
    if (!d.marks.empty() && mark <= d.marks.back()) return fail("two frames fall on one sample");
    d.marks.push_back(mark);
  }
  d.middle = entry.middle;
  *diphone = std::move(d);
  return true;
}

}  // namespace kvx::festvox
