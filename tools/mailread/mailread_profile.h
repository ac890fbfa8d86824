// The configuration record of mailread: the shipped data and the default
// phrases, overridden by a profile read with CInileaf.
#pragma once

#include <string>

#include "PARTWALK/mailinfo.h"

// The profile section that mailread reads.
inline constexpr const char* kMailreadSection = "Mail Reading";

// Fills info: every key of the profile at path (empty: none) in the section
// above, else the default file names in dataDirectory and the default
// phrases. The profile's "Data Directory" key overrides dataDirectory.
void fill_mail_info(CMailInfo& info, const std::string& profile, const std::string& dataDirectory);
