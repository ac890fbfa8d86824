// abrevdata: writes a shipped abbreviation file from its readable source.
//
//   abrevdata SOURCE OUTPUT
//
// SOURCE is UTF-8; its first line is the coding tag of the file to write
// ("//cp1252", "//iso8859-2", ...), read as the engine reads it. OUTPUT is
// the same text in that coding. A character the coding cannot hold fails
// the build: the exit status is 1 with a message on standard error.
#include <iconv.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "global/appl/vox.h"

namespace {

// The character set of a coding number that an abbreviation file may name.
const char* charset_of(int coding) {
  switch (coding) {
    case 8: return "CP1252";
    case 9: return "ISO-8859-2";
    case 13: return "ISO-8859-6";
    case 25: return "CP866";
    case 26: return "CP1250";
    case 27: return "CP1251";
    case 28: return "CP1256";
    default: return nullptr;
  }
}

bool convert(const std::string& text, const char* charset, std::string* out) {
  iconv_t cd = iconv_open(charset, "UTF-8");
  if (cd == reinterpret_cast<iconv_t>(-1)) return false;
  std::string in = text;
  out->assign(in.size(), '\0');
  char* src = in.data();
  size_t src_left = in.size();
  char* dst = out->data();
  size_t dst_left = out->size();
  const size_t done = iconv(cd, &src, &src_left, &dst, &dst_left);
  iconv_close(cd);
  if (done == static_cast<size_t>(-1)) {
    std::fprintf(stderr, "abrevdata: cannot convert to %s near \"%.20s\"\n", charset, src);
    return false;
  }
  out->resize(out->size() - dst_left);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: abrevdata SOURCE OUTPUT\n");
    return 1;
  }
  std::ifstream source(argv[1], std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(source)), std::istreambuf_iterator<char>());
  if (!source.good() && !source.eof()) {
    std::fprintf(stderr, "abrevdata: cannot read %s\n", argv[1]);
    return 1;
  }
  std::string tag = text.substr(0, text.find('\n'));
  const char* charset = charset_of(coding_tag(tag.data()));
  if (charset == nullptr) {
    std::fprintf(stderr, "abrevdata: %s: the first line names no coding to write\n", argv[1]);
    return 1;
  }
  std::string bytes;
  if (!convert(text, charset, &bytes)) return 1;
  std::ofstream output(argv[2], std::ios::binary | std::ios::trunc);
  output << bytes;
  if (!output.good()) {
    std::fprintf(stderr, "abrevdata: cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}
