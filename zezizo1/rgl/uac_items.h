// Payloads of the unit items that the matcher, the regulator and the signal
// module exchange, with their explicit little-endian layouts:
//
//   SYC_UAC_ID (896), 132 bytes: i16 n (phone boundaries of the unit
//     sequence), i16 dictionary part, i32 offsets[32] of the segmentation
//     records in that part's .seg.
//   SYC_UAC_REF (898), 8 bytes + signal: i16 kind, i16 signal coding,
//     i32 sample frequency, then for kind 4 the next unit's signal bytes.
//   SYC_UAC_FAC (928), 10 c + 12 bytes for a unit of c marks:
//     0  u32  signal origin          4  i8  source      5  u8  position
//     6  i16  c                      8  i32 compressed start
//     12 i16  compressed lead        16 i16 x (c-1) duration factors (Q11)
//     then i16 x (c-1) pitch factors (Q11), i32 x c marks, i16 x c voiced.
//
// Items can come from a client (\raw), so every reader checks the payload
// against its length before it reads a field.
#pragma once

#include <cstdint>

// SYC_UAC_ID.
inline constexpr int UAC_ID_SIZE = 132;
inline constexpr int UAC_MAX_BOUNDARIES = 32;
inline constexpr int UAC_MIN_BOUNDARIES = 2;

struct UacId {
  int16_t n;
  int16_t part;
  int32_t offsets[UAC_MAX_BOUNDARIES];
};

// Reads a SYC_UAC_ID payload. false when the payload cannot hold its own
// header and the offsets its count announces (the count itself may still
// be out of range: that is the reader's check); offsets not present are 0.
bool uac_id_read(const uint8_t* payload, int size, UacId* out);
void uac_id_write(const UacId& id, uint8_t* payload);  // UAC_ID_SIZE bytes

// SYC_UAC_REF.
inline constexpr int UAC_REF_HEADER = 8;

enum : int16_t {
  UAC_REF_MEMORY = 0,   // units addressed by a memory address (never accepted)
  UAC_REF_OFFSET = 1,   // units addressed by offsets into the engine's static data
  UAC_REF_PART = 2,     // units addressed in the signal module's copy of a part
  UAC_REF_FILE = 3,     // the rest of the payload names an analysis file (refused)
  UAC_REF_INLINE = 4,   // the next unit's signal follows inline
};

struct UacRef {
  int16_t kind;
  int16_t coding;
  int32_t rate;
  const uint8_t* signal;  // kind 4: the bytes after the header
  int32_t signal_bytes;
};

bool uac_ref_read(const uint8_t* payload, int size, UacRef* out);
void uac_ref_write_header(int16_t kind, int16_t coding, int32_t rate, uint8_t* payload);

// SYC_UAC_FAC.
inline constexpr int UAC_FAC_HEADER = 16;
inline constexpr int UAC_FAC_MAX_MARKS = 1000;

// Where the signal module finds a unit's signal.
enum : int8_t {
  UAC_SOURCE_STATIC = -1,  // an offset into the engine's static data (reference kind 1)
  UAC_SOURCE_INLINE = 5,   // inline in the preceding SYC_UAC_REF
};

// What follows the unit.
enum : uint8_t {
  UAC_POS_LAST_OF_STRETCH = 0,  // a pause or the end comes next
  UAC_POS_LAST_OF_SEQUENCE = 1,
  UAC_POS_INNER = 2,
};

struct UacFacHeader {
  uint32_t origin;
  int8_t source;
  uint8_t position;
  int16_t count;
  int32_t compressed_start;
  int16_t compressed_lead;
};

constexpr int uac_fac_size(int count) { return 10 * count + 12; }

// A unit's per-period and per-mark arrays as they travel in the item.
struct UacFacArrays {
  const int16_t* duration;  // count - 1
  const int16_t* pitch;     // count - 1
  const int32_t* marks;     // count
  const int16_t* voiced;    // count
};

void uac_fac_write(const UacFacHeader& header, const UacFacArrays& arrays, uint8_t* payload);

// Reads the header of a SYC_UAC_FAC; false unless 1 <= count <=
// UAC_FAC_MAX_MARKS and the payload is exactly uac_fac_size(count) bytes.
bool uac_fac_read_header(const uint8_t* payload, int size, UacFacHeader* out);
// Copies the arrays of a payload whose header was accepted.
void uac_fac_read_arrays(const uint8_t* payload, int count, int16_t* duration, int16_t* pitch, int32_t* marks,
                         int16_t* voiced);
