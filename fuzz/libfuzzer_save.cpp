/*
 * Hands each libFuzzer input unchanged to the save decoder's checks.
 */
#include "fuzz_entries.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return fuzz::save_decoder(data, size);
}
