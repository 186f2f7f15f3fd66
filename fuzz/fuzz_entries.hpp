// Entry points shared by the libFuzzer targets and the corpus replay test.
#pragma once
#include <cstddef>
#include <cstdint>

namespace fuzz {

// Password of the sealed files in the save corpus.
inline constexpr const char* save_password = "fuzz-corpus";

// A save file's bytes: opened as a sealed file (when its key derivation is
// cheap enough to fuzz), and read as record JSON either way.
int save_decoder(const std::uint8_t* data, std::size_t size);
// A design table's text through both table readers and the cell accessors.
int table_reader(const std::uint8_t* data, std::size_t size);

}  // namespace fuzz
