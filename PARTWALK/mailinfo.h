// The configuration record that the application fills for the mail library.
//
// Every text is NUL-terminated 8-bit text in a fixed field; a per-language
// table has nine rows indexed by the mail language number (row 0 unused
// unless stated). The library only reads the record.
#pragma once

#include <cstddef>
#include <cstdint>

struct CMailInfo {
  int32_t reserved;                      // not read by the library
  char dataDirectory[512];               // directory of the data files
  char smileyListFile[256];
  char abbreviationFile[9][256];
  char exceptionFile[9][256];
  char extensionFile[9][256];
  char addressWordFile[256];
  char lexiconFile[9][256];              // "UNUSED" (any case) switches a language off
  char dateMessage[9][256];              // phrase before a date
  char senderMessage[9][256];            // phrase before the sender
  char receiverMessage[9][256];          // phrase before the receivers
  char subjectMessage[9][256];           // phrase before the subject
  char reservedFiles[9216];              // not read by the library
  char charlistFile[256];                // separator description
  uint8_t readOptions;                   // bit 0 report, bit 1 names, bit 2 notices
  char editionCode[255];                 // "ZEPH", "JUV", "KEB" change readings
  char quoteIntroduction[9][256];        // phrase before quoted text
  uint32_t skipQuotedText;               // nonzero: quoted text is not read
  int32_t zoneMode;                      // 0 UTC and " GMT."; 1 converted by zoneHours
  int32_t zoneHours;                     // 13 local time, else UTC plus this many hours
  int32_t textLimit;                     // size of a text-body buffer; <= 0 means 15000
};

static_assert(offsetof(CMailInfo, dataDirectory) == 4);
static_assert(offsetof(CMailInfo, lexiconFile) == 7940);
static_assert(offsetof(CMailInfo, reservedFiles) == 19460);
static_assert(offsetof(CMailInfo, readOptions) == 28932);
static_assert(offsetof(CMailInfo, editionCode) == 28933);
static_assert(offsetof(CMailInfo, quoteIntroduction) == 29188);
static_assert(offsetof(CMailInfo, skipQuotedText) == 31492);
static_assert(offsetof(CMailInfo, textLimit) == 31504);
static_assert(sizeof(CMailInfo) == 31508);
