// Message and part parsing, bodies and attachment listing.
#include "PARTWALK/mailbody.h"

#include <string>

#include "LEXTOOLS/normsuffix.h"
#include "PARTWALK/mailreader.h"
#include "PARTWALK/quillmail.h"

namespace {

// Builds the tree of a parsed message and walks it. C822Mail copies the root text first,
// CMailHeaderBody splits off the header and picks one body object from the Content-Type, and
// message bodies parse their content the same way, one depth further down. The tree holds views
// into the root's copy, so the root must outlive whatever is taken from it. JumpInto follows a
// path of ints, ended by a negative entry, to a node and hands that node to the CMailReader;
// NombrePiecesJointes and PieceJointe count and list attachments by body kind.
constexpr int kNameMax = 255;  // attachment names are listed cut to this

// The lengths must match too, since ChunkICmp falls back on their difference: "texts" against
// "text" gives 1.
bool is(const CMailChunk& value, const char* text) { return CMailChunk::ChunkICmp(value, CMailChunk(text)) == 0; }

}  // namespace

// Bodies.

CMailBody::CMailBody(const CMailChunk& text, const CMailChunk& subType_, const CMailChunk& encoding,
                     const CMailChunk& charset_, int type)
    : CMailChunk(text), subType(subType_), contentTransferEncoding(encoding), charset(charset_), bodyType(type) {}

int CMailBody::JumpInto(CMailReader* reader, const int* path, int level) const {
  // At level 1 the path {1, -1} ends on this leaf, while {1, 2, -1} asks for a child it does not
  // have and gives -1.
  if (!AtLeaf(path, level)) return -1;
  reader->BodyIsThisText(*this, subType, contentTransferEncoding, charset);
  return 0;
}

CMailBodyText::CMailBodyText(const CMailChunk& text, const CMailChunk& subType_, const CMailChunk& encoding,
                             const CMailChunk& charset_)
    : CMailBody(text, subType_, encoding, charset_, kBodyText) {}

int CMailBodyText::JumpInto(CMailReader* reader, const int* path, int level) const {
  return CMailBody::JumpInto(reader, path, level);
}

CMailBodyAttachment::CMailBodyAttachment(const CMailChunk& text, const CMailChunk& subType_,
                                         const CMailChunk& encoding, const CMailChunk& name_, int type)
    : CMailBody(text, subType_, encoding, CMailChunk(), type), name(name_) {}

int CMailBodyAttachment::JumpInto(CMailReader* reader, const int* path, int level) const {
  if (!AtLeaf(path, level)) return -1;
  switch (bodyType) {
    case kBodyAudio:
      reader->BodyIsThisSignal(*this, subType, name);
      break;
    case kBodyApplication:
      reader->BodyIsThisApplication(*this, subType, name);
      break;
    default:
      reader->BodyIsThisImage(*this, subType, name);
      break;
  }
  return 0;
}

int CMailBodyAttachment::PieceJointe(CQuillMail* quill, int language, std::ostream& out) const {
  // Trim gives a null pointer for an empty name, and std::string must not be built from one.
  const std::string text(name.GetData() != nullptr ? name.GetData() : "",
                         static_cast<size_t>(Cmin(name.GetLen(), kNameMax)));
  // A name that begins with NUL counts as missing, because only the C string reaches
  // TraiterFichierExt.
  if (text.empty() || text.c_str()[0] == '\0') return 0;
  int count = 0;
  CNormsuffix().TraiterFichierExt(text.c_str(), language, quill->extensionLists, &count, out);
  return 1;
}

CMailBodyAudio::CMailBodyAudio(const CMailChunk& text, const CMailChunk& subType_, const CMailChunk& encoding,
                               const CMailChunk& name_)
    : CMailBodyAttachment(text, subType_, encoding, name_, kBodyAudio) {}

CMailBodyApplication::CMailBodyApplication(const CMailChunk& text, const CMailChunk& subType_,
                                           const CMailChunk& encoding, const CMailChunk& name_)
    : CMailBodyAttachment(text, subType_, encoding, name_, kBodyApplication) {}

CMailBodyImage::CMailBodyImage(const CMailChunk& text, const CMailChunk& subType_, const CMailChunk& encoding,
                               const CMailChunk& name_)
    : CMailBodyAttachment(text, subType_, encoding, name_, kBodyImage) {}

// Messages and parts.

CMailHeaderBody::CMailHeaderBody(const CMailChunk& text, int digest, int depth) : CMailLBChunk(text) {
  const CMailHeader head = Header();
  const CMailChunk contentType = head.FindItem("Content-Type:").Val().Trim();
  const int slash = contentType.PrefN("/", 0);
  // For "text/plain" slash is 4, so type is "text" and subtype starts at 5. Without a "/" slash is
  // the length: type takes the whole value and the clamped subtype is empty.
  const CMailChunk type(contentType, 0, slash);
  const CMailChunk subtype(contentType, slash + 1);
  const CMailChunk encoding = head.FindItem("Content-Transfer-Encoding:").Val().Trim();
  // True for a missing Content-Type and for a value that starts with "/"; digest then chooses
  // between text (0) and message (1).
  const bool untyped = type.IsEmpty();
  // Bounds the recursion of the constructors: at depth 31 a nested body is still built with depth
  // 32, and there nesting stops.
  const bool nestable = depth < kMailMaxNesting;
  const CMailChunk content = AfterLB();

  if (is(type, "text") || (untyped && digest == 0)) {
    const CMailChunk charset = head.FindItem("Content-Type:").Attribute("charset", 0);
    body = std::make_unique<CMailBodyText>(content, subtype, encoding, charset);
  } else if (is(type, "multipart") && nestable) {
    // Read strictly, so a quoted boundary without its closing quote comes back empty and no
    // multipart is built.
    const CMailChunk boundary = head.FindItem("Content-Type:").Attribute("boundary", 1);
    if (!boundary.IsEmpty()) {
      body = std::make_unique<CMailBodyMultipart>(content, subtype, encoding, boundary, depth + 1);
    }
  } else if ((is(type, "message") || (untyped && digest == 1)) && nestable) {
    body = std::make_unique<CMailBodyMessage>(content, subtype, encoding, depth + 1);
  } else if (is(type, "audio") || is(type, "application") || is(type, "image")) {
    const CMailChunk name = head.FindItem("Content-Type:").Attribute("name", 1).Trim();
    if (is(type, "audio")) {
      body = std::make_unique<CMailBodyAudio>(content, subtype, encoding, name);
    } else if (is(type, "application")) {
      body = std::make_unique<CMailBodyApplication>(content, subtype, encoding, name);
    } else {
      body = std::make_unique<CMailBodyImage>(content, subtype, encoding, name);
    }
  }
  // Parts nested too deep, a multipart without a boundary and unknown types arrive here with no
  // body. The other methods use body without a null test, so it must be set before the constructor
  // ends.
  if (!body) body = std::make_unique<CMailBody>(CMailChunk(), subtype, encoding, CMailChunk(), kBodyOther);
}

CMailHeaderBody::~CMailHeaderBody() = default;

int CMailHeaderBody::JumpInto(CMailReader* reader, const int* path, int level) const {
  return body->JumpInto(reader, path, level);
}

CMailTextCopy::CMailTextCopy(const CMailChunk& text) {
  const char* bytes = text.GetData();
  // An empty text still gets its NUL, so m_text has at least one byte and CopiedText, which takes
  // the size less 1, never gets a negative length.
  m_text.assign(bytes, bytes + text.GetLen());
  m_text.push_back('\0');
}

// CMailTextCopy must stay the first base: bases are built in declaration order, and
// CMailHeaderBody parses the copy that CopiedText returns.
C822Mail::C822Mail(const CMailChunk& text)
    : CMailTextCopy(text), CMailHeaderBody(CopiedText(), 0), header(CMailLBChunk::Header()) {}

// m_text stays empty here, so the bytes viewed must outlive this object.
C822Mail::C822Mail(const CMailChunk& text, int digest, int depth)
    : CMailHeaderBody(text, digest, depth), header(CMailLBChunk::Header()) {}

int C822Mail::JumpInto(CMailReader* reader, const int* path, int /*level*/) const {
  // A negative first entry asks for the number of entries: a plain text message has 1 part and
  // gives 2.
  if (path[0] < 0) return Cmax(body->NumParts(), 0) + 1;  // the header and the parts
  if (path[0] == 0) return header.JumpInto(reader, path + 1, 1);
  reader->EnterBody();
  // The path is not advanced, because a leaf compares path[0] itself with level 1.
  return body->JumpInto(reader, path, 1);
}

// Attachments count 1 each through CMailBody's default, named or not. Text and kind 0 bodies share
// that default, so they are sorted out here with 0.
int C822Mail::NombrePiecesJointes() const {
  switch (body->GetBodyType()) {
    case kBodyMessage:
      return body->Get822()->NombrePiecesJointes();
    case kBodyAudio:
    case kBodyApplication:
    case kBodyImage:
    case kBodyMultipart:
      return body->NombrePiecesJointes();
    default:
      return 0;
  }
}

int C822Mail::PieceJointe(CQuillMail* quill, int language, std::ostream& out) const {
  const int type = body->GetBodyType();
  if (type == kBodyMessage) {
    body->Get822()->PieceJointe(quill, language, out);
  } else if (type >= kBodyAudio && type <= kBodyMultipart) {
    // The range test relies on the order of MailBodyType: 3 to 6 are audio, application, image and
    // multipart.
    body->PieceJointe(quill, language, out);
  }
  return 0;
}

CMailBodyMessage::CMailBodyMessage(const CMailChunk& text, const CMailChunk& subType_, const CMailChunk& encoding,
                                   int depth)
    : CMailBody(text, subType_, encoding, CMailChunk(), kBodyMessage), mail(text, 0, depth) {}

int CMailBodyMessage::JumpInto(CMailReader* reader, const int* path, int level) const {
  // This body uses up one entry and the embedded message starts afresh at the next: {1, 1, -1}
  // reaches the text of a message inside the root, {1, -1} gives its entry count.
  if (path[0] != level) return -1;
  return mail.JumpInto(reader, path + 1, level);
}

// Stand-alone parts.

C822MailPart::C822MailPart(const CMailChunk& text, int type, const CMailChunk& contentType_,
                           const CMailChunk& encoding, const CMailChunk& charset_)
    : CMailChunk(text),
      contentType(contentType_),
      contentTransferEncoding(encoding),
      subType(contentType_, contentType_.PrefN("/", 0) < contentType_.GetLen() ? contentType_.PrefN("/", 0) + 1
                                                                                : contentType_.GetLen()),
      charset(charset_),
      partType(type) {}
