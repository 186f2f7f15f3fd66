// The real first scene with scripted game services, web and adverts.
#pragma once
#include "engine/adverts.hpp"
#include "engine/date_time.hpp"
#include "engine/log.hpp"
#include "engine/game_services.hpp"
#include "engine/web.hpp"
#include "interface/interface_fixture.hpp"
#include "platform/steam_jiaoben.hpp"

namespace testing_support {

// Fixes the device's time zone for one test.
class utc_offset_scope {
public:
  // Installs the fixed offset and keeps the provider it replaced, which the destructor puts back.
  // Nested scopes therefore have to end in reverse order, as local variables do.
  explicit utc_offset_scope(std::int64_t seconds_east)
      : old_(engine::set_utc_offset_provider([seconds_east](std::int64_t) { return seconds_east; })) {}
  ~utc_offset_scope() { engine::set_utc_offset_provider(std::move(old_)); }
  // A copy would restore the previous provider a second time, so copying is ruled out.
  utc_offset_scope(const utc_offset_scope&) = delete;
  utc_offset_scope& operator=(const utc_offset_scope&) = delete;

private:
  engine::utc_offset_provider old_;
};

// Adds scripted services to the world before the first scene exists, so that code starting with
// the scene already finds them. A derived test changes their answers in arrange().
class platform_test : public interface_test {
protected:
  void SetUp() override {
    services_ = &w().add_system<engine::offline_game_services>();
    web_ = &w().add_system<engine::scripted_web_client>();
    ads_ = &w().add_system<engine::offline_adverts>();
    // The last point at which a test can configure the services before the base set-up runs.
    arrange();
    interface_test::SetUp();
  }
  // Runs before the first scene is built (the services' settings).
  virtual void arrange() {}

  engine::offline_game_services& services() { return *services_; }
  engine::scripted_web_client& web() { return *web_; }
  engine::offline_adverts& ads() { return *ads_; }
  steam_jiaoben& steam() { return *steam_jiaoben::this_one; }

  static engine::scripted_web_client::answer dated(std::string header_name, std::string value) {
    // An empty first field stands for a request without an error; failed() puts a message there.
    return {"", {{std::move(header_name), std::move(value)}}, 1};
  }
  static engine::scripted_web_client::answer failed() { return {"could not connect", {}, 1}; }
  static engine::scripted_web_client::answer undated() { return {"", {{"Server", "test"}}, 1}; }

private:
  // Pins the zone to UTC for the whole test, so dates do not depend on the machine. A narrower
  // scope inside a test may override it.
  utc_offset_scope utc_{0};
  engine::offline_game_services* services_ = nullptr;
  engine::scripted_web_client* web_ = nullptr;
  engine::offline_adverts* ads_ = nullptr;
};

}  // namespace testing_support
