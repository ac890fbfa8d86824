// The modes (voices) the server offers: every mode file of the data
// directory read once at start into TTSEMODEINFO records.
#pragma once

#include <string>
#include <vector>

#include "client/modeinfo.h"

class CModeEnum {
 public:
  // Reads nothing yet; dataDir is the directory of the mode files.
  explicit CModeEnum(std::string dataDir);

  // Reads every mode file of the data directory (in the directory's own
  // order). 1 when at least one mode file qualified, else 0.
  int Init();

  int GetCount() const { return static_cast<int>(m_modes.size()); }
  // The record, or null when index is not below the count.
  const TTSEMODEINFO* GetItem(int index) const;
  // The first record whose voice identifier equals cmd (exact), with its
  // index; null and -1 when none.
  const TTSEMODEINFO* FindByCmd(const char* cmd, int* index) const;

  // The wire image of one record (index < count) or of all records in index
  // order (index == count); empty for a larger index.
  std::vector<unsigned char> Encode(unsigned int index) const;

 private:
  std::string m_dataDir;
  std::vector<TTSEMODEINFO> m_modes;
};
