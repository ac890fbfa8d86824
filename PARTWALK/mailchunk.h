// Views into one raw message: chunks, header blocks and header items.
//
// A chunk is a start pointer and a length into the message text; it never
// owns its bytes. Every chunk also knows where the whole message ends, so
// that searches that run past the chunk (delimiter searches) stop at the
// message's end.
#pragma once

class CMailReader;

class CMailChunk {
 public:
  CMailChunk() = default;
  // A NUL-terminated text.
  explicit CMailChunk(const char* text);
  CMailChunk(const char* text, int len);
  // The sub-view from start to the end; start is clamped to the length.
  CMailChunk(const CMailChunk& chunk, int start);
  // At most count bytes from start, clamped the same way.
  CMailChunk(const CMailChunk& chunk, int start, int count);
  CMailChunk(const CMailChunk&) = default;
  CMailChunk& operator=(const CMailChunk&) = default;
  virtual ~CMailChunk() = default;

  // The walk of the mail reader: -1 for a plain chunk (no such node).
  virtual int JumpInto(CMailReader* reader, const int* path, int level) const;

  void SetData(const char* text, int len);
  const char* GetData() const { return data; }
  int GetLen() const { return len; }
  bool IsEmpty() const { return len == 0; }

  // The byte at i (0 to 255), or -1 outside the chunk.
  int GetChar(int i) const { return i >= 0 && i < len ? static_cast<unsigned char>(data[i]) : -1; }

  static int Cmin(int a, int b) { return a < b ? a : b; }
  static int Cmax(int a, int b) { return a > b ? a : b; }

  // Number of bytes from `from` that belong to set / do not belong to it.
  int Pref(const char* set, int from) const;
  int PrefN(const char* set, int from) const;
  // Nonzero when the chunk holds s at from / ends with s; all compare
  // without regard to case.
  int StartWith(const CMailChunk& s, int from) const;
  int IStartWith(const CMailChunk& s, int from) const;
  int EndWith(const CMailChunk& s) const;
  int IEndWith(const CMailChunk& s) const;
  // Offset of the first occurrence of s at or after from, or -1. The search
  // runs to the end of the whole message, not only to the chunk's end.
  int Find(const CMailChunk& s, int from) const;
  // Without leading blanks, tabs, LF and CR and trailing white space; an
  // all-blank chunk gives the empty view.
  CMailChunk Trim() const;

  static int strincmp(const char* a, const char* b, int n);
  static int ChunkCmp(const CMailChunk& x, const CMailChunk& y);
  static int ChunkICmp(const CMailChunk& x, const CMailChunk& y);
  static int SameChunk(const CMailChunk& x, const CMailChunk& y);
  bool operator==(const CMailChunk& other) const { return ChunkCmp(*this, other) == 0; }

 protected:
  const char* data = nullptr;
  int len = 0;
  const char* messageEnd = nullptr;  // end of the whole message text
};

// The value of one header field, with the index just after its first ";".
class CMailHeaderItem : public CMailChunk {
 public:
  CMailHeaderItem() = default;
  explicit CMailHeaderItem(const CMailChunk& value);

  // The main value: up to the first ";", trimmed.
  CMailChunk Val() const;
  // A parameter value at pos: quoted up to the closing quote, else up to
  // the next ";", trimmed. With strict, a quoted value without its closing
  // quote counts as absent.
  CMailChunk GetVal(int pos, int strict) const;
  // The value of the parameter name (case-insensitive), or the empty view.
  CMailChunk Attribute(const char* name, int strict) const;

  int paramStart = 0;
};

// The header block of a message or part.
class CMailHeader : public CMailChunk {
 public:
  CMailHeader() = default;
  explicit CMailHeader(const CMailChunk& text) : CMailChunk(text) {}

  int JumpInto(CMailReader* reader, const int* path, int level) const override;
  // The item of the first (unfolded) line that starts with name, colon
  // included ("Subject:"); empty when there is none.
  CMailHeaderItem FindItem(const char* name) const;
};

// A text with its first blank line located.
class CMailLBChunk : public CMailChunk {
 public:
  CMailLBChunk() = default;
  explicit CMailLBChunk(const CMailChunk& text);

  CMailHeader Header() const { return CMailHeader(CMailChunk(*this, 0, pos)); }
  CMailChunk AfterLB() const { return CMailChunk(*this, pos + 2); }

  int pos = 0;  // index of the CR of the blank line, or the length
};
