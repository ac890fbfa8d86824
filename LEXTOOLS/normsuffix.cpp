// File-extension normaliser.
#include "LEXTOOLS/normsuffix.h"

#include <cstring>
#include <memory>
#include <new>

#include "LEXTOOLS/normaddr.h"
#include "LEXTOOLS/s2tlookup.h"
#include "PARTWALK/maildata.h"

// Splits the name at '.', lower-cases the extension and pastes base, separator word and spoken
// extension in that order; an extension missing from the language's list is pasted in lower case.
void CNormsuffix::TraiterFichierExt(const char* name, int language, s2tList* extensions[9], int* count,
                                    std::ostream& out) {
  CTools tools;
  const size_t size = std::strlen(name) + 1;
  // Either part may be nearly as long as the name, so each buffer takes its full size; without
  // memory the name is pasted unchanged.
  std::unique_ptr<char[]> work(new (std::nothrow) char[size]);
  std::unique_ptr<char[]> base(new (std::nothrow) char[size]);
  std::unique_ptr<char[]> extension(new (std::nothrow) char[size]);
  if (!work || !base || !extension) {
    tools.Paste(out, name, count);
    return;
  }
  std::memcpy(work.get(), name, size);
  tools.Split(work.get(), static_cast<int>(size), '.', base.get(), extension.get());
  tools.tolower_string(reinterpret_cast<unsigned char*>(extension.get()));

  const int row = mail_row(language);
  const char* listed = s2t_lookup(extensions[row], extension.get());
  tools.Paste(out, base.get(), count);
  tools.Paste(out, replace_point[row], count);
  tools.Paste(out, listed != nullptr ? listed : extension.get(), count);
}
