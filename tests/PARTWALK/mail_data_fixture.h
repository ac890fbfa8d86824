// A CMailInfo over a temporary data folder, with the lists that the loader
// fills and releases.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "PARTWALK/stockup.h"
#include "base/bounded.h"
#include "tests/bench/temp_dir.h"

class MailDataFixture : public ::testing::Test {
 protected:
  MailDataFixture() : info(std::make_unique<CMailInfo>()) {
    kvx::bounded_copy(info->dataDirectory, sizeof info->dataDirectory, dir.path().c_str());
  }
  ~MailDataFixture() override {
    CStockupc().stockupclose(lexicons, smileys, abbreviations, exceptions, extensions, addressWords);
  }

  // Writes a data file and names it in the record's field.
  template <size_t N>
  void file(char (&field)[N], const std::string& name, const std::string& content) {
    dir.write(name, content);
    kvx::bounded_copy(field, N, name.c_str());
  }

  int load() {
    return CStockupi().stockupinit(info.get(), &lexicons, &smileys, abbreviations, exceptions, extensions,
                                   &addressWords, &separators, &readOptions);
  }

  // The text listed for key, or "(none)".
  static std::string listed(s2tList* list, std::string key) {
    const unsigned char* text = CTools().search_s2t(reinterpret_cast<unsigned char*>(key.data()), list);
    return text != nullptr ? reinterpret_cast<const char*>(text) : "(none)";
  }

  kvx::test::TempDir dir;
  std::unique_ptr<CMailInfo> info;
  lexList* lexicons = nullptr;
  s2tList* smileys = nullptr;
  s2tList* abbreviations[9] = {};
  s2tList* exceptions[9] = {};
  s2tList* extensions[9] = {};
  s2tList* addressWords = nullptr;
  Pattern separators{"keep", 7};
  unsigned char readOptions = 0;
};
