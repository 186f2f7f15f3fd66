// Game services: player sign-in and leaderboards.
//
// Every answer comes back through a callback on the main thread, from poll(),
// never inside the call that asked: callers may rely on their own state being
// unchanged until a later frame. The offline backend is the only one built;
// it signs in or fails by setting and keeps its boards in memory, so the game
// and the tests run without a network.
#pragma once
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/world.hpp"

namespace engine {

enum class sign_in_status { success, canceled, failed };

enum class score_start { top, player_centered };
enum class score_collection { public_ };
enum class score_span { daily };

struct score_entry {
  std::string player;
  std::int64_t value = 0;
};

struct score_page {
  std::string leaderboard_id;
  std::uint64_t approximate_count = 0;  // entries on the whole board
  std::vector<score_entry> scores;      // in rank order
};

struct score_query {
  std::string leaderboard_id;
  score_start start = score_start::top;
  int rows = 25;  // 1 to 100
  score_collection collection = score_collection::public_;
  score_span span = score_span::daily;
};

class game_services : public system {
public:
  using sign_in_handler = std::function<void(sign_in_status)>;
  using page_handler = std::function<void(const score_page&)>;
  using report_handler = std::function<void(bool ok)>;

  virtual void authenticate(sign_in_handler done) = 0;
  virtual bool signed_in() const = 0;
  // A failed load answers with an empty page.
  virtual void load_scores(const score_query& q, page_handler done) = 0;
  virtual void report_score(const std::string& leaderboard_id, std::int64_t score, report_handler done) = 0;
  // Hands out the answers that are ready; call once a frame.
  virtual void poll() = 0;
};

// The world's game services, created offline on first use.
game_services& game_services_of(world& w);

class offline_game_services : public game_services {
public:
  // Settings.
  bool sign_in_succeeds = false;
  std::string player_id = "player";
  // The boards: scores by player, one board per identifier.
  std::map<std::string, std::map<std::string, std::int64_t>> boards;
  // A board may claim more entries than it hands out (0: its real size).
  std::map<std::string, std::uint64_t> claimed_counts;
  // Score loads and reports fail while set.
  bool fail_requests = false;

  void authenticate(sign_in_handler done) override;
  bool signed_in() const override { return signed_in_; }
  void load_scores(const score_query& q, page_handler done) override;
  void report_score(const std::string& leaderboard_id, std::int64_t score, report_handler done) override;
  void poll() override;

  std::size_t pending() const { return answers_.size(); }
  // Every score reported, in order (successful or not).
  std::vector<std::int64_t> reported;

private:
  score_page page_for(const score_query& q) const;
  bool signed_in_ = false;
  std::deque<std::function<void()>> answers_;
};

}  // namespace engine
