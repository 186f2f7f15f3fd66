// Enciphered save files: one file per key, "<key>.bytes" in one folder.
//
// Sealed layout (all of it before the cipher text is authenticated, together
// with the file's key, so a file copied under another key does not open):
//   magic "KVSV" | version 2 | PBKDF2 iterations (u32, little endian)
//   | salt (16 bytes) | IV (12 bytes) | AES-256-GCM cipher text | tag (16 bytes)
// Version 1 files, whose key is not authenticated, still open; the next
// write replaces them with version 2.
// The key is PBKDF2-HMAC-SHA256 of the password over the salt. The salt is the
// install's (kept in the folder's install_salt_file), so a process derives one
// key and keeps it; the IV is fresh for every write. Nothing of the plain text
// is used before the tag checks.
//
// Writes are atomic: a unique temp file in the same folder, fsync, rename over
// the file, fsync the folder. The file being replaced becomes "<key>.bytes.bak"
// when it still opens; one that does not is set aside as "<key>.bytes.bad", or
// "<key>.bytes.bad.1", ... when that name is taken: nothing set aside is ever
// replaced, and a file that cannot be set aside is not written over.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// The key-derivation count the game writes.
inline constexpr int game_kdf_iterations = 100000;

struct save_settings {
  std::string password;           // never logged
  std::filesystem::path folder;   // created on the first write
  // Key-derivation count of new files, and the only count a file may carry:
  // the header is not yet authenticated when it is read.
  int kdf_iterations = game_kdf_iterations;
};

// Largest save file read; anything bigger is not a save of ours.
inline constexpr std::size_t max_save_file_bytes = 4u << 20;

using save_salt = std::array<unsigned char, 16>;
// Next to the save files; lost or damaged, a new one is made.
inline constexpr const char* install_salt_file = "install.salt";

// Plain text sealed under the password for the file of `file_key`, in the
// layout above; a fresh salt when none is given.
std::string seal_text(std::string_view plain, const std::string& password, int kdf_iterations,
                      std::string_view file_key = {}, const save_salt* salt = nullptr);
// Tests only: the version 1 layout.
std::string seal_text_first_format(std::string_view plain, const std::string& password, int kdf_iterations);

enum class open_error { none, too_short, not_a_save, unsupported_version, unexpected_kdf_count, authentication_failed };
struct open_result {
  std::optional<std::string> plain;
  open_error error = open_error::none;
  // The file was sealed with its key in the authenticated data (version 2),
  // so it cannot be another key's file copied over this one.
  bool key_bound = false;
};
// The plain text, or why there is none (a wrong password, a changed byte and
// a file sealed for another key all read as authentication_failed).
// A header with a count other than `kdf_iterations` is refused before any derivation.
open_result open_sealed(std::string_view sealed, const std::string& password, int kdf_iterations = game_kdf_iterations,
                        std::string_view file_key = {});
// Tests and benchmarks: key derivations run so far in this process, and
// forgetting the derived keys as a new process would start.
std::uint64_t save_key_derivations();
void forget_save_keys();
// Why, as a phrase that follows "the file": "is too short".
const char* describe(open_error e);

enum class save_read_status { ok, missing, from_backup, unreadable };
struct save_read_result {
  save_read_status status = save_read_status::missing;
  std::string plain;  // set for ok and from_backup
};

// Replaces `file` with `text`, unenciphered, atomically (temp file, fsync,
// rename, fsync the folder); creates the folder. False (logged) on failure.
bool write_plain_file(const std::filesystem::path& file, std::string_view text);

class save_store {
public:
  explicit save_store(save_settings s) : settings_(std::move(s)) {}

  std::filesystem::path path_of(const std::string& key) const;
  bool exists(const std::string& key) const;

  // Replaces the key's file atomically. False (logged) when it could not.
  bool write(const std::string& key, std::string_view plain) const;

  // Opens the key's file and hands the text to `accept` (for instance "is it
  // a JSON object"), with whether the file's key is authenticated with it
  // (open_result::key_bound). A file that fails either test is set aside
  // (.bad, or the first free .bad.N) with one log line, and the .bak copy is
  // tried instead unless `backup_why_not` gives a reason not to (it ends the
  // log line).
  using accept_fn = std::function<bool(std::string_view plain, bool key_bound)>;
  save_read_result read(const std::string& key, const accept_fn& accept, const char* backup_why_not = nullptr) const;
  // The same for a test that takes the text of either format alike.
  save_read_result read(const std::string& key, const std::function<bool(std::string_view)>& accept,
                        const char* backup_why_not = nullptr) const;

  // Tests only: runs between the fsync of the temp file and the rename.
  std::function<void()> before_rename;

private:
  // The install's salt, made on the first write; none when it cannot be kept.
  std::optional<save_salt> install_salt() const;

  save_settings settings_;
};

}  // namespace engine
