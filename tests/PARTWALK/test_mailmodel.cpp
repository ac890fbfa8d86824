// The MIME message model: chunks, header items, parts, and hostile input.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "PARTWALK/mailbody.h"

namespace {

// The length is tested first because an empty chunk can have a null data pointer, from which a
// string must not be built.
std::string text_of(const CMailChunk& c) { return c.GetLen() > 0 ? std::string(c.GetData(), c.GetLen()) : ""; }

std::unique_ptr<C822Mail> parse(const std::string& message) {
  return std::make_unique<C822Mail>(CMailChunk(message.data(), static_cast<int>(message.size())));
}

TEST(MailChunk, ViewsAndSearches) {
  const std::string s = "Hello\xFFWorld";
  const CMailChunk c(s.data(), static_cast<int>(s.size()));
  EXPECT_EQ(c.GetChar(5), 0xFF);  // 0xFF is a byte, not the end
  EXPECT_EQ(c.GetChar(11), -1);
  EXPECT_EQ(c.GetChar(-1), -1);
  // A chunk built from another takes an offset and an optional length. Length 100 from offset 3 is
  // clipped to the bytes left, and offset 50, past the end, gives an empty chunk.
  EXPECT_EQ(text_of(CMailChunk(c, 6)), "World");
  EXPECT_EQ(text_of(CMailChunk(c, 3, 100)), "lo\xFFWorld");
  EXPECT_EQ(CMailChunk(c, 50).GetLen(), 0);
  // Find respects case, while StartWith and IEndWith ignore it.
  EXPECT_EQ(c.Find(CMailChunk("World"), 0), 6);
  EXPECT_EQ(c.Find(CMailChunk("world"), 0), -1);
  EXPECT_TRUE(c.StartWith(CMailChunk("HELLO"), 0));
  EXPECT_TRUE(c.IEndWith(CMailChunk("WORLD")));
  // Pref skips characters that belong to the set: H, e, l, l, so it stops at the o at 4. PrefN is
  // the reverse and stops at the first character of the set, the W at 6.
  EXPECT_EQ(c.Pref("Hel", 0), 4);
  EXPECT_EQ(c.PrefN("W", 0), 6);
  EXPECT_EQ(text_of(CMailChunk(" \t a b \r\n").Trim()), "a b");
  // Trimming a chunk of blanks alone leaves a null pointer, so callers must look at the length
  // before using the data.
  EXPECT_EQ(CMailChunk(" \r\n ").Trim().GetData(), nullptr);
  // The result is the difference of the lower-case letters where the texts part, here -1.
  EXPECT_EQ(CMailChunk::strincmp("ABC", "abd", 3), 'c' - 'd');
  EXPECT_EQ(CMailChunk::ChunkICmp(CMailChunk("Text"), CMailChunk("TEXT")), 0);
  EXPECT_NE(CMailChunk::ChunkCmp(CMailChunk("Text"), CMailChunk("TEXT")), 0);
}

TEST(MailChunk, FindStopsAtTheMessageEnd) {
  const std::string s = "abc--b";
  const CMailChunk whole(s.data(), 3);  // the message is "abc"; "--b" lies beyond it
  EXPECT_EQ(whole.Find(CMailChunk("--b"), 0), -1);
  const CMailChunk outer(s.data(), 6);
  // The inner chunk is just "ab", yet the match at 3 is found, because the search is bounded by
  // the outer chunk of 6 bytes. A caller that wants matches inside its own part must check the
  // returned position.
  EXPECT_EQ(CMailChunk(outer, 0, 2).Find(CMailChunk("--b"), 0), 3);  // a part searches its message
}

TEST(MailHeader, FoldedItemsAndParameters) {
  const std::string h =
      "Subject: a\r\n b\r\n"
      "Content-Type: multipart/mixed;\r\n boundary=\"q;b\"; name=plain; charset=iso-8859-1\r\n"
      "X-Open: t; name=\"unclosed\r\n";
  const CMailHeader header(CMailChunk(h.data(), static_cast<int>(h.size())));
  // Item names are looked up with their colon and without regard to case. Unfolding is not done
  // here: the line break and the blank stay in the value.
  EXPECT_EQ(text_of(header.FindItem("subject:")), "a\r\n b");
  const CMailHeaderItem type = header.FindItem("Content-Type:");
  EXPECT_EQ(text_of(type.Val()), "multipart/mixed");
  // The semicolon inside the quotes belongs to the boundary and does not end the parameter.
  EXPECT_EQ(text_of(type.Attribute("boundary", 1)), "q;b");
  EXPECT_EQ(text_of(type.Attribute("NAME", 1)), "plain");
  EXPECT_EQ(text_of(type.Attribute("charset", 1)), "iso-8859-1");  // unquoted and last: accepted
  EXPECT_EQ(text_of(type.Attribute("missing", 0)), "");
  const CMailHeaderItem open = header.FindItem("X-Open:");
  EXPECT_EQ(text_of(open.Attribute("name", 1)), "");  // an unclosed quote is refused by the strict lookup
  EXPECT_EQ(text_of(open.Attribute("name", 0)), "unclosed");
  // A missing item comes back as an empty chunk, so callers test its length.
  EXPECT_EQ(header.FindItem("To:").GetLen(), 0);
}

// The header ends at an empty line made of CRLF pairs. With bare line feeds no such line is found,
// and the message is a text with an empty body.
TEST(MailModel, BareLineFeedsMakeEverythingHeader) {
  const auto mail = parse("Subject: x\n\nbody\n");
  EXPECT_EQ(mail->GetBodyType(), kBodyText);
  EXPECT_EQ(mail->Body()->GetLen(), 0);
}

// The boundary is b in every message built here. Without a preamble the first delimiter directly
// follows the empty line of the header, so no body text stands before it.
std::string multipart(const std::string& subtype, const std::string& parts, bool preamble = true) {
  return "Content-Type: multipart/" + subtype + "; boundary=\"b\"\r\n\r\n" + (preamble ? "preamble\r\n" : "") + parts;
}

TEST(MailModel, PartsBetweenTheDelimiters) {
  // The CRLF before a delimiter belongs to the delimiter, hence "one" without a line end. Preamble
  // and epilogue are not parts.
  const std::string parts = "--b\r\n\r\none\r\n--b\r\n\r\ntwo\r\n--b--\r\nepilogue";
  for (bool preamble : {true, false}) {
    const auto mail = parse(multipart("mixed", parts, preamble));
    ASSERT_EQ(mail->NumParts(), 2) << preamble;
    EXPECT_EQ(text_of(*mail->GetPart(0)->Body()), "one");
    EXPECT_EQ(text_of(*mail->GetPart(1)->Body()), "two");
    EXPECT_EQ(mail->GetPart(2), nullptr);
  }
}

// The HTML part is kept whichever comes first, then plain text. An alternative with neither still
// counts one part, but GetPart(0) is null, so an index below NumParts does not prove that a part
// exists.
TEST(MailModel, AlternativeKeepsOnePart) {
  struct Case {
    std::string parts;
    const char* kept;
  };
  const std::string plain = "--b\r\nContent-Type: text/plain\r\n\r\nP\r\n";
  const std::string html = "--b\r\nContent-Type: text/html\r\n\r\nH\r\n";
  const std::string enriched = "--b\r\nContent-Type: text/enriched\r\n\r\nE\r\n";
  const Case cases[] = {{plain + html + "--b--", "H"},
                        {html + plain + "--b--", "H"},
                        {plain + "--b--", "P"},
                        {enriched + "--b--", nullptr}};
  for (const Case& c : cases) {
    const auto mail = parse(multipart("alternative", c.parts));
    ASSERT_EQ(mail->NumParts(), 1);
    if (c.kept == nullptr) {
      EXPECT_EQ(mail->GetPart(0), nullptr);
    } else {
      ASSERT_NE(mail->GetPart(0), nullptr);
      EXPECT_EQ(text_of(*mail->GetPart(0)->Body()), c.kept);
    }
  }
}

// The same bytes are read twice: an untyped part is text in a mixed multipart but a whole message
// in a digest, where its own Subject can be found.
TEST(MailModel, UntypedPartsAreTextOrMessagesInADigest) {
  const std::string parts = "--b\r\n\r\nSubject: in\r\n\r\nx\r\n--b--";
  EXPECT_EQ(parse(multipart("mixed", parts))->GetPart(0)->GetBodyType(), kBodyText);
  const auto digest = parse(multipart("digest", parts));
  ASSERT_EQ(digest->GetPart(0)->GetBodyType(), kBodyMessage);
  EXPECT_EQ(text_of(digest->GetPart(0)->Get822()->Header().FindItem("Subject:")), "in");
}

TEST(MailModel, AttachmentsCountedAndImagesOnlyListed) {
  const std::string parts =
      "--b\r\nContent-Type: image/gif; name=a.gif\r\n\r\nx\r\n"
      "--b\r\nContent-Type: application/pdf; name=b.pdf\r\n\r\nx\r\n"
      "--b\r\nContent-Type: audio/basic; name=c.au\r\n\r\nx\r\n--b--";
  // The PDF and the audio part count and the image does not, which makes 2. An image that is the
  // whole message does count.
  EXPECT_EQ(parse(multipart("mixed", parts))->NombrePiecesJointes(), 2);
  EXPECT_EQ(parse("Content-Type: image/gif; name=a.gif\r\n\r\nx")->NombrePiecesJointes(), 1);
  EXPECT_EQ(parse("Content-Type: multipart/mixed\r\n\r\nx")->GetBodyType(), kBodyOther);  // no boundary
  EXPECT_EQ(parse("Content-Type: video/mpeg\r\n\r\nx")->GetBodyType(), kBodyOther);
}

TEST(MailModel, HostileStructuresStayBounded) {
  // 10,000 nested multiparts.
  std::string nested;
  // Each level has its own boundary, n0 to n9999, so no delimiter can be taken for that of another
  // level.
  for (int i = 0; i < 10000; ++i) nested += "Content-Type: multipart/mixed; boundary=\"n" + std::to_string(i) + "\"\r\n\r\n--n" + std::to_string(i) + "\r\n";
  nested += "\r\ntext";
  EXPECT_EQ(parse(nested)->GetBodyType(), kBodyMultipart);

  // 5,000 nested messages.
  std::string messages;
  for (int i = 0; i < 5000; ++i) messages += "Content-Type: message/rfc822\r\n\r\n";
  messages += "Subject: deep\r\n\r\nbody";
  const auto deep = parse(messages);
  int levels = 0;
  // Follows the embedded messages down until one is no longer of the message type. Of the 5,000
  // levels given, exactly kMailMaxNesting must remain, so the limit ends the chain and not the
  // input.
  for (const C822Mail* m = deep.get(); m != nullptr && m->GetBodyType() == kBodyMessage; m = m->Get822()) ++levels;
  EXPECT_EQ(levels, kMailMaxNesting);

  // A 1 MB header line, 100,000 header lines, a 300-byte boundary.
  EXPECT_EQ(parse("Subject: " + std::string(1 << 20, 'x') + "\r\n\r\nb")->GetBodyType(), kBodyText);
  std::string lines;
  for (int i = 0; i < 100000; ++i) lines += "X-H: v\r\n";
  EXPECT_EQ(text_of(*parse(lines + "Subject: s\r\n\r\nb")->Body()), "b");
  const std::string longB(300, 'q');
  const auto longBoundary = parse("Content-Type: multipart/mixed; boundary=\"" + longB + "\"\r\n\r\n--" + longB +
                                  "\r\n\r\none\r\n--" + longB + "--");
  EXPECT_EQ(longBoundary->NumParts(), 0);  // the delimiter holds only 195 bytes of it: no part is found

  // A missing closing delimiter, and a delimiter at the very end.
  EXPECT_EQ(parse(multipart("mixed", "--b\r\n\r\none\r\n--b\r\n\r\ntwo"))->NumParts(), 1);
  // The text "two" above is not counted because nothing closes it. Here a bare delimiter as the
  // last bytes is enough to close "one", though no line end follows it.
  const auto atEnd = parse(multipart("mixed", "--b\r\n\r\none\r\n--b"));
  ASSERT_EQ(atEnd->NumParts(), 1);
  EXPECT_EQ(text_of(*atEnd->GetPart(0)->Body()), "one");

  // NUL and 0xFF bytes in headers.
  const std::string odd = std::string("Subject: a\0b\xFF", 13) + "c\r\nContent-Type: text/plain\r\n\r\nbody";
  const auto withOdd = parse(odd);
  // The length 5 is given because of the NUL. The byte 0xFF is written in octal since the c after
  // it would be read as another digit of a hex escape.
  EXPECT_EQ(text_of(withOdd->Header().FindItem("Subject:")), std::string("a\0b\377c", 5));
  EXPECT_EQ(text_of(*withOdd->Body()), "body");
}

TEST(MailModel, PartDescribedByTheApplication) {
  // Here the content type comes from the caller instead of a header. The subtype is what follows
  // the slash, so "text" alone gives an empty one.
  const C822MailPart part(CMailChunk("text"), 6, CMailChunk("text/html"), CMailChunk("7bit"), CMailChunk("utf-8"));
  EXPECT_EQ(text_of(part.SubType()), "html");
  EXPECT_EQ(text_of(C822MailPart(CMailChunk("t"), 6, CMailChunk("text"), CMailChunk(), CMailChunk()).SubType()), "");
}

}  // namespace
