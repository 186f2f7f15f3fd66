// Placeholder until the leaderboard lands.
#include "platform/steam_jiaoben.hpp"

void steam_jiaoben::paihangbang___shangcun() {}
