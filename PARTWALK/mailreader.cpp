// The mail reader for speech: walk, header items, attachment report and
// bodies.
#include "PARTWALK/mailreader.h"

#include <strings.h>

#include <cstdio>
#include <cstring>
#include <new>
#include <string>

#include "LEXTOOLS/flowsieve.h"
#include "LEXTOOLS/normsuffix.h"
#include "LEXTOOLS/tagsieve.h"
#include "PARTWALK/mailclock.h"
#include "PARTWALK/maildata.h"
#include "PARTWALK/mailtexts.h"
#include "PARTWALK/quillmail.h"
#include "PARTWALK/sndhead.h"
#include "base/bounded.h"

namespace {

// Must agree with the size of the path member, which the class declares with a literal 500.
// GotoNext and Goto test against this constant before they write to that array.
constexpr int kPathSize = 500;
constexpr int kDefaultTextLimit = 15000;
constexpr int kProbeBytes = 5120;  // bytes of a body used to find its language
// Held as an int because it is compared with, and subtracted from, the signed byte counts of the
// Base64 decoder.
constexpr int kSunHeader = static_cast<int>(sizeof(SndheadHDR_tag));

// Indexed by Type, so the order must follow the values 0 to 5. Body items have higher types and
// take their names from itemName instead.
const char* const kTypeNames[6] = {"_NOTHING_", "_SENDER_", "_DATE_", "_SUBJECT_", "_RECEIVER_", "_ATTACHMENT_"};

bool is(const CMailChunk& value, const char* text) { return CMailChunk::ChunkICmp(value, CMailChunk(text)) == 0; }

std::string chunk_text(const CMailChunk& chunk) {
  return chunk.GetLen() > 0 ? std::string(chunk.GetData(), static_cast<size_t>(chunk.GetLen())) : std::string();
}

// A fixed text field of the configuration record.
template <size_t N>
std::string field(const char (&text)[N]) {
  // strnlen stops at the array's end, so a field that fills its whole array and has no terminator
  // is still read within bounds.
  return std::string(text, strnlen(text, N));
}

// Runs write on an output stream over buffer (capacity bytes at most) and
// leaves the buffer terminated within its size.
template <size_t N, class Write>
void fill(char (&buffer)[N], size_t capacity, Write write) {
  // Cleared first, so a writer that returns without output leaves an empty string. With N = 1000
  // and a capacity of 999, a full stream puts the terminator at index 999; with the capacity equal
  // to N, it replaces the last character written.
  buffer[0] = '\0';
  CoolOstrstream out(buffer, capacity < N ? capacity : N);
  write(out);
  const size_t used = static_cast<size_t>(out.pcount());
  buffer[used < N ? used : N - 1] = '\0';
}

// At least one byte is requested, so a null result means that memory ran out and not that the size
// was zero. Callers test the pointer, because nothing is thrown here.
std::unique_ptr<char[]> allocate(size_t n) { return std::unique_ptr<char[]>(new (std::nothrow) char[n > 0 ? n : 1]); }

}  // namespace

CMailReader::CMailReader(CMailInfo* info_, CQuillMail* quill_, const C822Mail* mail_, int mode, int language,
                         unsigned long options) {
  Init(info_, quill_, mail_, nullptr, mode, language, options);
}

CMailReader::CMailReader(CMailInfo* info_, CQuillMail* quill_, const C822MailPart* part_, int language,
                         unsigned long options) {
  // With a null mail, hasMail is 0 and every Goto method answers -1. The one item has to be
  // prepared here, after Init has set the languages and flags it depends on.
  Init(info_, quill_, nullptr, part_, 0, language, options);
  itemType = part_->PartType();
  CMailChunk text(*part_);
  if (itemType >= kSender && itemType <= kReceiver) {
    HeaderFieldIsThisText(text, static_cast<Type>(itemType));
  } else if (itemType == kText) {
    BodyIsThisText(text, part_->SubType(), part_->ContentTransferEncoding(), part_->Charset());
  }
}

CMailReader::~CMailReader() = default;

void CMailReader::Init(CMailInfo* info_, CQuillMail* quill_, const C822Mail* mail_, const C822MailPart* part_,
                       int mode, int language, unsigned long options) {
  info = info_;
  quill = quill_;
  mail = mail_;
  part = part_;
  readingMode = mode;
  candidateMask = options;
  hasMail = mail != nullptr;
  readOptions = quill->readOptions;
  // A language outside the known range falls back to English before it becomes the starting value
  // of every item language.
  if (language < kMailEnglish || language > kMailDutch) language = kMailEnglish;
  defaultLanguage = senderLanguage = receiverLanguage = dateItemLanguage = subjectLanguage = textLanguage =
      attachmentLanguage = language;
  // A nonzero flag means that the item's language may still be found from the message. Setting a
  // language through the Put methods clears the flag, which protects the choice from later
  // recognition.
  detectSubject = detectText = detectDate = detectSender = detectReceiver = detectAttachment = 1;
  itemName[0] = '\0';
  attachmentText[0] = '\0';
  keepAttachmentText = 0;
  textLimit = info->textLimit > 0 ? info->textLimit : kDefaultTextLimit;
  relativeDates = 1;
  stopped = 0;
  depth = 0;
  path[0] = path[1] = -1;
  itemType = itemSubKind = 0;
  complete = 1;
  probing = 0;
  // The machine's offset east of UTC, counted the other way.
  const time_t now = mail_now();
  tm local{};
  localtime_r(&now, &local);
  // tm_gmtoff is positive east of Greenwich, so a machine two hours ahead of UTC gets -7200 here.
  utcCorrection = static_cast<int>(-local.tm_gmtoff);
}

// The walk.

int CMailReader::PrivateGoto(const int* p) { return mail->JumpInto(this, p, 1); }

// The path works as a stack of entry numbers ended by -1. Each round advances the deepest entry
// and asks the message model: 0 means an item is ready, a positive answer a container to enter, a
// negative one no such entry. If {0,2} is refused, the path shrinks to {0} and {1} is asked next.
int CMailReader::GotoNext() {
  // HeaderEntry also sets stopped when the reading mode wants nothing more, so the item just
  // delivered stays current and the next call ends the walk.
  if (!hasMail || stopped) return -1;
  for (;;) {
    path[depth] += 1;
    int answer = PrivateGoto(path);
    if (answer == 0) return 0;
    if (answer > 0) {
      // Containers can open directly into further containers, so the descent repeats at entry 0 of
      // each level until an item or a refusal turns up.
      while (answer > 0) {
        // Entering a level writes path[depth + 1] and path[depth + 2], counted from the old depth.
        // At depth 497 the end mark lands on index 499, the last one; at 498 the descent is
        // refused.
        if (depth + 2 >= kPathSize) return -1;  // the path holds 499 entries and its end mark
        ++depth;
        path[depth] = 0;
        path[depth + 1] = -1;
        answer = PrivateGoto(path);
      }
      if (answer == 0) return 0;
      // A container with nothing in it: the walk goes on after it.
      path[depth] = -1;
      --depth;
      continue;
    }
    if (depth <= 0) {
      stopped = 1;  // the walk is over until it starts again
      return -1;
    }
    // Dropping the refused entry makes its parent the deepest one again, and the next round
    // advances that parent.
    path[depth] = -1;
    --depth;
  }
}

// With findLanguage set, the message is walked twice: first to find the language of its first text
// item, then from the start to deliver the first item in that language.
int CMailReader::GotoFirst(unsigned short findLanguage) {
  if (!hasMail) return -1;
  depth = 0;
  path[0] = path[1] = -1;
  if (findLanguage != 0) {
    // While probing is set, the header preparers return without output and BodyIsThisText stops
    // once it has the language. It must be cleared before the real walk, or the items would come
    // out empty.
    probing = 1;
    const bool textFound = GotoField(kText) == 0;
    int found = textFound ? GetLanguage() : defaultLanguage;
    probing = 0;
    // 0 stands for a language that was not recognised.
    if (found == 0) found = defaultLanguage;
    // The header languages are settled from here on. Without this, PrepareSubject would recognise
    // the subject on its own and overwrite the language found in the body.
    detectSubject = detectDate = detectSender = detectReceiver = detectAttachment = 0;
    for (int* language : {&senderLanguage, &receiverLanguage, &dateItemLanguage, &subjectLanguage}) {
      // Without a text item, languages already set are kept and just the unset ones (0) take the
      // default.
      if (textFound || *language == 0) *language = found;
    }
    // PrepareAttachment is not held back by probing, so the report may already exist. It is built
    // again just when its language changes.
    if (attachmentLanguage != found) {
      keepAttachmentText = 0;
      attachmentLanguage = found;
    }
  }
  // The probing walk leaves its own position behind and may have set stopped, so the state is put
  // back to just before the first entry.
  stopped = 0;
  depth = 0;
  path[0] = path[1] = -1;
  complete = 1;
  return GotoNext();
}

// Searches from the start of the message, whatever the current position, and prepares each item it
// passes. On success the walk stands on the first item of that type, and GotoNext goes on from
// there.
int CMailReader::GotoField(Type type) {
  if (!hasMail) return -1;
  stopped = 0;
  depth = 0;
  path[0] = path[1] = -1;
  while (GotoNext() == 0) {
    if (itemType == type) return 0;
  }
  return -1;
}

int CMailReader::Goto(const int* p) {
  if (!hasMail) return -1;
  int n = 0;
  while (n < kPathSize && p[n] >= 0) ++n;
  // Room is kept for the end mark, so a path of up to 498 entries is accepted.
  if (n >= kPathSize - 1) return -1;
  std::memcpy(path, p, static_cast<size_t>(n) * sizeof path[0]);
  path[n] = -1;
  depth = n - 1;
  // The model's answer is passed on unchanged. A positive value means that the path names a
  // container: no item is ready, and this method does not descend into it.
  return PrivateGoto(path);
}

// The current item.

int CMailReader::GetType(int* subKind) {
  if (subKind != nullptr) *subKind = itemSubKind;
  return itemType;
}

void CMailReader::GetInfo(char* out, int max) {
  // Types 0 to 5 are named from the table. For the others itemName still holds what the body
  // preparation put there, such as a text kind or a file name in capitals.
  if (itemType >= kNothing && itemType <= kAttachment) kvx::bounded_copy(itemName, sizeof itemName, kTypeNames[itemType]);
  const size_t n = std::strlen(itemName) + 1;
  if (max <= 0 || static_cast<size_t>(max) >= n) {
    std::memcpy(out, itemName, n);
    return;
  }
  // Cut at max: the copy ends with a terminator within max bytes.
  std::memcpy(out, itemName, static_cast<size_t>(max) - 1);
  out[max - 1] = '\0';
}

// The pointer leads into the reader's own buffers, which later items reuse, so the data must be
// used or copied before the walk moves on. The completeness flag is reset to 1 by each call, so a
// cut is reported once.
const char* CMailReader::GetData(int* completeOut) {
  if (completeOut != nullptr) *completeOut = complete;
  complete = 1;
  return itemData;
}

// Body items share textLanguage because attachment notices are worded in it as well. The result
// can be 0 when recognition found nothing.
int CMailReader::GetLanguage() const {
  switch (itemType) {
    case kSender: return senderLanguage;
    case kDate: return dateItemLanguage;
    case kSubject: return subjectLanguage;
    case kReceiver: return receiverLanguage;
    case kAttachment: return attachmentLanguage;
    case kText:
    case kAudio:
    case kApplication:
    case kImage: return textLanguage;
    default: return defaultLanguage;
  }
}

int CMailReader::GetAttachmentNumber() const { return hasMail ? mail->NombrePiecesJointes() : -1; }

// Languages.

int CMailReader::DetectLanguage(int* language, unsigned short* flag) {
  if (*flag == 0) return 0;
  // The search moves the walk, so the item's type is remembered and used to come back. The way
  // back leads to the first item of that type.
  const int remembered = itemType;
  *language = GotoField(kText) == 0 ? GetLanguage() : 0;
  *flag = 0;
  // The flag is already cleared here, so a subject passed on this second walk is prepared in the
  // language just stored instead of being recognised again.
  GotoField(static_cast<Type>(remembered));
  return 0;
}

// With -1 the walk returns to the item and prepares it anew, so the new language shows at once. A
// language given outright applies to items prepared later and leaves the current text as it is.
void CMailReader::PutLanguage(int language, int* field, unsigned short* flag) {
  if (language == -1) {
    DetectLanguage(field, flag);
  } else {
    *field = language;
    *flag = 0;
  }
}

void CMailReader::PutSubjectLanguage(int language) { PutLanguage(language, &subjectLanguage, &detectSubject); }
void CMailReader::PutDateLanguage(int language) { PutLanguage(language, &dateItemLanguage, &detectDate); }
void CMailReader::PutSenderLanguage(int language) { PutLanguage(language, &senderLanguage, &detectSender); }
void CMailReader::PutReceiverLanguage(int language) { PutLanguage(language, &receiverLanguage, &detectReceiver); }

void CMailReader::PutAttachmentLanguage(int language) {
  if (hasMail) PutLanguage(language, &attachmentLanguage, &detectAttachment);
}

void CMailReader::PutTextLanguage(int language) {
  textLanguage = language;
  detectText = 0;
}

// Header items.

void CMailReader::SetItem(int type, const char* data) {
  // The data is not copied: the pointer must stay valid for as long as the item is current. The
  // size is taken up to the first NUL, so this suits text and not decoded bytes.
  itemType = type;
  itemSubKind = 0;
  itemData = data;
  itemSize = data != nullptr ? static_cast<int>(std::strlen(data)) : 0;
}

int CMailReader::HeaderEntry(const CMailHeader& header, const int* p, int /*level*/) {
  // GotoNext tests just the sign of this answer, so any positive number would open the header.
  if (p[0] < 0) return 3;  // the header as a whole is a container
  // Read option bit 0 adds the attachment report as a fifth entry.
  const int entries = (readOptions & 1) != 0 ? 5 : 4;
  if (p[0] >= entries || p[1] >= 0) return -1;
  // All header texts are rebuilt for each entry asked for, so whichever one is selected below is
  // filled in the current languages.
  PrepareHeader(&header);
  PrepareAttachment();
  // Modes 0 to 4 deliver one fixed item whatever the entry number and set stopped, so the walk
  // ends after it.
  switch (readingMode) {
    case 0: SetItem(kSender, senderText); stopped = 1; break;
    case 1: SetItem(kDate, dateText); stopped = 1; break;
    case 2: SetItem(kSubject, subjectText); stopped = 1; break;
    case 3: SetItem(kReceiver, receiverText); stopped = 1; break;
    case 4: SetItem(kAttachment, attachmentText); stopped = 1; break;
    case 6: SetItem(kText, nullptr); break;
    default: {
      // This is the order in which items are read out, which differs from the numbering of Type.
      // Both arrays are indexed by the entry number and must be changed together.
      const int types[5] = {kSender, kReceiver, kSubject, kDate, kAttachment};
      const char* texts[5] = {senderText, receiverText, subjectText, dateText, attachmentText};
      SetItem(types[p[0]], texts[p[0]]);
      // Mode 5 ends at the date, entry 3, so the attachment report at entry 4 is not reached even
      // when read option bit 0 is set.
      if (p[0] == 3 && readingMode == 5) stopped = 1;
      break;
    }
  }
  return 0;
}

void CMailReader::PrepareHeader(const CMailHeader* header) {
  const CMailChunk subject = header->FindItem("Subject:").Trim();
  const CMailChunk from = header->FindItem("From:").Trim();
  const CMailChunk to = header->FindItem("To:").Trim();
  CMailChunk date = header->FindItem("Date:").Trim();
  fill(subjectText, sizeof subjectText, [&](std::ostream& out) { PrepareSubject(subject, out); });
  // The sender, receiver and date buffers hold 1000 bytes; a capacity of 999 keeps the last byte
  // for the terminator.
  fill(senderText, 999, [&](std::ostream& out) { PrepareSender(from, out); });
  fill(receiverText, 999, [&](std::ostream& out) { PrepareReceiver(to, out); });
  fill(dateText, 999, [&](std::ostream& out) { PrepareDate(date, out); });
}

void CMailReader::PrepareSubject(const CMailChunk& value, std::ostream& out) {
  if (probing) return;
  if (value.IsEmpty()) {
    out << NoHeaderSubjet[mail_row(ItemLanguage(subjectLanguage))];
    out.put('\0');
    return;
  }
  char decoded[1500];
  // The decoded subject is kept in a buffer because it is read twice: once to recognise the
  // language and once to produce the spoken text. The introductory message depends on that
  // language, so recognition has to come first.
  fill(decoded, sizeof decoded - 1, [&](std::ostream& o) {
    CoolIstrstream in(value.GetData(), static_cast<size_t>(value.GetLen()));
    quill->StreamDecodeacc(in, o);
  });
  const size_t decodedLen = std::strlen(decoded);
  if (detectSubject) {
    CoolIstrstream in(decoded, decodedLen);
    subjectLanguage = quill->StreamTonguepick(in, candidateMask);
  }
  const int language = ItemLanguage(subjectLanguage);
  out << field(info->subjectMessage[mail_row(language)]);
  CoolIstrstream in(decoded, decodedLen);
  quill->StreamPagecomb(bodyCount, language, info, in, out);
  out << '.';
  out.put('\0');
}

void CMailReader::PrepareSender(const CMailChunk& value, std::ostream& out) {
  if (probing) return;
  const int row = mail_row(senderLanguage);
  if (value.IsEmpty()) {
    out << NoHeaderFrom[row];
  } else {
    out << field(info->senderMessage[row]);
    CoolIstrstream in(value.GetData(), static_cast<size_t>(value.GetLen()));
    quill->StreamReadMailbox(senderLanguage, in, out);
  }
  out << '.';
  out.put('\0');
}

void CMailReader::PrepareReceiver(const CMailChunk& value, std::ostream& out) {
  if (probing) return;
  const int row = mail_row(receiverLanguage);
  if (value.IsEmpty()) {
    out << NoHeaderTo[row];
  } else {
    out << field(info->receiverMessage[row]);
    CoolIstrstream in(value.GetData(), static_cast<size_t>(value.GetLen()));
    quill->StreamReadMailbox(receiverLanguage, in, out);
  }
  out << '.';
  out.put('\0');
}

void CMailReader::PrepareDate(CMailChunk& value, std::ostream& out) {
  if (probing) return;
  // A result of 0 is taken as a date that could not be read, and the notice for an invalid date
  // replaces it.
  const time_t t = Get_UTC(value);
  const int row = mail_row(dateItemLanguage);
  if (t == 0) {
    out << InvalidDate[row];
  } else {
    out << field(info->dateMessage[row]);
    ReadLocalTime(out, static_cast<long>(t));
  }
  out << '.';
  out.put('\0');
}

// Prepares a single header field for the part reader, using the same preparers and buffers as the
// walk. The item type is not set here; the constructor has done that before the call.
void CMailReader::HeaderFieldIsThisText(CMailChunk& value, Type type) {
  itemSubKind = 0;
  char* buffer = nullptr;
  switch (type) {
    case kSubject:
      fill(subjectText, sizeof subjectText, [&](std::ostream& out) { PrepareSubject(value, out); });
      buffer = subjectText;
      break;
    case kSender:
      fill(senderText, 999, [&](std::ostream& out) { PrepareSender(value, out); });
      buffer = senderText;
      break;
    case kDate:
      fill(dateText, 999, [&](std::ostream& out) { PrepareDate(value, out); });
      buffer = dateText;
      break;
    case kReceiver:
      fill(receiverText, 999, [&](std::ostream& out) { PrepareReceiver(value, out); });
      buffer = receiverText;
      break;
    default:
      return;
  }
  itemData = buffer;
  itemSize = static_cast<int>(std::strlen(buffer));
}

// The attachment report.

int CMailReader::PrepareAttachment() {
  if ((readOptions & 1) == 0) return 0;
  const int n = mail->NombrePiecesJointes();
  // EnterBody sets keepAttachmentText so that a report already built stays as it is while bodies
  // are walked. The count is still returned.
  if (keepAttachmentText || n < 1) return n;
  const int row = mail_row(ItemLanguage(attachmentLanguage));
  const char* plural = "";
  // The ending completes a word stem in the message. Italian needs one in the singular too: "o"
  // for one attachment and "i" for several.
  if (n >= 2) {
    plural = row == kMailGerman ? "en" : row == kMailItalian ? "i" : row == kMailPolish ? (n % 20 >= 2 && n % 20 <= 4 ? "i" : "\xF3w") : "s";
  } else if (row == kMailItalian) {
    plural = "o";
  }
  // French, German and Polish say a single attachment as a word that fits the noun, which is why
  // their formats take the count as a string.
  std::string count = std::to_string(n);
  if (n == 1 && row == kMailFrench) count = "une";
  if (n == 1 && row == kMailGerman) count = "ein";
  if (n == 1 && row == kMailPolish) count = "jeden";

  char report[1500] = "";
  // The arguments must match the placeholders of each row in PiecesJointes. The count is an int in
  // some rows and a string in others, followed by two, one or no endings; a mismatch is undefined
  // behaviour in snprintf.
  switch (row) {
    case kMailEnglish:
    case kMailSpanish:
    case kMailBrazilian:
      std::snprintf(report, sizeof report, PiecesJointes[row], n, plural, plural);
      break;
    case kMailFrench:
    case kMailItalian:
      std::snprintf(report, sizeof report, PiecesJointes[row], count.c_str(), plural, plural);
      break;
    case kMailGerman:
    case kMailPolish:
      std::snprintf(report, sizeof report, PiecesJointes[row], count.c_str(), plural);
      break;
    case kMailDutch:
      std::snprintf(report, sizeof report, PiecesJointes[row], n);
      break;
    default:
      break;
  }
  fill(attachmentText, sizeof attachmentText, [&](std::ostream& out) {
    out << report;
    // Read option bit 1 adds the list of attachments. The list uses the text language, while the
    // sentence before it uses the attachment language.
    if ((readOptions & 2) != 0) {
      out << ": ";
      mail->PieceJointe(quill, ItemLanguage(textLanguage), out);
    }
    out << '.';
    out.put('\0');
  });
  return n;
}

// Bodies.

void CMailReader::BodyIsThisText(const CMailChunk& text, const CMailChunk& subtype, const CMailChunk& encoding,
                                 const CMailChunk& charset) {
  itemType = kText;
  itemSubKind = 0;
  // The standard name is set first because the kind is not known until the text has been
  // processed, and a return before that leaves this name in place.
  kvx::bounded_copy(itemName, sizeof itemName, "_TEXT/STD_");

  const char* body = text.GetData();
  int length = text.GetLen();
  std::unique_ptr<char[]> decoded;
  if (is(encoding, "Quoted-Printable")) {
    // Decoding quoted-printable cannot lengthen the text, so a buffer of the encoded length is
    // enough.
    decoded = allocate(static_cast<size_t>(length));
    if (!decoded) return;
    QP(body, length, decoded.get(), &length);
    body = decoded.get();
  } else if (is(encoding, "Base64")) {
    CBase64 b64;
    const auto* bytes = reinterpret_cast<const unsigned char*>(body);
    const int announced = b64.CalcBinLenghtB64(bytes, length);
    if (announced <= 0) {
      length = 0;
    } else {
      decoded = allocate(static_cast<size_t>(announced > length ? announced : length));
      if (!decoded) return;
      int written = 0;
      // The result counts just when decoding succeeds and stays within the announced size;
      // otherwise the body is read as empty text.
      const bool ok = b64.DecodeB64(bytes, length, decoded.get(), &written) == 1 && written >= 0 &&
                      written <= announced;
      length = ok ? written : 0;
      body = decoded.get();
    }
  }

  const bool html = is(subtype, "html") || is(subtype, "htm");
  const bool enriched = is(subtype, "enriched") || is(subtype, "richtext");
  if (html || enriched) {
    std::unique_ptr<char[]>& stripped = html ? htmlBuffer : enrichedBuffer;
    const size_t capacity = static_cast<size_t>(length) + 1;  // room for the final NUL
    stripped = allocate(capacity);
    if (!stripped) return;
    CoolIstrstream in(body != nullptr ? body : "", static_cast<size_t>(length));
    CoolOstrstream out(stripped.get(), capacity);
    int n = html ? CTagsieve().ParseAndPaste(in, out, 0) : CFlowsieve().ParseAndPaste(in, out, 0);
    // For "hello" written with its terminator, n goes from 6 to 5, which keeps the NUL out of the
    // text read below.
    if (n > 0 && stripped[static_cast<size_t>(n - 1)] == '\0') --n;  // the text without its terminator
    body = stripped.get();
    length = n;
  }
  if (body == nullptr) body = "";

  if (detectText) {
    CoolIstrstream in(body, static_cast<size_t>(length < kProbeBytes ? length : kProbeBytes));
    textLanguage = quill->StreamTonguepick(in, candidateMask);
  }
  // The probing walk needs no more than the language. The item type was set at the top, so
  // GotoField still recognises this as a text item.
  if (probing) return;

  // The buffer is allocated for the first text body and reused for later ones, so each new text
  // overwrites the one before.
  if (!textBuffer) {
    textBuffer = allocate(static_cast<size_t>(textLimit));
    if (!textBuffer) return;
  }
  textStream = std::make_unique<CoolOstrstream>(textBuffer.get(), static_cast<size_t>(textLimit));
  // This mark has to precede the body's own text in the stream, and it is left out when no
  // language was recognised.
  if (is(charset, "windows-1250") && textLanguage != 0) *textStream << "\\alpha{cpw1250} ";
  CoolIstrstream in(body, static_cast<size_t>(length));
  itemSubKind = quill->StreamPagecomb(bodyCount, ItemLanguage(textLanguage), info, in, *textStream);
  // The kind reported by the text processing selects the item's name; every other value gives the
  // standard one.
  const char* name = itemSubKind == 1000   ? "_TEXT/NOTE_"
                     : itemSubKind == 1001 ? "_TEXT/TASK_"
                     : itemSubKind == 1002 ? "_TEXT/PHONE_"
                     : itemSubKind == 1003 ? "_TEXT/APPOINTMENT_"
                                           : "_TEXT/STD_";
  kvx::bounded_copy(itemName, sizeof itemName, name);

  itemSize = textStream->pcount();
  // The terminator needs one byte of the limit. With a limit of 15000, a full stream of 15000
  // bytes is cut to 14999 and marked incomplete, which GetData then reports.
  if (textStream->fail() || itemSize >= textLimit) {
    itemSize = itemSize < textLimit ? itemSize : textLimit - 1;
    complete = 0;
  }
  textBuffer[static_cast<size_t>(itemSize)] = '\0';
  itemData = textBuffer.get();
}

// The name is cut to the size of itemName and turned into capitals in place. It serves both as the
// answer of GetInfo and as the file name read out in the notices.
void CMailReader::SetItemName(const CMailChunk& name) {
  kvx::bounded_copy_n(itemName, sizeof itemName, name.GetData() != nullptr ? name.GetData() : "",
                      static_cast<size_t>(name.GetLen()));
  CTools().toupper_string(reinterpret_cast<unsigned char*>(itemName));
}

void CMailReader::BuildNotice(char* buffer, const char* notice, const char* name) {
  buffer[0] = '\0';
  // Without read option bit 2 the notice stays empty; the item itself is still delivered, with a
  // size of 0.
  if ((readOptions & 4) == 0) return;
  CoolOstrstream out(buffer, 499);
  out << notice;
  if (name[0] != '\0') {
    int count = 0;
    CNormsuffix().TraiterFichierExt(name, mail_row(ItemLanguage(textLanguage)), quill->extensionLists, &count, out);
  }
  out << ".\r\n";
  out.put('\0');
  buffer[out.pcount() < 500 ? out.pcount() : 499] = '\0';
}

void CMailReader::BodyIsThisApplication(const CMailChunk&, const CMailChunk&, const CMailChunk& name) {
  SetItemName(name);
  itemType = kApplication;
  itemSubKind = 0;
  const int row = mail_row(ItemLanguage(textLanguage));
  // The ending is looked up in the full name as given, since itemName may have been cut.
  const std::string given = chunk_text(name);
  const char* application = nullptr;
  const size_t dot = given.rfind('.');
  // The loop does not stop at a match, so the last matching entry wins. Just the length of the
  // table's ending is compared: ".abc" would also match a name ending in ".abcd", so a longer
  // ending has to stand after its shorter form.
  for (const MailApplicationType& type : ApplicationType) {
    if (dot != std::string::npos && strncasecmp(given.c_str() + dot, type.ending, std::strlen(type.ending)) == 0) {
      application = type.name;
    }
  }
  char notice[500];
  if (application != nullptr) {
    std::snprintf(notice, sizeof notice, ApplicationMessage[row], application);
  } else {
    kvx::bounded_copy(notice, sizeof notice, UnknownPart[row]);
  }
  BuildNotice(applicationText, notice, itemName);
  itemData = applicationText;
  itemSize = static_cast<int>(std::strlen(applicationText));
}

void CMailReader::BodyIsThisSignal(const CMailChunk& text, const CMailChunk& subtype, const CMailChunk& name) {
  SetItemName(name);
  // Basic audio is delivered as decoded samples. If decoding fails, the code goes on to the spoken
  // notice, which also resets the sub kind set by the attempt.
  if (is(subtype, "basic") && BodyIsAudioBasic(text)) return;
  itemType = kAudio;
  itemSubKind = 0;
  BuildNotice(signalText, UnknownSignal[mail_row(ItemLanguage(textLanguage))], itemName);
  itemData = signalText;
  itemSize = static_cast<int>(std::strlen(signalText));
}

void CMailReader::BodyIsThisImage(const CMailChunk&, const CMailChunk&, const CMailChunk& name) {
  SetItemName(name);
  itemType = kImage;
  itemSubKind = 0;
  // Image notices share signalText with audio notices, so preparing one replaces the other.
  BuildNotice(signalText, UnknownImage[mail_row(ItemLanguage(textLanguage))], itemName);
  itemData = signalText;
  itemSize = static_cast<int>(std::strlen(signalText));
}

int CMailReader::BodyIsAudioBasic(const CMailChunk& text) {
  itemType = kAudio;
  itemSubKind = 1;
  decodedData.reset();
  CBase64 b64;
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.GetData());
  const int n = b64.CalcBinLenghtB64(bytes, text.GetLen());
  if (n <= 0) return 0;
  // Room for a sound header is reserved in front of the samples, so one can be added without
  // moving them.
  decodedData = allocate(static_cast<size_t>(n) + kSunHeader);
  if (!decodedData) return 0;
  char* samples = decodedData.get() + kSunHeader;
  int written = 0;
  if (b64.DecodeB64(bytes, text.GetLen(), samples, &written) != 1 || written < 0 || written > n) {
    decodedData.reset();
    return 0;
  }
  // The length is tested first, so that the comparison and the subtraction below stay within the
  // decoded bytes.
  if (written >= kSunHeader && std::memcmp(samples, ".snd", 4) == 0) {
    // the samples carry their own header: the item starts after it
    itemData = samples + kSunHeader;
    itemSize = written - kSunHeader;
  } else {
    // The header fills the reserved room and the item still starts at the samples. In both
    // branches, then, a header lies directly before itemData and is not counted in itemSize.
    InitSndheadHDR(reinterpret_cast<SndheadHDR_tag*>(decodedData.get()), static_cast<unsigned int>(written), 1, 8000);
    itemData = samples;
    itemSize = written;
  }
  return 1;
}

// Decodes a Base64 attachment whole as the item's data.
static int decode_whole(const CMailChunk& text, std::unique_ptr<char[]>& out, const char** data, int* size) {
  CBase64 b64;
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.GetData());
  const int n = b64.CalcBinLenghtB64(bytes, text.GetLen());
  // The buffer of the previous attachment is released before the new one is allocated. The data
  // pointer and size are written just on success, so callers must check the result first.
  out.reset();
  if (n <= 0) return 0;
  out = allocate(static_cast<size_t>(n));
  int written = 0;
  if (!out || b64.DecodeB64(bytes, text.GetLen(), out.get(), &written) != 1 || written < 0 || written > n) {
    out.reset();
    return 0;
  }
  *data = out.get();
  *size = written;
  return 1;
}

int CMailReader::BodyIsAudioWave(const CMailChunk& text) {
  itemType = kAudio;
  itemSubKind = 2;
  return decode_whole(text, decodedData, &itemData, &itemSize);
}

int CMailReader::BodyIsImageTiff(const CMailChunk& text) {
  itemType = kImage;
  itemSubKind = 10;
  return decode_whole(text, decodedData, &itemData, &itemSize);
}

// Quoted-printable.

int CMailReader::qp_hex(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// The destination must hold len bytes. "a=3Db" becomes "a=b", and "=" before CR LF vanishes,
// joining the two lines. An "=" that starts neither form, or has fewer than two bytes after it, is
// copied as it stands. The length is taken by value, so decodedLength may point to the caller's
// own length variable.
void CMailReader::QP(const char* src, int len, char* dst, int* decodedLength) {
  int n = 0;
  for (int i = 0; i < len; ++i) {
    if (src[i] == '=' && i + 2 < len) {  // two bytes follow
      const int hi = qp_hex(src[i + 1]);
      const int lo = qp_hex(src[i + 2]);
      if (hi >= 0 && lo >= 0) {
        dst[n++] = static_cast<char>(hi * 16 + lo);
        i += 2;
        continue;
      }
      if (src[i + 1] == '\r' && src[i + 2] == '\n') {  // soft line break
        i += 2;
        continue;
      }
    }
    dst[n++] = src[i];
  }
  *decodedLength = n;
}

int CMailReader::FileTypeOf(const char* name, const char* ending) {
  const char* dot = std::strrchr(name, '.');
  if (dot == nullptr) return 0;
  // The ending is given without its dot and compared with regard to case, over its own length:
  // "wav" matches "a.wav" and "a.wave" but not "a.WAV".
  return std::strncmp(dot + 1, ending, std::strlen(ending)) == 0 ? 1 : 0;
}

bool CMailReader::EditionIs(const char* code) const {
  return field(info->editionCode) == code;
}
