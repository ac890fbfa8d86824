// Fuzz bodies of the mail reading path: each feeds the bytes to one reader
// and must come back without a fault. Shared by the fuzz targets
// (KORVEX_FUZZ) and the corpus replay test of the normal suite.
#pragma once

#include "tests/LEXTOOLS/mail_fuzz_target.h"

#include <cstdint>
#include <memory>
#include <sstream>
#include <string>

#include "LEXTOOLS/pagecomb.h"
#include "PARTWALK/addrflow.h"
#include "PARTWALK/mailbody.h"
#include "PARTWALK/mailreader.h"
#include "PARTWALK/mailtexts.h"
#include "PARTWALK/quillmail.h"
#include "base/bounded.h"

namespace mailread_fuzz {

// A facade without data files and a record that turns every report and
// notice on, kept for the process.
struct Setup {
  Setup() : info(std::make_unique<CMailInfo>()) {
    info->readOptions = 7;
    for (int lang = 1; lang < 9; ++lang) {
      kvx::bounded_copy(info->subjectMessage[lang], 256, SubjectIntroduction[lang]);
      kvx::bounded_copy(info->quoteIntroduction[lang], 256, OrgMailIntroduction[lang]);
    }
    quill.Init(info.get());
    unsigned char key[] = "pdf";
    unsigned char text[] = "P D F";
    CTools().add_s2t(key, text, &quill.extensionLists[1]);
  }
  std::unique_ptr<CMailInfo> info;
  CQuillMail quill;
};

inline Setup& setup() {
  static Setup s;
  return s;
}

inline int language_of(const uint8_t* data, size_t size) { return size > 0 ? data[0] % 10 : 0; }

// Parses the bytes and walks the message once in the reading mode.
inline int WalkMessage(const uint8_t* data, size_t size, int mode, unsigned short detect) {
  Setup& s = setup();
  const C822Mail mail(CMailChunk(reinterpret_cast<const char*>(data), static_cast<int>(size)));
  CMailReader reader(s.info.get(), &s.quill, &mail, mode, language_of(data, size), ~0UL);
  int items = 0;
  for (int r = reader.GotoFirst(detect); r == 0 && items < 10000; r = reader.GotoNext()) {
    char name[256];
    reader.GetInfo(name, sizeof name);
    const char* text = reader.GetData(nullptr);
    if (text != nullptr && reader.GetSize() > 0 && text[reader.GetSize() - 1] == '\x7F') ++items;  // reads the data
    ++items;
  }
  return reader.GetAttachmentNumber() >= 0 ? 0 : 1;
}

// Bytes, parse, and a walk in every reading mode (the whole message also
// with its language found first).
inline int FuzzMailPath(const uint8_t* data, size_t size) {
  int result = 0;
  for (int mode = 0; mode <= 7; ++mode) result |= WalkMessage(data, size, mode, 0);
  return result | WalkMessage(data, size, 7, 1);
}

inline int FuzzMailbox(const uint8_t* data, size_t size) {
  std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
  std::ostringstream out;
  return StreamReadMailbox(language_of(data, size), nullptr, in, out) == 1 ? 0 : 1;
}

inline int FuzzDateParser(const uint8_t* data, size_t size) {
  Setup& s = setup();
  const std::string message = "Subject: x\r\n\r\n";
  const C822Mail mail(CMailChunk(message.data(), static_cast<int>(message.size())));
  CMailReader reader(s.info.get(), &s.quill, &mail, 1, 1, ~0UL);
  reader.PutDateLanguage(language_of(data, size));
  const time_t t = reader.Get_UTC(CMailChunk(reinterpret_cast<const char*>(data), static_cast<int>(size)));
  if (t != 0) {
    std::ostringstream out;
    reader.ReadLocalTime(out, static_cast<long>(t));
  }
  const std::string zone(reinterpret_cast<const char*>(data), size < 7 ? size : 6);
  reader.GetMinuteDiff(zone.c_str());
  return 0;
}

inline int FuzzBodyReader(const uint8_t* data, size_t size) {
  Setup& s = setup();
  std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
  std::ostringstream out;
  int count = 0;
  Pattern separators{"-=", 3};
  s.info->skipQuotedText = size > 1 ? data[1] & 1 : 0;
  CPagecomb().StreamPagecomb(language_of(data, size), nullptr, s.quill.abbreviationLists, s.quill.exceptionLists,
                             s.quill.extensionLists, nullptr, &separators, s.info.get(), count, in, out);
  return count >= 0 ? 0 : 1;
}

inline constexpr MailFuzzTarget kTargets[] = {
    {"mailpath", FuzzMailPath},
    {"mailbox", FuzzMailbox},
    {"dateparser", FuzzDateParser},
    {"bodyreader", FuzzBodyReader},
};

}  // namespace mailread_fuzz
