// The labels of a German transcription in the engine's notation (each
// label followed by a double quote, the marks between them), for the
// accuracy benchmarks of the German chain.
#pragma once

#include <string>
#include <vector>

namespace zad_test {

// The labels of a transcription, and the index of the label after its
// main stress "^" (-1 without one).
inline std::vector<std::string> labels_of(const std::string& transcription, int* stress) {
  std::vector<std::string> labels;
  *stress = -1;
  for (size_t i = 0; i < transcription.size();) {
    if (i + 2 < transcription.size() && transcription[i + 2] == '"') {
      labels.push_back(transcription.substr(i, 2));
      i += 3;
    } else {
      if (transcription[i] == '^' && *stress < 0) *stress = static_cast<int>(labels.size());
      ++i;
    }
  }
  return labels;
}

}  // namespace zad_test
