// Feeds every file of a corpus folder to a fuzz entry, so the corpus runs as
// a plain test under any compiler. Usage: kervalo_fuzz_replay save|tables DIR...
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "fuzz_entries.hpp"

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s save|tables DIR...\n", argv[0]);
    return 2;
  }
  auto entry = std::strcmp(argv[1], "save") == 0 ? fuzz::save_decoder : fuzz::table_reader;
  int files = 0;
  for (int i = 2; i < argc; ++i) {
    std::error_code ec;
    for (const auto& e : std::filesystem::directory_iterator(argv[i], ec)) {
      if (!e.is_regular_file()) continue;
      std::ifstream in(e.path(), std::ios::binary);
      std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      entry(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
      ++files;
    }
    if (ec) {
      std::fprintf(stderr, "cannot read corpus folder %s\n", argv[i]);
      return 2;
    }
  }
  std::printf("replayed %d files\n", files);
  return files > 0 ? 0 : 1;
}
