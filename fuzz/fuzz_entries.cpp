/*
 * Drives the save and table readers with arbitrary bytes and aborts when something they accepted
 * breaks a promise. Input that a reader rejects is a normal outcome and returns 0. The save path
 * tries the bytes both as a sealed file and as bare JSON, and both routes end in the same record
 * checks. The table path has no checks of its own: it calls the accessors so that a crash inside
 * them shows.
 */
#include "fuzz_entries.hpp"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "core/biao.hpp"
#include "core/cundang.hpp"
#include "engine/log.hpp"
#include "engine/save_store.hpp"

namespace fuzz {

namespace {

void quiet_log() {
  static const bool once = [] {
    engine::set_log_sink([](engine::log_level, const std::string&) {});
    return true;
  }();
  (void)once;
}

// Aborts instead of returning an error, so a fuzzer sees a crash and keeps the input; unlike
// assert, it also works with NDEBUG defined.
void require(bool ok, const char* what) {
  if (ok) return;
  std::fprintf(stderr, "fuzz invariant broken: %s\n", what);
  std::abort();
}

template <class R>
void decode_record(std::string_view text) {
  // The comparison is between two written texts, not with the input, whose spacing or key order
  // may differ.
  R r;
  if (!cundang_json_duqu(text, r, "fuzz")) return;
  // what was read writes back and reads again to the same record
  std::string once = cundang_json(r);
  R again;
  require(cundang_json_duqu(once, again, "fuzz"), "a written record reads back");
  require(cundang_json(again) == once, "a record survives a round trip");
}

void decode_json(std::string_view text) {
  decode_record<cundang>(text);
  decode_record<shezhi_cundang>(text);
  shezhi_cundang s;
  // The slots are filled before reading, so the checks below cover a read into a record that
  // already holds data.
  s.juese_str = {"0#1", "1#1", "2#1", "3#0", "4#0", "5#0", "6#0", "7#0"};
  if (!cundang_json_duqu(text, s, "fuzz")) return;
  require(s.guanka_int >= 1 && s.guanka_int <= 16, "level in range");
  require(s.cundang_guanka >= 1 && s.cundang_guanka <= 16, "resume level in range");
  require(s.juese_leixing >= 9 && s.juese_leixing <= 16, "hero type in range");
  require(s.yinyue >= 0.0f && s.yinyue <= 1.0f && s.yinxiao >= 0.0f && s.yinxiao <= 1.0f, "volumes in range");
  require(s.juese_str.size() == 8, "eight hero slots");
}

// Files whose header asks for a costly key derivation are opened only in
// the replay; fuzzing them would measure PBKDF2, not the decoder.
constexpr std::uint32_t max_fuzzed_iterations = 2000;

}  // namespace

int save_decoder(const std::uint8_t* data, std::size_t size) {
  quiet_log();
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  if (bytes.size() > engine::max_save_file_bytes) return 0;
  bool cheap = true;
  if (bytes.size() >= 9) {
    auto b = [&](std::size_t i) { return static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i])); };
    // Bytes 5 to 8 hold the count, lowest byte first: D0 07 00 00 is 2000 and passes, D1 07 00 00
    // is skipped.
    cheap = (b(5) | b(6) << 8 | b(7) << 16 | b(8) << 24) <= max_fuzzed_iterations;
  }
  if (cheap) {
    engine::open_result opened = engine::open_sealed(bytes, save_password);
    if (opened.plain) decode_json(*opened.plain);
  }
  decode_json(bytes);
  return 0;
}

int table_reader(const std::uint8_t* data, std::size_t size) {
  quiet_log();
  std::string_view text(reinterpret_cast<const char*>(data), size);
  text_table t;
  Gettext(text, t);
  // The limit of 64 rows and 64 columns bounds the time one input can take.
  for (std::size_t r = 0; r < t.size() && r < 64; ++r) {
    for (std::size_t c = 0; c < t.row_size(r) && c < 64; ++c) {
      (void)t.cell_int(r, c);
      (void)t.cell_float(r, c);
      (void)gezi_split_quling(t.cell(r, c));
      (void)gezi_split_weizhi(t.cell(r, c));
      (void)beibao_gezi_weizhi(t.cell(r, c));
    }
  }
  (void)t.cell(t.size(), 0);
  text_table3 t3;
  Gettext_zhongji(text, t3);
  for (std::size_t r = 0; r < t3.size() && r < 64; ++r)
    for (std::size_t c = 0; c < t3.row_size(r) && c < 64; ++c) (void)t3.item_int(r, c, 0);
  return 0;
}

}  // namespace fuzz
