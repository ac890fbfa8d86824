// Small festvox group files written by the tests: each diphone's frames
// (times and LPC coefficients), its mu-law residual codes and its middle
// frame, laid out as the converter reads them (little-endian tracks unless
// asked otherwise).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kvx::festvox::test {

struct TestDiphone {
  std::string name;                        // "left-right"
  std::vector<double> times;               // seconds
  std::vector<std::vector<float>> coefs;   // per frame, a_1 .. a_p
  std::vector<uint8_t> residual;           // G.711 mu-law codes
  int middle = 0;
  int rate = 16000;
  bool big_endian = false;
};

// The mu-law codes of an impulse: code 0x80 (+32124) then count - 1
// silent codes (0xFF).
std::vector<uint8_t> impulse(size_t count);

// A diphone of frames at the given sample positions (times = position /
// rate), every frame with the same coefficients, over count residual
// samples that are an impulse.
TestDiphone simple_diphone(const std::string& name, const std::vector<int>& marks, const std::vector<float>& coefs,
                           size_t count, int middle);

// The EST track and the Sun audio file of one diphone.
std::string track_bytes(const TestDiphone& d);
std::string sun_bytes(const TestDiphone& d);

// The whole group file.
std::string group_bytes(const std::vector<TestDiphone>& diphones);

}  // namespace kvx::festvox::test
