/*
 * Runs the game's start-up and save calls against sealed files in a save folder and checks what
 * ends up in the settings record, the run records and the log. Files put in place before start()
 * are read by the start-up itself; later ones need an explicit load call. Loading goes from the
 * sealed file to JSON text to single fields, with bad values repaired or skipped, and a file that
 * cannot be used is set aside. The settings may then come from their backup copy, a run record may
 * not.
 */
#include <gtest/gtest.h>

#include <fstream>

#include "content/content.hpp"
#include "core/jingtougenzong.hpp"
#include "engine/log.hpp"
#include "engine/save_store.hpp"
#include "fixture.hpp"
#include "units/guaishuxing.hpp"

namespace {

namespace fs = std::filesystem;

// The real start-up from the first scene, with files placed in the save folder first.
class SaveRecordsTest : public ::testing::Test, public testing_support::world_fixture {
protected:
  // Builds the scene but runs no frame, so a test can still place files before anything is loaded.
  void SetUp() override {
    w().assets().set_data_dir(KERVALO_DATA_DIR);
    content::register_scenes(w());
    w().build_scene(content::zhujiemian_scene);
    m = jingtougenzong::jing.get();
    ASSERT_TRUE(m);
  }
  // Made from the game's own settings, so the tests write and look in the folder the game uses,
  // with its password.
  engine::save_store store() const { return engine::save_store(m->essetting()); }
  // Putting the same key twice turns the first version into the backup copy, which several tests
  // rely on. The assertion leaves only this helper, so a failed write marks the test as failed
  // while its body runs on.
  void put(const std::string& key, const std::string& json) { ASSERT_TRUE(store().write(key, json)); }
  fs::path file(const std::string& key) const { return store().path_of(key); }
  // Loading happens during the first frame.
  void start() { frames(1); }
  // Replacing the live record with this one drops whatever an earlier load left, so values found
  // afterwards must come from the file or its backup.
  std::shared_ptr<shezhi_cundang> fresh_settings() {
    auto s = std::make_shared<shezhi_cundang>();
    for (int i = 0; i < 8; ++i) s->juese_str.push_back(juese_str_moren(i));
    return s;
  }

  // Not owned; SetUp fetches it again for each test.
  jingtougenzong* m = nullptr;
};

TEST_F(SaveRecordsTest, FirstStartWithoutFilesGivesDefaultsAndTwoRunRecords) {
  start();
  const shezhi_cundang& s = *m->shezhi_cundang;
  // Comparing the whole text pins key names, their order and the number format, so adding or
  // renaming a field has to be reflected here. Each hero entry is the slot's index, "#" and a
  // number, which starts at 1 for the first three slots.
  EXPECT_EQ(cundang_json(s),
            R"({"guanka_int":1,"cundang_guanka":1,"yuyan_int":0,"fuhuo_cishu":3,"yinyue":1.0,"yinxiao":1.0,)"
            R"("jinengshu":[],"jinengshu_fenshu":0,"zuanshi":0,"jinbi_shuliang":0,"juese_leixing":9,)"
            R"("fanyi_leixing":0,"riqi":0,"shezhi_zidong":false,"diyici_yoxi":true,)"
            R"("juese_str":["0#1","1#1","2#1","3#0","4#0","5#0","6#0","7#0"]})");
  // The list holds the resume level plus one records, counting from slot 0: level 1 gives two.
  ASSERT_EQ(m->guanka_cundang.size(), 2u);
  // Compares the pointers, not the contents: slots sharing one record would change together.
  EXPECT_NE(m->guanka_cundang[0], m->guanka_cundang[1]) << "a start-up fills distinct records";
  EXPECT_EQ(cundang_json(*m->guanka_cundang[1]),
            R"({"rouge_ins":[],"guai_rouge_fanzishuju":[],"npc_rouge_fangzishuju":[],"tubian_ins":[],)"
            R"("shengyu_shengming":0,"xinzhao_shu":0,"ziyou_shu":0,"fantan_shu":0,"xuanyun_shu":0,)"
            R"("fanwei_shu":0,"jitui_shu":0,"zhiliao_shu":0,"shiting_shu":0,"huzhao_shu":0,"tuoqiao_shu":0,)"
            R"("dangqian_shengmingzhi":2000.0})");
  EXPECT_FALSE(fs::exists(m->essetting().folder)) << "loading writes nothing";
}

TEST_F(SaveRecordsTest, DecimalsAreWrittenInTheirShortestForm) {
  cundang r;
  r.dangqian_shengmingzhi = 0.1f;
  // The closing brace matters: 0.1f widened to double would print as 0.10000000149011612, and a
  // search without the brace could accept that too.
  EXPECT_NE(cundang_json(r).find("\"dangqian_shengmingzhi\":0.1}"), std::string::npos) << cundang_json(r);
  shezhi_cundang s;
  s.yinxiao = 0.3f;
  cundang_json_duqu(cundang_json(s), s, "test");
  EXPECT_EQ(s.yinxiao, 0.3f);
}

TEST_F(SaveRecordsTest, APartialFileChangesOnlyItsKeys) {
  start();
  // Copied before the list is changed, so it holds the defaults. The file's list must replace
  // "old1" and "old2", not add to them.
  auto before = *m->shezhi_cundang;
  m->shezhi_cundang->jinengshu = {"old1", "old2"};
  put("shezhi_", R"({"jinbi_shuliang":250,"jinengshu":["n#1#3#1"],"shezhi_zidong":true})");
  m->shezhi_cundang_duqu();
  shezhi_cundang expected = before;
  expected.jinbi_shuliang = 250;
  expected.jinengshu = {"n#1#3#1"};
  expected.shezhi_zidong = true;
  EXPECT_EQ(cundang_json(*m->shezhi_cundang), cundang_json(expected));
}

TEST_F(SaveRecordsTest, WrongTypesAreSkippedAndANullListReadsEmpty) {
  start();
  // Filled beforehand to tell a cleared list from an untouched one: null empties rouge_ins, while
  // the string given for tubian_ins leaves its 7 alone.
  m->guanka_cundang[1]->rouge_ins = {1, 2};
  m->guanka_cundang[1]->tubian_ins = {7};
  put("cundang1", R"({"rouge_ins":null,"tubian_ins":"x","xinzhao_shu":2.5,"ziyou_shu":4,)"
                  R"("dangqian_shengmingzhi":"lots","fantan_shu":99999999999})");
  engine::log_capture logs;
  m->cundang_duqu_quanbu();
  const cundang& r = *m->guanka_cundang[1];
  EXPECT_TRUE(r.rouge_ins.empty());
  EXPECT_EQ(r.tubian_ins, std::vector<int>{7});
  EXPECT_EQ(r.xinzhao_shu, 0);
  EXPECT_EQ(r.ziyou_shu, 4);
  EXPECT_EQ(r.fantan_shu, 0);
  EXPECT_EQ(r.dangqian_shengmingzhi, 2000.0f);
  // The four are a string for a list, 2.5 for an integer, a string for a number, and 99999999999,
  // which does not fit an int. The null is not among them.
  EXPECT_EQ(logs.count("wrong type"), 4);
}

TEST_F(SaveRecordsTest, ValuesReadFromASaveAreRepaired) {
  put("shezhi_", R"({"guanka_int":99,"cundang_guanka":2000000000,"juese_leixing":3,"yinyue":7.5,"yinxiao":-1,)"
                 R"("juese_str":["0#1","garbage","2#1","3#1","4#-1","5#0","6#1x","7#1","8#1"]})");
  engine::log_capture logs;
  start();
  const shezhi_cundang& s = *m->shezhi_cundang;
  EXPECT_EQ(s.guanka_int, 16);
  EXPECT_EQ(s.cundang_guanka, 16);
  EXPECT_EQ(s.juese_leixing, 9);
  EXPECT_EQ(s.yinyue, 1.0f);
  EXPECT_EQ(s.yinxiao, 0.0f);
  // Slots 1 and 6 do not parse and get their defaults, and "4#-1" ends as "4#0". Slots 3 and 7
  // keep their 1 although their default is 0, and the ninth entry is dropped.
  EXPECT_EQ(s.juese_str, (std::vector<std::string>{"0#1", "1#1", "2#1", "3#1", "4#0", "5#0", "6#0", "7#1"}));
  // The level is limited before the list is sized: 16 + 1 records, not two billion.
  EXPECT_EQ(m->guanka_cundang.size(), 17u) << "the list grows only as far as the last level";
  EXPECT_GE(logs.count("out of range"), 5);
  EXPECT_GE(logs.count("malformed"), 3);
}

TEST_F(SaveRecordsTest, RunRecordValuesOutOfRangeAreRepaired) {
  // Resume level 3 makes the start-up read cundang1 to cundang3.
  put("shezhi_", R"({"cundang_guanka":3,"guanka_int":3})");
  put("cundang1", R"({"dangqian_shengmingzhi":0,"xinzhao_shu":-3,"tuoqiao_shu":-1,"shengyu_shengming":-2})");
  put("cundang2", R"({"dangqian_shengmingzhi":-450.5,"fantan_shu":2})");
  put("cundang3", R"({"dangqian_shengmingzhi":0.5,"ziyou_shu":0})");
  engine::log_capture logs;
  start();
  ASSERT_EQ(m->guanka_cundang.size(), 4u);
  const cundang& one = *m->guanka_cundang[1];
  EXPECT_EQ(one.dangqian_shengmingzhi, 2000.0f) << "no hero starts a level dead";
  EXPECT_EQ(one.xinzhao_shu, 0);
  EXPECT_EQ(one.tuoqiao_shu, 0);
  EXPECT_EQ(one.shengyu_shengming, 0);
  EXPECT_EQ(m->guanka_cundang[2]->dangqian_shengmingzhi, 2000.0f);
  EXPECT_EQ(m->guanka_cundang[2]->fantan_shu, 2);
  EXPECT_EQ(m->guanka_cundang[3]->dangqian_shengmingzhi, 0.5f) << "low but alive is kept";
  // Four repairs in cundang1 and one in cundang2; the 0.5 and the plain zero in cundang3 are in
  // range.
  EXPECT_EQ(logs.count("out of range"), 5);
  EXPECT_EQ(logs.count("save cundang1: dangqian_shengmingzhi 0 is out of range, set to 2000"), 1);
}

// A newer build's file, or a hand edit: sealed under its own key it cannot be
// another record's file, so its known fields load, from the backup too.
TEST_F(SaveRecordsTest, AKeyOfNoFieldInAFileSealedWithItsKeyIsLoggedAndTheRestLoads) {
  put("shezhi_", R"({"cundang_guanka":5,"guanka_int":5,"jinbi_shuliang":900,"a_later_key":1})");
  put("cundang2", R"({"rouge_ins":[171],"dangqian_shengmingzhi":850.5,"a_later_list":[1,2]})");
  engine::log_capture logs;
  start();
  EXPECT_EQ(m->shezhi_cundang->cundang_guanka, 5);
  EXPECT_EQ(m->shezhi_cundang->jinbi_shuliang, 900);
  EXPECT_EQ(m->guanka_cundang.at(2)->rouge_ins, std::vector<int>{171});
  EXPECT_EQ(m->guanka_cundang.at(2)->dangqian_shengmingzhi, 850.5f);
  EXPECT_EQ(logs.count("save shezhi_: holds \"a_later_key\", which is no key of this record; ignored"), 1);
  EXPECT_EQ(logs.count("save cundang2: holds \"a_later_list\""), 1);
  EXPECT_EQ(logs.count("set aside"), 0);

  // the settings' backup, read when the file is damaged, the same way
  put("shezhi_", R"({"cundang_guanka":5,"jinbi_shuliang":1200})");
  std::ofstream(file("shezhi_"), std::ios::binary | std::ios::trunc) << "KVSV damaged";
  m->shezhi_cundang = fresh_settings();
  m->shezhi_cundang_duqu();
  EXPECT_EQ(m->shezhi_cundang->jinbi_shuliang, 900);
  EXPECT_EQ(logs.count("loaded the backup copy"), 1);

  // a hand edit of many such keys names a few
  std::string many = R"({"jinbi_shuliang":40)";
  for (int i = 0; i < 50; ++i) many += ",\"k" + std::to_string(i) + "\":0";
  put("shezhi_", many + "}");
  logs.clear();
  m->shezhi_cundang_duqu();
  EXPECT_EQ(m->shezhi_cundang->jinbi_shuliang, 40);
  // Fifty unknown keys, yet "ignored" appears six times, so a large edit cannot flood the log.
  EXPECT_EQ(logs.count("ignored"), 6);
}

// Every payout goes through the spend check, which refuses a balance below 0.
TEST_F(SaveRecordsTest, NegativeBalancesFromAFileReadAsZeroAndPayoutsArrive) {
  put("shezhi_", R"({"jinbi_shuliang":-500,"zuanshi":-3,"jinengshu_fenshu":-1})");
  engine::log_capture logs;
  start();
  EXPECT_EQ(logs.count("save shezhi_: jinbi_shuliang -500 is out of range, set to 0"), 1);
  EXPECT_EQ(logs.count("out of range"), 3);
  // The amount is subtracted, so a negative one pays out: 0 - (-100) = 100. Had -500 been kept,
  // the result would be -400 and the payout refused.
  ASSERT_TRUE(m->jinbi_jianshao(-100));
  EXPECT_EQ(m->shezhi_cundang->jinbi_shuliang, 100);
  ASSERT_TRUE(m->zuanshi_jianshao(-2));
  EXPECT_EQ(m->shezhi_cundang->zuanshi, 2);
  ASSERT_TRUE(m->fenshu_jianshao(-1));
  EXPECT_EQ(m->shezhi_cundang->jinengshu_fenshu, 1);
}

TEST_F(SaveRecordsTest, AHugeMalformedHeroSlotIsQuotedInShort) {
  const std::string huge = R"(2#\n)" + std::string(100000, 'x');  // a line feed, escaped in the JSON
  put("shezhi_", R"({"juese_str":["0#1","1#1",")" + huge + R"(","3#0","4#0","5#0","6#0","7#0"]})");
  engine::log_capture logs;
  start();
  EXPECT_EQ(m->shezhi_cundang->juese_str.at(2), "2#1");
  // The log shows the decoded line feed as the four characters \x0a, so one message stays on one
  // line, and it cuts the long entry short.
  ASSERT_EQ(logs.count("hero slot 2 entry \"2#\\x0axxx"), 1);
  for (const std::string& line : logs.lines()) {
    EXPECT_LT(line.size(), 200u);
    EXPECT_EQ(line.find('\n'), std::string::npos);
  }
}

// A folder there refused every new salt: each save logged it and sealed under
// a salt of its own, and a later start derived a key for every file.
TEST_F(SaveRecordsTest, AFolderInTheInstallSaltsPlaceIsSetAsideOnce) {
  start();
  const fs::path folder = m->essetting().folder;
  // The inner folder makes the outer one non-empty, so it cannot simply be removed like a file; it
  // has to be moved whole.
  fs::create_directories(folder / engine::install_salt_file / "inside");
  m->shezhi_cundang->cundang_guanka = m->shezhi_cundang->guanka_int = 3;
  // After a first start the list has only slots 0 and 1. The carry-over grows it, so that slot 2
  // exists for the save below.
  m->guanka_xiayiguan_fuzhi();
  engine::log_capture logs;
  m->shezhi_cundang_baocun();
  m->cundang_baocun();
  m->easy_save(m->cundang_key(2), m->guanka_cundang.at(2).get());
  // Three saves follow the blocked salt, but only the first finds it damaged; the others use the
  // new 16-byte file.
  EXPECT_EQ(logs.count("install.salt is damaged; set aside as install.salt.bad"), 1);
  EXPECT_EQ(fs::file_size(folder / engine::install_salt_file), 16u);
  EXPECT_TRUE(fs::exists(folder / "install.salt.bad" / "inside")) << "kept as it was";

  // Without dropping the remembered keys the loads below might derive none, and the count would
  // say nothing about the salt on disk.
  engine::forget_save_keys();
  const auto before = engine::save_key_derivations();
  m->shezhi_cundang_duqu();
  m->cundang_duqu_quanbu();
  EXPECT_EQ(engine::save_key_derivations() - before, 1u) << "every file shares the install's salt";
  EXPECT_EQ(m->shezhi_cundang->cundang_guanka, 3);
}

TEST_F(SaveRecordsTest, ADirectoryInASaveFilesPlaceIsLoggedAsUnreadable) {
  put("shezhi_", R"({"jinbi_shuliang":250})");
  // The file was written only once, so there is no backup to load and the balance stays at its
  // default 0.
  fs::remove(file("shezhi_"));
  fs::create_directories(file("shezhi_"));
  fs::create_directories(file("cundang1"));
  engine::log_capture logs;
  start();
  EXPECT_EQ(m->shezhi_cundang->jinbi_shuliang, 0);
  EXPECT_EQ(logs.count("save shezhi_: the file is not a regular file"), 1);
  EXPECT_EQ(logs.count("save cundang1: the file is not a regular file"), 1);
}

TEST_F(SaveRecordsTest, ARunRecordCopiedOverTheSettingsIsSetAsideAndTheBackupLoads) {
  const std::string run = R"({"rouge_ins":[171],"dangqian_shengmingzhi":900.0})";
  struct row {
    const char* what;
    bool first_format;
  };
  start();
  for (const row& r : {row{"current format", false}, row{"first format", true}}) {
    SCOPED_TRACE(r.what);
    fs::remove_all(m->essetting().folder);
    put("shezhi_", R"({"cundang_guanka":3,"guanka_int":3,"jinbi_shuliang":100})");
    // Leaves 250 in the file and 100 in the backup, so the balance tells which of the two was
    // loaded.
    put("shezhi_", R"({"cundang_guanka":3,"guanka_int":3,"jinbi_shuliang":250})");
    put("cundang2", run);
    // The first format is sealed without a record key, so only the fields inside show that this is
    // not the settings file. The copied file in the current format carries the key cundang2, which
    // does not match shezhi_.
    if (r.first_format)
      std::ofstream(file("shezhi_"), std::ios::binary | std::ios::trunc)
          << engine::seal_text_first_format(run, m->essetting().password, m->essetting().kdf_iterations);
    else
      fs::copy_file(file("cundang2"), file("shezhi_"), fs::copy_options::overwrite_existing);

    m->shezhi_cundang = fresh_settings();
    engine::log_capture logs;
    m->shezhi_cundang_duqu();
    EXPECT_EQ(m->shezhi_cundang->cundang_guanka, 3);
    EXPECT_EQ(m->shezhi_cundang->jinbi_shuliang, 100) << "from the backup";
    EXPECT_EQ(logs.count("loaded the backup copy"), 1);
    EXPECT_TRUE(fs::exists(file("shezhi_").string() + ".bad"));

    // the next save keeps that backup
    m->shezhi_cundang->jinbi_shuliang = 300;
    m->shezhi_cundang_baocun();
    // The backup is opened by hand, under the settings' key, because a normal load would read the
    // new main file with its 300. Had the save rotated copies as usual, the 100 might be gone.
    shezhi_cundang bak;
    auto opened = engine::open_sealed(*engine::read_file(file("shezhi_").string() + ".bak"),
                                      m->essetting().password, m->essetting().kdf_iterations, "shezhi_");
    ASSERT_TRUE(opened.plain);
    ASSERT_TRUE(cundang_json_duqu(*opened.plain, bak, "test"));
    EXPECT_EQ(bak.jinbi_shuliang, 100);
  }
}

// Its backup may be a run won long ago; the carry-over would bring its cards into this one.
TEST_F(SaveRecordsTest, AnUnreadableRunRecordDoesNotBringBackItsBackup) {
  put("cundang1", R"({"rouge_ins":[171,205],"dangqian_shengmingzhi":300.0})");
  // Pushes the first record, with its two cards and 300 health, into the backup. None of that may
  // show up after the load.
  put("cundang1", R"({"rouge_ins":[300]})");
  std::ofstream(file("cundang1"), std::ios::binary | std::ios::trunc) << "KVSV damaged";
  engine::log_capture logs;
  start();
  const cundang& r = *m->guanka_cundang[1];
  EXPECT_EQ(cundang_json(r), cundang_json(cundang{}));
  EXPECT_EQ(logs.count("save cundang1: the file is too short; set aside as cundang1.bytes.bad; "
                       "the backup copy is not used, as it may hold an earlier run; keeping the current values"),
            1);
  EXPECT_TRUE(fs::exists(file("cundang1").string() + ".bak")) << "kept for the player, only not loaded";
}

TEST_F(SaveRecordsTest, ResumeLevelThreeLoadsFourRecordsAndALevelStartCarriesTheRunOver) {
  put("shezhi_", R"({"cundang_guanka":3,"guanka_int":3})");
  put("cundang2", R"({"rouge_ins":[171,205],"dangqian_shengmingzhi":850.5})");
  put("cundang3", R"({"rouge_ins":[300]})");
  put("cundang4", R"({"rouge_ins":[400]})");
  start();
  // Slots 0 to 3 for resume level 3; cundang4 lies on disk but is beyond the list and is not read.
  ASSERT_EQ(m->guanka_cundang.size(), 4u);
  EXPECT_EQ(m->guanka_cundang[2]->rouge_ins, (std::vector<int>{171, 205}));
  EXPECT_EQ(m->guanka_cundang[2]->dangqian_shengmingzhi, 850.5f);
  EXPECT_EQ(m->guanka_cundang[3]->rouge_ins, std::vector<int>{300});

  // the level controller's order: resume level set, then the carry-over
  m->shezhi_cundang->cundang_guanka = m->shezhi_cundang->guanka_int = 3;
  m->guanka_xiayiguan_fuzhi();
  // The carry-over extends the list to c + 3, here 3 + 3 = 6 slots.
  ASSERT_EQ(m->guanka_cundang.size(), 6u);
  EXPECT_EQ(m->guanka_cundang[3], m->guanka_cundang[2]) << "slot 3 is slot 2's record";
  // The slots hold the same object, so a change made through one is seen through the other.
  m->guanka_cundang[3]->xinzhao_shu = 4;
  EXPECT_EQ(m->guanka_cundang[2]->xinzhao_shu, 4);
  m->guanka_xiayiguan_fuzhi();
  EXPECT_EQ(m->guanka_cundang.size(), 6u) << "never beyond c + 3";
}

TEST_F(SaveRecordsTest, ARunStartingAtLevelOneGetsAFreshRecord) {
  start();
  // Slot 0 comes before level 1, so a plain carry-over would bring these values into the new run.
  m->guanka_cundang[0]->rouge_ins = {170};
  m->guanka_cundang[0]->tuoqiao_shu = 3;
  m->guanka_cundang[0]->dangqian_shengmingzhi = 12.0f;
  // Keeps the old record alive. Otherwise the new one could be allocated at the same address, and
  // the pointer comparison below could fail by chance.
  auto old = m->guanka_cundang[0];
  m->shezhi_cundang->guanka_int = m->shezhi_cundang->cundang_guanka = 1;
  m->guanka_xiayiguan_fuzhi();
  ASSERT_GE(m->guanka_cundang.size(), 2u);
  EXPECT_NE(m->guanka_cundang[0], old);
  EXPECT_EQ(m->guanka_cundang[1], m->guanka_cundang[0]);
  EXPECT_EQ(cundang_json(*m->guanka_cundang[1]), cundang_json(cundang{}));
}

TEST_F(SaveRecordsTest, WinningLevelFiveSavesItsRecordWithTheHeroHealthThenTheSettings) {
  start();
  m->shezhi_cundang->guanka_int = m->shezhi_cundang->cundang_guanka = 5;
  // Has to run first: it creates slot 5, which the save then writes, and makes it the same record
  // as slot 4.
  m->guanka_xiayiguan_fuzhi();
  auto& hero = w().create_object("hero").add_component<guaishuxing>();
  hero.dangqian_shengmingzhi = 1234.5f;
  // Saving copies the health from this hero into the record, replacing the one it held.
  m->player = &hero;
  engine::log_capture logs;
  m->cundang_baocun();
  // Exactly two writes, in this order. Slot 4 shares the record, but its file is not written.
  ASSERT_EQ(logs.lines().size(), 2u);
  EXPECT_EQ(logs.lines()[0], "saved cundang5");
  EXPECT_EQ(logs.lines()[1], "saved shezhi_");
  EXPECT_FALSE(fs::exists(file("cundang4")));
  EXPECT_EQ(m->guanka_cundang[5]->dangqian_shengmingzhi, 1234.5f);

  cundang back;
  // Reads into a separate record, so the check is on what reached the disk and not on the object
  // in memory.
  auto got = store().read("cundang5", [&](std::string_view t) { return cundang_json_duqu(t, back, "test"); });
  EXPECT_EQ(got.status, engine::save_read_status::ok);
  EXPECT_EQ(back.dangqian_shengmingzhi, 1234.5f);

  // without a hero the record keeps its health
  m->player = nullptr;
  m->guanka_cundang[5]->dangqian_shengmingzhi = 99.0f;
  m->cundang_baocun();
  EXPECT_EQ(m->guanka_cundang[5]->dangqian_shengmingzhi, 99.0f);
}

TEST_F(SaveRecordsTest, AnUnreadableSettingsFileLeavesTheRecordAndIsSetAside) {
  start();
  const std::string good = cundang_json(*fresh_settings());
  struct row {
    const char* what;
    std::string bytes;
  };
  // Sealed here instead of through put(), so the bytes can be damaged before they are written.
  std::string sealed =
      engine::seal_text(R"({"jinbi_shuliang":777})", m->essetting().password, m->essetting().kdf_iterations, "shezhi_");
  std::string flipped = sealed;
  // Exclusive-or with a non-zero mask changes one bit whatever the byte was, so the copy is sure
  // to differ.
  flipped[flipped.size() - 20] ^= 0x04;
  // The first three rows fail while being opened. The last opens correctly, but its JSON lacks the
  // closing brace, so it fails only when parsed.
  const row rows[] = {
      {"flipped byte", flipped},
      {"truncated", sealed.substr(0, sealed.size() / 2)},
      {"another password",
       engine::seal_text(R"({"jinbi_shuliang":777})", "not the password", m->essetting().kdf_iterations, "shezhi_")},
      {"not JSON",
       engine::seal_text("{\"jinbi_shuliang\":7", m->essetting().password, m->essetting().kdf_iterations, "shezhi_")},
  };
  for (const row& r : rows) {
    SCOPED_TRACE(r.what);
    // Also removes the backup and the set-aside file of the previous row, so no row can load or
    // find what another left behind.
    fs::remove_all(m->essetting().folder);
    fs::create_directories(m->essetting().folder);
    std::ofstream(file("shezhi_"), std::ios::binary) << r.bytes;
    m->shezhi_cundang = fresh_settings();
    engine::log_capture logs;
    m->shezhi_cundang_duqu();
    EXPECT_EQ(cundang_json(*m->shezhi_cundang), good);
    EXPECT_EQ(logs.count("set aside"), 1);
    EXPECT_TRUE(fs::exists(file("shezhi_").string() + ".bad"));
  }

  // with a good backup copy the backup's values load
  fs::remove_all(m->essetting().folder);
  m->shezhi_cundang->jinbi_shuliang = 10;
  m->shezhi_cundang_baocun();
  m->shezhi_cundang->jinbi_shuliang = 20;
  // The second save moves the 10 into the backup and leaves 20 in the file. The damaged bytes then
  // replace the 20 and memory is set to 0, so a 10 after loading can come only from the backup.
  m->shezhi_cundang_baocun();
  std::ofstream(file("shezhi_"), std::ios::binary | std::ios::trunc) << flipped;
  m->shezhi_cundang->jinbi_shuliang = 0;
  m->shezhi_cundang_duqu();
  EXPECT_EQ(m->shezhi_cundang->jinbi_shuliang, 10);
}

}  // namespace
