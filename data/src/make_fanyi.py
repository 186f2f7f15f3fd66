#!/usr/bin/env python3
"""Writes the language tables (slots 7 and 12-15) from the texts below.

    python3 data/src/make_fanyi.py

Line n of a table is the message with id n: cell 0 the text, cell 1 a
description or second text (empty where the message has none). Row 0 names
the language. Texts never hold a TAB, a line break or a double quote.

Language numbers and their slots: 0 -> 15 and 1 -> 7 are English, 5 -> 12 is
Chinese. Languages 2-4 (slots 13 and 14) have no translation yet and carry the
English texts, so choosing one never blanks the screen.
"""
import os

HERE = os.path.dirname(os.path.abspath(__file__))
TABLES = os.path.join(HERE, "..", "tables")

# id: (english, english second text, chinese, chinese second text)
T = {}


def t(row, en, zh, en2="", zh2=""):
    assert row not in T, row
    T[row] = (en, en2, zh, zh2)


# ---------------------------------------------------------------- general words
t(1, "Coins", "金币")
t(2, "Diamonds", "钻石")
t(3, "Skill points", "技能点")
t(4, "Active skill", "主动技能")
t(5, "Passive skill", "被动技能")
t(42, "Skill", "技能")

# ---------------------------------------------------------------- room tasks 0-8
t(6, "Capture three", "捕捉三只", "Capture three monsters in this room", "在本房间捕捉三只怪物")
t(7, "No rolling", "禁止翻滚", "Clear the room without a dodge roll", "不使用翻滚清空房间")
t(8, "Quick kills", "快速击杀", "After the first kill, defeat three monsters within 5 seconds", "首次击杀后，5秒内再击败三只怪物")
t(9, "Mutated room", "变异房间", "Fight with two or more mutations active", "在两个以上变异生效时战斗")
t(10, "Short combos", "短连击", "Never finish a full combo", "不要打出完整连击")
t(11, "Fast clear", "快速清场", "Clear the room within 90 seconds", "90秒内清空房间")
t(12, "Ally kill", "同伴击杀", "Let a pet or ally defeat a monster", "让宠物或同伴击败一只怪物")
t(13, "Untouched", "毫发无伤", "Take no hit in this room", "在本房间不受伤害")
t(14, "Eight chasers", "八方追兵", "Be chased by eight monsters at once", "同时被八只怪物追击")

# ---------------------------------------------------------------- item kinds, directions, triggers
t(38, "Weapon", "武器")
t(39, "Armour", "护甲")
t(40, "Accessory", "饰品")
t(41, "Relic", "遗物")
t(46, "Up", "上")
t(47, "Down", "下")
t(48, "Left", "左")
t(49, "Right", "右")
t(51, "On moving", "移动时")
t(52, "On standing still", "静止时")
t(53, "On rolling", "翻滚时")
t(54, "On attacking", "攻击时")
t(55, "On being hit", "受击时")
t(70, "All around", "四周")
t(71, "Building", "建筑")
t(72, "Any piece", "任意部件")
t(73, "Full set", "整套")
t(149, "Material", "材料")
for i, (en, zh) in enumerate([("Helmet", "头盔"), ("Chest piece", "胸甲"), ("Gloves", "手套"),
                              ("Boots", "靴子"), ("Ring", "戒指"), ("Amulet", "护符"),
                              ("Banner", "旗帜"), ("Totem", "图腾"), ("Tower", "塔楼"),
                              ("Altar", "祭坛")]):
    t(150 + i, en, zh)

# ---------------------------------------------------------------- battle interface
battle = [
    (104, "Build", "建造"), (105, "Backpack", "背包"), (106, "Skill tree", "技能树"),
    (107, "Settings", "设置"), (108, "Pause", "暂停"), (109, "Resume", "继续"),
    (110, "Slow motion", "慢动作"), (111, "Game speed", "游戏速度"), (112, "Watch an advert", "观看广告"),
    (113, "Diamonds", "钻石"), (114, "Buy diamonds", "购买钻石"), (115, "Level", "等级"),
    (116, "Item backpack", "物品背包"), (117, "Reward backpack", "奖励背包"),
    (118, "Temporary backpack", "临时背包"), (119, "Rotate", "旋转"), (120, "Place", "放置"),
    (121, "Sell", "出售"), (122, "Upgrade", "升级"), (123, "Building info", "建筑信息"),
    (124, "Set bonus", "套装加成"), (125, "Attack", "攻击"), (126, "Defence", "防御"),
    (127, "Support", "辅助"), (128, "Skill points", "技能点"), (129, "Reset tree", "重置技能树"),
    (130, "Unlock node", "解锁节点"), (131, "Node locked", "节点未解锁"), (132, "Next level", "下一关"),
    (133, "Music", "音乐"), (134, "Effects", "音效"), (135, "Quit game", "退出游戏"),
    (136, "Back to menu", "返回菜单"), (137, "Confirm", "确认"), (138, "Heal", "治疗"),
    (139, "Not enough skill points", "技能点不足"), (140, "Free", "免费"), (141, "Cancel", "取消"),
    (142, "Tutorial", "教程"), (143, "Next", "下一步"), (144, "Skip", "跳过"), (145, "coins", "金币"),
    (146, "Cost", "花费"), (147, "Advert reward", "广告奖励"), (148, "Get diamonds", "获取钻石"),
    (161, "Pets", "宠物"), (173, "Control", "操控"), (174, "Switch", "切换"),
    (188, "This button is not available", "该按钮不可用"), (189, "Still cooling down", "冷却中"),
    (200, "Mutations", "变异"),
]
for row, en, zh in battle:
    t(row, en, zh)

# ---------------------------------------------------------------- mutations 1-27 (row 200 + id)
mutations = [
    ("Fierce foes", "凶猛之敌", "Monsters deal a quarter more damage", "怪物伤害提高四分之一"),
    ("Tough foes", "坚韧之敌", "Monsters have more health", "怪物生命值提高"),
    ("Molten floor", "熔岩地面", "Lava erupts at random points of the room", "房间随机位置喷发熔岩"),
    ("Barrier", "屏障", "Every new monster arrives behind a barrier", "每只新怪物自带屏障"),
    ("Time warp", "时间扭曲", "Monsters attack faster and rifts open", "怪物攻击加快并出现时空裂隙"),
    ("Calm", "平静", "Nothing happens", "什么也不会发生"),
    ("Keen strikes", "致命打击", "Monsters strike critically more often and harder", "怪物暴击更频繁且更强"),
    ("Reinforcements", "增援", "Batches of monsters keep arriving", "怪物会成批增援"),
    ("Rail guns", "轨道炮", "Shots rain down around the hero", "英雄周围落下炮击"),
    ("Purifying beam", "净化光束", "A warned beam fires at the hero", "预警光束射向英雄"),
    ("Blizzard", "暴风雪", "Ice sweeps across the room", "冰霜横扫房间"),
    ("Leeching foes", "吸血之敌", "Monsters heal from the damage they deal", "怪物造成伤害时回复生命"),
    ("Dark frenzy", "暗影狂魔", "The hero's combos call in monsters", "英雄的连击会召来怪物"),
    ("Vignette", "暗角", "The edges of the screen darken", "屏幕边缘变暗"),
    ("Relentless", "穷追不舍", "Monsters chase the hero and never give up", "怪物追击英雄永不放弃"),
    ("Tornado", "龙卷风暴", "Tornadoes cross the room", "龙卷风穿过房间"),
    ("Regenerating foes", "再生之敌", "Monsters regain health over time", "怪物持续回复生命"),
    ("Shared pain", "伤痛共享", "Damage to a monster spreads to its neighbours", "怪物受到的伤害会分摊给周围"),
    ("Bullet storm", "弹幕风暴", "Bullets cross the room", "子弹穿过房间"),
    ("Costly roll", "昂贵翻滚", "Every roll costs a tenth of the hero's health", "每次翻滚消耗英雄十分之一生命"),
    ("Plague aura", "瘟疫光环", "Monsters hurt everything near them", "怪物伤害周围的一切"),
    ("Nimble foes", "灵巧之敌", "Monsters dodge some attacks", "怪物会闪避部分攻击"),
    ("Swift foes", "迅捷之敌", "Monsters move and attack faster", "怪物移动和攻击更快"),
    ("Static field", "电磁领域", "Sparks cross the room", "电光穿过房间"),
    ("War zone", "狂热战区", "Blasts cross the room and strike the monsters", "爆炸穿过房间并击中怪物"),
    ("Blade wind", "刀锋", "Blades sweep the room diagonally", "刀锋斜扫房间"),
    ("Horde", "兽群", "Half as many monsters again in every wave", "每波怪物增加一半"),
]
for i, (en, zh, en2, zh2) in enumerate(mutations, start=1):
    t(200 + i, en, zh, en2, zh2)

# ---------------------------------------------------------------- card labels (skill columns)
labels = [
    (255, "Projectile speed", "弹道速度"), (256, "Lifetime", "持续时间"), (257, "Damage", "伤害"),
    (258, "Area radius", "范围半径"), (259, "Attack speed", "攻击速度"), (260, "Duration", "持续时长"),
    (261, "Move speed", "移动速度"), (262, "Move speed %", "移动速度%"), (263, "Damage bonus", "伤害加成"),
    (264, "Damage %", "伤害%"), (265, "Stun", "眩晕"), (266, "Vulnerability", "易伤"),
    (267, "Burn and cold", "灼烧与冰冻"), (268, "Chance to trigger", "触发几率"), (269, "Chance", "几率"),
    (270, "Damage over time", "持续伤害"), (271, "Homing", "追踪"), (272, "Critical chance", "暴击几率"),
    (273, "Heal per attack", "攻击回血"), (274, "Lifesteal", "吸血"), (275, "Maximum health", "最大生命"),
    (276, "Energy", "能量"), (277, "Health regeneration", "生命恢复"), (278, "Energy regeneration", "能量恢复"),
    (279, "Extra shots", "额外弹道"), (280, "Split strike", "分裂打击"), (281, "Group targets", "群体目标"),
    (282, "Chain", "连锁"), (283, "Dodge", "闪避"), (284, "Death cast", "死亡施放"),
    (285, "Self-destruct", "自毁"), (286, "Avenger", "复仇"), (287, "Shield time", "护盾时间"),
    (288, "Knock-back", "击退"), (289, "Spinning blades", "旋转刀刃"), (290, "Piercing", "穿透"),
    (291, "Undying", "不灭"), (292, "Re-hit interval", "再次命中间隔"),
    (293, "Wall rebound", "墙壁反弹", "Bounces off walls", "碰墙反弹"),
    (294, "Rebound", "反弹"),
    (295, "Rebound twice", "两次反弹", "Bounces off walls twice", "碰墙反弹两次"),
    (296, "Rebound three times", "三次反弹", "Bounces off walls three times", "碰墙反弹三次"),
    (297, "Endless rebound", "无限反弹", "Keeps bouncing off walls", "持续碰墙反弹"),
    (298, "Splits", "分裂"), (299, "Growth", "变大"), (300, "Blinks", "闪现"), (301, "Speed-up", "加速"),
    (302, "Surge", "突进"), (303, "Size", "尺寸"), (304, "New moon", "新月"), (305, "Free roll", "自由翻滚"),
    (306, "Rebound roll", "反弹翻滚"), (307, "Stunning roll", "眩晕翻滚"), (308, "Wide roll", "范围翻滚"),
    (309, "Healing roll", "治疗翻滚"), (310, "Shield roll", "护罩翻滚"), (311, "Escape roll", "脱身翻滚"),
    (312, "Card", "卡牌"), (313, "Card", "卡牌"), (314, "Picture", "图片"),
    (315, "Triggers", "触发", "On the sixth combo hit", "连击第6击时"),
    (316, "Target", "目标", "Targets the bearer", "作用于自身"),
    (360, "Knock-back force", "击退力度"), (361, "Permanent", "永久"), (363, "Fixed speed", "固定速度"),
    (364, "Auto aim", "自动瞄准"), (380, "Slow time", "时停翻滚"),
]
for row, en, zh, *more in labels:
    t(row, en, zh, *(more or []))

# ---------------------------------------------------------------- main interface (text slots)
main = [
    (318, "New game", "新游戏"), (319, "Continue", "继续游戏"), (320, "Shop", "商店"),
    (321, "Backpack", "背包"), (322, "Ranking", "排行"), (323, "Heroes", "英雄"),
    (324, "Levels", "关卡"), (325, "Settings", "设置"), (326, "Chests", "宝箱"),
    (327, "Featured", "推荐"), (328, "Gems", "宝石"), (329, "Daily ranking", "每日排行"),
    (330, "Choose a level", "选择关卡"), (331, "Start level", "开始关卡"), (332, "Back", "返回"),
    (333, "Loading", "加载中"), (334, "Paused", "已暂停"), (335, "Resume", "继续"),
    (336, "Level", "关卡"),
    (337, "Main menu", "主菜单"), (338, "Settings", "设置"), (339, "Victory", "胜利"),
    (340, "Reward", "奖励"),
    (341, "Take reward", "领取奖励"), (342, "Defeated. Revives left: ", "失败。剩余复活次数："),
    (343, "Full revive", "满血复活"), (344, "Half revive", "半血复活"), (345, "Main menu", "主菜单"),
    (346, "The boss awakens", "首领苏醒"), (347, "Music volume", "音乐音量"),
    (348, "Effects volume", "音效音量"), (349, "Automatic attack", "自动攻击"), (350, "On", "开"),
    (351, "Off", "关"), (352, "Save settings", "保存设置"), (353, "Close", "关闭"),
    (354, "Language", "语言"), (355, "Game speed", "游戏速度"), (356, "Roll", "翻滚"),
    (357, "Attack", "攻击"), (358, "Capture", "捕捉"),
    (359, "Weapon ", "武器 "), (365, "Own skill", "专属技能"),
    (366, "Health", "生命"), (367, "Play", "出战"), (368, "Buy", "购买"), (369, "Owned", "已拥有"),
    (370, "Weapons", "武器"), (371, "Own skill", "专属技能"), (372, "Damage", "伤害"),
    (373, "Maximum health", "最大生命"), (374, "Attack speed", "攻击速度"),
    (375, "Move speed", "移动速度"), (376, "Choose a hero", "选择英雄"), (377, "Level list", "关卡列表"),
    (378, "Coins", "金币"), (379, "Mutation", "变异"),
    (381, "Choose a reward", "选择奖励"), (382, "Mutations on offer", "可选变异"),
    (383, "Active mutations", "生效变异"), (384, "Map", "地图"),
    (385, "Reach level 5 to unlock", "到达第5关解锁"), (386, "Clear level 16 to unlock", "通关第16关解锁"),
    (387, "Room task", "房间任务"), (388, "Continue", "继续"),
]
for row, en, zh in main:
    t(row, en, zh)

NAMES = {"en": "English", "zh": "中文"}

# Rows whose cells 1, 2, ... name the values 0, 1, ... of a card column
# (cell 1 is also the row's second text); these add the names after it.
VALUE_NAMES = {
    316: [("Targets the enemy", "作用于敌人")],
    # when a card's effect fires, by its category 1-9 (0 is the second text)
    315: [("On a critical hit", "暴击时"), ("When hit at low health", "低血量受击时"),
          ("On hitting a stunned monster", "命中眩晕的怪物时"), ("At the end of a roll", "翻滚结束时"),
          ("On the third combo hit", "连击第3击时"), ("On the fourth combo hit", "连击第4击时"),
          ("On the fifth combo hit", "连击第5击时"), ("On the first combo hit", "连击第1击时"),
          ("At once", "立即生效")],
}


def table(lang):
    last = max(T)
    lines = []
    for r in range(last + 1):
        if r == 0:
            lines.append(NAMES[lang] + "\tdescription")
            continue
        if r not in T:
            lines.append("")
            continue
        en, en2, zh, zh2 = T[r]
        text, second = (en, en2) if lang == "en" else (zh, zh2)
        for piece in (text, second):
            assert '"' not in piece and "\t" not in piece and "\n" not in piece, (r, piece)
        cells = [text, second]
        if r in VALUE_NAMES:
            cells += [pair[0] if lang == "en" else pair[1] for pair in VALUE_NAMES[r]]
        lines.append("\t".join(cells))
    return "\n".join(lines) + "\n"


SLOTS = {"07_fanyi_1.tsv": "en", "12_fanyi_2.tsv": "zh", "13_fanyi_3.tsv": "en",
         "14_fanyi_4.tsv": "en", "15_fanyi_5.tsv": "en"}

if __name__ == "__main__":
    for name, lang in SLOTS.items():
        with open(os.path.join(TABLES, name), "w", encoding="utf-8", newline="\n") as f:
            f.write(table(lang))
    print("wrote", ", ".join(SLOTS))
