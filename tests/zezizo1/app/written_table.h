// Unit dictionaries written by the voice writer and loaded as the matcher
// loads them (descriptor, phone list, crypto-polyphone list, and the access
// image built by appr_load_access), for the unit-choice tests.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "tests/bench/temp_dir.h"
#include "tests/bench/test_engine.h"
#include "tools/voicekit/voice.h"
#include "zezizo1/app/dic_app.h"

namespace app_test {

// A dictionary of 25 phones: "sl" (silence, class 9) then "a" "b" "c" "d"
// "e" "f" "x" and more, without units; the cells are all empty.
kvx::voicekit::Dictionary table_dictionary();
// Adds a unit of part 0 and returns its index.
int add_unit(kvx::voicekit::Dictionary* d);
// A diphone a-b (its own unit).
void add_diphone(kvx::voicekit::Dictionary* d, const char* a, const char* b);
// Every diphone among the phones.
void add_diphones(kvx::voicekit::Dictionary* d, const std::vector<const char*>& phones);
// A crypto-polyphone (phones.size() - 1 units of its own).
void add_polyphone(kvx::voicekit::Dictionary* d, const std::vector<const char*>& phones);
int table_phone(const kvx::voicekit::Dictionary& d, const char* label);

class WrittenTable {
 public:
  // Writes the dictionary; unit_type, when not empty, replaces the unit
  // type line of the descriptor before loading ("TRIPHONE").
  explicit WrittenTable(const kvx::voicekit::Dictionary& d, const std::string& unit_type = "");

  bool ok() const { return m_ok; }
  const AccessImage& image() const { return m_image; }
  const DicophonPhones* phones() const { return m_phones; }
  SycProcess* engine() { return m_engine.get(); }
  std::string messages() { return m_engine.messages(); }

 private:
  SycStad* load(SycStadLoader loader, const std::string& path, intptr_t user);

  kvx::test::TempDir m_dir;
  kvx::test::TestEngine m_engine;
  AppDictionary m_dict;
  AppVoice m_voice;
  const DicophonPhones* m_phones = nullptr;
  AccessImage m_image;
  bool m_ok = false;
};

}  // namespace app_test
