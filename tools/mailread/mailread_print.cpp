// Printing mail reader items.
#include "tools/mailread/mailread_print.h"

#include <string>

#include "PARTWALK/data/latin.h"
#include "PARTWALK/maildata.h"
#include "PARTWALK/mailreader.h"

namespace {

// Decoded attachment bytes rather than text.
bool is_binary(int type, int subKind) {
  return (type == CMailReader::kAudio && (subKind == 1 || subKind == 2)) ||
         (type == CMailReader::kImage && subKind == 10);
}

}  // namespace

int print_items(CMailReader& reader, bool detect, bool utf8, std::ostream& out) {
  int items = 0;
  // A result of 0 means there is an item to print; any other value ends the walk.
  for (int r = reader.GotoFirst(detect ? 1 : 0); r == 0; r = reader.GotoNext()) {
    int subKind = 0;
    const int type = reader.GetType(&subKind);
    char name[256] = "";
    reader.GetInfo(name, sizeof name);
    const int language = reader.GetLanguage();
    out << type << ' ' << name << ' ' << language << '\n';
    // Preset to complete, so " <cut>" appears only when GetData clears it.
    int complete = 1;
    const char* data = reader.GetData(&complete);
    const int size = reader.GetSize();
    if (is_binary(type, subKind)) {
      out << "<" << size << " bytes>";
    } else if (data != nullptr && size > 0) {
      // The string is built from the reported size rather than up to a zero byte, so a zero inside
      // the data does not shorten it.
      const std::string text(data, static_cast<size_t>(size));
      // The language is asked per item, so one message can mix both conversions.
      out << (utf8 ? latin_to_utf8(text, language == kMailPolish ? MailCoding::kLatin2 : MailCoding::kLatin1) : text);
    }
    if (complete == 0) out << " <cut>";
    out << '\n';
    ++items;
  }
  return items;
}
