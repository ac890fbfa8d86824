// The server program needs at run time only the C and C++ libraries,
// pthreads and libm: the libraries named by its ELF dynamic section. The
// test programs link a shared engine library; the server must not.
#include <elf.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<char>;

// A record of type T at OFFSET of BYTES, if it lies wholly inside.
template <typename T>
std::optional<T> record_at(const Bytes& bytes, std::uint64_t offset) {
  if (offset > bytes.size() || bytes.size() - offset < sizeof(T)) return std::nullopt;
  T record;
  std::memcpy(&record, bytes.data() + offset, sizeof(T));
  return record;
}

// The file offset of the virtual address ADDR in a loaded segment.
std::optional<std::uint64_t> file_offset(const std::vector<Elf64_Phdr>& loads, std::uint64_t addr) {
  for (const Elf64_Phdr& p : loads) {
    if (addr >= p.p_vaddr && addr - p.p_vaddr < p.p_filesz) return p.p_offset + (addr - p.p_vaddr);
  }
  return std::nullopt;
}

// The libraries a 64-bit ELF program names as needed (DT_NEEDED), in order;
// nothing when the file cannot be read as such a program.
std::optional<std::vector<std::string>> needed_libraries(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  const Bytes bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  const auto header = record_at<Elf64_Ehdr>(bytes, 0);
  if (!header || std::memcmp(header->e_ident, ELFMAG, SELFMAG) != 0 || header->e_ident[EI_CLASS] != ELFCLASS64 ||
      header->e_phentsize != sizeof(Elf64_Phdr)) {
    return std::nullopt;
  }
  std::vector<Elf64_Phdr> loads;
  std::optional<Elf64_Phdr> dynamic;
  for (unsigned i = 0; i < header->e_phnum; ++i) {
    const auto p = record_at<Elf64_Phdr>(bytes, header->e_phoff + std::uint64_t{i} * sizeof(Elf64_Phdr));
    if (!p) return std::nullopt;
    if (p->p_type == PT_LOAD) loads.push_back(*p);
    if (p->p_type == PT_DYNAMIC) dynamic = *p;
  }
  std::vector<std::string> needed;
  if (!dynamic) return needed;  // statically linked: needs no library
  std::vector<std::uint64_t> name_offsets;
  std::optional<std::uint64_t> strings;
  for (std::uint64_t at = dynamic->p_offset; at < dynamic->p_offset + dynamic->p_filesz; at += sizeof(Elf64_Dyn)) {
    const auto entry = record_at<Elf64_Dyn>(bytes, at);
    if (!entry) return std::nullopt;
    if (entry->d_tag == DT_NULL) break;
    if (entry->d_tag == DT_NEEDED) name_offsets.push_back(entry->d_un.d_val);
    if (entry->d_tag == DT_STRTAB) strings = file_offset(loads, entry->d_un.d_ptr);
  }
  if (!name_offsets.empty() && !strings) return std::nullopt;
  for (std::uint64_t name : name_offsets) {
    const std::uint64_t start = *strings + name;
    if (start >= bytes.size()) return std::nullopt;
    const auto end = std::find(bytes.begin() + static_cast<std::ptrdiff_t>(start), bytes.end(), '\0');
    if (end == bytes.end()) return std::nullopt;
    needed.emplace_back(bytes.begin() + static_cast<std::ptrdiff_t>(start), end);
  }
  return needed;
}

// The system's run-time libraries a program may need: the C library (with
// its dynamic loader, pthreads and libm), the C++ library and its unwinder;
// in the sanitizer build also the sanitizers' run-times.
bool system_runtime(const std::string& name) {
  static const char* const kPrefixes[] = {"libc.so.",      "libm.so.",     "libpthread.so.", "libstdc++.so.",
                                          "libgcc_s.so.",  "ld-linux-x86-64.so."
#ifdef KVX_SANITIZER_RUNTIME
                                          ,
                                          "libasan.so.",   "libubsan.so."
#endif
  };
  return std::any_of(std::begin(kPrefixes), std::end(kPrefixes),
                     [&](const char* prefix) { return name.rfind(prefix, 0) == 0; });
}

TEST(ServerLibraries, ReaderFindsTheLibrariesOfThisProgram) {
  const auto needed = needed_libraries("/proc/self/exe");
  ASSERT_TRUE(needed.has_value());
  EXPECT_NE(std::find(needed->begin(), needed->end(), "libc.so.6"), needed->end());
  EXPECT_NE(std::find(needed->begin(), needed->end(), "libstdc++.so.6"), needed->end());
}

TEST(ServerLibraries, ReaderRefusesAFileThatIsNoProgram) {
  EXPECT_FALSE(needed_libraries(KVX_SOURCE_DIR "/tests/server/test_server_libraries.cpp").has_value());
  EXPECT_FALSE(needed_libraries(KVX_SOURCE_DIR "/no/such/file").has_value());
}

TEST(ServerLibraries, ServerNeedsOnlyTheSystemRuntime) {
  const auto needed = needed_libraries(KVX_SERVER_BIN);
  ASSERT_TRUE(needed.has_value()) << KVX_SERVER_BIN;
  for (const std::string& name : *needed) EXPECT_TRUE(system_runtime(name)) << KVX_SERVER_BIN << " needs " << name;
}

}  // namespace
