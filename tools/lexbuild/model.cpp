// Choosing the coder model of the keys.
#include <algorithm>
#include <array>

#include "tools/lexbuild/lexbuild.h"

namespace lexbuild {

namespace {

// Counts tried for the end symbol: a rare end symbol lengthens every key,
// which lifts short words to 3 bytes and pushes long ones past 20.
constexpr int kEndCounts[] = {1, 2, 3, 4, 6, 8, 12, 16, 24, 32, 48, 64, 96, 128, 192, 256, 384, 512, 768, 1024};

ArithModel model_for(const std::array<uint64_t, 256>& bytes, uint64_t total, int end_count) {
  // Byte counts proportional to their use, each at least 1, so that every
  // byte (also one no key holds) can be coded.
  std::array<uint32_t, 256> counts{};
  uint64_t budget = ARITH_MAX_SCALE - static_cast<uint64_t>(end_count) - 256;
  for (;;) {
    uint64_t sum = static_cast<uint64_t>(end_count);
    for (int s = 0; s < 256; ++s) {
      counts[s] = 1 + static_cast<uint32_t>(total > 0 ? bytes[s] * budget / total : 0);
      sum += counts[s];
    }
    if (sum <= ARITH_MAX_SCALE) break;
    budget -= sum - ARITH_MAX_SCALE;
  }
  ArithModel model{};
  for (int s = 0; s < 256; ++s) model.cum[s + 1] = static_cast<uint16_t>(model.cum[s] + counts[s]);
  model.cum[257] = static_cast<uint16_t>(model.cum[256] + end_count);
  return model;
}

struct Score {
  size_t out_of_range = 0;
  uint64_t key_bytes = 0;
  bool operator<(const Score& other) const {
    return out_of_range != other.out_of_range ? out_of_range < other.out_of_range : key_bytes < other.key_bytes;
  }
};

Score score(const ArithModel& model, const std::vector<std::string>& keys) {
  Score result;
  uint8_t key[ARITH_KEY_AREA];
  for (const std::string& text : keys) {
    ArithCoder coder{};
    const int k = arith_encode_key(&coder, &model, text.c_str(), key, nullptr);
    if (k < 3 || k > 20) {
      ++result.out_of_range;
    } else {
      result.key_bytes += static_cast<uint64_t>(k);
    }
  }
  return result;
}

}  // namespace

ArithModel choose_model(const std::vector<std::string>& keys) {
  std::array<uint64_t, 256> bytes{};
  uint64_t total = 0;
  for (const std::string& key : keys) {
    for (unsigned char c : key) ++bytes[c];
    total += key.size();
  }
  ArithModel best = model_for(bytes, total, kEndCounts[0]);
  Score best_score = score(best, keys);
  for (int end_count : kEndCounts) {
    const ArithModel model = model_for(bytes, total, end_count);
    const Score s = score(model, keys);
    if (s < best_score) {
      best = model;
      best_score = s;
    }
  }
  return best;
}

}  // namespace lexbuild
