// The timing object of one Dutch sentence: the voice settings on scales of
// 1 to 9 and the per-position arrays the duration model, the rule pass and
// the plosive pass fill.
//
// The duration model's speed is kept on the object (each task computes its
// own sentences), not in a process-wide setting.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

// A pitch point of the rule pass: pitch in Hz, time in ms from the
// phoneme's start.
struct DvfPoint {
  int16_t value;
  int16_t time;
};

struct DvfTiming {
  std::vector<int16_t> durations;        // ms per position
  std::vector<int16_t> rule_durations;   // the rule pass's durations (0: none)
  std::vector<uint8_t> rule_counts;      // the rule pass's points per position
  std::vector<DvfPoint> rule_points;     // in the order they were parsed
  int16_t points_used = 0;
  int16_t points_room = 0;               // n/10
  int16_t voice_register = 1;            // 1..9
  int16_t speed = 5;                     // 1..9
  int16_t pitch = 5;                     // 1..9
  int16_t level = 2;                     // the closing pause in 200 ms
  int32_t pause = 1;                     // add the level's pause to the total
  int16_t base_offset = 0;               // Hz added to every pitch target
  int16_t end_offset = 0;                // Hz added to the terminating target
  int16_t duration_speed = 5;            // the duration model's speed, 1..9
  std::vector<int16_t> unit_values;      // base duration in 4 ms, later the closure value
  std::vector<uint8_t> bursts;           // the plosives' burst values
  uint16_t capacity = 0;                 // n
};

// A zeroed timing object: register 1, speed 5, pitch 5, level 2, pause on.
std::unique_ptr<DvfTiming> dvf_timing_new();
// Sizes every position array for n positions (zeroed) and the point room
// n/10.
void dvf_timing_size(DvfTiming& timing, int n);

// The setters and readers: -1 for a null object, -2 for a value out of
// range (the object unchanged), else 0.
int dvf_set_register(DvfTiming* timing, int r);
int dvf_set_speed_pitch(DvfTiming* timing, int speed, int pitch);
int dvf_set_level(DvfTiming* timing, int level);
int dvf_get_level(const DvfTiming* timing, int* level);
int dvf_get_voice(const DvfTiming* timing, int* voice_register, int* speed, int* pitch);
// 1..9 sets the duration model's speed (0); other values -1.
int dvf_set_duration_speed(DvfTiming* timing, int speed);
int dvf_get_duration_speed(const DvfTiming* timing);

// The rule pass's pitch points of one position (1-based): those that
// follow the points of every earlier position, copied into out (at most
// room of them). Returns the number copied; 0 outside the positions.
int dvf_rule_points_at(const DvfTiming& timing, int position, DvfPoint* out, int room);

// The pitch offset of a register (1..9) in Hz.
int dvf_register_offset(int r);
