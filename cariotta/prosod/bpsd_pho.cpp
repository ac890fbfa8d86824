// The SYC_PHO payloads that bpsd writes.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "base/byteio.h"
#include "cariotta/prosod/bpsd.h"

namespace {

struct Point {
  int duration;
  int change;
};

constexpr int kMaxPoints = SYC_PHO_MAX_POINTS;

int pieces_for(int duration, int change) {
  const int by_time = (std::max(duration, 0) + 254) / 255;
  const int by_pitch = (std::abs(change) + 126) / 127;
  return std::max({1, by_time, by_pitch});
}

// The points of the contour, segments cut so that each fits.
std::vector<Point> points_of(const psd_contour& c) {
  const int n = c.n();
  std::vector<int> pieces(static_cast<size_t>(n));
  int total = 0;
  for (int k = 0; k < n; ++k) {
    pieces[static_cast<size_t>(k)] = pieces_for(c.segments[static_cast<size_t>(k)], c.f0[static_cast<size_t>(k) + 1] - c.f0[static_cast<size_t>(k)]);
    total += pieces[static_cast<size_t>(k)];
  }
  if (total > kMaxPoints) {
    // Share the points out in proportion; each segment keeps at least one.
    for (int& p : pieces) p = std::max(1, p * kMaxPoints / total);
  }
  std::vector<Point> out;
  for (int k = 0; k < n && static_cast<int>(out.size()) < kMaxPoints; ++k) {
    const int d = std::max(c.segments[static_cast<size_t>(k)], 0);
    const int change = c.f0[static_cast<size_t>(k) + 1] - c.f0[static_cast<size_t>(k)];
    const int m = pieces[static_cast<size_t>(k)];
    for (int i = 0; i < m && static_cast<int>(out.size()) < kMaxPoints; ++i) {
      const int piece_d = d * (i + 1) / m - d * i / m;
      const int piece_c = change * (i + 1) / m - change * i / m;
      out.push_back({std::clamp(piece_d, 0, 255), std::clamp(piece_c, -127, 127)});
    }
  }
  return out;
}

int write_payload(const char* name, int start, const std::vector<Point>& points, uint8_t* out) {
  const int n = static_cast<int>(points.size());
  kvx::put_le16(out, static_cast<uint16_t>(n));
  out[2] = static_cast<uint8_t>(name[0]);
  out[3] = name[0] != '\0' ? static_cast<uint8_t>(name[1]) : 0;
  kvx::put_le16(out + 4, static_cast<uint16_t>(std::clamp(start, 0, 8191)));
  kvx::put_le16(out + 6, 0);
  for (int k = 0; k < n; ++k) {
    uint8_t* p = out + 8 + 4 * k;
    p[0] = static_cast<uint8_t>(points[static_cast<size_t>(k)].duration);
    p[1] = static_cast<uint8_t>(static_cast<int8_t>(points[static_cast<size_t>(k)].change));
    kvx::put_le16(p + 2, 0);
  }
  return 8 + 4 * n;
}

}  // namespace

int bpsd_pho_payload(const psd_phone& phone, int last_pitch, uint8_t* out) {
  const psd_contour& c = phone.contour;
  if (c.n() == 0 || c.f0.size() != static_cast<size_t>(c.n()) + 1) {
    psd_contour flat;
    flat.segments = {c.duration};
    flat.f0 = {last_pitch, last_pitch};
    return write_payload(phone.name.c_str(), last_pitch, points_of(flat), out);
  }
  return write_payload(phone.name.c_str(), c.f0.front(), points_of(c), out);
}

int bpsd_pause_payload(int ms, uint8_t* out) {
  return write_payload(PSD_PAUSE, 0, {{std::clamp(ms, 0, 255), 0}}, out);
}
