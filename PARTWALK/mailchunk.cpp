// Chunks, header blocks and header items.
#include "PARTWALK/mailchunk.h"

#include <cstring>

#include "PARTWALK/mailreader.h"

namespace {

// Implements the views that message parsing rests on, without copying text, so the viewed bytes
// must stay alive. CMailLBChunk finds the blank line that ends the header, CMailHeader::FindItem
// cuts one field out of that block, and CMailHeaderItem splits the field into main value and
// parameters. Sub-views are clamped to their parent and inherit its messageEnd. Scans lean on
// GetChar giving -1 outside the chunk. Case folding covers ASCII letters only.
int lower(int c) { return c >= 'A' && c <= 'Z' ? c + 0x20 : c; }
bool is_blank(int c) { return c == ' ' || c == '\t'; }
bool is_blank_or_eol(int c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
bool is_white(int c) { return is_blank_or_eol(c) || c == '\v' || c == '\f'; }

}  // namespace

CMailChunk::CMailChunk(const char* text) : CMailChunk(text, text != nullptr ? static_cast<int>(std::strlen(text)) : 0) {}

CMailChunk::CMailChunk(const char* text, int length) { SetData(text, length); }

CMailChunk::CMailChunk(const CMailChunk& chunk, int start) : CMailChunk(chunk, start, chunk.len) {}

CMailChunk::CMailChunk(const CMailChunk& chunk, int start, int count) {
  // Clamping start first keeps chunk.len - start from going negative: start 12, count 5 on 10
  // bytes becomes start 10, count 0.
  start = Cmax(0, Cmin(start, chunk.len));
  count = Cmax(0, Cmin(count, chunk.len - start));
  data = chunk.data != nullptr ? chunk.data + start : nullptr;
  len = count;
  messageEnd = chunk.messageEnd;
}

void CMailChunk::SetData(const char* text, int length) {
  data = text;
  len = text != nullptr && length > 0 ? length : 0;
  // Text set this way counts as a whole message of its own, so Find stops at its end.
  messageEnd = data != nullptr ? data + len : nullptr;
}

int CMailChunk::JumpInto(CMailReader*, const int*, int) const { return -1; }

int CMailChunk::Pref(const char* set, int from) const {
  int n = 0;
  // strchr also matches the terminator of set, so without the c != 0 test a NUL in the text would
  // count as a member.
  for (int c; (c = GetChar(from + n)) >= 0 && c != 0 && std::strchr(set, c) != nullptr;) ++n;
  return n;
}

int CMailChunk::PrefN(const char* set, int from) const {
  int n = 0;
  // A NUL in the text is not a delimiter here; the scan passes over it.
  for (int c; (c = GetChar(from + n)) >= 0 && (c == 0 || std::strchr(set, c) == nullptr);) ++n;
  return n;
}

int CMailChunk::StartWith(const CMailChunk& s, int from) const {
  if (from < 0 || s.len > len - from) return 0;
  for (int i = 0; i < s.len; ++i) {
    if (lower(GetChar(from + i)) != lower(s.GetChar(i))) return 0;
  }
  return 1;
}

int CMailChunk::IStartWith(const CMailChunk& s, int from) const { return StartWith(s, from); }

// A suffix longer than the chunk gives a negative offset, which StartWith answers with 0.
int CMailChunk::EndWith(const CMailChunk& s) const { return StartWith(s, len - s.len); }

int CMailChunk::IEndWith(const CMailChunk& s) const { return EndWith(s); }

int CMailChunk::Find(const CMailChunk& s, int from) const {
  if (data == nullptr || from < 0 || from > len || s.len == 0) return -1;
  const char* start = data + from;
  const char* end = messageEnd != nullptr && messageEnd >= data + len ? messageEnd : data + len;
  const void* hit = memmem(start, static_cast<size_t>(end - start), s.data, static_cast<size_t>(s.len));
  // The offset can lie beyond len, where GetChar gives -1. Unlike StartWith, this match is
  // case-sensitive.
  return hit != nullptr ? static_cast<int>(static_cast<const char*>(hit) - data) : -1;
}

CMailChunk CMailChunk::Trim() const {
  int start = 0;
  while (start < len && is_blank_or_eol(GetChar(start))) ++start;
  int end = len;
  while (end > start && is_white(GetChar(end - 1))) --end;
  // The empty result has a null data pointer, so callers must test it before using the bytes.
  if (end == start) {
    CMailChunk empty;
    empty.messageEnd = messageEnd;
    return empty;
  }
  return CMailChunk(*this, start, end - start);
}

int CMailChunk::strincmp(const char* a, const char* b, int n) {
  for (int i = 0; i < n; ++i) {
    const int ca = lower(static_cast<unsigned char>(a[i]));
    const int cb = lower(static_cast<unsigned char>(b[i]));
    if (ca != cb || a[i] == '\0') return ca - cb;
  }
  return 0;
}

int CMailChunk::ChunkCmp(const CMailChunk& x, const CMailChunk& y) {
  const int n = Cmin(x.len, y.len);
  // The n > 0 test keeps null pointers of empty chunks away from memcmp.
  const int c = n > 0 ? std::memcmp(x.data, y.data, static_cast<size_t>(n)) : 0;
  return c != 0 ? c : x.len - y.len;
}

int CMailChunk::ChunkICmp(const CMailChunk& x, const CMailChunk& y) {
  const int n = Cmin(x.len, y.len);
  for (int i = 0; i < n; ++i) {
    const int d = lower(x.GetChar(i)) - lower(y.GetChar(i));
    if (d != 0) return d;
  }
  return x.len - y.len;
}

int CMailChunk::SameChunk(const CMailChunk& x, const CMailChunk& y) { return x.data == y.data && x.len == y.len; }

// Header items.

CMailHeaderItem::CMailHeaderItem(const CMailChunk& value) : CMailChunk(value) {
  const int semicolon = PrefN(";", 0);
  // Without a ";" paramStart is the length, and Attribute finds nothing.
  paramStart = semicolon < len ? semicolon + 1 : len;
}

CMailChunk CMailHeaderItem::Val() const { return CMailChunk(*this, 0, PrefN(";", 0)).Trim(); }

CMailChunk CMailHeaderItem::GetVal(int pos, int strict) const {
  pos += Pref(" \t\r\n", pos);
  if (GetChar(pos) == '"') {
    const int n = PrefN("\"", pos + 1);
    // With no closing quote, pos + 1 + n is the chunk's end and GetChar gives -1.
    if (strict && GetChar(pos + 1 + n) != '"') return CMailChunk(*this, len, 0);
    return CMailChunk(*this, pos + 1, n).Trim();
  }
  return CMailChunk(*this, pos, PrefN(";", pos)).Trim();
}

CMailChunk CMailHeaderItem::Attribute(const char* name, int strict) const {
  const int nameLen = static_cast<int>(std::strlen(name));
  int pos = paramStart;
  while (pos < len) {
    pos += Pref(" \t\r\n", pos);
    const int attrLen = PrefN("=", pos);
    if (pos + attrLen >= len) break;  // no further "="
    const CMailChunk value = GetVal(pos + attrLen + 1, strict);
    // Comparing lengths first keeps "name" from matching "filename" and strincmp within the chunk.
    if (attrLen == nameLen && strincmp(data + pos, name, nameLen) == 0) return value;
    // The 2 covers "=" and either the ";" or the opening quote. In x="ab"; name=c the step is 1 +
    // 2 + 2 = 5, onto the closing quote, and the next line skips to "name".
    pos += attrLen + value.GetLen() + 2;
    pos += Pref(" \r\n\t;\"", pos);
  }
  return CMailChunk(*this, len, 0);
}

// Header blocks.

int CMailHeader::JumpInto(CMailReader* reader, const int* path, int level) const {
  return reader->HeaderEntry(*this, path, level);
}

CMailHeaderItem CMailHeader::FindItem(const char* name) const {
  const CMailChunk wanted(name);
  auto is_eol = [this](int i) { return data[i] == '\r' || data[i] == '\n'; };
  int i = 0;
  while (i < len) {
    // A logical line runs to a run of CR and LF not followed by a blank.
    int end = i;
    int next = i;
    for (;;) {
      end = next;
      while (end < len && !is_eol(end)) ++end;
      next = end;
      while (next < len && is_eol(next)) ++next;
      // A folded line is joined by scanning on: in "Subject: a\r\n b\r\nTo: c" end moves from 10
      // to 14 and next to 16. The value keeps the inner line break.
      if (next < len && is_blank(static_cast<unsigned char>(data[next]))) continue;
      break;
    }
    if (end - i >= wanted.GetLen() && StartWith(wanted, i)) {
      return CMailHeaderItem(CMailChunk(*this, i + wanted.GetLen(), end - i - wanted.GetLen()).Trim());
    }
    i = next;
  }
  return CMailHeaderItem(CMailChunk(*this, len, 0));
}

// Blank-line split.

CMailLBChunk::CMailLBChunk(const CMailChunk& text) : CMailChunk(text), pos(text.GetLen()) {
  // Starting as true lets a text that opens with CR LF have an empty header.
  bool lineStart = true;
  for (int i = 0; i < len;) {
    const int c = GetChar(i);
    if (c == '\r' && GetChar(i + 1) == '\n') {
      if (lineStart) {
        pos = i;
        return;
      }
      lineStart = true;
      i += 2;
      continue;
    }
    // Lines of white space alone count as blank: "a\r\n  \r\nb" gives pos 5, and the body starts
    // at 7. Only CR LF ends a line.
    if (lineStart && !is_white(c)) lineStart = false;
    ++i;
  }
}
