// The files that wavegen is given: checks on their paths and the reading of
// the input text.
#pragma once

#include <optional>
#include <string>

namespace kvx::wavegen {

// True when path names something that opens for reading.
bool input_file_readable(const std::string& path);

// The whole content of the input file; none when it cannot be read or is
// empty.
std::optional<std::string> read_text_file(const std::string& path);

// True when the folder that holds path exists: the part before the last
// '/', or the current folder when there is none.
bool output_folder_exists(const std::string& path);

// Removes an earlier file of that name, so that the new one is created
// fresh. Only the name itself is removed: a link is removed, not what it
// points to, and a folder is never removed.
void remove_existing_output(const std::string& path);

}  // namespace kvx::wavegen
