/*
 * Enciphers save text under a key derived from a password and keeps it in files that change by
 * rename, so a file name shows either the old contents or the new. A write seals the text into a
 * synced temp file, keeps the file it replaces as a backup if that one opens or sets it aside if
 * not, then renames the temp into place. A read tries the file, sets it aside when it fails, and
 * turns to the backup. Derived keys are shared by the whole process behind one mutex.
 */
#include "engine/save_store.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <memory>
#include <mutex>
#include <vector>

#include "engine/assets.hpp"
#include "engine/log.hpp"

namespace engine {

namespace {

constexpr char magic[4] = {'K', 'V', 'S', 'V'};
// 1: the header is the associated data; 2: the header and the file's key are,
// so a file copied under another key does not open.
constexpr unsigned char first_version = 1;
constexpr unsigned char version = 2;
constexpr std::size_t salt_len = 16;
constexpr std::size_t iv_len = 12;
constexpr std::size_t tag_len = 16;
// The layout is magic at 0, format at 4, derivation count at 5, salt at 9 and iv at 25, which
// makes 49 bytes. The enciphered body follows at the plain text's own length, then the 16-byte
// tag, so the smallest sealed text is 65 bytes.
constexpr std::size_t header_len = sizeof magic + 1 + 4 + salt_len + iv_len;

using key_bytes = std::array<unsigned char, 32>;

// Frees the context on every way out of a function. The allocation can fail and leave p null,
// which is why users test ctx.p before the first call; freeing null does nothing.
struct cipher_ctx {
  EVP_CIPHER_CTX* p = EVP_CIPHER_CTX_new();
  ~cipher_ctx() { EVP_CIPHER_CTX_free(p); }
};

// Clears the key when the scope ends, early returns included. OPENSSL_cleanse is used because a
// plain memset on memory about to die may be optimised away.
struct wiped_key {
  key_bytes k{};
  ~wiped_key() { OPENSSL_cleanse(k.data(), k.size()); }
};

// Counts runs of the derivation itself, failed ones included; a key found in the list does not
// move it.
std::atomic<std::uint64_t> derivations{0};

// Keys already derived in this process. New files share the install's salt,
// so a process derives one key; old files each bring their own salt.
struct known_key {
  // The first three fields are the inputs of the derivation, and an entry is reused only when all
  // three match.
  std::string password;
  save_salt salt{};
  std::uint32_t iterations = 0;
  key_bytes key{};
};
// At the limit the entry added first goes, however recently it was used, since a hit does not
// reorder the list.
constexpr std::size_t most_known_keys = 64;
// Guards the list below. derive() holds it through the whole derivation, so two threads asking for
// the same new key derive it once and the second finds it listed.
std::mutex known_mutex;
std::vector<known_key>& known_keys() {
  static std::vector<known_key> k;
  return k;
}

// Call with known_mutex held. Salt and count are left as they are, since both also stand in the
// clear in the header of each sealed file.
void wipe(known_key& k) {
  OPENSSL_cleanse(k.key.data(), k.key.size());
  OPENSSL_cleanse(k.password.data(), k.password.size());
}

// Fills `out` from the list or by PBKDF2 and returns false only when PBKDF2 fails, in which case
// nothing is listed. `salt` must point at salt_len readable bytes.
bool derive(const std::string& password, const unsigned char* salt, std::uint32_t iterations, key_bytes& out) {
  std::lock_guard lock(known_mutex);
  auto& known = known_keys();
  for (const known_key& k : known) {
    if (k.iterations == iterations && k.password == password && std::memcmp(k.salt.data(), salt, salt_len) == 0) {
      out = k.key;
      return true;
    }
  }
  ++derivations;
  if (PKCS5_PBKDF2_HMAC(password.data(), static_cast<int>(password.size()), salt, static_cast<int>(salt_len),
                        static_cast<int>(iterations), EVP_sha256(), static_cast<int>(out.size()), out.data()) != 1)
    return false;
  if (known.size() >= most_known_keys) {
    // Wiped before the erase, which would release or overwrite the entry without clearing all its
    // bytes.
    wipe(known.front());
    known.erase(known.begin());
  }
  known_key k{password, {}, iterations, out};
  std::memcpy(k.salt.data(), salt, salt_len);
  known.push_back(std::move(k));
  return true;
}

const unsigned char* bytes(std::string_view s) { return reinterpret_cast<const unsigned char*>(s.data()); }

// Reads the lowest byte first whatever the machine's own order, matching the loop in seal_as:
// bytes A0 86 01 00 give 160 + 134 * 256 + 65536 = 100000. The casts come before the shifts so
// that the top byte is not shifted into an int's sign bit.
std::uint32_t read_u32(const unsigned char* p) {
  return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}

// Used on a folder after a rename: syncing the file covers its contents, but the new name is an
// entry in the folder and needs a sync of its own.
bool fsync_path(const std::filesystem::path& p, int flags) {
  int fd = ::open(p.c_str(), flags);
  if (fd < 0) return false;
  bool ok = ::fsync(fd) == 0;
  ::close(fd);
  return ok;
}

// Writes all of `data` to a fresh unique file next to `target`; its path, or none.
std::optional<std::filesystem::path> write_temp(const std::filesystem::path& target, std::string_view data) {
  // The temp file sits beside the target because a rename cannot cross file systems. mkstemp
  // overwrites the six X's in place, hence the writable, null-terminated copy of the pattern.
  std::string pattern = target.string() + ".tmp.XXXXXX";
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  int fd = ::mkstemp(name.data());
  if (fd < 0) return std::nullopt;
  std::filesystem::path tmp(name.data());
  std::size_t done = 0;
  bool ok = true;
  // A write may take fewer bytes than asked, so the loop goes on from `done`. An interrupted call
  // is repeated, and a return of 0 counts as failure so the loop cannot spin.
  while (ok && done < data.size()) {
    ssize_t n = ::write(fd, data.data() + done, data.size() - done);
    if (n < 0 && errno == EINTR) continue;
    ok = n > 0;
    if (ok) done += static_cast<std::size_t>(n);
  }
  // Synced before the caller renames it, or after a power cut the final name could point at
  // contents that had not reached the disk.
  ok = ok && ::fsync(fd) == 0;
  // close() stands on the left so that it runs even when an earlier step failed; with the operands
  // swapped, a failure would leak the descriptor.
  ok = ::close(fd) == 0 && ok;
  if (!ok) {
    std::error_code ec;
    std::filesystem::remove(tmp, ec);
    return std::nullopt;
  }
  return tmp;
}

// Points `bak` at the current contents of `file` without a moment where `bak`
// is half written: hard link (or copy) to a temp name, then rename.
// Without `contents` only the link is tried.
bool copy_atomically(const std::filesystem::path& file, const std::filesystem::path& bak,
                     const std::optional<std::string>& contents) {
  std::string pattern = bak.string() + ".tmp.XXXXXX";
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  // mkstemp serves here only to find an unused name. Its empty file is removed again because
  // link() refuses a name that exists.
  int fd = ::mkstemp(name.data());
  if (fd < 0) return false;
  ::close(fd);
  std::filesystem::path tmp(name.data());
  std::error_code ec;
  std::filesystem::remove(tmp, ec);
  bool ok = ::link(file.c_str(), tmp.c_str()) == 0;
  if (!ok) {
    if (!contents) return false;
    // Where hard links do not work, the contents are written to a temp file of their own, and that
    // one is renamed instead.
    auto copy = write_temp(bak, *contents);
    if (!copy) return false;
    tmp = *copy;
  }
  std::filesystem::rename(tmp, bak, ec);
  // Noted now because the remove below reuses `ec`.
  bool moved = !ec;
  // renaming a link onto another link of the same file leaves both in place
  std::filesystem::remove(tmp, ec);
  return moved;
}

// The first of "<file>.bad", "<file>.bad.1", ... that names nothing yet: a
// name already taken holds an earlier file set aside, which is never replaced.
// The game is the only writer of its save folder, so a free name stays free.
std::optional<std::filesystem::path> free_set_aside_name(const std::filesystem::path& file) {
  // Tries .bad, then .bad.1 up to .bad.999; with all 1000 taken there is no name, and callers
  // leave the file where it is.
  constexpr int max_set_aside = 1000;
  for (int i = 0; i < max_set_aside; ++i) {
    std::filesystem::path name(file.string() + ".bad" + (i ? "." + std::to_string(i) : std::string()));
    std::error_code ec;
    // symlink_status does not follow links, so a dangling link still counts as taken. So does a
    // name that cannot be examined, as its type is then not not_found.
    const auto st = std::filesystem::symlink_status(name, ec);
    if (st.type() == std::filesystem::file_type::not_found) return name;
  }
  return std::nullopt;
}

// Temp files left by a write that never reached its rename.
void remove_stale_temps(const std::filesystem::path& folder, const std::string& file_name) {
  std::error_code ec;
  // The six characters mkstemp fills in are checked by length: for slot.bytes,
  // slot.bytes.tmp.aB3dE9 goes but slot.bytes.tmp.old stays. The second prefix covers temps made
  // for the backup.
  const std::string prefixes[] = {file_name + ".tmp.", file_name + ".bak.tmp."};
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
    std::string n = entry.path().filename().string();
    for (const auto& p : prefixes)
      if (n.rfind(p, 0) == 0 && n.size() == p.size() + 6) std::filesystem::remove(entry.path(), ec);
  }
}

}  // namespace

namespace {

// Builds header, body and tag in one string, 75 bytes for a 10-byte text. Returns an empty string
// on failure, which cannot be mistaken for a result because even an empty text seals to 65 bytes.
std::string seal_as(unsigned char format, std::string_view plain, const std::string& password, int kdf_iterations,
                    std::string_view file_key, const save_salt* given_salt) {
  std::uint32_t iterations = kdf_iterations < 1 ? 1u : static_cast<std::uint32_t>(kdf_iterations);
  std::string out(header_len + plain.size() + tag_len, '\0');
  auto* o = reinterpret_cast<unsigned char*>(out.data());
  std::memcpy(o, magic, sizeof magic);
  o[4] = format;
  if (format == first_version) file_key = {};
  // Lowest byte first, as read_u32 takes it apart.
  for (int i = 0; i < 4; ++i) o[5 + i] = static_cast<unsigned char>(iterations >> (8 * i));
  unsigned char* salt = o + 9;
  unsigned char* iv = salt + salt_len;
  if (given_salt) std::memcpy(salt, given_salt->data(), salt_len);
  else if (RAND_bytes(salt, static_cast<int>(salt_len)) != 1) return {};
  // Drawn anew for every seal. Files that share the install's salt share a key, and GCM must not
  // see the same iv twice under one key.
  if (RAND_bytes(iv, static_cast<int>(iv_len)) != 1) return {};
  wiped_key key;
  if (!derive(password, salt, iterations, key.k)) return {};

  cipher_ctx ctx;
  int n = 0;
  unsigned char* body = o + header_len;
  // The order matters: cipher, iv length, then key and iv; next the header and file key as
  // associated data, marked by a null output; then the body. The tag exists only after the final
  // call. The chain stops at the first step that fails.
  bool ok = ctx.p && EVP_EncryptInit_ex(ctx.p, EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1 &&
            EVP_CIPHER_CTX_ctrl(ctx.p, EVP_CTRL_GCM_SET_IVLEN, static_cast<int>(iv_len), nullptr) == 1 &&
            EVP_EncryptInit_ex(ctx.p, nullptr, nullptr, key.k.data(), iv) == 1 &&
            EVP_EncryptUpdate(ctx.p, nullptr, &n, o, static_cast<int>(header_len)) == 1 &&
            (file_key.empty() ||
             EVP_EncryptUpdate(ctx.p, nullptr, &n, bytes(file_key), static_cast<int>(file_key.size())) == 1) &&
            EVP_EncryptUpdate(ctx.p, body, &n, bytes(plain), static_cast<int>(plain.size())) == 1 &&
            EVP_EncryptFinal_ex(ctx.p, body + n, &n) == 1 &&
            EVP_CIPHER_CTX_ctrl(ctx.p, EVP_CTRL_GCM_GET_TAG, static_cast<int>(tag_len), body + plain.size()) == 1;
  return ok ? out : std::string{};
}

}  // namespace

// With a null `salt` the file gets a random one of its own, and so costs a derivation of its own
// when opened in a new process.
std::string seal_text(std::string_view plain, const std::string& password, int kdf_iterations,
                      std::string_view file_key, const save_salt* salt) {
  return seal_as(version, plain, password, kdf_iterations, file_key, salt);
}

std::string seal_text_first_format(std::string_view plain, const std::string& password, int kdf_iterations) {
  return seal_as(first_version, plain, password, kdf_iterations, {}, nullptr);
}

// Wipes each entry before clear(), which frees the memory without overwriting it. Later calls
// simply derive again.
void forget_save_keys() {
  std::lock_guard lock(known_mutex);
  for (known_key& k : known_keys()) wipe(k);
  known_keys().clear();
}

std::uint64_t save_key_derivations() { return derivations.load(); }

// Checks run from cheap to costly: length, magic, format and count are settled before any key is
// derived. `file_key` must be the one given when sealing, or a file of the current format fails
// authentication.
open_result open_sealed(std::string_view sealed, const std::string& password, int kdf_iterations,
                        std::string_view file_key) {
  // The reads below at fixed offsets, and the subtraction for body_len, rely on this check.
  // Exactly 65 bytes passes, as a sealed empty text.
  if (sealed.size() < header_len + tag_len) return {std::nullopt, open_error::too_short};
  const unsigned char* s = bytes(sealed);
  if (std::memcmp(s, magic, sizeof magic) != 0) return {std::nullopt, open_error::not_a_save};
  if (s[4] != version && s[4] != first_version) return {std::nullopt, open_error::unsupported_version};
  // The first format was sealed without the file key, so feeding it in here would make the tag
  // mismatch.
  if (s[4] == first_version) file_key = {};
  std::uint32_t iterations = read_u32(s + 5);
  // The count comes from a header not yet authenticated, so it must equal the caller's before it
  // is used; a damaged field could otherwise ask for up to about four billion rounds.
  if (kdf_iterations < 1 || iterations != static_cast<std::uint32_t>(kdf_iterations))
    return {std::nullopt, open_error::unexpected_kdf_count};
  const unsigned char* salt = s + 9;
  const unsigned char* iv = salt + salt_len;
  std::size_t body_len = sealed.size() - header_len - tag_len;
  const unsigned char* body = s + header_len;
  std::array<unsigned char, tag_len> tag;
  // Copied out because EVP_CIPHER_CTX_ctrl takes a non-const pointer.
  std::memcpy(tag.data(), body + body_len, tag_len);

  wiped_key key;
  if (!derive(password, salt, iterations, key.k)) return {std::nullopt, open_error::authentication_failed};
  std::string plain(body_len, '\0');
  auto* p = reinterpret_cast<unsigned char*>(plain.data());
  cipher_ctx ctx;
  int n = 0;
  // Mirrors the order in seal_as, with the tag set before the final call, which compares it. The
  // body is deciphered into `plain` before that verdict, so nothing in it counts until `ok` is
  // true.
  bool ok = ctx.p && EVP_DecryptInit_ex(ctx.p, EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1 &&
            EVP_CIPHER_CTX_ctrl(ctx.p, EVP_CTRL_GCM_SET_IVLEN, static_cast<int>(iv_len), nullptr) == 1 &&
            EVP_DecryptInit_ex(ctx.p, nullptr, nullptr, key.k.data(), iv) == 1 &&
            EVP_DecryptUpdate(ctx.p, nullptr, &n, s, static_cast<int>(header_len)) == 1 &&
            (file_key.empty() ||
             EVP_DecryptUpdate(ctx.p, nullptr, &n, bytes(file_key), static_cast<int>(file_key.size())) == 1) &&
            EVP_DecryptUpdate(ctx.p, p, &n, body, static_cast<int>(body_len)) == 1 &&
            EVP_CIPHER_CTX_ctrl(ctx.p, EVP_CTRL_GCM_SET_TAG, static_cast<int>(tag_len), tag.data()) == 1 &&
            EVP_DecryptFinal_ex(ctx.p, p + n, &n) == 1;
  if (!ok) {
    // Text that failed authentication is wiped and not handed to the caller.
    OPENSSL_cleanse(plain.data(), plain.size());
    return {std::nullopt, open_error::authentication_failed};
  }
  // The last value tells whether the file key was part of what the tag covers, which is false for
  // the first format.
  return {std::move(plain), open_error::none, s[4] == version};
}

// The phrases have no subject, since read() puts them after "the file" or "the backup copy" in its
// log line.
const char* describe(open_error e) {
  switch (e) {
    case open_error::none: return "opens";
    case open_error::too_short: return "is too short";
    case open_error::not_a_save: return "is not a save file";
    case open_error::unsupported_version: return "has an unsupported version";
    case open_error::unexpected_kdf_count: return "has a key-derivation count the game does not write";
    case open_error::authentication_failed: return "fails authentication (damaged, or saved under another password)";
  }
  return "cannot be opened";
}

// Returns the salt kept in the folder, making and storing one when there is none of the right
// size. An empty result is not fatal: write() then seals with a random salt for that file.
std::optional<save_salt> save_store::install_salt() const {
  const std::filesystem::path p = settings_.folder / install_salt_file;
  std::error_code ec;
  if (std::filesystem::is_regular_file(p, ec) && std::filesystem::file_size(p, ec) == salt_len && !ec) {
    if (auto text = read_file(p); text && text->size() == salt_len) {
      save_salt salt;
      std::memcpy(salt.data(), text->data(), salt_len);
      return salt;
    }
  }
  // files carry their own salt, so a new one here orphans nothing; what is
  // in the way is set aside, as a damaged save is: a folder left there would
  // refuse every new salt, and each write would seal under a salt of its own
  const auto st = std::filesystem::symlink_status(p, ec);
  // A missing file, as in a new folder, passes without a warning. Anything else here was already
  // refused above for its type, size or contents.
  if (st.type() != std::filesystem::file_type::not_found) {
    const auto aside = free_set_aside_name(p);
    std::error_code moved;
    if (aside) std::filesystem::rename(p, *aside, moved);
    if (aside && !moved)
      log_warn("save: " + std::string(install_salt_file) + " is damaged; set aside as " +
               aside->filename().string() + ", making a new one");
    else
      log_warn("save: " + std::string(install_salt_file) + " is damaged and cannot be set aside");
  }
  save_salt salt;
  if (RAND_bytes(salt.data(), static_cast<int>(salt_len)) != 1) return std::nullopt;
  std::string text(reinterpret_cast<const char*>(salt.data()), salt_len);
  // Handed out only once it is stored; otherwise files would be sealed under a salt that the next
  // call could not find again.
  if (!write_plain_file(p, text)) return std::nullopt;
  return salt;
}

std::filesystem::path save_store::path_of(const std::string& key) const { return settings_.folder / (key + ".bytes"); }

// Looks at the main file alone: a key that has just its backup left gives false, although read()
// may still load it.
bool save_store::exists(const std::string& key) const {
  std::error_code ec;
  return std::filesystem::is_regular_file(path_of(key), ec);
}

bool write_plain_file(const std::filesystem::path& file, std::string_view text) {
  // A bare file name has no parent path, so the current folder stands in for both the creation and
  // the sync.
  const std::filesystem::path folder = file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
  auto fail = [&](const std::string& why) {
    log_error("write " + file.string() + ": " + why);
    return false;
  };
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (ec) return fail("cannot create the folder");
  auto tmp = write_temp(file, text);
  if (!tmp) return fail("cannot write a temp file");
  std::filesystem::rename(*tmp, file, ec);
  if (ec) {
    std::filesystem::remove(*tmp, ec);
    return fail("cannot rename the temp file");
  }
  // By now the rename has happened and the new file is in place, so a failed sync is a warning and
  // the result stays true.
  if (!fsync_path(folder, O_RDONLY | O_DIRECTORY)) log_warn("write " + file.string() + ": cannot sync the folder");
  return true;
}

bool save_store::write(const std::string& key, std::string_view plain) const {
  const std::filesystem::path file = path_of(key);
  // Looks at the disk at the moment of failure, so the message says whether an earlier file is
  // still under the key.
  auto fail = [&](const std::string& why) {
    std::error_code e;
    const bool had_file = std::filesystem::exists(file, e);
    log_error("save " + key + ": " + why + (had_file ? "; the previous file is kept" : "; nothing was saved"));
    return false;
  };
  std::error_code ec;
  std::filesystem::create_directories(settings_.folder, ec);
  if (ec) return fail("cannot create folder " + settings_.folder.string());
  auto salt = install_salt();
  std::string sealed = seal_text(plain, settings_.password, settings_.kdf_iterations, key, salt ? &*salt : nullptr);
  if (sealed.empty()) return fail("cannot encipher");
  // Must come before write_temp, whose new file fits the same pattern and would be removed with
  // the stale ones.
  remove_stale_temps(settings_.folder, file.filename().string());
  auto tmp = write_temp(file, sealed);
  if (!tmp) return fail("cannot write a temp file in " + settings_.folder.string());

  if (std::filesystem::is_regular_file(file, ec)) {
    // the size first: a huge file is not read into memory
    auto size = std::filesystem::file_size(file, ec);
    // A file over the limit leaves `old` empty. It then counts as not opening, and setting it
    // aside works by hard link alone, without loading it.
    bool too_big = !ec && size > max_save_file_bytes;
    std::optional<std::string> old;
    if (!ec && !too_big) old = read_file(file);
    // Only a file that opens under the present password and key may become the backup. A damaged
    // one would otherwise push out the last good copy.
    bool good = old && open_sealed(*old, settings_.password, settings_.kdf_iterations, key).plain;
    if (good) {
      // A missed backup does not stop the write, whereas below, failing to keep a file that does
      // not open does, because the rename would destroy its one copy.
      if (!copy_atomically(file, std::filesystem::path(file.string() + ".bak"), old))
        log_warn("save " + key + ": could not keep a backup copy");
    } else {
      // linked, not moved, so the folder always holds a file under the key;
      // one that cannot be set aside is not written over
      auto aside = free_set_aside_name(file);
      if (!aside || !copy_atomically(file, *aside, old)) {
        std::filesystem::remove(*tmp, ec);
        return fail("the file being replaced does not open and cannot be set aside");
      }
      log_warn("save " + key + ": the file being replaced does not open; set aside as " +
               aside->filename().string());
    }
  }
  // At this point the new file is complete on disk and the old one still stands under the key, so
  // stopping here loses neither.
  if (before_rename) before_rename();
  std::filesystem::rename(*tmp, file, ec);
  if (ec) {
    std::filesystem::remove(*tmp, ec);
    return fail("cannot rename the temp file");
  }
  if (!fsync_path(settings_.folder, O_RDONLY | O_DIRECTORY)) log_warn("save " + key + ": cannot sync the folder");
  return true;
}

save_read_result save_store::read(const std::string& key, const std::function<bool(std::string_view)>& accept,
                                   const char* backup_why_not) const {
  // Adapts a callback that does not care whether the file was bound to its key. Naming accept_fn
  // picks the overload below.
  return read(key, accept_fn([&](std::string_view plain, bool) { return accept(plain); }), backup_why_not);
}

// Tries the file, then the backup, and lets `accept` judge the deciphered text of each. On failure
// the status is unreadable and one log line gathers the reasons for both.
save_read_result save_store::read(const std::string& key, const accept_fn& accept, const char* backup_why_not) const {
  const std::filesystem::path file = path_of(key);
  const std::filesystem::path bak(file.string() + ".bak");
  // Why a file does not give a record, or empty when it does.
  auto try_file = [&](const std::filesystem::path& p, std::string& plain) -> std::string {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(p, ec)) return "is not a regular file";
    auto size = std::filesystem::file_size(p, ec);
    if (ec) return "cannot be read";
    if (size > max_save_file_bytes) return "is too large";
    auto sealed = read_file(p);
    if (!sealed) return "cannot be read";
    // The backup is opened with the same plain `key`, not its own .bak name, because it is a link
    // to or copy of a file sealed under that key.
    open_result r = open_sealed(*sealed, settings_.password, settings_.kdf_iterations, key);
    if (!r.plain) return describe(r.error);
    if (!accept(*r.plain, r.key_bound)) return "holds no valid record";
    plain = std::move(*r.plain);
    return {};
  };
  std::error_code ec;
  // exists() rather than is_regular_file(), so that a folder in the file's place is noticed,
  // reported and set aside too.
  bool have_file = std::filesystem::exists(file, ec);
  bool have_bak = std::filesystem::is_regular_file(bak, ec);
  save_read_result out;
  std::string line;
  if (have_file) {
    std::string why = try_file(file, out.plain);
    if (why.empty()) {
      out.status = save_read_status::ok;
      return out;
    }
    auto aside = free_set_aside_name(file);
    // Moved rather than linked as in write(): afterwards nothing stands under the key, and the
    // next read goes straight to the backup.
    if (aside) std::filesystem::rename(file, *aside, ec);
    if (aside && !ec)
      line = "save " + key + ": the file " + why + "; set aside as " + aside->filename().string();
    else
      line = "save " + key + ": the file " + why + "; it cannot be set aside and is left in place";
  } else if (!have_bak) {
    // Neither file nor backup exists, so the result goes back as it was made, with no warning.
    return out;
  } else {
    line = "save " + key + ": no file";
  }
  // The caller can rule the backup out by giving a reason, which goes into the log line; null
  // allows it.
  if (have_bak && backup_why_not) {
    line += std::string("; the backup copy is not used, ") + backup_why_not;
  } else if (have_bak) {
    std::string why = try_file(bak, out.plain);
    if (why.empty()) {
      // The backup is not copied back under the key. The next write finds no file to replace and
      // so leaves this backup alone; the write after that one replaces it.
      out.status = save_read_status::from_backup;
      log_warn(line + "; loaded the backup copy");
      return out;
    }
    line += "; the backup copy " + why;
  }
  out.plain.clear();
  out.status = save_read_status::unreadable;
  log_warn(line + "; keeping the current values");
  return out;
}

}  // namespace engine
