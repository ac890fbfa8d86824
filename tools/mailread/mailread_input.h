// Messages of an input file for mailread: one .eml message, or the messages
// of an mbox file, each with CR LF line ends.
#pragma once

#include <string>
#include <vector>

// True when the text is an mbox file (it starts with a "From " line).
bool is_mbox(const std::string& text);
// The messages of an mbox file: each starts after a line that begins with
// "From " (the line itself is left out); ">From " at a line start loses one
// ">" (mboxrd quoting).
std::vector<std::string> split_mbox(const std::string& text);
// Bare LF line ends become CR LF; CR LF stays.
std::string to_crlf(const std::string& text);
