// The MIME message model: a parsed message is a tree of views into its
// text, with one body object per MIME part chosen by its Content-Type.
#pragma once

#include <memory>
#include <ostream>
#include <vector>

#include "PARTWALK/mailchunk.h"

class CQuillMail;
class C822Mail;
class CMailHeaderBody;

// Body kind codes.
enum MailBodyType : int {
  kBodyOther = 0,
  kBodyText = 1,
  kBodyMessage = 2,
  kBodyAudio = 3,
  kBodyApplication = 4,
  kBodyImage = 5,
  kBodyMultipart = 6,
};

// Multipart and message parts nest at most this deep; deeper ones become
// bodies of kind 0.
inline constexpr int kMailMaxNesting = 32;

// A body of kind 0 (an unsupported type, or a multipart without a usable
// boundary): an empty text.
class CMailBody : public CMailChunk {
 public:
  CMailBody(const CMailChunk& text, const CMailChunk& subType, const CMailChunk& encoding, const CMailChunk& charset,
            int bodyType);

  int JumpInto(CMailReader* reader, const int* path, int level) const override;
  virtual int NumParts() const { return numParts; }
  virtual const CMailHeaderBody* GetPart(int) const { return nullptr; }
  virtual const C822Mail* Get822() const { return nullptr; }
  virtual int NombrePiecesJointes() const { return 1; }
  // Writes the attachment names; returns 1 when a name was written.
  virtual int PieceJointe(CQuillMail*, int, std::ostream&) const { return 0; }

  const CMailChunk& SubType() const { return subType; }
  const CMailChunk& ContentTransferEncoding() const { return contentTransferEncoding; }
  const CMailChunk& Charset() const { return charset; }
  int GetBodyType() const { return bodyType; }

 protected:
  // True when the walk has reached this leaf.
  static bool AtLeaf(const int* path, int level) { return path[0] == level && path[1] < 0; }

  CMailChunk subType;
  CMailChunk contentTransferEncoding;
  CMailChunk charset;
  int numParts = 1;
  int bodyType;
};

class CMailBodyText : public CMailBody {
 public:
  CMailBodyText(const CMailChunk& text, const CMailChunk& subType, const CMailChunk& encoding,
                const CMailChunk& charset);
  int JumpInto(CMailReader* reader, const int* path, int level) const override;
};

// Audio, application and image bodies: an attachment with its name.
class CMailBodyAttachment : public CMailBody {
 public:
  CMailBodyAttachment(const CMailChunk& text, const CMailChunk& subType, const CMailChunk& encoding,
                      const CMailChunk& name, int bodyType);
  int JumpInto(CMailReader* reader, const int* path, int level) const override;
  int PieceJointe(CQuillMail* quill, int language, std::ostream& out) const override;
  const CMailChunk& Name() const { return name; }

 protected:
  CMailChunk name;
};

class CMailBodyAudio : public CMailBodyAttachment {
 public:
  CMailBodyAudio(const CMailChunk& text, const CMailChunk& subType, const CMailChunk& encoding,
                 const CMailChunk& name);
};

class CMailBodyApplication : public CMailBodyAttachment {
 public:
  CMailBodyApplication(const CMailChunk& text, const CMailChunk& subType, const CMailChunk& encoding,
                       const CMailChunk& name);
};

class CMailBodyImage : public CMailBodyAttachment {
 public:
  CMailBodyImage(const CMailChunk& text, const CMailChunk& subType, const CMailChunk& encoding,
                 const CMailChunk& name);
};

// A message or part: its text with the body built from its header.
class CMailHeaderBody : public CMailLBChunk {
 public:
  // Parses one message or part; digest changes the default content type to
  // message; depth counts the enclosing multipart and message parts.
  CMailHeaderBody(const CMailChunk& text, int digest, int depth = 0);
  ~CMailHeaderBody() override;

  int JumpInto(CMailReader* reader, const int* path, int level) const override;
  const CMailBody* Body() const { return body.get(); }
  int GetBodyType() const { return body->GetBodyType(); }
  int NumParts() const { return body->NumParts(); }
  const CMailHeaderBody* GetPart(int i) const { return body->GetPart(i); }
  const C822Mail* Get822() const { return body->Get822(); }

 protected:
  std::unique_ptr<CMailBody> body;
};

// The private copy of a root message's text, NUL-terminated, made before the
// message is parsed over it.
class CMailTextCopy {
 protected:
  CMailTextCopy() = default;
  explicit CMailTextCopy(const CMailChunk& text);
  CMailChunk CopiedText() const { return CMailChunk(m_text.data(), static_cast<int>(m_text.size()) - 1); }

 private:
  std::vector<char> m_text;
};

// A parsed message: the root of the tree, or an embedded message.
class C822Mail : private CMailTextCopy, public CMailHeaderBody {
 public:
  // Parses a whole message. The text is copied (with a NUL after it), so the
  // tree does not depend on the caller's buffer.
  explicit C822Mail(const CMailChunk& text);
  // An embedded message: a view into its parent's text.
  C822Mail(const CMailChunk& text, int digest, int depth);

  int JumpInto(CMailReader* reader, const int* path, int level) const override;
  virtual int NombrePiecesJointes() const;
  virtual int PieceJointe(CQuillMail* quill, int language, std::ostream& out) const;
  const CMailHeader& Header() const { return header; }

 private:
  CMailHeader header;
};

class CMailBodyMessage : public CMailBody {
 public:
  CMailBodyMessage(const CMailChunk& text, const CMailChunk& subType, const CMailChunk& encoding, int depth);
  int JumpInto(CMailReader* reader, const int* path, int level) const override;
  const C822Mail* Get822() const override { return &mail; }
  int NombrePiecesJointes() const override { return mail.NombrePiecesJointes(); }

 private:
  C822Mail mail;
};

class CMailBodyMultipart : public CMailBody {
 public:
  CMailBodyMultipart(const CMailChunk& text, const CMailChunk& subType, const CMailChunk& encoding,
                     const CMailChunk& boundary, int depth);
  int JumpInto(CMailReader* reader, const int* path, int level) const override;
  const CMailHeaderBody* GetPart(int i) const override;
  int NombrePiecesJointes() const override { return attachmentTotal; }
  int PieceJointe(CQuillMail* quill, int language, std::ostream& out) const override;

 private:
  // The next delimiter at or after from; its length in *matchLen.
  int FindRN(const CMailChunk& delimiter, int from, int* matchLen) const;
  int CountParts(const CMailChunk& delimiter) const;
  // The walk at part index of this multipart, path[0] being that part's
  // entry of the path.
  int JumpToPart(CMailReader* reader, const int* path, int index) const;
  void Keep(std::unique_ptr<CMailHeaderBody> part, int slot, bool alternative);

  std::vector<std::unique_ptr<CMailHeaderBody>> parts;
  int attachmentTotal = 0;
};

// A stand-alone part that the application describes itself.
class C822MailPart : public CMailChunk {
 public:
  C822MailPart(const CMailChunk& text, int partType, const CMailChunk& contentType, const CMailChunk& encoding,
               const CMailChunk& charset);

  const CMailChunk& ContentType() const { return contentType; }
  const CMailChunk& SubType() const { return subType; }
  const CMailChunk& ContentTransferEncoding() const { return contentTransferEncoding; }
  const CMailChunk& Charset() const { return charset; }
  int PartType() const { return partType; }

 private:
  CMailChunk contentType;
  CMailChunk contentTransferEncoding;
  CMailChunk subType;
  CMailChunk charset;
  int partType;
};
