// The phoneme items of the Dutch phoneme output ddtp: the phoneme symbol
// table and the pitch points of one phoneme, which follow the sentence's
// pitch targets over the phoneme's duration.
#pragma once

#include <cstdint>

#include "lowmarsh/dvf/dvf_record.h"

inline constexpr int DTP_MAX_POINTS = 10;           // the payload's room
inline constexpr int DTP_TARGETS_PER_PHONEME = 9;   // targets a phoneme's points follow
inline constexpr int DTP_PHO_SIZE = 8 + 4 * DTP_MAX_POINTS;

// The phoneme name's character of a string character (the 40 phoneme
// codes as they are, the seven code page 437 letters in ISO 8859-1); 0
// for a character that is no phoneme.
uint8_t dtp_symbol(uint8_t c);

// Where the phonemes stand on the targets' time line.
struct DtpCursor {
  int64_t start_ms = 0;   // the phoneme's start
  int target = 0;         // the target it starts in
  int64_t target_ms = 0;  // that target's start
  int pitch = 0;          // the pitch reached
};

// The cursor at the start of a sentence.
DtpCursor dtp_begin(const DvfTarget* targets, int count);

// Writes the SYC_PHO payload of a phoneme (name character, duration in
// ms) into out (DTP_PHO_SIZE bytes) and moves the cursor to its end;
// returns the payload's size, 8 + 4 x points. A phoneme spanning more than
// 9 targets has the targets past the ninth merged; a stretch over 255 ms
// or beyond -128..127 Hz is cut by intermediate points while the payload
// has room (then kept within the fields).
int dtp_phoneme(const DvfTarget* targets, int count, DtpCursor& cursor, uint8_t name, int duration, uint8_t* out);
