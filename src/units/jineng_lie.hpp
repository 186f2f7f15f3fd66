// Column numbers of the skill table: the vocabulary shared by every effect.
// Columns 0 and 1 hold the id and name texts and are never read as numbers.
#pragma once
#include <array>
#include <string_view>

namespace jineng_lie {

inline constexpr int first_number = 2;  // cells 0 and 1 are texts
inline constexpr int count = 200;       // numeric columns of a record
inline constexpr int text_count = 20;   // text columns of a record

inline constexpr int speed = 2;                 // projectile flight speed, units/s
inline constexpr int lifetime = 3;              // projectile / beam / orb life, s
inline constexpr int knockback = 4;             // push force (negative pulls)
inline constexpr int damage = 6;                // start hit, area and particle damage
inline constexpr int move_mode = 7;             // projectile movement mode (rounded)
inline constexpr int move_period = 8;           // projectile movement period, s
inline constexpr int radius = 9;                // area radius; sums add it as root of squares
inline constexpr int attack_speed_pct = 10;
inline constexpr int duration = 11;             // timed buff length, s
inline constexpr int move_speed = 12;
inline constexpr int move_speed_pct = 13;
inline constexpr int damage_add = 14;
inline constexpr int damage_pct = 15;
inline constexpr int stun = 16;                 // s
inline constexpr int vulnerability = 17;
inline constexpr int cold_burn = 18;
inline constexpr int card_only_19 = 19;         // shown on reward cards, no other use
inline constexpr int chance = 20;               // percent
inline constexpr int permanent = 21;            // truncated flag
inline constexpr int damage_over_time = 22;
inline constexpr int homing_time = 23;          // s
inline constexpr int crit_multiplier = 26;
inline constexpr int crit_chance = 27;
inline constexpr int heal_per_attack = 28;
inline constexpr int lifesteal = 29;
inline constexpr int max_health = 30;
inline constexpr int energy = 31;
inline constexpr int health_regen = 32;
inline constexpr int energy_regen = 33;
inline constexpr int skill_trigger_chance = 34;
inline constexpr int extra_shots = 35;          // fan shots = this + 1 (rounded)
inline constexpr int split_strike = 36;         // capsule strike factor (> 0)
inline constexpr int group_targets = 37;        // rounded
inline constexpr int chain_count = 38;          // rounded, > 0
inline constexpr int dodge = 39;
inline constexpr int scatter = 40;              // projectile scatter code (rounded)
inline constexpr int release_delay = 41;        // s (> 0)
inline constexpr int death_cast_counter = 42;   // truncated
inline constexpr int self_destruct_counter = 43;
inline constexpr int avenger_counter = 44;
inline constexpr int recurring_shield = 45;     // s added
inline constexpr int card_only_46 = 46;
inline constexpr int spinning_blade_at_end = 47;
inline constexpr int persistent = 48;           // a hit does not end the projectile
inline constexpr int undying = 49;              // its lifetime does not end it
inline constexpr int rehit_interval = 50;       // s
inline constexpr int no_shooter_velocity = 52;
inline constexpr int auto_aim_at_end = 53;
inline constexpr int counter_storm = 54;        // factor on damage taken
inline constexpr int hit_sound = 57;            // truncated
inline constexpr int hit_volume = 58;
inline constexpr int start_sound = 59;          // truncated; 52 also poisons
inline constexpr int start_volume = 60;
inline constexpr int laser_piercing = 61;       // rounded
inline constexpr int rebound_code = 62;         // whole number, carried as text
inline constexpr int splits = 63;               // rounded
inline constexpr int growth = 64;
inline constexpr int blinks = 65;               // rounded
inline constexpr int speed_up = 66;
inline constexpr int surge = 67;
inline constexpr int size = 68;
inline constexpr int warning_time = 69;         // s
inline constexpr int warning_arrows = 70;       // arrows = this + 1
inline constexpr int roll_xinzhao = 71;         // 71-80: dodge-roll modifier values
inline constexpr int roll_ziyou = 72;
inline constexpr int roll_fantan = 73;
inline constexpr int roll_xuanyun = 74;
inline constexpr int roll_fanwei = 75;
inline constexpr int roll_jitui = 76;
inline constexpr int roll_zhiliao = 77;
inline constexpr int roll_shiting = 78;
inline constexpr int roll_huzhao = 79;
inline constexpr int roll_tuoqiao = 80;
inline constexpr int trigger_target = 81;       // 0 the bearer, 1 the enemy
inline constexpr int period = 82;               // s, repeating cast or hazard
inline constexpr int cast_template = 83;        // whole: attack template, also the buff row
inline constexpr int cast_attack_row = 84;      // whole
inline constexpr int cast_placement = 85;       // whole
inline constexpr int cast_count = 86;           // whole; row 129: a threshold
inline constexpr int card_only_87 = 87;
inline constexpr int card_only_88 = 88;
inline constexpr int card_picture = 89;
inline constexpr int reward_category = 90;      // trigger slot of a picked reward

// Columns read with an integer parse somewhere, so the data must hold plain
// integers there ("3", never "3.0").
inline constexpr std::array<int, 5> whole_number_columns = {rebound_code, cast_template, cast_attack_row,
                                                            cast_placement, cast_count};

struct named_column {
  std::string_view name;
  int column;
};

// The names the readable table source uses.
inline constexpr std::array<named_column, 83> names = {{
    {"speed", speed},
    {"lifetime", lifetime},
    {"knockback", knockback},
    {"damage", damage},
    {"move_mode", move_mode},
    {"move_period", move_period},
    {"radius", radius},
    {"attack_speed_pct", attack_speed_pct},
    {"duration", duration},
    {"move_speed", move_speed},
    {"move_speed_pct", move_speed_pct},
    {"damage_add", damage_add},
    {"damage_pct", damage_pct},
    {"stun", stun},
    {"vulnerability", vulnerability},
    {"cold_burn", cold_burn},
    {"card_only_19", card_only_19},
    {"chance", chance},
    {"permanent", permanent},
    {"damage_over_time", damage_over_time},
    {"homing_time", homing_time},
    {"crit_multiplier", crit_multiplier},
    {"crit_chance", crit_chance},
    {"heal_per_attack", heal_per_attack},
    {"lifesteal", lifesteal},
    {"max_health", max_health},
    {"energy", energy},
    {"health_regen", health_regen},
    {"energy_regen", energy_regen},
    {"skill_trigger_chance", skill_trigger_chance},
    {"extra_shots", extra_shots},
    {"split_strike", split_strike},
    {"group_targets", group_targets},
    {"chain_count", chain_count},
    {"dodge", dodge},
    {"scatter", scatter},
    {"release_delay", release_delay},
    {"death_cast_counter", death_cast_counter},
    {"self_destruct_counter", self_destruct_counter},
    {"avenger_counter", avenger_counter},
    {"recurring_shield", recurring_shield},
    {"card_only_46", card_only_46},
    {"spinning_blade_at_end", spinning_blade_at_end},
    {"persistent", persistent},
    {"undying", undying},
    {"rehit_interval", rehit_interval},
    {"no_shooter_velocity", no_shooter_velocity},
    {"auto_aim_at_end", auto_aim_at_end},
    {"counter_storm", counter_storm},
    {"hit_sound", hit_sound},
    {"hit_volume", hit_volume},
    {"start_sound", start_sound},
    {"start_volume", start_volume},
    {"laser_piercing", laser_piercing},
    {"rebound_code", rebound_code},
    {"splits", splits},
    {"growth", growth},
    {"blinks", blinks},
    {"speed_up", speed_up},
    {"surge", surge},
    {"size", size},
    {"warning_time", warning_time},
    {"warning_arrows", warning_arrows},
    {"roll_xinzhao", roll_xinzhao},
    {"roll_ziyou", roll_ziyou},
    {"roll_fantan", roll_fantan},
    {"roll_xuanyun", roll_xuanyun},
    {"roll_fanwei", roll_fanwei},
    {"roll_jitui", roll_jitui},
    {"roll_zhiliao", roll_zhiliao},
    {"roll_shiting", roll_shiting},
    {"roll_huzhao", roll_huzhao},
    {"roll_tuoqiao", roll_tuoqiao},
    {"trigger_target", trigger_target},
    {"period", period},
    {"cast_template", cast_template},
    {"cast_attack_row", cast_attack_row},
    {"cast_placement", cast_placement},
    {"cast_count", cast_count},
    {"card_only_87", card_only_87},
    {"card_only_88", card_only_88},
    {"card_picture", card_picture},
    {"reward_category", reward_category},
}};

// Column number of a source name; -1 when the name is not a column.
constexpr int by_name(std::string_view name) {
  for (const auto& n : names)
    if (n.name == name) return n.column;
  return -1;
}

}  // namespace jineng_lie
