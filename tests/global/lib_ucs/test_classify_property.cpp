// Property run of the digit classifier: random tokens of digit groups (up to
// 40 digits) and separator runs under every date order, level and number
// format. What the readers are handed stays sound (no month above 12, every
// date field terminated inside its field and saying its value); the
// sanitizer build adds the checks of memory and signed overflow.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "classify_fuzz_body.h"

namespace {

std::string random_token(std::mt19937& rng) {
  static const char* const kSeparators[] = {"/", ".", ",", " ", "-", ":", "h", "  ", ". ", "x", "/-"};
  std::uniform_int_distribution<int> groups(1, 7), coin(0, 3), separator(0, 10), digit(0, 9);
  std::uniform_int_distribution<int> short_length(1, 4), long_length(5, 40);
  std::string token;
  if (coin(rng) == 0) token += kSeparators[separator(rng)];
  const int count = groups(rng);
  for (int g = 0; g < count; ++g) {
    if (g > 0) token += kSeparators[separator(rng)];
    const int length = coin(rng) == 0 ? long_length(rng) : short_length(rng);
    for (int i = 0; i < length; ++i) token += static_cast<char>('0' + digit(rng));
  }
  if (coin(rng) == 0) token += kSeparators[separator(rng)];
  return token;
}

// The fuzz input: the header bytes, then the token.
std::string input(const uint8_t header[classify_fuzz::kHeader], const std::string& token) {
  return std::string(reinterpret_cast<const char*>(header), classify_fuzz::kHeader) + token;
}

int classify(const std::string& bytes) {
  return classify_fuzz::ClassifyBytes(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

TEST(ClassifyProperty, EveryOrderLevelAndFormatHandsSoundDates) {
  std::mt19937 rng(20240517);
  std::uniform_int_distribution<int> byte(0, 255);
  int runs = 0;
  for (int t = 0; t < 400; ++t) {
    const std::string token = random_token(rng);
    for (uint8_t level = 0; level < 5; ++level) {
      for (uint8_t order = 0; order < 9; ++order) {
        for (uint8_t format = 0; format < 6; ++format) {
          const uint8_t header[] = {level, level, level, level, level, order, format, static_cast<uint8_t>(byte(rng))};
          ASSERT_EQ(classify(input(header, token)), 0) << token;
          ++runs;
        }
      }
    }
  }
  // Mixed levels: each family at its own level.
  for (int t = 0; t < 20000; ++t) {
    const std::string token = random_token(rng);
    uint8_t header[classify_fuzz::kHeader];
    for (uint8_t& b : header) b = static_cast<uint8_t>(byte(rng));
    ASSERT_EQ(classify(input(header, token)), 0) << token;
    ++runs;
  }
  EXPECT_EQ(runs, 400 * 270 + 20000);
}

}  // namespace
