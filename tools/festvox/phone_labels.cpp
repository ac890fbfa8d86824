/*
 * Parses label text line by line into phones with strictly rising end times. The result is built
 * in a local list and handed over only at the end, so a failed read leaves the caller's list
 * untouched.
 */
#include "tools/festvox/phone_labels.h"

#include <charconv>
#include <cmath>
#include <sstream>

namespace kvx::festvox {

namespace {

// The whole text must be the number: "1.5x" fails because parsing stops before its end. The finite
// test is needed since from_chars also accepts "inf" and "nan".
bool parse_double(const std::string& text, double* out) {
  const char* end = text.data() + text.size();
  const auto result = std::from_chars(text.data(), end, *out);
  return result.ec == std::errc() && result.ptr == end && std::isfinite(*out);
}

}  // namespace

bool read_phone_labels(std::string_view text, std::vector<LabelledPhone>* phones, std::string* error) {
  std::vector<LabelledPhone> out;
  std::istringstream in{std::string(text)};
  bool header = false;
  int number = 0;
  for (std::string line; std::getline(in, line);) {
    ++number;
    // Without this, a file with CRLF line ends would fail at its "#" line.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const auto fail = [&](const std::string& why) {
      *error = "labels line " + std::to_string(number) + ": " + why;
      return false;
    };
    if (!header) {
      if (line != "#") return fail("the first line is not \"#\"");
      header = true;
      continue;
    }
    std::istringstream words(line);
    std::string end;
    std::string colour;
    std::string name;
    std::string extra;
    if (!(words >> end)) continue;  // a blank line
    if (!(words >> colour >> name) || (words >> extra)) return fail("not \"end-time colour phone\"");
    LabelledPhone phone;
    double colour_value = 0;
    // The first end must be above 0 and each later one above the last, so no phone has a zero or
    // negative duration.
    if (!parse_double(end, &phone.end) || phone.end <= (out.empty() ? 0.0 : out.back().end))
      return fail("end time '" + end + "' is not after the previous phone's end");
    if (!parse_double(colour, &colour_value)) return fail("colour '" + colour + "' is not a number");
    if (out.size() == kMaxLabelledPhones) return fail("more than " + std::to_string(kMaxLabelledPhones) + " phones");
    phone.name = name;
    out.push_back(std::move(phone));
  }
  if (out.empty()) {
    *error = header ? "labels: no phone" : "labels: empty file";
    return false;
  }
  *phones = std::move(out);
  return true;
}

}  // namespace kvx::festvox
