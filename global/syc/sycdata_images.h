// The process-wide list of shared file images.
//
// A read-only data file that many engines load alike (a voice's signal or
// segmentation, a lexicon) is read once per process into an image: a
// memory file holding a prefix the loader gives (its header) followed by
// the file's first bytes. Every engine maps the same image into its own
// static-data region, so the pages exist once whatever the number of
// engines. Images are told apart by the file's identity (device, inode,
// size, modification time) and by the prefix and byte count, so a file
// replaced on disk gets a new image. When its last user unmaps it, an image
// is kept for the next engine that asks (channels on a voice often come one
// at a time), within a bound in bytes and in images, the longest unused
// going first; an unused image of a file since changed on disk goes at once.
// A derived image holds instead the bytes a loader parsed from a file (its
// tables), told apart by the file's identity and a tag naming the loader.
// Every look-up and user change happens under one process-wide mutex.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "global/syc/sycdata_keep.h"

namespace kvx {

struct StadImage;

// The image of prefix followed by the first bytes of the file open at fd
// (read from its start), with one user more: found, or made now. Null when
// the image cannot be made (errno set); the caller then loads the file
// itself.
StadImage* stad_image_acquire(int fd, const void* prefix, size_t prefix_size, size_t bytes);
// Writes the bytes of a derived image; false when the file does not give
// them (the maker reports why).
using StadImageMaker = std::function<bool(std::string* bytes)>;
// The derived image of the file at path for the tag, with one user more:
// found, or made now from what make writes (outside the list's lock; when
// two engines make one at once, the first kept is used). Null when the file
// is missing, when make fails (*refused set) or when no memory file can be
// made.
StadImage* stad_image_acquire_derived(const char* path, std::string_view tag, const StadImageMaker& make,
                                      bool* refused);
// The image's memory file and its length, for mapping it.
int stad_image_fd(const StadImage* image);
size_t stad_image_length(const StadImage* image);
// One user less; past the last user the image is kept unused, within the
// bound.
void stad_image_release(StadImage* image);

// What the list keeps of images no engine uses.
inline constexpr StadKeepLimits kStadImageKeepDefault{size_t{256} << 20, 32};
// Sets the bound (freeing what is beyond it now); the bound it had.
StadKeepLimits stad_image_keep_limits(const StadKeepLimits& limits);

// Users of the images of the file at path (0 when it has none).
int stad_image_users(const char* path);
// Images alive in the process (used or kept), and those of them no engine
// uses.
size_t stad_image_count();
size_t stad_image_unused_count();

}  // namespace kvx
