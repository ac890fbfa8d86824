// The voice writer: a described unit-selection voice becomes the files the
// unit-selection modules read, in one folder:
//
//   <name>.dsc, <name>.dsc.pho   descriptor ("version Avril 92" for DIPHONE
//                                and CRYPTO, "version Octobre 94" for
//                                POLYPHONE) ending with the phone list, and
//                                the phone list file the modules read
//   <name>.rgl                   concatenation rules
//   <name>.axm, <name>.cry       access matrix and crypto-polyphones
//                                (DIPHONE, CRYPTO)
//   <name>.acc, <name>.cat       access structure and edge vectors
//                                (POLYPHONE)
//   <name>.seg / <name>.sgm      segmentation per audio part
//                                (<name>_<k> for part k of several)
//
// The descriptor also names the signal files (.hnm and the table .tab for
// HNM coding, .ana for LIN); they come from a SignalWriter: the plain
// write_voice writes the coded signal of an HNM voice (hnm_signal.h) and
// none for a LIN voice.
//
// POLYPHONE descriptions start at list position 0 and list each phoneme's
// phone index, which is also its table index in the coded signal, so the
// description reads the same whether its list holds phone indices with
// relative phonemes or table indices with absolute ones; the writer checks
// both readings of every description it writes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/usvoice/description.h"

namespace kvx::usvoice {

struct VoiceFiles {
  std::string descriptor;
  std::string phones;
  std::string rules;
  std::string access;  // .axm or .acc
  std::string crypto;  // CRYPTO only
  std::string costs;   // POLYPHONE only
  std::string table;   // HNM only
  std::vector<std::string> segmentation;  // per part
  std::vector<std::string> signal;        // per part
};
VoiceFiles voice_files(const Description& d);

// The 12-byte segment record of a DIPHONE or CRYPTO unit.
struct SegRecord {
  uint32_t offset = 0;
  uint16_t first_size = 0;
  uint16_t whole_size = 0;
  uint8_t join_mark = 0;
  uint8_t end_mark = 0;
  uint8_t first_table = 0;
  uint8_t second_table = 0;
};

// The marks area of a POLYPHONE description: a base offset in the coded
// signal, the offsets of its half-unit boundaries (2 per unit) and two
// marks per unit.
struct MarksArea {
  int32_t base = 0;
  std::vector<uint16_t> offsets;
  std::vector<uint8_t> marks;
};

// What a voice's coded signal gives its segmentation files, and the signal
// files themselves. Called in file order: every segment record of a part
// in unit order, every recording of a part in order.
class SignalWriter {
 public:
  virtual ~SignalWriter() = default;
  // The record of the unit joining phones a and b.
  virtual SegRecord segment(const Description& d, int part, int a, int b);
  // The marks area of a recording.
  virtual MarksArea marks(const Description& d, const Recording& r);
  // Writes the signal files into folder. False with a message.
  virtual bool write_signal(const Description& d, const std::string& folder, std::string* error);
};

// Writes the voice into folder (created when missing). False with a
// message when the description cannot be written.
bool write_voice(const Description& d, const std::string& folder, std::string* error);
bool write_voice(const Description& d, const std::string& folder, SignalWriter& signal, std::string* error);

}  // namespace kvx::usvoice
