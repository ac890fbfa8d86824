// A recorded utterance's phone labels (festvox .lab files): a line "#",
// then one line per phone, "end-time colour phone" (the end in seconds,
// the colour a number the cutter does not use). A phone starts where the
// one before it ends, the first at 0.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace kvx::festvox {

inline constexpr size_t kMaxLabelledPhones = 100000;

struct LabelledPhone {
  std::string name;
  double end = 0;   // seconds
};

// Reads the file's text; false with the reason (and its line) when the
// "#" line is missing, a line has not three fields, an end is not a finite
// number after the previous end, a colour is not a number, or there are no
// phones or more than kMaxLabelledPhones.
bool read_phone_labels(std::string_view text, std::vector<LabelledPhone>* phones, std::string* error);

}  // namespace kvx::festvox
