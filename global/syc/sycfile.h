// Finding the engine's files: the file search along a list of directories,
// and the size of an open file.
#pragma once

// Capacity of the found and directory buffers of SycFindFile.
inline constexpr int SYC_FIND_PATH_SIZE = 260;

// Searches name through the directories (an empty directory is the current
// one; the list ends with a null pointer). found and directory (each
// SYC_FIND_PATH_SIZE bytes; directory may be null) receive the real path of
// the first readable candidate and its directory. 1 when found, else 0.
int SycFindFile(char* found, char* directory, const char* name, const char* first, ...);
int SycFindFileList(char* found, char* directory, const char* name, const char* const* dirs);

// Size of an open file in bytes, -1 on error.
long file_size(int descriptor);
