// Message texts of the synthesis built with printf formats.
#pragma once

#include <string>

// The text of a printf format and its arguments (at most 511 bytes).
std::string hnm_format(const char* format, ...) __attribute__((format(printf, 1, 2)));
