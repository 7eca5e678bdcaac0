#!/usr/bin/env python3
"""Writes Assets/Scenes/Game.scene.json, the game's one scene, from the layout below.

Every position and size is in user-interface units (1920 x 1080, origin at the centre, y up);
canvases are root objects scaled by 0.01. Object references are paths from a root; the script
checks that each one leads somewhere before it writes the file, and the output is the same on
every run.
"""

import json
import os
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
OUT = os.path.join(ROOT, "Assets", "Scenes", "Game.scene.json")

# --- layout ---------------------------------------------------------------------------------
SCREEN = (1920, 1080)
LANE_YS = [250, 110, -30, -170, -310]
LANE_SIZE = (1680, 120)
SPAWN_X = 780
LANE_END_X = 866
TOP_Y = 462
PAUSE_Y = 372
PANEL_X = 590
# The card queue: slots in the row's frame (the cards glide between them), a row scaled so that
# the front card stands clear of lane 5 and of the screen's edge with gaps between the cards.
# Each card starts in its slot, and the game takes the queue's slots from where the cards start.
CARD_ROW = (-941, -410)
CARD_SLOTS = [(1, 214, 0.85), (2, 125, 0.7), (3, 50, 0.5)]
CARD_Y = -27.5
CARD_SIZE = 100
# The opponent's spawners mirror the player's front slot and the one beside it; the second plays
# on HARD only. EASY's spawner charges by this much a frame instead of 0.003.
ENEMY_SPAWNER_ROW = (941, -410)
ENEMY_SPAWNER_XS = [-214, -115]
EASY_CHARGE_STEP = 0.0024
EMOTION_X = 162
# Label-fade zones near both ends of each lane: a block's strength label fades as it gets there.
FADE_ZONE_X = 650
FADE_ZONE_SIZE = (120, 120)
CLOUDS = [(1, (-1180, 400), (300, 140)), (2, (-520, 430), (380, 160)), (3, (130, 385), (240, 110)),
          (1, (760, 420), (260, 120)), (2, (1240, 395), (340, 150))]

OPPONENTS = ["Storm", "Blaze", "Thunder", "Maverick", "Rocky", "Duke", "Bandit", "Ranger",
             "Goldie", "Shadow"]
PLAYER_AVATARS = [f"Art/avatars/avatar{i}.svg" for i in range(8)]
DEFAULT_DP = "Art/avatars/DefaultDp.svg"
GUEST_RIVAL_DP = "Art/avatars/avatar5.svg"

WHITE = [255, 255, 255]
INK = [45, 30, 47]
CREAM = [255, 248, 225]
GOLD = [255, 214, 80]
WIN_GREEN = [120, 230, 110]
LOSS_RED = [255, 120, 110]
DIM = [12, 18, 34, 0.62]

LABEL = 44
SMALL_LABEL = 40
TITLE = 64
STAT_WIN = [46, 150, 60]
STAT_LOSS = [206, 60, 48]
LIMIT_RED = [206, 60, 48]
SCORE = [226, 110, 24]
CARD_ROW_SCALE = 1.65
NAME_LIMIT = 16
NAME_FIT = ("line", 16)
PLAY_SUN = (165, 455)
HOME_SUN = (680, 420)

# --- building blocks ------------------------------------------------------------------------


def obj(name, pos=(0, 0), size=None, scale=None, active=True, tag=None, comps=(), children=(),
        pausable=False):
    o = {"name": name}
    if tag:
        o["tag"] = tag
    if not active:
        o["active"] = False
    if pausable:
        o["pausable"] = True
    o["position"] = [pos[0], pos[1]]
    if scale is not None:
        o["scale"] = list(scale) if isinstance(scale, (list, tuple)) else [scale, scale]
    if size is not None:
        o["size"] = [size[0], size[1]]
    if comps:
        o["components"] = list(comps)
    if children:
        o["children"] = list(children)
    return o


def canvas_root(name, order, children, active=True, comps=(), pausable=False):
    return obj(name, scale=(0.01, 0.01), size=SCREEN, active=active,
               comps=[{"type": "Canvas", "sortOrder": order}, *comps], children=children, pausable=pausable)


def image(sprite, color=None, fill=None, raycast=None, aspect=None):
    c = {"type": "Image", "sprite": sprite}
    if color is not None:
        c["color"] = color
    if fill is not None:
        c["fillAmount"] = fill
    if raycast is not None:
        c["raycastTarget"] = raycast
    if aspect:
        c["preserveAspect"] = True
    return c


def text(value, size=LABEL, color=WHITE, align=None, bold=False, fit=None, outline=None):
    """`fit` is the smallest size the text may shrink to so that it fits its box ("line" for one
    line at 60% of its size, ("line", n) for one line at n); `outline` an outline colour that keeps it readable on art."""
    c = {"type": "Text", "text": value, "fontSize": size, "color": color}
    if align:
        c["alignment"] = align
    if bold:
        c["bold"] = True
    if fit:
        # ("line", n): one line down to size n, for names that may run to sixteen wide letters.
        one_line = fit == "line" or isinstance(fit, tuple)
        c["bestFit"] = True
        c["minFontSize"] = fit[1] if isinstance(fit, tuple) else round(size * 0.6) if fit == "line" else fit
        c["singleLine"] = one_line
    if outline:
        c["outlineColor"] = outline
        c["outlineWidth"] = 4
        c["shadowColor"] = [*outline[:3], 0.55]
        c["shadowOffset"] = [0, -5]
    return c


# How far each kind of button goes in when pressed and swells under a mouse; its pressed tint is
# the engine's. One that cannot act is greyed and dimmed, yet its caption stays legible.
PRESS = {"wide": (0.95, 1.03), "round": (0.9, 1.06), "tile": (0.93, 1.04)}
DISABLED_TINT = [150, 150, 150, 0.9]


def button(operation=None, arg=None, kind="wide"):
    pressed, hovered = PRESS[kind]
    c = {"type": "Button", "pressedScale": pressed, "highlightedScale": hovered, "disabledColor": DISABLED_TINT}
    if operation:
        c["onClick"] = operation
    if arg is not None:
        c["arg"] = arg
    return c


def tween(prop, start, end, duration, ease="linear", delay=0):
    t = {"property": prop, "from": start, "to": end, "duration": duration, "ease": ease}
    if delay:
        t["delay"] = delay
    return t


def animator(clips, play_on_enable=""):
    c = {"type": "Animator", "clips": clips}
    if play_on_enable:
        c["playOnEnable"] = play_on_enable
    return c


POP_IN = {"tweens": [tween("scale", 0.8, 1, 0.3, "outBack"), tween("alpha", 0, 1, 0.2)]}
# A result panel is opaque from its first frame, so that the stopped match never shows through it.
RESULT_POP_IN = {"tweens": [tween("scale", 0.8, 1, 0.3, "outBack")]}
POP_BACK = {"tweens": [tween("scale", 1, 0.75, 0.7, "inBack"), tween("alpha", 1, 0, 0.7, "inQuad")]}
PAUSE_BACK = {"tweens": [tween("scale", 1, 0.8, 0.75, "inBack"), tween("alpha", 1, 0, 0.75, "inQuad")]}
PULSE = {"tweens": [tween("alpha", 1, 0.25, 0.8, "pingpong")], "loop": True}
BREATHE = {"tweens": [tween("scale", 1, 1.08, 1.6, "pingpong")], "loop": True}
SPIN_PULSE = {"tweens": [tween("scale", 0.85, 1.1, 0.9, "pingpong")], "loop": True}
FADE_OUT = {"tweens": [tween("alpha", 1, 0, 0.8, "outQuad")]}
# Pops up and, should nothing hide it, fades by itself as its lane's hide routine would.
ALERT = {"tweens": [tween("scale", 0.5, 1, 0.3, "outBack"), tween("alpha", 1, 0, 0.4, "inQuad", 1.1)]}
READY_GLOW = {"tweens": [tween("scale", 1, 1.06, 0.5, "pingpong")], "loop": True}


def label(name, value, pos=(0, 0), size=LABEL, width=440, color=WHITE, align=None, bold=False,
          active=True, fit=None, outline=None, lines=1):
    return obj(name, pos, size=(width, size * 1.4 * lines), active=active,
               comps=[text(value, size, color, align, bold, fit, outline)])


def pic(name, sprite, pos=(0, 0), size=None, children=(), raycast=False, active=True, comps=(),
        tag=None):
    return obj(name, pos, size=size, active=active, tag=tag,
               comps=[image(sprite, raycast=raycast), *comps], children=children)


def wide_button(name, caption, sprite, pos, operation=None, size=(400, 116), font=LABEL + 4, first=False,
                active=True):
    """`first`: the keys' focus starts on it, as the screen's main way on."""
    # The caption keeps to one line and shrinks when the button is narrow for it.
    comps = [image(sprite), button(operation)]
    if first:
        comps[1]["focusFirst"] = True
    return obj(name, pos, size=size, active=active, comps=comps, children=[
        label("label", caption, (0, 4), font, size[0] - 56, WHITE, bold=True, fit="line")])


def round_button(name, icon, pos, sprite="Art/ui/btn_round_blue.svg", operation=None, caption=None,
                 size=120, children=()):
    kids = [pic("icon", icon, size=(size * 0.62, size * 0.62))]
    if caption:
        kids.append(label("caption", caption, (0, -size * 0.5 - 34), SMALL_LABEL, 240, CREAM,
                          bold=True, fit="line", outline=INK))
    return obj(name, pos, size=(size, size), comps=[image(sprite), button(operation, kind="round")],
               children=[*kids, *children])


def dim(name="dim"):
    return obj(name, size=SCREEN, comps=[image(None, color=DIM)])


def close_button(pos, operation):
    return round_button("closeBtn", "Art/ui/icon_close.svg", pos, "Art/ui/btn_round_red.svg",
                        operation, size=96)


def title_y(panel_height):
    """Centre of the coloured band at the top of the panel art."""
    return panel_height * 0.41


def popup(name, title, panel_children, panel_size=(900, 600)):
    """A hidden popup: a dim layer over the screen and the panel (child 0) with its title. Its
    close button stands in the header, which therefore has no rivets."""
    w, h = panel_size
    panel = pic("panel", "Art/ui/popup_panel_plain.svg", size=panel_size, raycast=True, children=[
        label("title", title, (0, title_y(h)), TITLE, w - 200, CREAM, bold=True, fit="line"),
        *panel_children,
    ])
    return obj(name, size=SCREEN, active=False,
               comps=[image(None, color=DIM), animator({"popIn": POP_IN, "popBack": POP_BACK}, "popIn")],
               children=[panel])


# --- background -----------------------------------------------------------------------------


def background_canvas():
    # Each drifts at its own speed and wraps from x 1375 back to -1375, out of sight.
    clouds = obj("Clouds", children=[
        pic(f"cloud{i + 1}", f"Art/scenery/cloud{art}.svg", pos, size, comps=[{"type": "cloudss"}])
        for i, (art, pos, size) in enumerate(CLOUDS)
    ])
    decor = obj("Decor", children=[
        pic("bush1", "Art/scenery/bush.svg", (-380, -470), (160, 100)),
        pic("rock1", "Art/scenery/rock.svg", (-200, -500), (110, 70)),
        pic("flower1", "Art/scenery/flower_yellow.svg", (-60, -490), (40, 60)),
        pic("flower2", "Art/scenery/flower_pink.svg", (-20, -505), (40, 60)),
        pic("grass1", "Art/scenery/grass_tuft1.svg", (90, -495), (80, 52)),
        pic("flower3", "Art/scenery/flower_white.svg", (200, -485), (40, 60)),
        pic("rock2", "Art/scenery/rock.svg", (310, -505), (90, 58)),
        pic("bush2", "Art/scenery/bush.svg", (440, -470), (160, 100)),
    ])
    return canvas_root("BackgroundCanvas", 0, pausable=True, children=[
        pic("meadow", "Art/scenery/meadow.svg", size=SCREEN),
        # Beside the pause button, between the two life panels, where the match leaves sky.
        pic("sun", "Art/scenery/sun.svg", PLAY_SUN, (280, 280)),
        clouds,
        decor,
    ])


# --- battlefield ----------------------------------------------------------------------------


def spawn_point(side, x):
    # Child 0 the lane's alert marker, child 1 the spawn area, whose child 0 is the area marker.
    marker = pic("marker", f"Art/ui/spawn_marker_{side}.svg", (0, -30), (110, 70), children=[
        pic("pulse", f"Art/ui/spawn_marker_{side}.svg", size=(110, 70),
            comps=[animator({"pulse": PULSE}, "pulse")])])
    return obj(f"{side}Spawn", (x, 0), size=(110, 110), children=[
        pic("alert", f"Art/ui/lane_alert_{side}.svg", (0, 8), (110, 90), active=False,
            comps=[animator({"alert": ALERT}, "alert")]),
        obj("spawnArea", size=(120, 110), comps=[
            {"type": "BoxCollider", "size": [120, 110], "isTrigger": True}, {"type": "spaceChecker"}],
            children=[marker]),
    ])


def fade_zone(name, x):
    return obj(name, (x, 0), size=FADE_ZONE_SIZE, tag="displayCols",
               comps=[{"type": "BoxCollider", "size": list(FADE_ZONE_SIZE), "isTrigger": True}])


def lane_end_collider():
    # No body: a static shape, which the bulls' solid colliders touch at their arrival.
    return {"type": "BoxCollider", "size": [56, 120]}


# The answer to a tap on a free lane: the whole lane glows in the player's blue while arrows run
# from the player's end. A tap on a blocked lane: its start flashes red and says so, briefly.
TAP_FLASH = {"tweens": [tween("alpha", 1, 0, 0.8, "inQuad")]}
TAP_SWEEP = {"tweens": [tween("position", [0, 0], [980, 0], 0.8, "outQuad")]}
BLOCKED_FLASH = {"tweens": [tween("scale", 0.6, 1, 0.25, "outBack"), tween("alpha", 1, 0, 0.4, "inQuad", 1.3)]}
BLOCKED_SHAKE = {"tweens": [tween("position", [-7, 0], [7, 0], 0.12, "pingpong", k * 0.12) for k in range(3)]}


def tap_flash(name="tapFlash", team=""):
    """`team` "_enemy": the right side's, for a second player there; mirrored, so that its arrows
    run from the right end."""
    flash = pic(name, f"Art/ui/lane_tap_flash{team}.svg", size=LANE_SIZE, active=False,
                comps=[animator({"flash": TAP_FLASH}, "flash")], children=[
        pic("arrows", f"Art/ui/lane_chevrons{team}.svg", (-SPAWN_X + 170, 0), (150, 70),
            comps=[animator({"sweep": TAP_SWEEP}, "sweep")])])
    if team:
        flash["scale"] = [-1, 1]
    return flash


def blocked_flash(name="blockedFlash", side=1):
    """Over the player's spawn area, where the bulls that block it stand; the sign rides on the
    lane's top edge, clear of the bulls. `side` -1: over the right side's, laid out the other way
    round (not mirrored: its caption reads as ever)."""
    return obj(name, (-SPAWN_X * side, 0), size=(150, 120), active=False,
               comps=[animator({"flash": BLOCKED_FLASH}, "flash")], children=[
        pic("zone", "Art/ui/lane_blocked.svg", size=(150, 120)),
        pic("sign", "Art/ui/blocked_sign.svg", (14 * side, 62), (216, 54),
            comps=[animator({"shake": BLOCKED_SHAKE}, "shake")], children=[
            label("caption", "BLOCKED", (14, 3), 30, 150, WHITE, bold=True, fit="line")]),
    ])


def enemy_fade_marker():
    """The marker of a tap at the right end: the right side's, when a second player plays it."""
    return pic("enemyFadeMarker", "Art/ui/fade_marker.svg", (SPAWN_X - 110, 0), (80, 120), active=False,
               comps=[animator({"fade": FADE_OUT}, "fade")])


def lane(index, y):
    n = index + 1
    surface = "Art/scenery/lane_a.svg" if index % 2 == 0 else "Art/scenery/lane_b.svg"
    return obj(f"Lane{n}", (0, y), size=LANE_SIZE, tag="lane",
               comps=[image(surface), {"type": "Selectable", "cursorSprite": "Art/ui/lane_cursor.svg"}], children=[
        spawn_point("self", -SPAWN_X),
        spawn_point("enemy", SPAWN_X),
        pic("fadeMarker", "Art/ui/fade_marker.svg", (-SPAWN_X + 110, 0), (80, 120), active=False,
            comps=[animator({"fade": FADE_OUT}, "fade")]),
        pic("selfEnd", "Art/scenery/lane_end_self.svg", (-LANE_END_X, 0), (56, 120),
            comps=[lane_end_collider()], tag="selfCol"),
        pic("enemyEnd", "Art/scenery/lane_end_enemy.svg", (LANE_END_X, 0), (56, 120),
            comps=[lane_end_collider()], tag="enemyCol"),
        fade_zone("selfFadeZone", -FADE_ZONE_X),
        fade_zone("enemyFadeZone", FADE_ZONE_X),
        tap_flash(),
        blocked_flash(),
        # The same answers at the right end, for a second player's taps there.
        enemy_fade_marker(),
        tap_flash("enemyTapFlash", "_enemy"),
        blocked_flash("enemyBlockedFlash", -1),
    ])


def battle_canvas():
    lanes = [lane(i, y) for i, y in enumerate(LANE_YS)]
    containers = [obj(f"Lane{i + 1}Bulls", (0, y), children=[obj("selfBulls"), obj("enemyBulls")])
                  for i, y in enumerate(LANE_YS)]
    # The match: a pause stops all of it.
    return canvas_root("BattleCanvas", 1, [
        obj("playArea", children=[*lanes, *containers, obj("HintObjParent")]),
    ], pausable=True)


# --- play screen ----------------------------------------------------------------------------


def leaves(name, direction):
    return obj(name, (0, -40), comps=[{
        "type": "ParticleEffect", "sprite": "Art/fx/leaf1.svg", "count": 14, "rate": 0,
        "duration": 0, "lifetime": 1.1, "speed": 260, "spread": 70, "direction": direction,
        "size": 30, "endSize": 16, "gravity": -260, "color": WHITE, "fade": True, "loop": False,
        "playOnAwake": False}])


def life_bar(side, mirrored):
    bar_scale = (-1, 1) if mirrored else None
    return obj("lifeBar", (-40 if mirrored else 40, -24), size=(452, 50),
               comps=[image("Art/ui/lifebar_frame.svg", raycast=False)], children=[
        obj("bar", size=(440, 40), scale=bar_scale,
            comps=[image(f"Art/ui/lifebar_fill_{side}.svg", fill=1, raycast=False)]),
        pic("warning", "Art/ui/lowlife_glow.svg", size=(500, 90), active=False,
            comps=[animator({"pulse": PULSE}, "pulse")]),
    ])


def damage_text(x):
    return obj("damageText", (x, -112), size=(150, 84), active=False, comps=[
        image("Art/ui/damage_back.svg", raycast=False),
        text("-1", 56, WHITE, bold=True, fit="line")])


def nickname(name, pos):
    """The avatar picker's own copy of a name (the one chosen in it, or the rival it drew). Each
    screen shows one name per side, the one the match goes by (the guest names offline, the
    players' online), so the copy is kept out of sight."""
    return pic(name, "Art/ui/name_plate.svg", pos, (270, 46), active=False, children=[
        obj("name", (0, 1), size=(250, 38), comps=[
            {**text("", 28, WHITE, bold=True), "bestFit": True, "minFontSize": 13, "singleLine": True}])])


def self_detail():
    # playerDp sits two levels below the panel, whose child 2 is the name label.
    return obj("selfDetail", (-PANEL_X, TOP_Y), size=(660, 150),
               comps=[image("Art/ui/life_panel_self.svg")], children=[
        pic("avatarFrame", "Art/ui/avatar_frame_self.svg", (-252, 0), (136, 136), children=[
            pic("playerDp", PLAYER_AVATARS[0], size=(112, 112))]),
        leaves("BlowingLeaves1", 200),
        label("playerName", "", (40, 34), LABEL, 440, CREAM, "left", True, fit=NAME_FIT),
        life_bar("self", False),
        damage_text(-120),
        label("sTotalLife", "100", (40, -24), SMALL_LABEL, 200, WHITE, bold=True, fit="line", outline=INK),
        nickname("selfNickname", (-222, -96)),
    ])


def enemy_detail():
    # enemyDp is the panel's own child, so the name label is child 2 of its parent.
    return obj("enemyDetail", (PANEL_X, TOP_Y), size=(660, 150),
               comps=[image("Art/ui/life_panel_enemy.svg")], children=[
        pic("enemyDp", GUEST_RIVAL_DP, (252, 0), (112, 112), children=[
            pic("frame", "Art/ui/avatar_frame_enemy.svg", size=(136, 136))]),
        leaves("BlowingLeaves2", -20),
        label("enemyName", "", (-40, 34), LABEL, 440, CREAM, "right", True, fit=NAME_FIT),
        life_bar("enemy", True),
        damage_text(120),
        label("eTotalLife", "100", (-40, -24), SMALL_LABEL, 200, WHITE, bold=True, fit="line", outline=INK),
        nickname("enemyNickname", (222, -96)),
    ])


def charge_card(name, pos, scale, team, component):
    """A spawner: child 0 its charge, whose child 0 is the ready glow; the bull icon joins as
    child 1 when the spawner starts. The charge rises from the bottom behind the icon."""
    suffix = "_enemy" if team == "enemy" else ""
    charge = {**image(f"Art/ui/card_charge{suffix}.svg", fill=0, raycast=False), "fillMethod": "vertical"}
    return obj(name, pos, size=(CARD_SIZE, CARD_SIZE), scale=(scale, scale),
               comps=[image(f"Art/ui/card_slot{suffix}.svg", raycast=False), component], children=[
        obj("charge", size=(CARD_SIZE, CARD_SIZE), comps=[charge], children=[
            pic("ready", "Art/ui/card_ready.svg", size=(CARD_SIZE * 1.12, CARD_SIZE * 1.12), active=False,
                comps=[animator({"glow": READY_GLOW}, "glow")])]),
    ])


def in_row(row, x, y=CARD_Y):
    """A point of a card row's frame on the play canvas."""
    return (row[0] + x * CARD_ROW_SCALE, row[1] + y * CARD_ROW_SCALE)


def card_tray(name, row, first_x, last_x):
    left, _ = in_row(row, first_x)
    right, y = in_row(row, last_x)
    width = abs(right - left) + CARD_SIZE * CARD_ROW_SCALE
    return pic(name, "Art/ui/card_tray.svg", ((left + right) / 2, y), (width, 170))


def next_tag(row=CARD_ROW, side=1):
    """Under the middle slot: the card there is the one that charges after the front card. The
    right side's row is the left's mirrored (`side` -1)."""
    x, y = in_row(row, side * CARD_SLOTS[1][1])
    half = CARD_SIZE * CARD_SLOTS[1][2] * CARD_ROW_SCALE / 2
    return pic("nextTag", "Art/ui/next_tag.svg", (x, y - half + 4), (104, 40), children=[
        label("caption", "NEXT", (0, 2), 28, 96, INK, bold=True)])


def player_cards():
    cards = [charge_card(f"card{slot}", (x, CARD_Y), scale, "self",
                         {"type": "selfSpawner", "SelfInt": slot, "xPos": x, "scaleAmount": scale})
             for slot, x, scale in CARD_SLOTS]
    return obj("selfSpawners", CARD_ROW, scale=(CARD_ROW_SCALE, CARD_ROW_SCALE), children=cards)


DIFFICULTIES = ["EASY", "NORMAL", "HARD"]
DIFFICULTY_ROW = "PopupCanvas/settingCanvas/panel/difficulty"


def enemy_spawners():
    # The row's difficulty decides which spawners play: the first always, the second on HARD.
    front = CARD_SLOTS[0][2]
    difficulty = {"type": "Difficulty", "easyChargeStep": EASY_CHARGE_STEP,
                  "choiceButtons": [f"{DIFFICULTY_ROW}/{level.lower()}Btn" for level in DIFFICULTIES],
                  "chosenSprite": "Art/ui/btn_green.svg", "otherSprite": "Art/ui/btn_grey.svg",
                  "trays": ["PlayCanvas/enemyTray", "PlayCanvas/enemyTrayWide"]}
    return obj("enemySpawners", ENEMY_SPAWNER_ROW, scale=(CARD_ROW_SCALE, CARD_ROW_SCALE), comps=[difficulty], children=[
        charge_card(f"enemySpawner{i + 1}", (x, CARD_Y), front, "enemy", {"type": "ArtificialIntelligence"})
        for i, x in enumerate(ENEMY_SPAWNER_XS)
    ])


def enemy_cards():
    """The right side's three cards, for a match against a second player: shown instead of the
    opponent's spawners, mirrored slot for slot."""
    cards = [charge_card(f"enemyCard{slot}", (-x, CARD_Y), scale, "enemy",
                         {"type": "selfSpawner", "SelfInt": slot, "xPos": -x, "scaleAmount": scale,
                          "isEnemy": True})
             for slot, x, scale in CARD_SLOTS]
    return obj("enemyCardRow", active=False, children=[
        card_tray("enemyCardTray", ENEMY_SPAWNER_ROW, -CARD_SLOTS[0][1], -CARD_SLOTS[2][1]),
        obj("enemyCards", ENEMY_SPAWNER_ROW, scale=(CARD_ROW_SCALE, CARD_ROW_SCALE), children=cards),
        next_tag(ENEMY_SPAWNER_ROW, -1),
    ])


# The emotion templates the player's tray offers, each button showing the face it sends
# (tools/emotion_templates.py draws the same faces).
PLAYER_EMOTIONS = [("emoji3", "happy"), ("emoji5", "laugh"), ("emoji1", "sad"), ("emoji2", "cry"),
                   ("emoji4", "angry")]


def emoji_container():
    # Between lane 5 and the strip along the screen's bottom edge where toasts show.
    step = 96
    first = -step * (len(PLAYER_EMOTIONS) - 1) / 2
    return obj("EmojiContainer", (0, -424), size=(530, 98),
               comps=[image("Art/ui/emoji_tray.svg")], children=[
        obj(name, (first + i * step, 2), size=(76, 76),
            comps=[image(f"Art/emoji/{face}.svg"), button("GameManager.spawnEmoji", name, kind="tile")])
        for i, (name, face) in enumerate(PLAYER_EMOTIONS)
    ])


def play_canvas():
    return canvas_root("PlayCanvas", 2, pausable=True, children=[
        self_detail(),
        enemy_detail(),
        # Below the banner ad, which sits between the two life panels.
        round_button("pauseBtn", "Art/ui/icon_pause.svg", (0, PAUSE_Y), "Art/ui/btn_round_orange.svg",
                     "GameManager.pause", size=104),
        # Emotions pop up on either side of the pause button.
        obj("selfPartiPatent", (-EMOTION_X, PAUSE_Y)),
        obj("enemyPartiPatent", (EMOTION_X, PAUSE_Y)),
        card_tray("cardTray", CARD_ROW, CARD_SLOTS[2][1], CARD_SLOTS[0][1]),
        # The opponent's backdrop fits the spawners its difficulty plays: one, or both on HARD.
        card_tray("enemyTray", ENEMY_SPAWNER_ROW, ENEMY_SPAWNER_XS[0], ENEMY_SPAWNER_XS[0]),
        card_tray("enemyTrayWide", ENEMY_SPAWNER_ROW, ENEMY_SPAWNER_XS[0], ENEMY_SPAWNER_XS[1]),
        player_cards(),
        next_tag(),
        enemy_spawners(),
        emoji_container(),
        enemy_cards(),
    ])


# --- home screen and the prepare screen -----------------------------------------------------


def stat_pair(name, pos, win_name, lose_name, active=True, caption=INK):
    return obj(name, pos, size=(300, 90), active=active,
               comps=[image("Art/ui/stat_plate.svg", raycast=False)], children=[
        label(win_name, "0", (-75, -2), LABEL + 4, 130, STAT_WIN, bold=True, fit="line"),
        label(lose_name, "0", (75, -2), LABEL + 4, 130, STAT_LOSS, bold=True, fit="line"),
        label("winsCaption", "WON", (-75, 72), SMALL_LABEL, 150, caption, bold=True),
        label("lossesCaption", "LOST", (75, 72), SMALL_LABEL, 150, caption, bold=True),
    ])


PREPARE = "HomeCanvas/prepareCanvas"


def prepare_manager():
    # On the screen itself: without network the search hides it, and the home screen below shows.
    side = lambda s: f"{PREPARE}/{s}Side"
    return {"type": "prepareManager",
            "selfImage": f"{side('self')}/frame/selfImage", "enemyImage": f"{side('enemy')}/frame/enemyImage",
            "selfName": f"{side('self')}/selfName", "enemyName": f"{side('enemy')}/enemyName",
            "selfWin": f"{side('self')}/selfRecord/selfWin", "selfLose": f"{side('self')}/selfRecord/selfLose",
            "enemyWin": f"{side('enemy')}/enemyResult/enemyWin",
            "enemyLose": f"{side('enemy')}/enemyResult/enemyLose",
            "enemyResult": f"{side('enemy')}/enemyResult", "findObj": f"{PREPARE}/findObj"}


PREPARE_BOARD = ((0, -40), (1500, 840))


def prepare_screen():
    # The game's meadow and a board like every popup's: the title in its band, the two sides on
    # its face with the search's line below them.
    (bx, by), (bw, bh) = PREPARE_BOARD
    title = label("title", "FINDING A RIVAL", (bx, by + title_y(bh)), TITLE + 8, bw - 200, CREAM, bold=True)
    return obj("prepareCanvas", size=SCREEN, active=False,
               comps=[image("Art/scenery/meadow.svg"), prepare_manager()],
               children=[
        pic("sun", "Art/scenery/sun.svg", HOME_SUN, (280, 280)),
        pic("board", "Art/ui/popup_panel.svg", (bx, by), (bw, bh), raycast=True),
        title,
        obj("selfSide", (-430, 0), children=[
            pic("frame", "Art/ui/avatar_frame_self.svg", (0, 110), (260, 260), children=[
                pic("selfImage", PLAYER_AVATARS[0], size=(214, 214))]),
            label("selfName", "", (0, -78), LABEL + 4, 520, INK, bold=True, fit=NAME_FIT),
            stat_pair("selfRecord", (0, -230), "selfWin", "selfLose"),
        ]),
        pic("vs", "Art/ui/vs_badge.svg", (0, 110), (260, 220)),
        obj("enemySide", (430, 0), children=[
            pic("frame", "Art/ui/avatar_frame_enemy.svg", (0, 110), (260, 260), children=[
                pic("enemyImage", DEFAULT_DP, size=(214, 214)),
                pic("searching", "Art/ui/spinner.svg", size=(120, 120),
                    comps=[animator({"spin": SPIN_PULSE}, "spin")]),
            ]),
            label("enemyName", "", (0, -78), LABEL + 4, 520, INK, bold=True, fit=NAME_FIT),
            stat_pair("enemyResult", (0, -230), "enemyWin", "enemyLose", active=False),
        ]),
        label("findObj", "Searching for an opponent...", (0, -325), LABEL, 1200, SCORE, bold=True),
    ])


def login_button():
    # The avatar shown on the login button is its child 0's child 0.
    return obj("LoginBtn", (-820, 430), size=(150, 150),
               comps=[image("Art/ui/btn_round_blue.svg"), button("GameManager.OnSocialLogin", kind="round")],
               children=[
        pic("frame", "Art/ui/avatar_frame.svg", size=(124, 124), children=[
            pic("avatar", DEFAULT_DP, size=(104, 104))]),
        label("caption", "LOGIN", (0, -112), SMALL_LABEL, 240, CREAM, bold=True, fit="line", outline=INK),
    ])


def profile_button():
    # The lobby's picture of the player's chosen avatar: a tap opens the avatar picker.
    return obj("profileBtn", (820, 430), size=(150, 150),
               comps=[image("Art/ui/btn_round_green.svg"), button("GameManager.ProfileBtn", kind="round")], children=[
        pic("frame", "Art/ui/avatar_frame.svg", size=(124, 124), children=[
            pic("avatar", PLAYER_AVATARS[0], size=(104, 104))]),
        label("caption", "PROFILE", (0, -112), SMALL_LABEL, 240, CREAM, bold=True, fit="line", outline=INK),
    ])


def home_decor():
    """Flowers and tufts at the sides of the home screen, clear of every caption and button."""
    spots = [("grass_tuft1", (-860, -40), (80, 52)), ("flower_yellow", (-790, -130), (40, 60)),
             ("flower_pink", (-880, -250), (40, 60)), ("grass_tuft2", (-700, -480), (80, 52)),
             ("grass_tuft2", (860, -60), (80, 52)), ("flower_white", (800, -170), (40, 60)),
             ("flower_pink", (880, -300), (40, 60)), ("grass_tuft1", (720, -480), (80, 52))]
    return obj("decor", children=[pic(f"{kind}{i}", f"Art/scenery/{kind}.svg", pos, size)
                                  for i, (kind, pos, size) in enumerate(spots)])


def home_canvas():
    menu = [("settingsBtn", "icon_settings", "SETTINGS", "btn_round_blue", "settingBtn"),
            ("helpBtn", "icon_help", "HELP", "btn_round_blue", "helpBtn"),
            ("wifiBtn", "icon_wifi", "WIFI", "btn_round_blue", "Wifi_Multiplayer_Btn"),
            ("rateBtn", "icon_rate", "RATE", "btn_round_orange", "rate"),
            ("shareBtn", "icon_share", "SHARE", "btn_round_orange", "shareApp")]
    spacing = 230
    first = -spacing * (len(menu) - 1) / 2
    return canvas_root("HomeCanvas", 4, [
        pic("backdrop", "Art/scenery/meadow.svg", size=SCREEN, raycast=True),
        pic("sun", "Art/scenery/sun.svg", HOME_SUN, (280, 280)),
        home_decor(),
        obj("glow", (0, 265), size=(620, 620), comps=[image("Art/ui/win_burst.svg", color=[255, 255, 255, 0.7], raycast=False),
                                                      animator({"breathe": BREATHE}, "breathe")]),
        pic("logo", "Art/ui/logo.svg", (0, 250), (820, 361)),
        wide_button("PlayOfflineBtn", "PLAY OFFLINE", "Art/ui/btn_green.svg", (-250, -110),
                    "GameManager.playOffline", (440, 126), first=True),
        wide_button("PlayOnlineBtn", "PLAY ONLINE", "Art/ui/btn_blue.svg", (250, -110),
                    "GameManager.playOnline", (440, 126)),
        login_button(),
        profile_button(),
        *[round_button(name, f"Art/ui/{icon}.svg", (first + i * spacing, -345), f"Art/ui/{sprite}.svg",
                       f"GameManager.{operation}", caption)
          for i, (name, icon, caption, sprite, operation) in enumerate(menu)],
        prepare_screen(),
    ])


# --- popups -----------------------------------------------------------------------------------


def toggle_look(name, icon, word, badge, ink, active):
    # A state's look: its icon, and its word on a badge over the button's lower edge.
    return obj(name, active=active, children=[
        pic("icon", f"Art/ui/icon_{icon}.svg", size=(92, 92)),
        pic("badge", f"Art/ui/{badge}.svg", (0, -66), (104, 48), children=[
            label("word", word, (0, 2), 30, 90, ink, bold=True, fit="line")]),
    ])


def toggle(name, icon, caption, pos, operation):
    # Child 0 shows while on, child 1 while off (the director shows the one that holds); the
    # button's own picture turns from green to grey with them.
    return obj(name, pos, size=(150, 150), comps=[image("Art/ui/btn_round_green.svg"), button(operation, kind="round")],
               children=[toggle_look("on", f"{icon}_on", "ON", "btn_green", WHITE, True),
                         toggle_look("off", f"{icon}_off", "OFF", "btn_grey", INK, False),
                         label("caption", caption, (0, -126), LABEL, 240, INK, bold=True, fit="line")])


def small_button(name, caption, sprite, pos, operation, size=(176, 84)):
    # The caption shrinks to its button: "DISCONNECT" is as long as a caption gets here.
    return obj(name, pos, size=size, comps=[image(sprite), button(operation)], children=[
        obj("label", (0, 3), size=(size[0] - 24, size[1] - 24), comps=[text(caption, 34, WHITE, bold=True, fit=("line", 16))])])


def signin_panel():
    # The account service's status: its buttons (child 1 to 3; the panel's script disables those
    # that cannot act), the account line, and the box of the history the script keeps, which shows
    # once there is any.
    script = "PopupCanvas/settingCanvas/panel/signinPanel"
    status = text("", 30, INK, "left", fit=20)
    return obj("signinPanel", (290, -30), size=(560, 500),
               comps=[{"type": "SigninSampleScript", "statusText": f"{script}/statusBox/status"}], children=[
        label("caption", "GAME SERVICES", (0, 205), LABEL, 540, INK, bold=True),
        # DISCONNECT, the longest caption, gets the widest button, so that it reads at the size of the others.
        small_button("signInBtn", "SIGN IN", "Art/ui/btn_green.svg", (-195, 120), "SigninSampleScript.OnSignIn",
                     (170, 84)),
        small_button("signOutBtn", "SIGN OUT", "Art/ui/btn_orange.svg", (-15, 120), "SigninSampleScript.OnSignOut",
                     (170, 84)),
        small_button("disconnectBtn", "DISCONNECT", "Art/ui/btn_red.svg", (180, 120),
                     "SigninSampleScript.OnDisconnect", (200, 84)),
        label("account", "Not signed in", (0, 45), 34, 540, INK, bold=True, fit=("line", 22)),
        pic("statusBox", "Art/ui/input_field.svg", (0, -125), (560, 230), active=False, children=[
            obj("status", (0, 0), size=(510, 200), comps=[status])]),
    ])


def difficulty_choice():
    # The chosen level's button is green, the others grey (the row's Difficulty paints them).
    buttons = [obj(f"{level.lower()}Btn", (-172 + i * 172, -40), size=(162, 76),
                   comps=[image("Art/ui/btn_grey.svg"), button("Difficulty.choose", level)], children=[
                       obj("label", (0, 3), size=(138, 52), comps=[text(level, 30, WHITE, bold=True, fit=("line", 16))])])
               for i, level in enumerate(DIFFICULTIES)]
    return obj("difficulty", (-305, -90), size=(480, 150), children=[
        label("caption", "DIFFICULTY", (0, 30), SMALL_LABEL, 440, INK, bold=True, fit="line"), *buttons])


def setting_popup():
    return popup("settingCanvas", "SETTINGS", [
        toggle("soundBtn", "sound", "SOUND", (-430, 130), "GameManager.SoundBtn"),
        toggle("musicBtn", "music", "MUSIC", (-180, 130), "GameManager.MusicBtn"),
        difficulty_choice(),
        wide_button("privacyBtn", "PRIVACY POLICY", "Art/ui/btn_grey.svg", (-305, -250),
                    "GameManager.Privacy_policy_Btn", (440, 90), SMALL_LABEL),
        signin_panel(),
        close_button((610, 330), "GameManager.setingBack"),
    ], (1340, 780))


HELP_STEPS = [
    ("Art/ui/help_card.svg", "TAP A LANE",
     "Your front card charges up, then sends its bull down the lane you tap."),
    ("Art/bulls/self1_bull4.svg", "PUSH THE HERD",
     "Bulls that meet lock horns. The stronger herd pushes the whole block back."),
    ("Art/ui/icon_trophy.svg", "BREAK THROUGH",
     "A bull that reaches the far end costs your rival life. Empty their bar first!"),
]
HELP_TIPS = [
    "Bigger bulls hit harder: a type 5 bull takes 5 life, a type 1 bull takes 1.",
    "Your rival answers in the lane you tapped last, so keep it guessing.",
    "Play offline at once, or sign in and battle rivals online.",
    "Keys: 1-5 or the arrows and Space tap a lane, P pauses, Esc backs out.",
    "Gamepad: the d-pad or stick aims, A taps, B backs out, Start pauses.",
]


def help_step(i, art, heading, body):
    x = (i - 1) * 440
    return obj(f"step{i + 1}", (x, 30), size=(400, 420), children=[
        pic("badge", "Art/ui/btn_round_orange.svg", (-160, 150), (72, 72), children=[
            label("number", str(i + 1), (0, 3), LABEL, 60, WHITE, bold=True)]),
        pic("art", art, (0, 110), (220, 170)),
        obj("heading", (0, -10), size=(400, 60), comps=[
            {**text(heading, LABEL, SCORE, bold=True), "bestFit": True, "minFontSize": 28, "singleLine": True}]),
        obj("body", (0, -115), size=(380, 150), comps=[text(body, 32, INK)]),
    ])


def help_popup():
    tips = [label(f"tip{i + 1}", "\u2022 " + tip, (0, -188 - i * 41), 29, 1280, INK, "left", fit="line")
            for i, tip in enumerate(HELP_TIPS)]
    return popup("helpCanvas", "HOW TO PLAY", [
        *[help_step(i, *step) for i, step in enumerate(HELP_STEPS)],
        *tips,
        close_button((700, 370), "GameManager.helpBack"),
    ], (1480, 900))


def signing_in(pos):
    """Where the hint stands while a sign-in is under way: a spinner and "Signing in" with dots."""
    caption = label("caption", "Signing in", (40, 0), SMALL_LABEL, 300, INK, "left", True)
    caption["components"].append({"type": "fetchingData", "info": "Signing in"})
    return obj("signingIn", pos, size=(500, 70), active=False, children=[
        pic("spinner", "Art/ui/spinner.svg", (-150, 0), (64, 64), comps=[animator({"spin": SPIN_PULSE}, "spin")]),
        caption,
    ])


def login_popup():
    # The panel's children by position: the title, the hint, the two sign-in buttons, the close
    # button, and what shows instead of the hint while a sign-in is under way.
    return popup("loginCanvas", "LOGIN", [
        label("hint", "Sign in to battle rivals online", (0, 110), SMALL_LABEL, 800, INK),
        wide_button("facebookBtn", "FACEBOOK", "Art/ui/btn_blue.svg", (0, 0), "GameManager.fbLogin",
                    (420, 110)),
        wide_button("googleBtn", "GOOGLE", "Art/ui/btn_red.svg", (0, -140), "GameManager.googleLogin",
                    (420, 110)),
        close_button((400, 250), "GameManager.onSocialLoginBack"),
        signing_in((0, 110)),
    ])


def profile_popup():
    # Paths used by the menus: child 0 (panel) -> child 1 -> child 0 is the avatar,
    # child 0 -> child 3 -> child 0 the name.
    panel_children = [
        pic("avatarFrame", "Art/ui/avatar_frame_self.svg", (0, 80), (200, 200), children=[
            pic("avatar", DEFAULT_DP, size=(166, 166))]),
        close_button((400, 250), "GameManager.backFromLogin"),
        pic("namePlate", "Art/ui/name_plate.svg", (0, -80), (400, 78), children=[
            label("name", "", (0, 0), LABEL, 350, WHITE, bold=True, fit=NAME_FIT)]),
        wide_button("logoutBtn", "LOGOUT", "Art/ui/btn_red.svg", (0, -200), "GameManager.SocialLogout",
                    (360, 100)),
    ]
    return popup("profileCanvas", "PROFILE", panel_children)


WIFI_PANEL = "PopupCanvas/Wifi_Multicanvas/panel"
LOBBY_GAMES = 3
GREY = [120, 110, 120]


def entry_field(name, pos, placeholder, limit, width=520):
    """A one-line field of the lobby: what the player types, or the hint while empty."""
    field = f"{WIFI_PANEL}/joinPanel/{name}"
    shown = {**text("", LABEL, INK, "left", True), "bestFit": True, "minFontSize": 24, "singleLine": True}
    return obj(name, pos, size=(width, 90), comps=[
        image("Art/ui/input_field.svg"),
        {"type": "InputField", "text": "", "characterLimit": limit,
         "textComponent": f"{field}/text", "placeholder": f"{field}/placeholder"}], children=[
        obj("text", (0, 0), size=(width - 60, 62), comps=[shown]),
        label("placeholder", placeholder, (0, 0), LABEL, width - 60, GREY, "left", fit="line"),
    ])


def found_game(i):
    """A game heard on the network, hidden until one is: its host's avatar and name; choosing it
    fills the address."""
    width, face = 290, 62
    b = wide_button(f"game{i}", "", "Art/ui/btn_blue.svg", (-310 + 310 * i, 0), "GameManager.chooseFoundGame",
                    (width, 84), SMALL_LABEL)
    b["components"][1]["arg"] = i
    b["active"] = False
    caption = b["children"][0]
    caption["position"] = [face / 2 + 8, 4]
    caption["size"][0] = width - 56 - face
    b["children"].append(pic("avatar", DEFAULT_DP, (-width / 2 + face / 2 + 14, 2), (face, face)))
    return b


def wifi_popup():
    """The lobby for two players on one network: host (the code to give, and the wait) or join
    (the host's address and its code). The words of a failure show under both."""
    return popup("Wifi_Multicanvas", "WIFI MULTIPLAYER", [
        label("note", "Same Wi-Fi: one player hosts, the other joins.", (0, 150), SMALL_LABEL, 940, INK, fit="line"),
        obj("choice", (0, 30), children=[
            wide_button("hostBtn", "HOST A MATCH", "Art/ui/btn_green.svg", (-230, 0), "GameManager.hostLocalMatch"),
            wide_button("joinBtn", "JOIN", "Art/ui/btn_blue.svg", (230, 0), "GameManager.showJoinEntry"),
        ]),
        # The code's title keeps clear of the buttons above it: the panel sits lower, its lines closer.
        obj("hostPanel", (0, -150), active=False, children=[
            label("caption", "YOUR CODE", (0, 50), SMALL_LABEL, 600, INK, bold=True),
            label("code", "------", (0, -18), 72, 600, INK, bold=True, fit="line"),
            label("waiting", "waiting for a player", (0, -84), SMALL_LABEL, 700, GREY),
        ]),
        # The games heard on the network take the note's line while joining; one fills the address.
        obj("joinPanel", (0, -130), active=False, children=[
            obj("games", (0, 285), children=[
                label("none", "No games found yet", (0, 0), SMALL_LABEL, 900, GREY),
                *[found_game(i) for i in range(LOBBY_GAMES)],
            ]),
            entry_field("address", (-140, 40), "Host address (192.168.1.20)", 21),
            entry_field("code", (-140, -60), "Code", 6),
            wide_button("playBtn", "PLAY", "Art/ui/btn_green.svg", (300, -10), "GameManager.joinLocalMatch",
                        size=(200, 116)),
        ]),
        # Under the code field, with the panel's edge clear below it.
        label("status", "", (0, -270), SMALL_LABEL, 900, [200, 40, 40], bold=True, fit="line"),
        close_button((460, 280), "GameManager.wifi_multiplayertBack"),
    ], (1020, 700))


AVATAR_POPUP = "PopupCanvas/Profile_Popup/panel"


def avatar_tile(i, sprite):
    columns, step_x, step_y = 4, 170, 170
    col, row = i % columns, i // columns
    pos = (-380 + col * step_x, 95 - row * step_y)
    # Tiles start unframed-dark; the picker frames the chosen one when the player picks.
    return obj(f"tile{i}", pos, size=(150, 150),
               comps=[image("Art/ui/Dark_Img.svg"), button("Profile_Picture_Avatar.Select_Avatar", i, kind="tile")],
               children=[pic("avatar", sprite, size=(118, 118))])


def name_field():
    field = f"{AVATAR_POPUP}/nameField"
    # One line that shrinks as it fills: sixteen wide letters still fit the box. The count at its
    # right end says how much of the limit the name takes, and turns red at the limit.
    shown = {**text("Guest123", LABEL, INK, "left", True), "bestFit": True, "minFontSize": 24, "singleLine": True}
    return obj("nameField", (250, -250), size=(560, 90), comps=[
        image("Art/ui/input_field.svg"),
        {"type": "InputField", "text": "Guest123", "characterLimit": NAME_LIMIT,
         "textComponent": f"{field}/text", "placeholder": f"{field}/placeholder", "counter": f"{field}/count",
         "counterColor": [120, 110, 120], "counterFullColor": LIMIT_RED}], children=[
        obj("text", (-45, 0), size=(420, 62), comps=[shown]),
        label("placeholder", "Your name", (-45, 0), LABEL, 420, [120, 110, 120], "left", fit="line"),
        obj("count", (220, 0), size=(90, 50), comps=[text("", 28, [120, 110, 120], "right", True)]),
    ])


def avatar_popup():
    return popup("Profile_Popup", "CHOOSE AVATAR", [
        obj("tiles", children=[avatar_tile(i, sprite) for i, sprite in enumerate(PLAYER_AVATARS)]),
        pic("mainFrame", "Art/ui/avatar_frame_self.svg", (370, 60), (270, 270), children=[
            pic("mainPic", PLAYER_AVATARS[0], size=(230, 230))]),
        label("nameCaption", "NAME", (-160, -250), LABEL, 200, INK, "right", True),
        name_field(),
        close_button((520, 340), "GameManager.ProfileBack"),
    ], (1200, 800))


def status_popup(name, title, caption, active=False):
    # The caption starts at a fixed place, so that the dots fetchingData adds after it do not shift
    # it sideways: where the caption with all three dots stands centred, well inside the panel
    # (the font's bold letters average about half their size in width).
    w, h = 900, 420
    size = LABEL + 8
    full = len(caption + " ...") * size * 0.5
    box = w - 160
    info = label("info", caption, (-full / 2 + box / 2, -105), size, box, INK, "left", True, fit="line")
    info["components"].append({"type": "fetchingData", "info": caption})
    return obj(name, size=SCREEN, active=active,
               comps=[image(None, color=DIM), animator({"popIn": POP_IN}, "popIn")], children=[
        pic("panel", "Art/ui/popup_panel.svg", size=(w, h), raycast=True, children=[
            label("title", title, (0, title_y(h)), TITLE - 8, w - 200, CREAM, bold=True, fit="line"),
            pic("spinner", "Art/ui/spinner.svg", (0, 20), (120, 120),
                comps=[animator({"spin": SPIN_PULSE}, "spin")]),
            info,
        ]),
    ])


def popup_canvas():
    return canvas_root("PopupCanvas", 5, [
        setting_popup(),
        help_popup(),
        login_popup(),
        profile_popup(),
        wifi_popup(),
        avatar_popup(),
        status_popup("fetchingPop", "GOING ONLINE", "Fetching data"),
        status_popup("waitingOpponetPop", "GET READY", "Waiting for opponent"),
    ])


# --- pause and result screens -----------------------------------------------------------------


def pause_canvas():
    return canvas_root("PauseCanvas", 7, active=False,
                       comps=[animator({"popIn": POP_IN, "pauseBack": PAUSE_BACK}, "popIn")], children=[
        dim(),
        pic("panel", "Art/ui/popup_panel.svg", size=(820, 560), raycast=True, children=[
            label("title", "PAUSED", (0, title_y(560)), TITLE, 700, CREAM, bold=True),
            wide_button("ResumeBtn", "RESUME", "Art/ui/btn_green.svg", (0, 30), "GameManager.resume"),
            wide_button("HomeBtn", "HOME", "Art/ui/btn_orange.svg", (0, -130), "GameManager.PauseHomeBack"),
            leave_confirmation(),
        ]),
    ])


def leave_confirmation():
    # Online, HOME asks first: leaving counts as a loss. It covers the panel's buttons.
    return obj("leaveConfirm", size=(820, 560), active=False, comps=[image("Art/ui/popup_panel.svg", raycast=True)],
               children=[
        label("title", "LEAVE?", (0, title_y(560)), TITLE, 700, CREAM, bold=True),
        label("question", "Leave the match? It counts as a loss.", (0, 70), LABEL - 4, 700, INK, bold=True,
              fit=("line", 20)),
        wide_button("LeaveBtn", "LEAVE", "Art/ui/btn_orange.svg", (-180, -110), "GameManager.leaveAsLoss",
                    (320, 110)),
        wide_button("StayBtn", "STAY", "Art/ui/btn_green.svg", (180, -110), "GameManager.leaveConfirmBack",
                    (320, 110)),
    ])


def player_block(name, pos, frame, avatar):
    # The name shown is the play screen's, as the director copies it; the picker's copy stays hidden.
    return obj(name, pos, children=[
        pic("frame", frame, (0, 125), (190, 190), children=[pic("avatar", avatar, size=(158, 158))]),
        pic("namePlate", "Art/ui/name_plate.svg", (0, -22), (380, 74), children=[
            label("name", "", (0, 0), LABEL, 320, WHITE, bold=True, fit=NAME_FIT)]),
        stat_pair("stats", (0, -185), "wins", "losses"),
        label("nickname", "", (0, -22), LABEL, 320, WHITE, bold=True, active=False),
    ])


def records():
    # Child 0 the score line, child 1 the player, child 2 the opponent.
    return obj("records", (0, -30), children=[
        label("ratio", "0 : 0", (0, 95), TITLE + 16, 360, SCORE, bold=True, fit="line"),
        player_block("player", (-300, 0), "Art/ui/avatar_frame_self.svg", PLAYER_AVATARS[0]),
        player_block("enemy", (300, 0), "Art/ui/avatar_frame_enemy.svg", GUEST_RIVAL_DP),
        label("ratioCaption", "HEAD TO HEAD", (0, 175), SMALL_LABEL, 360, INK, bold=True, fit="line"),
    ])


def result_canvas(name, order, won):
    # The loss has no burst: a cloud behind its title showed as a grey dome between the words.
    panel = "Art/ui/result_panel.svg" if won else "Art/ui/result_panel_lose.svg"
    title = "Art/ui/title_win.svg" if won else "Art/ui/title_lose.svg"
    accent = "Art/ui/win_star.svg" if won else "Art/ui/lose_plate.svg"
    accents = obj("accents", children=[
        pic("left", accent, (-600, 300), (170, 170), comps=[animator({"breathe": BREATHE}, "breathe")]),
        pic("right", accent, (600, 300), (170, 170), comps=[animator({"breathe": BREATHE}, "breathe")]),
    ])
    # The records are child 6 of child 1. The panel's cream face ends 0.82 of its height below its
    # top; the buttons stand inside it with a margin.
    burst = (pic("burst", "Art/ui/win_burst.svg", (0, 120), (900, 900), comps=[animator({"breathe": BREATHE}, "breathe")])
             if won else obj("burst"))
    panel_y, panel_h = -70, 800
    face_bottom = panel_y + panel_h / 2 - panel_h * 656 / 700
    button_h = 104
    button_y = face_bottom + 32 + button_h / 2
    content = obj("content", comps=[animator({"popIn": RESULT_POP_IN}, "popIn")], children=[
        burst,
        pic("panel", panel, (0, panel_y), (1120, panel_h), raycast=True),
        pic("title", title, (0, 350), (900, 200)),
        wide_button("HomeBtn", "HOME", "Art/ui/btn_orange.svg", (-360, button_y), "GameManager.homeBack",
                    (316, button_h)),
        wide_button("RestartBtn", "PLAY AGAIN", "Art/ui/btn_green.svg", (360, button_y), "GameManager.restartGame",
                    (316, button_h), first=True),
        accents,
        records(),
        # After the records, which stay child 6.
        wide_button("WatchAgainBtn", "WATCH AGAIN", "Art/ui/btn_blue.svg", (0, button_y), "GameManager.watchAgain",
                    (316, button_h), font=LABEL - 4),
        # On the panel's face, in the corner beside the opponent's picture.
        round_button("shareScoreBtn", "Art/ui/icon_share.svg", (458, 140), "Art/ui/btn_round_orange.svg",
                     "GameManager.shareScore", size=96),
        # Against a second player: REMATCH in PLAY AGAIN's place, and between it and HOME the words
        # of where the two stand, in WATCH AGAIN's.
        wide_button("RematchBtn", "REMATCH", "Art/ui/btn_green.svg", (360, button_y), "RematchOffer.press",
                    (316, button_h), first=True, active=False),
        label("rematchWords", "", (0, button_y), SMALL_LABEL - 6, 340, INK, bold=True, fit=24, lines=2),
    ])
    return canvas_root(name, order, [dim(), content], active=False, comps=[rematch_offer(name)])


def rematch_offer(canvas):
    content = f"{canvas}/content"
    return {"type": "RematchOffer", "rematchBtn": f"{content}/RematchBtn",
            "rematchWords": f"{content}/rematchWords", "goneColor": STAT_LOSS,
            "restartBtn": f"{content}/RestartBtn", "watchAgainBtn": f"{content}/WatchAgainBtn"}


# --- directors ------------------------------------------------------------------------------


def info_manager():
    # InfoManager comes first on its object: a copy destroys itself before its music can start.
    return obj("InfoManager", (0, 0), scale=(0.01, 0.01), size=(120, 120), comps=[
        {"type": "InfoManager", "DeffaultDp": DEFAULT_DP, "SelfProfile": PLAYER_AVATARS[0],
         "EnemyProfile": f"Art/avatars/{OPPONENTS[0]}.svg", "SelfName": "Guest123",
         "EnemyName": OPPONENTS[0], "asource": "InfoManager"},
        image(DEFAULT_DP),
        {"type": "AudioSource", "clip": "Audio/music.wav", "volume": 0.2, "loop": True, "playOnAwake": True},
    ], children=[obj("name", size=(300, 60), comps=[text("Guest123")])])


def game_manager():
    play = "PlayCanvas"
    lanes = [f"BattleCanvas/playArea/Lane{i + 1}/fadeMarker" for i in range(len(LANE_YS))]
    # Its match routines (alert markers, damage texts, the spawns it was asked for) wait out a pause.
    return obj("GameManager", pausable=True, comps=[{
        "type": "GameManager",
        "spawnObjs": lanes,
        "spawnerParent": f"{play}/selfSpawners",
        "LoginBtn": "HomeCanvas/LoginBtn",
        "selfLife": f"{play}/selfDetail/lifeBar/bar",
        "enemyLife": f"{play}/enemyDetail/lifeBar/bar",
        "enemySprites": [f"Art/avatars/{name}.svg" for name in OPPONENTS],
        "homeCanvas": "HomeCanvas",
        "playCanvas": play,
        "prepareCanvas": "HomeCanvas/prepareCanvas",
        "lostCanvas": "LostCanvas",
        "winCanvas": "WinCanvas",
        "pauseCanvas": "PauseCanvas",
        "settingCanvas": "PopupCanvas/settingCanvas",
        "helpCanvas": "PopupCanvas/helpCanvas",
        "loginCanvas": "PopupCanvas/loginCanvas",
        "profileCanvas": "PopupCanvas/profileCanvas",
        "Wifi_Multicanvas": "PopupCanvas/Wifi_Multicanvas",
        "Profile_Popup": "PopupCanvas/Profile_Popup",
        "playerDp": f"{play}/selfDetail/avatarFrame/playerDp",
        "enemyDp": f"{play}/enemyDetail/enemyDp",
        "playerName": f"{play}/selfDetail/playerName",
        "enemyName": f"{play}/enemyDetail/enemyName",
        "fetchingPop": "PopupCanvas/fetchingPop",
        "waitingOpponetPop": "PopupCanvas/waitingOpponetPop",
        "onSoundSprite": "Art/ui/btn_round_green.svg",
        "offSoundSprite": "Art/ui/btn_round_grey.svg",
        "unknownRivalDp": DEFAULT_DP,
        "soundBtn": "PopupCanvas/settingCanvas/panel/soundBtn",
        "musicBtn": "PopupCanvas/settingCanvas/panel/musicBtn",
    }])


def sound_manager():
    # No source is given: the manager makes its own main source at the effect volume.
    clip = "Audio/{}.wav".format
    return obj("SoundManager", comps=[{
        "type": "SoundManager",
        "buttonClip": clip("button"),
        "prepareClip": clip("prepare"),
        "completePrepareClip": clip("completePrepare"),
        "bullSpawnClip": [clip(f"bullSpawn{bull}") for bull in range(1, 6)],
        "bullHitClip": clip("bullHit"),
        "superClip": clip("super"),
        "eatGrassClip": clip("eatGrass"),
        "winClip": clip("win"),
        "lostClip": clip("lost"),
        "Nonet": clip("nonet"),
        "spawnCompleteClip": clip("spawnComplete"),
    }])


def profile_picture_avatar():
    result = "{}/content/records/{}/".format
    play = "PlayCanvas"
    return obj("ProfilePictureAvatar", comps=[{
        "type": "Profile_Picture_Avatar",
        "All_Sprites": PLAYER_AVATARS,
        "All_Images": [f"{AVATAR_POPUP}/tiles/tile{i}" for i in range(len(PLAYER_AVATARS))],
        "All_Names": OPPONENTS,
        "Name_Field": f"{AVATAR_POPUP}/nameField",
        "Dark_Img": "Art/ui/Dark_Img.svg",
        "Green_Img": "Art/ui/Green_Img.svg",
        "Main_Pic": f"{AVATAR_POPUP}/mainFrame/mainPic",
        "Lobby_Img": "HomeCanvas/profileBtn/frame/avatar",
        "Game_Img": f"{play}/selfDetail/avatarFrame/playerDp",
        "Oppo_Game": f"{play}/enemyDetail/enemyDp",
        "Game_Name": f"{play}/selfDetail/selfNickname/name",
        "Oppo_Game_Txt": f"{play}/enemyDetail/enemyNickname/name",
        "Player_Win": result("WinCanvas", "player") + "frame/avatar",
        "Player_Lose": result("LostCanvas", "player") + "frame/avatar",
        "Oppo_Win": result("WinCanvas", "enemy") + "frame/avatar",
        "Oppo_Lose": result("LostCanvas", "enemy") + "frame/avatar",
        "Player_Win_Name": result("WinCanvas", "player") + "nickname",
        "Player_Lose_Name": result("LostCanvas", "player") + "nickname",
        "Oppo_Win_Name": result("WinCanvas", "enemy") + "nickname",
        "Oppo_Lose_Name": result("LostCanvas", "enemy") + "nickname",
    }])


# Web addresses the game opens or shares.
SETTINGS = {
    "storeHost": "play.google.com",
    "privacyPolicyUrl": "https://www.lanestampede.com/privacy-policy.html",
}


def ad_manager():
    # The simulated network's own units (an operator's account would give real ones).
    return obj("Ad_Manager", comps=[{"type": "Ad_Manager_Script",
                                     "AndroidBannerID": "lanestampede-sim/banner-top",
                                     "AndroidInterstitialID": "lanestampede-sim/interstitial-leave"}])


def toast_message():
    return obj("ToastMessage", comps=[{"type": "ToastMessage"}])


def scene():
    # The avatar picker starts first: the director's start then shows the waiting look of an online
    # restart over the rival the picker drew.
    return {"settings": SETTINGS, "objects": [
        profile_picture_avatar(),
        game_manager(),
        info_manager(),
        toast_message(),
        ad_manager(),
        sound_manager(),
        background_canvas(),
        battle_canvas(),
        play_canvas(),
        home_canvas(),
        popup_canvas(),
        pause_canvas(),
        result_canvas("LostCanvas", 8, False),
        result_canvas("WinCanvas", 9, True),
    ]}


# --- finger-sized buttons -------------------------------------------------------------------

# The smallest a button may be to a finger: 7 mm on a 720p phone (some 270 pixels an inch) is
# 75 pixels of a 1280 x 720 window, 112 reference units. A smaller button keeps its look and
# gains an unseen area of this size round its centre that takes the press for it.
FINGER = 112
PRESSED_BY_FINGER = ("Button", "InputField")


def add_finger_areas(objects, scale=(1.0, 1.0)):
    """Appends the area as the button's last child, so that the children the game reaches by
    their index keep it."""
    for o in objects:
        sx, sy = o.get("scale", [1, 1])[:2]
        k = (scale[0] * sx, scale[1] * sy)
        add_finger_areas(o.get("children", []), k)
        pressed = any(c["type"] in PRESSED_BY_FINGER for c in o.get("components", []))
        if not pressed or "size" not in o:
            continue
        w, h = abs(o["size"][0] * k[0] * 100), abs(o["size"][1] * k[1] * 100)
        if w >= FINGER and h >= FINGER:
            continue
        area = (max(o["size"][0], FINGER / (k[0] * 100)), max(o["size"][1], FINGER / (k[1] * 100)))
        o.setdefault("children", []).append(
            obj("fingerArea", size=[round(area[0], 2), round(area[1], 2)], comps=[image(None, color=[255, 255, 255, 0])]))


# --- checks ---------------------------------------------------------------------------------

REF_FIELDS = {"spawnObjs", "spawnerParent", "LoginBtn", "selfLife", "enemyLife", "homeCanvas",
              "playCanvas", "prepareCanvas", "lostCanvas", "winCanvas", "pauseCanvas", "settingCanvas",
              "helpCanvas", "loginCanvas", "profileCanvas", "Wifi_Multicanvas", "Profile_Popup",
              "playerDp", "enemyDp", "playerName", "enemyName", "fetchingPop", "waitingOpponetPop",
              "soundBtn", "musicBtn", "asource", "textComponent", "placeholder", "statusText",
              "All_Images", "Name_Field", "Main_Pic", "Lobby_Img", "Game_Img", "Oppo_Game", "Game_Name",
              "Oppo_Game_Txt", "Player_Win", "Player_Lose", "Oppo_Win", "Oppo_Lose", "Player_Win_Name",
              "Player_Lose_Name", "Oppo_Win_Name", "Oppo_Lose_Name", "selfImage", "enemyImage",
              "selfName", "selfWin", "selfLose", "enemyWin", "enemyLose", "enemyResult", "findObj",
              "choiceButtons", "trays", "counter"}
ASSET_FIELDS = {"sprite", "clip", "All_Sprites", "Dark_Img", "Green_Img", "DeffaultDp", "SelfProfile",
                "EnemyProfile", "onSoundSprite", "offSoundSprite", "unknownRivalDp", "enemySprites", "buttonClip", "prepareClip",
                "completePrepareClip", "bullSpawnClip", "bullHitClip", "superClip", "eatGrassClip", "winClip",
                "lostClip", "Nonet", "spawnCompleteClip", "chosenSprite", "otherSprite", "cursorSprite"}


def index_paths(objects, prefix="", out=None):
    out = {} if out is None else out
    names = [o["name"] for o in objects]
    for o in objects:
        if names.count(o["name"]) > 1:
            sys.exit(f"make_scene: sibling names repeat under '{prefix}': {o['name']}")
        path = prefix + o["name"]
        out[path] = o
        index_paths(o.get("children", []), path + "/", out)
    return out


def check(doc):
    paths = index_paths(doc["objects"])
    problems = []
    for path, o in paths.items():
        for c in o.get("components", []):
            for key, value in c.items():
                values = value if isinstance(value, list) else [value]
                if key in REF_FIELDS:
                    problems += [f"{path}: {key}: '{v}' leads nowhere" for v in values if v not in paths]
                if key in ASSET_FIELDS:
                    problems += [f"{path}: {key}: missing asset '{v}'" for v in values
                                 if v is not None and not os.path.isfile(os.path.join(ROOT, "Assets", v))]
    if problems:
        sys.exit("make_scene:\n  " + "\n  ".join(problems))


def write_json(file, doc):
    """Writes a scene or template file the same way on every run."""
    os.makedirs(os.path.dirname(file), exist_ok=True)
    with open(file, "w", encoding="utf-8") as f:
        json.dump(doc, f, indent=1, ensure_ascii=False)
        f.write("\n")


def main():
    doc = scene()
    add_finger_areas(doc["objects"])
    check(doc)
    write_json(OUT, doc)
    print(f"wrote {os.path.relpath(OUT, ROOT)}")


if __name__ == "__main__":
    main()
