/*
 * Answers sign-in, score loads and score reports from memory, queueing each request as a closure
 * that poll() runs later in the order asked. Whether a sign-in succeeds is fixed at the call, but
 * loads and reports look at the boards, settings and sign-in state only when they run. A load
 * queued after a sign-in or a report therefore sees its effect within the same poll.
 */
#include "engine/game_services.hpp"

#include <algorithm>

namespace engine {

game_services& game_services_of(world& w) {
  if (game_services* s = w.get_system<game_services>()) return *s;
  return w.add_system<offline_game_services>();
}

void offline_game_services::authenticate(sign_in_handler done) {
  const bool ok = sign_in_succeeds;
  answers_.push_back([this, ok, done = std::move(done)] {
    signed_in_ = ok;
    if (done) done(ok ? sign_in_status::success : sign_in_status::failed);
  });
}

score_page offline_game_services::page_for(const score_query& q) const {
  score_page page;
  page.leaderboard_id = q.leaderboard_id;
  auto board = boards.find(q.leaderboard_id);
  if (!signed_in_ || fail_requests || board == boards.end()) return page;
  std::vector<score_entry> ranked;
  for (const auto& [player, value] : board->second) ranked.push_back({player, value});
  // Equal scores stay in player id order, because the map yields its entries sorted by key and the
  // sort is stable.
  std::stable_sort(ranked.begin(), ranked.end(),
                   [](const score_entry& a, const score_entry& b) { return a.value > b.value; });
  page.approximate_count = ranked.size();
  if (auto c = claimed_counts.find(q.leaderboard_id); c != claimed_counts.end() && c->second)
    page.approximate_count = c->second;
  const std::size_t rows = static_cast<std::size_t>(std::clamp(q.rows, 1, 100));
  std::size_t first = 0;
  if (q.start == score_start::player_centered) {
    auto me = std::find_if(ranked.begin(), ranked.end(), [&](const score_entry& e) { return e.player == player_id; });
    if (me == ranked.end()) return page;  // no entry of the player: nothing around it
    const std::size_t at = static_cast<std::size_t>(me - ranked.begin());
    // With 5 rows and the player at index 7 the page starts at index 5 and covers ranks 6 to 10;
    // at index 1 it starts at 0. Near the end of the board the page comes out shorter instead of
    // starting earlier.
    first = at >= rows / 2 ? at - rows / 2 : 0;
  }
  for (std::size_t i = first; i < ranked.size() && page.scores.size() < rows; ++i) page.scores.push_back(ranked[i]);
  return page;
}

void offline_game_services::load_scores(const score_query& q, page_handler done) {
  answers_.push_back([this, q, done = std::move(done)] {
    const score_page page = page_for(q);
    if (done) done(page);
  });
}

void offline_game_services::report_score(const std::string& leaderboard_id, std::int64_t score,
                                         report_handler done) {
  answers_.push_back([this, leaderboard_id, score, done = std::move(done)] {
    reported.push_back(score);
    const bool ok = signed_in_ && !fail_requests;
    if (ok) {
      // A missing board or player entry is created at 0, and a lower report leaves the stored best
      // as it is.
      std::int64_t& best = boards[leaderboard_id][player_id];
      best = std::max(best, score);
    }
    if (done) done(ok);
  });
}

void offline_game_services::poll() {
  // Answers queued by these callbacks wait for the next poll.
  std::deque<std::function<void()>> ready;
  // The swap also keeps the loop valid, since a callback that pushed into the deque being walked
  // would invalidate its iterators.
  ready.swap(answers_);
  for (auto& a : ready) a();
}

}  // namespace engine
