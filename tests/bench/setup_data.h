// The real data that the set-up (scripts/setup.sh, which scripts/test.sh
// runs) makes for the tests: the Debian packages in the download cache
// and the English lexicon converted from two of them. A test that needs
// them skips only when they are not there, saying why: the set-up could
// not fetch a package (its reason, which the set-up keeps beside the cache
// as <package>.unavailable), or the set-up has not run.
#pragma once

#include <string>

namespace kvx::test {

// The download cache: KORVEX_DEB_CACHE, else cache/debs of the source tree.
std::string download_cache();

// The newest cached .deb of a package, or "".
std::string cached_deb(const std::string& package);

// Why a package is not in the download cache (for a skip message).
std::string missing_package(const std::string& package);

// The folder of the converted English lexicon: english/data of the data
// root, KORVEX_DATA_ROOT or else out/synth of the source tree.
std::string converted_lexicon_folder();

// Why the converted lexicon is not in its folder (for a skip message).
std::string missing_lexicon();

}  // namespace kvx::test
