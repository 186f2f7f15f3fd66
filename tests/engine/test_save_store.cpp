/*
 * Drives the save store through real files in a scratch folder and checks what survives damage, a
 * wrong password, an interrupted write or an oversized file. The sealing functions are tested
 * directly first, then through the store, where a write turns the previous good file into a backup
 * and a read falls back on it. Tests damage files behind the store's back, then check the read
 * status, the text, the files left on disk and the log. The count of key derivations is shared by
 * the whole process, so tests compare it with an earlier reading.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <stdexcept>

#include "engine/assets.hpp"
#include "engine/json_record.hpp"
#include "engine/log.hpp"
#include "engine/save_store.hpp"
#include "fixture.hpp"

namespace {

namespace fs = std::filesystem;

// Overwrites the file in place, past the store, so no backup is made and nothing is set aside. It
// does not create folders: the parent must exist or nothing is written.
void write_bytes(const fs::path& p, const std::string& b) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out << b;
}

class SaveStoreTest : public ::testing::Test, public testing_support::world_fixture {
protected:
  // A cheap key derivation keeps the suite fast; files carry their own count.
  engine::save_settings settings(const std::string& password = "secret") {
    // The last value is the derivation count. Direct calls to open_sealed in these tests must pass
    // the same 1000, because a header with another count is refused.
    return {password, save_dir() / "kervalo_", 1000};
  }
  // Builds a new store on the same folder at each call, so what two stores share is the files on
  // disk and the process-wide keys.
  engine::save_store store() { return engine::save_store(settings()); }
  // Accepts whatever text was opened, so a read's status depends on the file alone and not on its
  // content.
  static bool any(std::string_view) { return true; }
  fs::path file(const std::string& key) { return store().path_of(key); }
};

TEST_F(SaveStoreTest, SealedTextRoundTripsAndIsNotPlain) {
  const std::string plain = R"({"guanka_int":3,"yinyue":0.5})";
  std::string a = engine::seal_text(plain, "pw", 1000);
  std::string b = engine::seal_text(plain, "pw", 1000);
  EXPECT_EQ(a.find("guanka_int"), std::string::npos);
  EXPECT_NE(a, b) << "fresh salt and IV per write";
  EXPECT_EQ(engine::open_sealed(a, "pw", 1000).plain, plain);
  EXPECT_EQ(engine::open_sealed(b, "pw", 1000).plain, plain);
  // The result is an optional, so this tells an empty save, which opens as an empty string, from a
  // failure, which holds nothing.
  EXPECT_EQ(engine::open_sealed(engine::seal_text("", "pw", 1000), "pw", 1000).plain, std::string{});

  auto s = store();
  ASSERT_TRUE(s.write("shezhi_", plain));
  EXPECT_EQ(file("shezhi_"), save_dir() / "kervalo_" / "shezhi_.bytes");
  auto r = s.read("shezhi_", any);
  EXPECT_EQ(r.status, engine::save_read_status::ok);
  EXPECT_EQ(r.plain, plain);
  EXPECT_EQ(s.read("cundang9", any).status, engine::save_read_status::missing);
}

// Each row pairs one kind of damage with the error it must give. Format and version errors must be
// found before authentication: version 9 has to report an unsupported version, although the
// changed byte would also spoil the tag.
TEST_F(SaveStoreTest, DamagedSealedTextNeverOpens) {
  const std::string sealed = engine::seal_text("{\"a\":1}", "pw", 1000);
  struct row {
    const char* what;
    std::string bytes;
    const char* password;
    engine::open_error error;
  };
  std::string flipped_body = sealed, flipped_header = sealed, flipped_tag = sealed, old_version = sealed;
  // Offsets follow the sealed layout: byte 4 is the version, bytes 5 to 8 the derivation count,
  // byte 10 lies in the salt and byte 40 in the body.
  flipped_body[40] ^= 0x01;
  flipped_header[10] ^= 0x01;  // salt: part of the authenticated header
  flipped_tag.back() ^= 0x80;
  old_version[4] = 9;
  const row rows[] = {
      {"flipped body byte", flipped_body, "pw", engine::open_error::authentication_failed},
      {"flipped salt byte", flipped_header, "pw", engine::open_error::authentication_failed},
      {"flipped tag byte", flipped_tag, "pw", engine::open_error::authentication_failed},
      {"truncated", sealed.substr(0, sealed.size() - 3), "pw", engine::open_error::authentication_failed},
      {"header only", sealed.substr(0, 20), "pw", engine::open_error::too_short},
      {"another password", sealed, "other", engine::open_error::authentication_failed},
      {"plain JSON", std::string(64, '{'), "pw", engine::open_error::not_a_save},
      {"unknown version", old_version, "pw", engine::open_error::unsupported_version},
  };
  for (const row& r : rows) {
    auto got = engine::open_sealed(r.bytes, r.password, 1000);
    EXPECT_FALSE(got.plain) << r.what;
    EXPECT_EQ(got.error, r.error) << r.what;
  }
}

// The count sits in the header, which is not authenticated until a key exists.
TEST_F(SaveStoreTest, AHeaderWithAnotherDerivationCountIsRefusedWithoutDeriving) {
  auto with_count = [](std::string bytes, std::uint32_t count) {
    // Writes the count low byte first into bytes 5 to 8. For 1001, which is 0x3E9, they become E9
    // 03 00 00.
    for (int i = 0; i < 4; ++i) bytes[5 + i] = static_cast<char>(count >> (8 * i));
    return bytes;
  };
  const std::string sealed = engine::seal_text("{}", "pw", 1000);
  // 999 and 1001 sit on either side of the configured 1000, so the count must match exactly; a
  // minimum or a maximum would let one of them through.
  for (std::uint32_t count : {0u, 999u, 1001u, 100000u, 10'000'000u, 0xFFFFFFFFu}) {
    SCOPED_TRACE(count);
    auto before = engine::save_key_derivations();
    auto got = engine::open_sealed(with_count(sealed, count), "pw", 1000);
    EXPECT_FALSE(got.plain);
    EXPECT_EQ(got.error, engine::open_error::unexpected_kdf_count);
    EXPECT_EQ(engine::save_key_derivations(), before) << "refused before any derivation";
  }

  auto s = store();
  ASSERT_TRUE(s.write("k", "good"));
  ASSERT_TRUE(s.write("k", "newer"));
  write_bytes(file("k"), with_count(*engine::read_file(file("k")), 10'000'000u));
  engine::log_capture logs;
  // The two writes above already derived the key. Without dropping it the backup would open from
  // the kept key and the count below would rise by 0, not 1.
  engine::forget_save_keys();
  auto before = engine::save_key_derivations();
  auto r = s.read("k", any);
  EXPECT_EQ(r.status, engine::save_read_status::from_backup);
  EXPECT_EQ(r.plain, "good");
  EXPECT_EQ(engine::save_key_derivations(), before + 1) << "only the backup is derived";
  EXPECT_EQ(logs.count("key-derivation count"), 1);
}

TEST_F(SaveStoreTest, SecondWriteKeepsThePreviousGoodFileAsBackup) {
  auto s = store();
  ASSERT_TRUE(s.write("k", "one"));
  ASSERT_TRUE(s.write("k", "two"));
  EXPECT_EQ(s.read("k", any).plain, "two");
  auto bak = engine::read_file(fs::path(file("k").string() + ".bak"));
  ASSERT_TRUE(bak);
  // The store seals a file together with its key name, so opening its bytes directly needs "k" as
  // the last argument.
  EXPECT_EQ(engine::open_sealed(*bak, "secret", 1000, "k").plain, "one");
}

TEST_F(SaveStoreTest, UnreadableFileIsSetAsideAndTheBackupLoads) {
  const std::string bad_cases[] = {"flip", "truncate", "password"};
  for (const std::string& how : bad_cases) {
    SCOPED_TRACE(how);
    // Starts each case from an empty folder. A .bad file left by the case before would push this
    // one to .bad.1 and break the name checked below.
    fs::remove_all(save_dir());
    auto s = store();
    ASSERT_TRUE(s.write("k", "good"));
    ASSERT_TRUE(s.write("k", "newer"));
    std::string bytes = *engine::read_file(file("k"));
    if (how == "flip") bytes[bytes.size() / 2] ^= 0x10;
    if (how == "truncate") bytes.resize(bytes.size() / 2);
    // This file is intact and well formed; it fails because its key comes from another password.
    if (how == "password") bytes = engine::seal_text("newer", "someone else", 1000);
    write_bytes(file("k"), bytes);

    // Capturing starts after the setup, so the single line counted below belongs to the read.
    engine::log_capture logs;
    auto r = s.read("k", any);
    EXPECT_EQ(r.status, engine::save_read_status::from_backup);
    EXPECT_EQ(r.plain, "good");
    EXPECT_EQ(logs.lines().size(), 1u) << "one line for the whole recovery";
    EXPECT_EQ(logs.count("secret"), 0) << "the password is never logged";
    EXPECT_TRUE(fs::exists(file("k").string() + ".bad"));
    EXPECT_EQ(*engine::read_file(file("k").string() + ".bad"), bytes) << "the bad file is kept, not lost";
  }
}

// A player who starts the game once under another password, and again under
// the right one, sets two files aside: the second must not replace the first,
// which holds the real progress.
TEST_F(SaveStoreTest, ASecondFileSetAsideNeverReplacesTheFirst) {
  // Two stores on one folder that differ in password alone, so each finds the other's files
  // unreadable.
  engine::save_store mine(settings("secret")), other(settings("other"));
  ASSERT_TRUE(mine.write("k", "real one"));
  ASSERT_TRUE(mine.write("k", "real two"));
  // Neither the file nor its backup opens under this password. The file, "real two", moves to
  // .bad, which leaves the name free for the next write.
  EXPECT_EQ(other.read("k", any).status, engine::save_read_status::unreadable);
  ASSERT_TRUE(other.write("k", "other one"));
  ASSERT_TRUE(other.write("k", "other two"));  // its backup now replaces the real one's
  engine::log_capture logs;
  EXPECT_EQ(mine.read("k", any).status, engine::save_read_status::unreadable);
  EXPECT_EQ(logs.count("set aside as k.bytes.bad.1"), 1) << "the taken name is passed over";
  // Gives an empty optional when the file is absent, so a missing file fails the comparison
  // instead of being dereferenced.
  auto opens = [&](const std::string& suffix, const std::string& password) {
    auto bytes = engine::read_file(file("k").string() + suffix);
    return bytes ? engine::open_sealed(*bytes, password, 1000, "k").plain : std::optional<std::string>();
  };
  EXPECT_EQ(opens(".bad", "secret"), "real two") << "the real progress is still in the folder";
  EXPECT_EQ(opens(".bad.1", "other"), "other two");

  // a name taken by something else than a file is passed over too
  fs::create_directories(file("k").string() + ".bad.2");
  write_bytes(file("k"), "garbage");
  // Writing over garbage sets it aside first. By now .bad and .bad.1 are files and .bad.2 is a
  // folder, so the first free name is .bad.3.
  ASSERT_TRUE(mine.write("k", "fresh"));
  EXPECT_EQ(*engine::read_file(file("k").string() + ".bad.3"), "garbage");
  EXPECT_EQ(opens(".bad", "secret"), "real two");
  EXPECT_EQ(mine.read("k", any).plain, "fresh");
}

TEST_F(SaveStoreTest, AFileCopiedUnderAnotherKeyDoesNotOpen) {
  auto s = store();
  ASSERT_TRUE(s.write("b", "b one"));
  ASSERT_TRUE(s.write("b", "b two"));
  ASSERT_TRUE(s.write("a", "a"));
  // The copied file is undamaged and sealed under the same password; the key name is the one thing
  // that does not match.
  fs::copy_file(file("a"), file("b"), fs::copy_options::overwrite_existing);
  engine::log_capture logs;
  auto r = s.read("b", any);
  EXPECT_EQ(r.status, engine::save_read_status::from_backup);
  EXPECT_EQ(r.plain, "b one");
  EXPECT_EQ(logs.count("fails authentication"), 1);
  EXPECT_EQ(*engine::read_file(file("b").string() + ".bad"), *engine::read_file(file("a")));
  EXPECT_FALSE(engine::open_sealed(*engine::read_file(file("a")), "secret", 1000, "b").plain);
  EXPECT_EQ(engine::open_sealed(*engine::read_file(file("a")), "secret", 1000, "a").plain, "a");
}

TEST_F(SaveStoreTest, AFirstFormatFileOpensAndIsRewrittenInTheCurrentOne) {
  // No store has written yet, so the folder must be made by hand before the raw write.
  fs::create_directories(save_dir() / "kervalo_");
  write_bytes(file("k"), engine::seal_text_first_format("old", "secret", 1000));
  auto s = store();
  auto r = s.read("k", any);
  EXPECT_EQ(r.status, engine::save_read_status::ok);
  EXPECT_EQ(r.plain, "old");
  ASSERT_TRUE(s.write("k", "new"));
  EXPECT_EQ(s.read("k", any).plain, "new");
  // Byte 4 holds the format version: 2 for a file written now, 1 for the first format.
  EXPECT_EQ(engine::read_file(file("k"))->at(4), '\x02');
  auto bak = engine::read_file(file("k").string() + ".bak");
  ASSERT_TRUE(bak);
  EXPECT_EQ(bak->at(4), '\x01') << "the backup is the old file as it was";
  EXPECT_EQ(engine::open_sealed(*bak, "secret", 1000, "k").plain, "old");
}

// Start-up reads up to eighteen files and their backups: one derivation, not one per file.
TEST_F(SaveStoreTest, AProcessDerivesOneKeyForAllItsFiles) {
  auto s = store();
  for (int i = 0; i < 17; ++i) ASSERT_TRUE(s.write("cundang" + std::to_string(i), "run"));
  engine::forget_save_keys();
  auto before = engine::save_key_derivations();
  for (int i = 0; i < 17; ++i) EXPECT_EQ(s.read("cundang" + std::to_string(i), any).plain, "run");
  ASSERT_TRUE(s.write("cundang5", "won"));
  // Seventeen reads and one write share a single derivation, because the files carry the same salt
  // and the write reuses it.
  EXPECT_EQ(engine::save_key_derivations() - before, 1u);

  // a lost salt file orphans nothing: each file carries its salt
  fs::remove(save_dir() / "kervalo_" / engine::install_salt_file);
  engine::forget_save_keys();
  before = engine::save_key_derivations();
  EXPECT_EQ(s.read("cundang5", any).plain, "won");
  // The read above derived a key from the salt inside the file. This write finds no salt file,
  // makes a new salt and derives the second key, which the next read reuses.
  ASSERT_TRUE(s.write("cundang6", "next"));
  EXPECT_EQ(s.read("cundang6", any).plain, "next");
  EXPECT_EQ(engine::save_key_derivations() - before, 2u) << "the old salt's key and the new one's";
  EXPECT_TRUE(fs::exists(save_dir() / "kervalo_" / engine::install_salt_file));
}

TEST_F(SaveStoreTest, TextRefusedByTheReaderCountsAsUnreadable) {
  auto s = store();
  // Writing does not check the text; the reader's check refuses it later. A single write leaves no
  // backup, so the read has nothing to fall back on.
  ASSERT_TRUE(s.write("k", "not json"));
  engine::log_capture logs;
  auto r = s.read("k", engine::is_json_object);
  EXPECT_EQ(r.status, engine::save_read_status::unreadable);
  EXPECT_TRUE(r.plain.empty());
  EXPECT_EQ(logs.count("holds no valid record"), 1);
  EXPECT_FALSE(fs::exists(file("k")));
  EXPECT_TRUE(fs::exists(file("k").string() + ".bad"));
}

TEST_F(SaveStoreTest, AWriteInterruptedBeforeTheRenameKeepsThePreviousFile) {
  auto s = store();
  ASSERT_TRUE(s.write("k", "previous"));
  // The hook runs once the new text is in a temp file but before that file takes the real name, so
  // throwing here stands for the process dying between the two steps.
  s.before_rename = [] { throw std::runtime_error("power cut"); };
  EXPECT_THROW(s.write("k", "lost"), std::runtime_error);
  // The hook stays set on the store, so the later write would throw as well if it were not
  // cleared.
  s.before_rename = nullptr;
  EXPECT_EQ(s.read("k", any).plain, "previous");
  int temps = 0;
  for (const auto& e : fs::directory_iterator(save_dir() / "kervalo_"))
    temps += e.path().filename().string().find(".tmp.") != std::string::npos;
  EXPECT_EQ(temps, 1) << "the half-done write left its temp file";

  ASSERT_TRUE(s.write("k", "after"));
  EXPECT_EQ(s.read("k", any).plain, "after");
  temps = 0;
  for (const auto& e : fs::directory_iterator(save_dir() / "kervalo_"))
    temps += e.path().filename().string().find(".tmp.") != std::string::npos;
  EXPECT_EQ(temps, 0) << "the next write clears stale temp files";
}

TEST_F(SaveStoreTest, ReplacingAnUnreadableFileSetsItAsideAndKeepsTheGoodBackup) {
  auto s = store();
  ASSERT_TRUE(s.write("k", "one"));
  ASSERT_TRUE(s.write("k", "two"));
  write_bytes(file("k"), "garbage");
  // Before this write the file is garbage and the backup holds "one". Garbage must go to .bad and
  // not to .bak, or the last good copy would be lost.
  ASSERT_TRUE(s.write("k", "three"));
  EXPECT_EQ(s.read("k", any).plain, "three");
  EXPECT_EQ(engine::open_sealed(*engine::read_file(file("k").string() + ".bak"), "secret", 1000, "k").plain, "one");
  EXPECT_EQ(*engine::read_file(file("k").string() + ".bad"), "garbage");
}

TEST_F(SaveStoreTest, OversizedFileIsNotRead) {
  auto s = store();
  ASSERT_TRUE(s.write("k", "x"));
  // One byte over the limit. With a single write there is no backup, so the status is unreadable
  // and not from_backup.
  write_bytes(file("k"), std::string(engine::max_save_file_bytes + 1, 'K'));
  EXPECT_EQ(s.read("k", any).status, engine::save_read_status::unreadable);
}

// A sparse file far beyond any save: a write that read it first would not finish.
TEST_F(SaveStoreTest, AHugeFileBeingReplacedIsSetAsideUnread) {
  auto s = store();
  ASSERT_TRUE(s.write("k", "one"));
  // 64 shifted left by 30 is 64 GiB. The cast comes first because the result does not fit in a
  // 32-bit int.
  const std::uintmax_t huge = std::uintmax_t(64) << 30;
  fs::resize_file(file("k"), huge);
  engine::log_capture logs;
  ASSERT_TRUE(s.write("k", "two"));
  EXPECT_EQ(s.read("k", any).plain, "two");
  EXPECT_EQ(fs::file_size(file("k").string() + ".bad"), huge) << "kept, not read";
  EXPECT_EQ(logs.count("does not open; set aside"), 1);
}

}  // namespace
