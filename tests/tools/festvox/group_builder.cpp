/*
 * Writes tiny festvox group files in memory: a text index, then for each diphone its track
 * followed by its residual as Sun audio. group_bytes calls track_bytes and sun_bytes and records
 * where their output lands. A test may change a TestDiphone after simple_diphone made it, but
 * coefs needs an entry for each of the times, since track_bytes walks both by one index.
 */
#include "tests/tools/festvox/group_builder.h"

#include <cstring>

#include "base/byteio.h"

namespace kvx::festvox::test {

namespace {

void put_float(std::string* out, float value, bool big_endian) {
  uint32_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  char b[4];
  if (big_endian)
    kvx::put_be32(b, bits);
  else
    kvx::put_le32(b, bits);
  out->append(b, 4);
}

void put_be32(std::string* out, uint32_t value) {
  char b[4];
  kvx::put_be32(b, value);
  out->append(b, 4);
}

}  // namespace

std::vector<uint8_t> impulse(size_t count) {
  std::vector<uint8_t> codes(count, 0xFF);
  if (count > 0) codes[0] = 0x80;
  return codes;
}

TestDiphone simple_diphone(const std::string& name, const std::vector<int>& marks, const std::vector<float>& coefs,
                           size_t count, int middle) {
  TestDiphone d;
  d.name = name;
  for (int m : marks) {
    // Mark 4 at 16000 Hz becomes 0.00025 s. The rate is still the default here, so a test that
    // changes it later has to set the times again.
    d.times.push_back(static_cast<double>(m) / d.rate);
    d.coefs.push_back(coefs);
  }
  d.residual = impulse(count);
  d.middle = middle;
  return d;
}

std::string track_bytes(const TestDiphone& d) {
  const size_t order = d.coefs.empty() ? 0 : d.coefs.front().size();
  std::string t = "EST_File Track\nDataType binary\nNumFrames " + std::to_string(d.times.size()) +
                  "\nByteOrder " + (d.big_endian ? "10" : "01") + "\nNumChannels " + std::to_string(order + 1) +
                  "\nBreaksPresent true\nCommentChar ;\n\nChannel_0 lpc_0\n";
  for (size_t c = 1; c <= order; ++c) t += "Channel_" + std::to_string(c) + " track" + std::to_string(c) + "\n";
  t += "EST_Header_End\n";
  for (size_t k = 0; k < d.times.size(); ++k) {
    // A frame is its time, the break value that BreaksPresent announces, then the NumChannels
    // values: at order 1 that makes four floats, 16 bytes.
    put_float(&t, static_cast<float>(d.times[k]), d.big_endian);
    put_float(&t, 1.0f, d.big_endian);
    put_float(&t, 1000.0f, d.big_endian);  // lpc_0, the frame's power
    for (float a : d.coefs[k]) put_float(&t, a, d.big_endian);
  }
  return t;
}

std::string sun_bytes(const TestDiphone& d) {
  std::string s;
  // The header words are big-endian whatever d.big_endian says, as that flag governs the track
  // alone.
  put_be32(&s, 0x2e736e64);
  put_be32(&s, 32);  // data offset: 24 header bytes and 8 of info text
  put_be32(&s, static_cast<uint32_t>(d.residual.size()));
  put_be32(&s, 1);
  put_be32(&s, static_cast<uint32_t>(d.rate));
  put_be32(&s, 1);
  s.append("residual", 8);
  s.append(reinterpret_cast<const char*>(d.residual.data()), d.residual.size());
  return s;
}

std::string group_bytes(const std::vector<TestDiphone>& diphones) {
  std::string index = "EST_File index\nDataType ascii\nNumEntries " + std::to_string(diphones.size()) +
                      "\nIndexName test\nDataFormat grouped\nVersion 2\ntrack_file_format est_binary\n"
                      "sig_file_format snd\nEST_Header_End\n";
  std::string data;
  for (const TestDiphone& d : diphones) {
    // Offsets count from the end of the index, whose length is not yet known here: the first track
    // is at 0 and its residual at that track's length.
    const size_t track = data.size();
    data += track_bytes(d);
    const size_t wave = data.size();
    data += sun_bytes(d);
    index += d.name + " " + std::to_string(track) + " " + std::to_string(wave) + " " + std::to_string(d.middle) + "\n";
  }
  return index + data;
}

}  // namespace kvx::festvox::test
