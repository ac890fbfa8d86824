// Configuration record of mailread.
#include "tools/mailread/mailread_profile.h"

#include <cstring>

#include "PARTWALK/inileaf.h"
#include "PARTWALK/mailkeys.h"
#include "PARTWALK/mailtexts.h"
#include "base/bounded.h"

namespace {

class ProfileReader {
 public:
  explicit ProfileReader(const std::string& path) : m_path(path) {}

  // Copies the key's value, or the default, into the field.
  template <size_t N>
  void read(char (&field)[N], const char* key, const char* defaultText) {
    // The default is used in two cases: there is no profile, or the lookup returns a negative
    // value. N is deduced from the array, so the size passed on is always that of the field
    // itself.
    if (m_path.empty() || CInileaf().Fr_GetPrivateProfilString(kMailreadSection, key, defaultText, field,
                                                               static_cast<int>(N), m_path.c_str()) < 0) {
      kvx::bounded_copy(field, N, defaultText);
    }
  }

 private:
  std::string m_path;
};

}  // namespace

void fill_mail_info(CMailInfo& info, const std::string& profile, const std::string& dataDirectory) {
  // Clearing must come first. It also leaves zero in what the reads below do not set, such as
  // index 0 of the per-language arrays and the numeric settings that main fills in afterwards.
  std::memset(&info, 0, sizeof info);
  ProfileReader reader(profile);
  reader.read(info.dataDirectory, "Data Directory", dataDirectory.c_str());
  reader.read(info.smileyListFile, "Smiley Filename", kMailSmileyFile);
  reader.read(info.addressWordFile, "Address Word Filename", kMailAddressWordFile);
  reader.read(info.charlistFile, "Charlist Filename", kMailCharlistFile);
  // Index 0 is unused because languages are numbered from 1 to 8, the same range the -l option
  // accepts. The key tables and default tables are indexed by the same number, so they must keep
  // the same order.
  for (int lang = 1; lang < 9; ++lang) {
    reader.read(info.lexiconFile[lang], Key_Lexi[lang], FichDefLex[lang]);
    reader.read(info.abbreviationFile[lang], Key_Abrev[lang], FichDefAbrev[lang]);
    reader.read(info.exceptionFile[lang], Key_Except[lang], FichDefExcept[lang]);
    reader.read(info.extensionFile[lang], Key_Extens[lang], FichDefExtens[lang]);
    reader.read(info.subjectMessage[lang], Key_Subject[lang], SubjectIntroduction[lang]);
    reader.read(info.senderMessage[lang], Key_From[lang], SenderIntroduction[lang]);
    reader.read(info.receiverMessage[lang], Key_To[lang], ReceiverIntroduction[lang]);
    reader.read(info.dateMessage[lang], Key_Date[lang], DateIntroduction[lang]);
    reader.read(info.quoteIntroduction[lang], Key_Org_Header[lang], OrgMailIntroduction[lang]);
  }
}
