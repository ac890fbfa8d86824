// Band-limited sample-rate conversion of 16-bit speech (libsoxr, high
// quality): the output's sample n is the input's time n / to_rate.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace kvx::espvoice {

// False with the reason when the converter fails.
bool resample(const std::vector<int16_t>& in, int from_rate, int to_rate, std::vector<int16_t>* out,
              std::string* error);

// A sample position at from_rate as a position at to_rate.
int rescale_position(int position, int from_rate, int to_rate);

}  // namespace kvx::espvoice
