// The annotated phoneme string of the Dutch intonation: one character per
// position with its duration in ms and an annotation, either intonation
// symbols or pitch points {value, time from the phoneme's start}, kept
// sorted by time (a new point goes before the first later one).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "lowmarsh/dvf/dvf_timing.h"

enum EptKind : uint8_t { EPT_NONE = 0, EPT_SYMBOLS = 1, EPT_POINTS = 2 };

struct EptPosition {
  uint8_t phoneme = 0;
  int16_t duration = 0;
  uint8_t kind = EPT_NONE;
  std::string symbols;
  std::vector<DvfPoint> points;
};

class EptString {
 public:
  int length() const { return static_cast<int>(m_positions.size()); }
  int capacity() const { return m_capacity; }
  // Capacity rounded up to 8; ensure only grows.
  void reserve(int n);
  void ensure(int n);
  // Appends one position (its annotation taken over).
  void append(EptPosition position);
  // The phonemes of text (durations 0, no annotations).
  void set_string(const uint8_t* text, int n);
  void set_durations(const int16_t* durations);
  void get_durations(int16_t* durations) const;
  // Appends c to position i's symbols (points are replaced).
  void add_symbol(int i, uint8_t c);
  // Inserts a point sorted by time; relative: the time counts from the
  // phoneme's end. Symbols are replaced.
  void add_point(int i, bool relative, int time, int value);
  void shift_point(int i, int k, int delta);
  // Clears every annotation and puts a point (0, value) on the first
  // phoneme and one at the end of the last.
  void set_ends(int value);
  void clear_annotation(int i);
  void clear_annotations();
  void clear();
  const EptPosition& at(int i) const { return m_positions[static_cast<size_t>(i)]; }
  EptPosition& at(int i) { return m_positions[static_cast<size_t>(i)]; }
  // The text form ("Null EPT" when empty).
  std::string format() const;

 private:
  std::vector<EptPosition> m_positions;
  int m_capacity = 8;
};
