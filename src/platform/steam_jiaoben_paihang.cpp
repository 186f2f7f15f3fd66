// The daily leaderboard: the shown top rows and the player's growing score.
#include <algorithm>

#include "engine/log.hpp"
#include "engine/world.hpp"
#include "interface/jiemian_kongzhi.hpp"
#include "platform/steam_jiaoben.hpp"

namespace {

engine::score_query daily(const std::string& id, engine::score_start start, int rows) {
  engine::score_query q;
  q.leaderboard_id = id;
  q.start = start;
  q.rows = rows;
  q.collection = engine::score_collection::public_;
  q.span = engine::score_span::daily;
  return q;
}

}  // namespace

// Keeps only children that have a text widget, in child order, so an index counts widgets and not
// children. Clearing first lets it run again without duplicates.
void rank_gezi::find_texts() {
  text.clear();
  for (engine::game_object* c : object().children())
    if (engine::text_widget* t = c->get_component<engine::text_widget>()) text.emplace_back(t);
}

engine::text_widget* rank_gezi::wenben(std::size_t i) {
  if (text.empty()) find_texts();
  return i < text.size() ? text[i].get() : nullptr;
}

void steam_jiaoben::paihangbang__chaxun() {
  engine::ref<steam_jiaoben> self(this);
  engine::game_services_of(world()).load_scores(
      daily(paihangbang_id, engine::score_start::top, paihang_hangshu), [self](const engine::score_page& page) {
        if (steam_jiaoben* s = self.get()) s->paihang_tianchong(page);
      });
}

void steam_jiaoben::paihang_tianchong(const engine::score_page& page) {
  jiemian_kongzhi* ui = jiemian_kongzhi::jing.get();
  engine::game_object* lie = ui ? ui->gezi_at(53) : nullptr;
  engine::game_object* tiao = ui ? ui->gezi_at(54) : nullptr;
  if (!lie || !tiao) {
    engine::log_warn("leaderboard: the list or its row template is missing");
    return;
  }
  const std::size_t cap = static_cast<std::size_t>(paihang_hangshu);
  // The cap is applied in 64 bits before narrowing: a count of 120 gives 50 rows, 7 gives 7.
  // Existing rows are reused, and only the shortfall is created from the template.
  const std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(page.approximate_count, cap));
  while (lie->child_count() < n) world().instantiate(*tiao, lie);
  const std::vector<engine::game_object*> rows = lie->children();
  // The count is approximate, so the page may hold fewer scores than n; the bounds together keep
  // the indexing below inside its containers.
  for (std::size_t i = 0; i < cap && i < n && i < page.scores.size() && i < rows.size(); ++i) {
    rank_gezi* row = rows[i]->get_component<rank_gezi>();
    if (!row) continue;
    row->set(0, std::to_string(page.scores[i].value));
    // One character of the board's name per row; rows past its end show none.
    row->set(1, i < page.leaderboard_id.size() ? page.leaderboard_id.substr(i, 1) : std::string());
    row->set(2, std::to_string(i));
  }
}

// Adds to the stored score in two steps: load the player's own daily row, then report its value
// plus the pending damage. With 500 stored and 80 pending it reports 580; if 30 more arrives
// before the answer, 110 - 80 leaves 30 owed.
void steam_jiaoben::paihangbang___shangcun() {
  engine::ref<steam_jiaoben> self(this);
  engine::game_services_of(world()).load_scores(
      daily(paihangbang_id, engine::score_start::player_centered, 1), [self](const engine::score_page& page) {
        steam_jiaoben* s = self.get();
        if (!s) return;
        // No row yet counts as 0, so the first report sends just the pending damage.
        const std::int64_t v = page.scores.empty() ? 0 : page.scores.front().value;
        const std::int64_t sent = s->rshang_fen;
        engine::game_services_of(s->world()).report_score(s->paihangbang_id, v + sent, [self, sent](bool) {
          // What was sent is taken off whatever the result, so a room's damage is
          // never sent twice; a room cleared while the report was out stays owed.
          if (steam_jiaoben* t = self.get()) t->rshang_fen = std::max<std::int64_t>(t->rshang_fen - sent, 0);
        });
      });
}

void steam_jiaoben::ripaiming(long num) {
  // Added before the upload starts, since the upload reads rshang_fen when the score page arrives.
  rshang_fen += num;
  paihangbang___shangcun();
}
