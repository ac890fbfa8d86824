// Replays the seed corpora of the mail reading fuzz targets, and the fixed
// cases of hostile mail.
#include <gtest/gtest.h>

#include "tests/LEXTOOLS/mail_fuzz_corpus.h"

#include <string>
#include <vector>

#include "mailread_fuzz.h"

namespace {

// Copies the characters as unsigned bytes, the form the fuzz bodies take.
std::vector<uint8_t> bytes_of(const std::string& s) { return {s.begin(), s.end()}; }

// NUL and 0xFF bytes in the header and the body.
const char kOddBytes[] = "Subject: \0\xFF\xFF\r\nFrom: \xFF<a@b>\r\n\r\n\xFF";

// Runs the same table that names the fuzz bodies, so an entry added there is replayed here as
// well.
TEST(MailReadFuzzCorpus, EveryInputIsHandled) { ReplayMailCorpora(mailread_fuzz::kTargets, KVX_TEST_DATA_DIR); }

TEST(MailReadFuzzCorpus, HostileMessagesAreWalked) {
  std::string nested;
  // All levels share one boundary, so an inner delimiter also matches the outer levels.
  for (int i = 0; i < 10000; ++i) nested += "Content-Type: multipart/mixed; boundary=\"b\"\r\n\r\n--b\r\n";
  std::string messages;
  for (int i = 0; i < 5000; ++i) messages += "Content-Type: message/rfc822\r\n\r\n";
  std::string lines;
  // The header repeats one address item 100,000 times, which tests the number of items where
  // X-Long tests the length of one.
  for (int i = 0; i < 100000; ++i) lines += "To: x@y.z\r\n";
  const std::string hostile[] = {
      nested,
      messages + "Subject: deep\r\n\r\nbody",
      "X-Long: " + std::string(1 << 20, 'x') + "\r\nSubject: s\r\n\r\nb",
      "Subject: " + std::string(1 << 16, 'x') + "\r\n\r\nb",
      lines + "\r\nbody",
      "Content-Type: multipart/mixed; boundary=" + std::string(300, 'q') + "\r\n\r\n--" + std::string(300, 'q') +
          "\r\n\r\none\r\n",
      "Content-Type: multipart/mixed; boundary=b\r\n\r\n--b\r\n\r\nno closing delimiter",
      "Content-Type: multipart/mixed; boundary=b\r\n\r\n--b\r\n\r\nx\r\n--b",
      std::string(kOddBytes, sizeof kOddBytes - 1),
      "Content-Type: multipart/alternative; boundary=b\r\n\r\n--b\r\nContent-Type: text/html\r\n\r\n" +
          std::string(5000, '<') + "\r\n--b--",
  };
  for (const std::string& message : hostile) {
    const std::vector<uint8_t> bytes = bytes_of(message);
    // Mode 7 walks the whole message and 1 has its language found first. The starting language is
    // the first byte modulo 10: a message that begins with C, 67, starts in language 7. A result
    // of 0 means that the attachment number was not negative.
    EXPECT_EQ(mailread_fuzz::WalkMessage(bytes.data(), bytes.size(), 7, 1), 0);
    // The whole message is also read as if it were one address header.
    EXPECT_EQ(mailread_fuzz::FuzzMailbox(bytes.data(), bytes.size()), 0);
  }
}

}  // namespace
