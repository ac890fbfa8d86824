// The mail reader for speech: walks a parsed message item by item (sender,
// receivers, subject, date, attachment report, bodies) and turns each into
// text in the item's language, or into the decoded bytes of an attachment.
#pragma once

#include <ctime>
#include <memory>
#include <ostream>

#include "LEXTOOLS/memstream.h"
#include "PARTWALK/mailbody.h"
#include "PARTWALK/mailinfo.h"

class CQuillMail;

class CMailReader {
 public:
  // Item types.
  enum Type : int {
    kNothing = 0,
    kSender = 1,
    kDate = 2,
    kSubject = 3,
    kReceiver = 4,
    kAttachment = 5,
    kText = 6,
    kAudio = 7,
    kApplication = 8,
    kImage = 9,
  };

  // Reader over a parsed message. mode: 0 sender, 1 date, 2 subject,
  // 3 receiver, 4 attachment report, 5 header items, 6 bodies, any other
  // value the whole message. options: the candidate mask of language
  // recognition.
  CMailReader(CMailInfo* info, CQuillMail* quill, const C822Mail* mail, int mode, int language,
              unsigned long options);
  // Reader of one part that the application describes; it prepares the item
  // at once and has no walk.
  CMailReader(CMailInfo* info, CQuillMail* quill, const C822MailPart* part, int language, unsigned long options);
  ~CMailReader();
  CMailReader(const CMailReader&) = delete;
  CMailReader& operator=(const CMailReader&) = delete;

  void Init(CMailInfo* info, CQuillMail* quill, const C822Mail* mail, const C822MailPart* part, int mode,
            int language, unsigned long options);

  // The walk: 0 an item is ready, -1 the walk is over.
  int GotoFirst(unsigned short findLanguage);
  int GotoNext();
  int GotoField(Type type);
  int Goto(const int* path);

  // The current item.
  int GetType(int* subKind);
  // Copies the item's name into out: at most max bytes when max is
  // positive (a copy cut at max ends with a terminator within them), else
  // the whole name.
  void GetInfo(char* out, int max);
  const char* GetData(int* complete);
  int GetSize() const { return itemSize; }
  int GetLanguage() const;
  int GetAttachmentNumber() const;

  void PutSubjectLanguage(int language);
  void PutDateLanguage(int language);
  void PutSenderLanguage(int language);
  void PutReceiverLanguage(int language);
  void PutAttachmentLanguage(int language);
  void PutTextLanguage(int language);
  int DetectLanguage(int* language, unsigned short* flag);

  // Called by the message model during the walk.
  int HeaderEntry(const CMailHeader& header, const int* path, int level);
  void EnterBody() { keepAttachmentText = 1; }
  void PrepareHeader(const CMailHeader* header);
  void PrepareSubject(const CMailChunk& value, std::ostream& out);
  void PrepareSender(const CMailChunk& value, std::ostream& out);
  void PrepareReceiver(const CMailChunk& value, std::ostream& out);
  void PrepareDate(CMailChunk& value, std::ostream& out);
  int PrepareAttachment();
  void HeaderFieldIsThisText(CMailChunk& value, Type type);
  void BodyIsThisText(const CMailChunk& text, const CMailChunk& subtype, const CMailChunk& encoding,
                      const CMailChunk& charset);
  void BodyIsThisApplication(const CMailChunk& text, const CMailChunk& subtype, const CMailChunk& name);
  void BodyIsThisSignal(const CMailChunk& text, const CMailChunk& subtype, const CMailChunk& name);
  void BodyIsThisImage(const CMailChunk& text, const CMailChunk& subtype, const CMailChunk& name);
  int BodyIsAudioBasic(const CMailChunk& text);
  int BodyIsAudioWave(const CMailChunk& text);
  int BodyIsImageTiff(const CMailChunk& text);

  // Dates.
  time_t Get_UTC(const CMailChunk& value);
  int Try_Parse_Date(char* text, tm* fields, char* month, char* zone);
  int GetMinuteDiff(const char* zone);
  void ReadDate(std::ostream& out, long t);
  void ReadLocalTime(std::ostream& out, long t);

  // Decoding.
  void QP(const char* src, int len, char* dst, int* decodedLength);
  int qp_hex(char c);
  int FileTypeOf(const char* name, const char* ending);

 private:
  int PrivateGoto(const int* path);
  // A language given (-1: found from the first text body) for one item kind.
  void PutLanguage(int language, int* field, unsigned short* flag);
  void SetItem(int type, const char* data);
  // Builds an attachment notice into buffer (500 bytes) when read option
  // bit 2 is set: the notice text, the name read out, "." and CR LF.
  void BuildNotice(char* buffer, const char* notice, const char* name);
  void SetItemName(const CMailChunk& name);
  bool EditionIs(const char* code) const;
  int ItemLanguage(int language) const { return language != 0 ? language : defaultLanguage; }

  CQuillMail* quill = nullptr;
  const C822Mail* mail = nullptr;
  CMailInfo* info = nullptr;
  const C822MailPart* part = nullptr;
  unsigned long candidateMask = 0;
  int relativeDates = 1;
  int readingMode = 0;
  int stopped = 0;
  int utcCorrection = 0;
  int depth = 0;
  int path[500] = {};
  int hasMail = 0;
  char subjectText[1500] = {};
  char senderText[1000] = {};
  char dateText[1000] = {};
  char receiverText[1000] = {};
  char attachmentText[1500] = {};
  unsigned char keepAttachmentText = 0;
  unsigned char readOptions = 0;
  char itemName[255] = {};
  char applicationText[500] = {};
  char signalText[500] = {};
  const char* itemData = nullptr;
  int itemSize = 0;
  int bodyCount = 0;
  unsigned short detectSubject = 1;
  unsigned short detectText = 1;
  unsigned short detectDate = 1;
  unsigned short detectSender = 1;
  unsigned short detectReceiver = 1;
  unsigned short detectAttachment = 1;
  int defaultLanguage = 1;
  int senderLanguage = 1;
  int receiverLanguage = 1;
  int dateItemLanguage = 1;
  int subjectLanguage = 1;
  int textLanguage = 1;
  int attachmentLanguage = 1;
  int itemType = 0;
  int itemSubKind = 0;
  std::unique_ptr<char[]> textBuffer;
  int textLimit = 15000;
  std::unique_ptr<CoolOstrstream> textStream;
  std::unique_ptr<char[]> decodedData;
  std::unique_ptr<char[]> htmlBuffer;
  std::unique_ptr<char[]> enrichedBuffer;
  int complete = 1;
  short probing = 0;
};
