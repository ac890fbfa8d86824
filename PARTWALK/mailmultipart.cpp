// Multipart bodies: splitting at the boundary delimiters.
#include <string>

#include "PARTWALK/mailbody.h"
#include "PARTWALK/mailreader.h"
#include "PARTWALK/quillmail.h"

namespace {

constexpr int kBoundaryMax = 195;  // the longest boundary kept

bool is(const CMailChunk& value, const char* text) { return CMailChunk::ChunkICmp(value, CMailChunk(text)) == 0; }

}  // namespace

int CMailBodyMultipart::FindRN(const CMailChunk& delimiter, int from, int* matchLen) const {
  // The body may start with the delimiter without its leading CR LF.
  if (from == 0 && StartWith(CMailChunk(delimiter, 2), 0)) {
    *matchLen = delimiter.GetLen() - 2;
    return 0;
  }
  *matchLen = delimiter.GetLen();
  return Find(delimiter, from);
}

int CMailBodyMultipart::CountParts(const CMailChunk& delimiter) const {
  int count = -1;
  int from = 0;
  int matchLen = 0;
  for (int pos; (pos = FindRN(delimiter, from, &matchLen)) >= 0;) {
    ++count;
    const int c1 = GetChar(pos + matchLen);
    const int c2 = GetChar(pos + matchLen + 1);
    if (c1 != '\r' || c2 != '\n') break;  // the closing delimiter, or no line end after it
    from = pos + delimiter.GetLen();
  }
  return count;
}

void CMailBodyMultipart::Keep(std::unique_ptr<CMailHeaderBody> part, int slot, bool alternative) {
  const int type = part->GetBodyType();
  if (type == kBodyMessage) {
    attachmentTotal += part->Get822()->NombrePiecesJointes();
  } else if (type == kBodyAudio || type == kBodyApplication || type == kBodyMultipart) {
    attachmentTotal += part->Body()->NombrePiecesJointes();
  }
  if (alternative && type == kBodyText) {
    const CMailChunk& sub = part->Body()->SubType();
    if (is(sub, "plain")) {
      if (!parts[0]) parts[0] = std::move(part);
    } else if (is(sub, "html") || is(sub, "htm")) {
      parts[0] = std::move(part);
    }
    return;  // any other text subtype is not kept
  }
  parts[static_cast<size_t>(slot)] = std::move(part);
}

CMailBodyMultipart::CMailBodyMultipart(const CMailChunk& text, const CMailChunk& subType_,
                                       const CMailChunk& encoding, const CMailChunk& boundary, int depth)
    : CMailBody(text, subType_, encoding, CMailChunk(), kBodyMultipart) {
  const bool alternative = is(subType_, "alternative") || is(subType_, "related");
  const int digest = is(subType_, "digest") ? 1 : 0;

  std::string delimiterText = "\r\n--";
  delimiterText.append(boundary.GetData(), static_cast<size_t>(Cmin(boundary.GetLen(), kBoundaryMax)));
  const CMailChunk delimiter(delimiterText.data(), static_cast<int>(delimiterText.size()));

  const int count = CountParts(delimiter);
  if (count <= 0) {
    numParts = count;
    return;
  }
  numParts = alternative ? 1 : count;
  parts.resize(static_cast<size_t>(numParts));

  int matchLen = 0;
  int pos = FindRN(delimiter, 0, &matchLen);
  for (int k = 1; k <= count && pos >= 0; ++k) {
    const int start = pos + matchLen + 2;
    const int next = FindRN(delimiter, pos + delimiter.GetLen(), &matchLen);
    if (next < 0) break;
    auto part = std::make_unique<CMailHeaderBody>(CMailChunk(*this, start, next - start), digest, depth);
    Keep(std::move(part), alternative ? 0 : k - 1, alternative);
    pos = next;
  }
}

const CMailHeaderBody* CMailBodyMultipart::GetPart(int i) const {
  return i >= 0 && i < static_cast<int>(parts.size()) ? parts[static_cast<size_t>(i)].get() : nullptr;
}

// The body of a message: its parts are the message's entries from 1 on
// (entry 0 is the message's header).
int CMailBodyMultipart::JumpInto(CMailReader* reader, const int* path, int /*level*/) const {
  if (path[0] < 0) return numParts;
  return JumpToPart(reader, path, path[0] - 1);
}

// A multipart nested directly in a multipart is a container of its own:
// its parts are the next entry of the path, counted from 0, so that every
// part of it is reached. It answers as a container even without parts (the
// walk then finds nothing in it and goes on after it).
int CMailBodyMultipart::JumpToPart(CMailReader* reader, const int* path, int index) const {
  const CMailHeaderBody* part = GetPart(index);
  if (part == nullptr) return -1;
  if (part->GetBodyType() != kBodyMultipart) return part->JumpInto(reader, path, path[0]);
  const auto* inner = static_cast<const CMailBodyMultipart*>(part->Body());
  if (path[1] < 0) return inner->numParts > 0 ? inner->numParts : 1;
  return inner->JumpToPart(reader, path + 1, path[1]);
}

int CMailBodyMultipart::PieceJointe(CQuillMail* quill, int language, std::ostream& out) const {
  int lastWrote = 0;
  for (const auto& part : parts) {
    if (!part) continue;
    const int type = part->GetBodyType();
    if (type == kBodyMessage) {
      part->Get822()->PieceJointe(quill, language, out);
      lastWrote = 0;
    } else if (type >= kBodyAudio && type <= kBodyMultipart) {
      if (lastWrote) out << ", ";
      lastWrote = part->Body()->PieceJointe(quill, language, out);
    }
  }
  return 0;
}
