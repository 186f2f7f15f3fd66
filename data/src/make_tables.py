#!/usr/bin/env python3
"""Writes the unit, building/item, level, item-set and monster-order tables.

The tables are wide and mostly regular, so they are made from the short
descriptions below rather than edited by hand. Run it from anywhere:

    python3 data/src/make_tables.py

Rules the game relies on: line n is the row with id n (row 0 holds headings),
cells are separated by TAB, whole numbers are written plainly ("3", never
"3.0"), and a list cell joins its ids with '#', holds "0" when empty and never
ends with a separator. Skill ids point at rows of the skill table.
"""
import os

HERE = os.path.dirname(os.path.abspath(__file__))
TABLES = os.path.join(HERE, "..", "tables")

# Unit-table layout; the game reads the same numbers from src/core/unit_rows.hpp
# (scripts/check_unit_rows holds the two equal; the header says how to add a kind).
HERO_FIRST = 9
HERO_COUNT = 8
HERO_LAST = HERO_FIRST + HERO_COUNT - 1
MONSTER_FIRST = 50
KINDS_PER_TIER = 8
TIERS_PER_CHAPTER = 3
ROWS_PER_CHAPTER = KINDS_PER_TIER * TIERS_PER_CHAPTER
CHAPTERS = 4
MONSTER_LAST = MONSTER_FIRST + CHAPTERS * ROWS_PER_CHAPTER - 1
BOSS_FIRST = 146
BOSS_LAST = BOSS_FIRST + CHAPTERS - 1


def monster_row_id(chapter, tier, kind):
    return MONSTER_FIRST + ROWS_PER_CHAPTER * chapter + KINDS_PER_TIER * tier + kind


def num(v):
    """Shortest plain text of a number: 3 -> "3", 2.5 -> "2.5"."""
    if isinstance(v, float):
        if v == int(v):
            return str(int(v))
        return repr(v)
    return str(v)


def ids(values):
    values = [v for v in values if v]
    return "#".join(str(v) for v in values) if values else "0"


def cell_text(v):
    if isinstance(v, (list, tuple)):
        return ids(v)
    if isinstance(v, (int, float)):
        return num(v)
    return v


def write(name, width, rows, last_row):
    """rows: {id: {col: value}}; missing rows are empty lines, missing cells "0"."""
    lines = []
    for r in range(last_row + 1):
        cells = rows.get(r)
        if cells is None:
            lines.append("")
            continue
        texts = ["0"] * width
        for c, v in cells.items():
            texts[c] = cell_text(v)
        lines.append("\t".join(texts))
    with open(os.path.join(TABLES, name), "w", newline="\n") as f:
        f.write("\n".join(lines) + "\n")


def headings(width, names):
    row = {c: "c%d" % c for c in range(width)}
    row.update(names)
    return row


# ---------------------------------------------------------------- unit table

UNIT_WIDTH = 73
UNIT_HEADINGS = {
    0: "name", 1: "damage", 2: "health", 3: "attack_interval", 4: "speed",
    5: "melee_min", 6: "melee_max", 7: "ranged_min", 8: "ranged_max", 9: "chase_time",
    11: "flying", 12: "side", 13: "charge_mult", 14: "crit_chance", 15: "crit_mult",
    16: "heal_per_attack", 17: "lifesteal", 23: "casts", 24: "no_knockback", 25: "no_stun",
    26: "coins", 29: "diaoshengming", 30: "attack_sound", 31: "attack_volume",
    32: "hit_sound", 33: "hit_volume", 42: "innate_buffs",
    44: "beam_attack", 45: "beam_template", 46: "beam_buff",
    50: "shot_template", 51: "shot_attack", 52: "shot_buff", 56: "charge_effect",
    57: "step1_template", 58: "step1_attack", 59: "step1_buff",
    60: "step2_template", 61: "step2_attack", 62: "step2_buff",
    63: "step3_template", 64: "step3_attack", 65: "step3_buff",
    66: "step4_template", 67: "step4_attack", 68: "step4_buff",
    69: "step0_template", 70: "step0_attack", 71: "step0_buff", 72: "size_add",
}

COMBO_COLS = [(69, 70, 71), (57, 58, 59), (60, 61, 62), (63, 64, 65), (66, 67, 68)]

# name, damage, health, interval, speed, melee reach, ranged reach, crit, crit
# mult, heal per attack, lifesteal, own skill (one skill row: the hero page
# shows it on the own-skill card), combo steps (template, attack row, hit-buff
# row) for steps 0-4, size addition
HEROES = [
    ("swordsman", 60, 1200, 0.6, 7, (0.5, 2.2), (3, 8), 0.1, 1.5, 0, 0, [150],
     [(0, 70, 0), (0, 72, 0), (0, 73, 8), (0, 71, 0), (0, 74, 9)], 0),
    ("archer", 45, 900, 0.5, 7.5, (0.5, 1.8), (4, 12), 0.15, 1.6, 0, 0, [151],
     [(1, 75, 0), (1, 77, 0), (1, 78, 8), (1, 76, 0), (2, 79, 10)], 0),
    ("guardian", 40, 1500, 0.9, 6, (0.5, 2.5), (3, 7), 0.05, 1.5, 2, 0, [152],
     [(0, 71, 0), (0, 70, 10), (0, 73, 0), (0, 72, 0), (0, 74, 0)], 0.1),
    ("mage", 95, 850, 0.8, 6.5, (0.5, 1.6), (5, 13), 0.1, 1.8, 2, 0.03, [153],
     [(3, 80, 0), (4, 81, 9), (3, 82, 0), (4, 83, 0), (3, 84, 8)], 0),
    ("berserker", 95, 1000, 0.7, 8, (0.5, 2.4), (3, 8), 0.2, 1.7, 0, 0.05, [154],
     [(0, 70, 0), (0, 72, 9), (0, 73, 0), (0, 71, 0), (0, 74, 0)], 0.05),
    ("ranger", 55, 1000, 0.45, 9, (0.5, 1.8), (4, 11), 0.25, 1.5, 0, 0, [155],
     [(1, 86, 0), (1, 77, 0), (2, 85, 0), (1, 78, 8), (2, 79, 0)], 0),
    ("paladin", 70, 1400, 0.75, 6.5, (0.5, 2.3), (3, 8), 0.1, 1.5, 5, 0.02, [156],
     [(0, 70, 10), (0, 71, 0), (0, 72, 0), (0, 73, 0), (0, 74, 9)], 0.1),
    ("shadow", 110, 750, 0.4, 10, (0.5, 2), (3, 9), 0.3, 2, 0, 0.08, [66],
     [(0, 72, 0), (0, 73, 8), (0, 70, 0), (0, 71, 0), (0, 74, 0)], 0),
]


# Every hero mends a little with each attack: health carries from level to
# level, and without it a run wears the hero down before the chapter boss.
HERO_HEAL_PER_ATTACK = 3


def hero_row(h, sound):
    (name, dmg, hp, interval, speed, melee, ranged, crit, crit_mult, heal, steal,
     innate, steps, size) = h
    row = {
        0: "hero_" + name, 1: dmg, 2: hp, 3: interval, 4: speed,
        5: melee[0], 6: melee[1], 7: ranged[0], 8: ranged[1], 9: 5,
        11: 0, 12: 1, 13: 1.5, 14: crit, 15: crit_mult, 16: heal + HERO_HEAL_PER_ATTACK, 17: steal,
        23: [], 24: 0, 25: 0, 26: 0, 29: 0,
        30: sound, 31: 0.6, 32: 20 + sound, 33: 0.8, 42: innate,
        44: 0, 45: 0, 46: 0, 50: 0, 51: 0, 52: 0, 56: 0, 72: size,
    }
    for (ct, ca, cb), (t, a, b) in zip(COMBO_COLS, steps):
        row[ct], row[ca], row[cb] = t, a, b
    return row


# The eight monster kinds of each tier: name, flying, ranged, caster, and
# multipliers of damage, health and speed. Chapters and tiers scale them.
MONSTER_KINDS = [
    ("grunt", 0, False, False, 1.0, 1.0, 1.0),
    ("brute", 0, False, False, 1.6, 2.2, 0.75),
    ("archer", 0, True, False, 0.9, 0.8, 0.95),
    ("shaman", 0, True, True, 1.1, 0.9, 0.85),
    ("bat", 1, False, False, 0.7, 0.6, 1.3),
    ("wisp", 1, True, False, 0.8, 0.7, 1.1),
    ("charger", 0, False, False, 1.3, 1.4, 1.25),
    ("warlock", 0, True, True, 1.4, 1.1, 0.8),
]
CHAPTER_NAMES = ["forest", "crypt", "ember", "void"]
# Damage and health factor of each chapter. A later chapter is harder through
# its pool (more uncommon and rare kinds, rares in a frenzy) and its traits, so
# its plain numbers stay near the first chapter's: a hero starting a chapter
# fresh, without the picks of the chapters before, can still win it.
CHAPTER_SCALE = [1.0, 0.85, 0.7, 0.4]

# Traits the later chapters add to a kind (skill rows on column 42), from the
# chapter given: crypt bats leave a poison cloud, ember chargers blow up as
# they die and ember archers' arrows seek their mark, void grunts enrage the
# pack around them when they fall and void brutes send out spinning blades.
KIND_TRAITS = {"bat": (1, 160), "charger": (2, 161), "archer": (2, 164), "grunt": (3, 162), "brute": (3, 163)}
# The last two chapters' bosses send out spinning blades too.
BLADE_BOSSES = {"ember_drake", "void_herald"}
# Step-0 attacks (template, attack row, hit-buff row) that the later
# chapters' hand-placed clip events fire: the charger's forward burst (a
# sword wave) and the warlock's per-step beam from its staff.
LATE_STEP0 = {"charger": (0, 166, 0), "warlock": (32, 7, 9)}
TIER_NAMES = ["common", "uncommon", "rare"]


def monster_row(chapter, tier, kind_index):
    name, flying, ranged, caster, dmg_m, hp_m, speed_m = MONSTER_KINDS[kind_index]
    scale = CHAPTER_SCALE[chapter] * (1 + 0.35 * tier)
    dmg = round(9 * dmg_m * scale)
    hp = round(120 * hp_m * scale)
    speed = round(3.5 * speed_m * (1 + 0.05 * chapter), 1)
    row = {
        0: "%s_%s_%s" % (CHAPTER_NAMES[chapter], TIER_NAMES[tier], name),
        1: dmg, 2: hp, 3: round(1.6 - 0.1 * tier - 0.05 * chapter, 2), 4: speed,
        5: 0.3, 6: 1.8 if not ranged else 1.2,
        7: 2 if ranged else 0.5, 8: (9 if ranged else 1.5) + (2 if caster else 0),
        9: 5 + 2 * tier,
        11: flying, 12: 0, 13: 2 if name == "charger" else 1,
        14: 0.05 * tier, 15: 1.5, 16: 0, 17: 0,
        # shamans drop ice spikes on the target, warlocks rain fire around it
        23: ([46] if name == "shaman" else [45]) if caster else [],
        24: 1 if name == "brute" else 0, 25: 0,
        26: 5 + 5 * tier + 3 * chapter, 29: 0,
        30: 1 + kind_index, 31: 0.5, 32: 21 + kind_index, 33: 0.7,
        42: ([66] if tier == 2 else []) + trait(name, chapter),
        # the wisp breathes a laser from its orb
        44: 7 if name == "wisp" else 0, 45: 32 if name == "wisp" else 0, 46: 0,
        50: (1 + kind_index % 3) if ranged else 0,
        51: (87 + kind_index % 4) if ranged else 0, 52: 8 if name == "wisp" else 0,
        56: 0,
        72: 0.2 if name == "brute" else (0.1 * tier),
    }
    for ct, ca, cb in COMBO_COLS:
        row[ct], row[ca], row[cb] = 0, 0, 0
    row[69], row[70] = 0, 15 if not ranged else 0
    if chapter >= 1 and name in LATE_STEP0:
        row[69], row[70], row[71] = LATE_STEP0[name]
    return row


def trait(name, chapter):
    first, skill = KIND_TRAITS.get(name, (99, 0))
    return [skill] if chapter >= first else []


BOSSES = [
    ("forest_treant_lord", 16, 1700, 1.8, 3, False, [46]),
    ("crypt_bone_king", 22, 2200, 1.6, 3.2, True, [45, 46]),
    ("ember_drake", 18, 2000, 1.5, 3.6, True, [45]),
    ("void_herald", 14, 1800, 1.6, 3.8, True, [46, 45]),
]


# Ranged bosses charge their volley: column 56 is the charge effect (attack
# template 12), and step 0 is the charged shot's bolt.
CHARGE_EFFECT = 12
CHARGED_STEP0 = (2, 165, 9)


def boss_row(b):
    name, dmg, hp, interval, speed, ranged, casts = b
    row = {
        0: "boss_" + name, 1: dmg, 2: hp, 3: interval, 4: speed,
        5: 0.5, 6: 3, 7: 2.5 if ranged else 0.5, 8: 12 if ranged else 3, 9: 30,
        11: 0, 12: 0, 13: 1.5, 14: 0.1, 15: 1.8, 16: 0, 17: 0,
        23: casts, 24: 1, 25: 1, 26: 200, 29: 0,
        30: 10, 31: 0.8, 32: 30, 33: 1, 42: [66] + ([163] if name in BLADE_BOSSES else []),
        44: 7 if ranged else 0, 45: 32 if ranged else 0, 46: 0,
        50: 3 if ranged else 0, 51: 91 if ranged else 0, 52: 9 if ranged else 0,
        56: CHARGE_EFFECT if ranged else 0, 72: 0.6,
    }
    for ct, ca, cb in COMBO_COLS:
        row[ct], row[ca], row[cb] = 0, 0, 0
    row[70] = 15
    if ranged:
        row[69], row[70], row[71] = CHARGED_STEP0
    return row


def unit_table():
    rows = {0: headings(UNIT_WIDTH, UNIT_HEADINGS)}
    for i, h in enumerate(HEROES):
        rows[HERO_FIRST + i] = hero_row(h, 1 + i)
    for chapter in range(CHAPTERS):
        for tier in range(TIERS_PER_CHAPTER):
            for k in range(KINDS_PER_TIER):
                rows[monster_row_id(chapter, tier, k)] = monster_row(chapter, tier, k)
    for i, b in enumerate(BOSSES):
        rows[BOSS_FIRST + i] = boss_row(b)
    write("00_guai_shuxing.tsv", UNIT_WIDTH, rows, BOSS_LAST)


# ---------------------------------------------------------------- building/item table

ITEM_WIDTH = 40
ITEM_HEADINGS = {
    0: "name", 1: "what", 2: "race", 3: "troop", 4: "cooldown", 5: "unit_type",
    6: "control_range", 8: "units", 11: "description", 13: "kind", 15: "skills_0",
    17: "set", 18: "price", 19: "coin_trigger", 20: "skill_trigger",
    21: "skills_4", 22: "skills_5", 23: "skills_6", 25: "skills_7", 26: "skills_8",
    27: "skills_9", 35: "skills_2", 36: "skills_1", 37: "skills_3",
    38: "set_key_2", 39: "set_key_3",
}
RACES = ["H", "O", "U", "N"]
TROOPS = ["A", "B", "C"]
BUILDING_NAMES = [
    "barracks", "archery_range", "mage_tower", "stable", "watchtower", "shrine",
    "forge", "kennel", "crypt_gate", "bone_pit", "ember_hall", "drake_roost",
    "grove", "beast_den", "totem", "war_camp", "chapel", "lodge",
    "foundry", "obelisk", "market", "aviary", "sanctum", "citadel",
]
# building type -> set id (on the type row)
BUILDING_SETS = {2: 1, 14: 1, 26: 4, 38: 5, 50: 6, 62: 3}

ITEM_NOUNS = ["blade", "bow", "staff", "shield", "helm", "boots", "ring", "amulet", "banner"]
ITEM_ADJECTIVES = ["iron", "ember", "swift", "rooted", "hollow", "bright"]
SKILL_IDS = [6, 15, 66, 98]
# set id -> item kind, second and third set keys counted for it (see the set table)
SET_KEYS = {1: (2, 3), 2: (5, 7), 3: (8,), 4: (4,), 5: (1, 9, 11), 6: (12, 14)}


def building_rows(rows):
    for k, name in enumerate(BUILDING_NAMES):
        t = 2 + 3 * k
        for level in (1, 2, 3):
            r = t + level - 1
            row = rows.setdefault(r, {})
            row.update({
                0: "%s_%d" % (name, level), 1: "building",
                2: RACES[k % 4], 3: TROOPS[(k // 4) % 3],
                4: round(12 - 1.5 * (level - 1) - 0.25 * (k % 4), 2),
                5: MONSTER_FIRST + k if level == 1 else 0,
                6: 6 + level + 0.5 * (k % 3),
                8: level + k % 2,
                17: BUILDING_SETS.get(t, 0) if level == 1 else 0,
                18: 300 + 200 * (level - 1) + 50 * (k % 5),
                19: level, 20: level - 1 + (k % 2),
            })


def item_cells(r, serial, set_id):
    """Item cells for row r; serial spreads names, kinds and skills."""
    noun = ITEM_NOUNS[serial % len(ITEM_NOUNS)]
    adjective = ITEM_ADJECTIVES[(serial // len(ITEM_NOUNS)) % len(ITEM_ADJECTIVES)]
    kind = serial % 6
    keys = SET_KEYS.get(set_id, ())
    second = keys[0] if keys else 0
    third = keys[1] if len(keys) > 1 else 0
    s = SKILL_IDS
    lists = {  # cell -> ids; most lists are empty
        15: [s[serial % 4], 0, s[(serial + 1) % 4]] if serial % 3 else [s[serial % 4]],
        36: [s[(serial + 2) % 4]] if serial % 2 else [],
        35: [s[serial % 4]] if serial % 5 == 0 else [],
        37: [], 21: [s[3]] if serial % 7 == 0 else [], 22: [], 23: [],
        25: [s[1]] if serial % 11 == 0 else [], 26: [], 27: [],
    }
    cells = {
        11: "%s %s: %s" % (adjective, noun, "a set piece" if set_id else "a plain piece"),
        13: kind, 17: set_id, 18: 80 + 20 * (serial % 12), 38: second, 39: third,
    }
    cells.update(lists)
    return adjective + "_" + noun, cells


def item_rows(rows):
    # the random item picks draw from these rows
    picks = [r for i in range(82, 100) for r in (i - 54, i - 27, i)]
    # the skill tree's reward rows
    tree = [371] + list(range(394, 551))
    serial = 0
    for r in sorted(picks) + tree:
        set_id = 0
        if r in picks:
            set_id = [1, 2, 4, 5, 6, 0, 0, 3][serial % 8]
        name, cells = item_cells(r, serial, set_id)
        row = rows.setdefault(r, {})
        if 0 not in row:
            row[0], row[1] = "item_" + name, "item"
        else:
            row[1] = "building+item"
        # a building level row keeps its own set cell only when it is a type row
        if row.get(17):
            cells[17] = row[17]
        row.update(cells)
        serial += 1


def building_table():
    rows = {0: headings(ITEM_WIDTH, ITEM_HEADINGS)}
    building_rows(rows)
    item_rows(rows)
    write("02_jianzhu.tsv", ITEM_WIDTH, rows, 550)


# ---------------------------------------------------------------- item-set table

SET_WIDTH = 53
TIER_FLAGS = [5, 17, 29, 41]
TIER_LIST_NAMES = ["da", "beida", "lizi", "yongjiu", "zidong", "daziwo", "beidaziwo",
                   "zidongziwo", "yongjiu_daziwo", "yongjiu_beidaziwo", "yongjiu_zidongziwo"]
# id: name, active, pieces needed, tiers on (by flag index)
SETS = {
    1: ("iron_guard", 1, 2, [0, 1]),
    2: ("ember_circle", 1, 3, [0, 2, 3]),
    3: ("old_banner", 0, 2, [0]),
    4: ("swift_hands", 1, 2, [1]),
    5: ("deep_roots", 1, 4, [0, 1, 2, 3]),
    6: ("hollow_crown", 1, 2, [0, 3]),
}


def set_table():
    names = {0: "active", 1: "name", 2: "kinds", 3: "pieces", 4: "c4"}
    for t, f in enumerate(TIER_FLAGS):
        names[f] = "tier%d" % (t + 1)
        for k, n in enumerate(TIER_LIST_NAMES):
            names[f + 1 + k] = "t%d_%s" % (t + 1, n)
    rows = {0: headings(SET_WIDTH, names)}
    for sid, (name, active, pieces, tiers) in SETS.items():
        row = {0: active, 1: name, 2: list(SET_KEYS[sid]), 3: pieces}
        for t, f in enumerate(TIER_FLAGS):
            on = t in tiers
            row[f] = 1 if on else 0
            for k in range(11):
                if not on:
                    row[f + 1 + k] = []
                    continue
                # a few lists per tier grant something; the rest stay empty
                pick = (sid + t + k) % 4
                row[f + 1 + k] = [SKILL_IDS[pick]] if k in (0, 2, 3) or (k + t) % 4 == 0 else []
            if on and t > 0:
                row[f + 1] = [SKILL_IDS[(sid + t) % 4], SKILL_IDS[(sid + t + 1) % 4]]
        rows[sid] = row
    write("06_taozhuang.tsv", SET_WIDTH, rows, max(SETS))


# ---------------------------------------------------------------- level table

LEVEL_WIDTH = 12
# roll modifiers on rows 31-40: name, cap, step, divisor. The cap is the most
# that use adds on top of what the cards give.
ROLL_STEPS = [
    ("xinzhao", 3, 0.5, 2), ("ziyou", 1, 0.25, 3), ("fantan", 4, 0.5, 2),
    ("xuanyun", 2.5, 0.25, 3), ("fanwei", 6, 0.75, 2), ("jitui", 3, 0.5, 2),
    ("zhiliao", 5, 0.5, 3), ("shiting", 3, 0.25, 4), ("huzhao", 4, 0.5, 3),
    ("tuoqiao", 2, 0.25, 4),
]


def level_table():
    rows = {0: headings(LEVEL_WIDTH, {0: "name", 9: "cap", 10: "step", 11: "divisor"})}
    for i, (name, cap, step, divisor) in enumerate(ROLL_STEPS):
        rows[31 + i] = {0: "roll_" + name, 9: float(cap), 10: float(step), 11: divisor}
    write("03_guanka.tsv", LEVEL_WIDTH, rows, 40)


# ---------------------------------------------------------------- monster-order tables

def monster_order(chapter):
    """Twelve wave lines: nine 16/0 flags, then eight cells of sixteen unit rows."""
    lines = ["flags\t" + "\t".join("slot%d" % s for s in range(1, 9))]
    for n in range(12):
        flags = ["16" if (n + s) % 3 or s >= 7 else "0" for s in range(9)]
        cells = ["#".join(flags)]
        for s in range(8):
            common = monster_row_id(chapter, 0, (n + s) % KINDS_PER_TIER)
            uncommon = monster_row_id(chapter, 1, (n + 2 * s) % KINDS_PER_TIER)
            rare = monster_row_id(chapter, 2, (n * 3 + s) % KINDS_PER_TIER)
            group = [common] * 10 + [uncommon] * 4 + [rare] * 2
            cells.append("#".join(str(v) for v in group))
        lines.append("\t".join(cells))
    with open(os.path.join(TABLES, "%02d_guaipaixu_%d.tsv" % (8 + chapter, chapter + 1)), "w", newline="\n") as f:
        f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    unit_table()
    building_table()
    set_table()
    level_table()
    for c in range(CHAPTERS):
        monster_order(c)
