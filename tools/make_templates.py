#!/usr/bin/env python3
"""Writes the resource templates under Assets/Resources, each at its load path.

Bulls: "Self/<set>/bull<type>" and "Enemy/<set>/bull<type>" for the two art sets and the five bull
types; the cards' bull icons "Spawners/SelfSpawners/<set>/bull<type>" and
"Spawners/EnemySpawners/<set>/bull<type>"; the lane hints "Hint/<set>/bull<type>" (the right
side's "EnemyHint/<set>/bull<type>"); the effects
"hitSmoke" and the lane's strength label "strngthDisplay"; the emotions and the super banner
(emotion_templates.py). Sizes and positions
are in user-interface units; the bulls live on the battle canvas. Every sprite a template names is
checked before anything is written, and the output is the same on every run. Only the files named
here are written; other templates in the folder are left alone.
"""

import os

import emotion_templates
from make_scene import ROOT, WHITE, animator, check, image, obj, text, tween, write_json

OUT = os.path.join(ROOT, "Assets", "Resources")

SIDES = {"Self": ("self", "selfBull", False), "Enemy": ("enemy", "enemyBull", True)}
ART_SETS = (1, 2)
TYPES = (1, 2, 3, 4, 5)

# The drawn size of each type (the art's own proportions): type 5 nearly fills its lane.
BULL_SIZE = {1: (100, 82), 2: (112, 89), 3: (124, 95), 4: (136, 102), 5: (150, 110)}
# Heavier bulls push harder and run slower; a block's fate is the sum of its strengths.
STRENGTH = {1: 1, 2: 2, 3: 3, 4: 4, 5: 5}
SPEED = {1: 1.3, 2: 1.15, 3: 1.0, 4: 0.9, 5: 0.8}

DUST = [224, 196, 150]
RUN_PERIOD = {1: 0.22, 2: 0.25, 3: 0.28, 4: 0.31, 5: 0.34}


def particles(sprite, count, rate, lifetime, speed, spread, direction, size, end_size, gravity=0,
              color=WHITE, loop=False, play=False, duration=0):
    return {"type": "ParticleEffect", "sprite": sprite, "count": count, "rate": rate,
            "duration": duration, "lifetime": lifetime, "speed": speed, "spread": spread,
            "direction": direction, "size": size, "endSize": end_size, "gravity": gravity,
            "color": color, "fade": True, "loop": loop, "playOnAwake": play}


def facing(direction, mirrored):
    """Particles fly in screen directions; a mirrored bull sends them the other way."""
    return (180 - direction) % 360 if mirrored else direction


# The bull type as a number badge, the same on the bulls and on the cards' icons. Bulls are
# drawn at scale 1; an icon at 1.2 inside a card of 0.85 (front) on a row of 1.65, which makes
# this badge about as large on the front card as on a bull of the lanes.
BULL_BADGE = 40
ICON_BADGE = 28


BADGE_BOUNCE = {"tweens": [tween("scale", 1, 1.45, 0.3, "pingpong", k * 0.3) for k in range(3)]}


def type_badge(team, t, pos, size, mirrored, comps=()):
    """Child 0 the number; it is mirrored back under a mirrored parent so that it reads."""
    flip = (-1, 1) if mirrored else (1, 1)
    return obj("badge", pos, size=(size, size),
               comps=[image(f"Art/ui/type_badge_{team}.svg", raycast=False), *comps],
               children=[obj("type", (0, size * 0.03), size=(size, size), scale=flip,
                             comps=[text(str(t), round(size * 0.72), WHITE, bold=True)])])


def bull(side, art_set, t):
    team, tag, enemy = SIDES[side]
    w, h = BULL_SIZE[t]
    mirrored = enemy
    flip = (-1, 1) if mirrored else (1, 1)
    speed = -SPEED[t] if enemy else SPEED[t]
    run = RUN_PERIOD[t]
    controller = {"type": "BullController", "strength": STRENGTH[t], "velocityValue": speed}
    if enemy:
        controller["isEnemy"] = True
    # A flash, not a squash: the root's scale is the collider's, and a strength label copies it.
    hit_flash = {"tweens": [tween("alpha", 1, 0.4, 0.3, "pingpong")]}
    # Blinks, its badge bouncing, when it keeps the player from sending a bull into its lane.
    blocking = {"tweens": [tween("alpha", 1, 0.6, 0.3, "pingpong", k * 0.3) for k in range(3)]}
    gallop = {"tweens": [tween("position", [0, 0], [0, 7], run, "pingpong"),
                         tween("scale", [1, 1], [1.03, 0.96], run, "pingpong")], "loop": True}
    flash = {"tweens": [tween("scale", 0.5, 1.7, 0.45, "outQuad"), tween("alpha", 1, 0, 0.45, "inQuad")]}
    feet = -h / 2 + 6
    children = [
        # 0: shadow on the ground
        obj("shadow", (0, feet - 2), size=(w * 0.95, 20), comps=[image("Art/fx/shadow.svg", raycast=False)]),
        # 1: streaks behind the runner
        obj("speedLines", (-w * 0.45, 4), comps=[particles(
            "Art/fx/speed_line.svg", 1, 5, 0.35, 120, 14, facing(180, mirrored), 34, 20, 0,
            WHITE + [0.7], loop=True, play=True)]),
        # 2: the bull, bobbing as it gallops
        obj("body", size=(w, h), comps=[image(f"Art/bulls/{team}{art_set}_bull{t}.svg", raycast=False),
                                        animator({"run": gallop}, "run")]),
        # 3: the type badge, as on the cards
        type_badge(team, t, (-w * 0.3, h * 0.38), BULL_BADGE, mirrored, [animator({"blocking": BADGE_BOUNCE})]),
        # 4: puffs from the nose
        obj("snort", (w * 0.48, -h * 0.12), comps=[particles(
            "Art/fx/smoke.svg", 2, 1.2, 0.6, 50, 40, facing(20, mirrored), 14, 26, -30,
            WHITE + [0.8], loop=True, play=True)]),
        # 5: the flash it arrives in
        obj("spawnFlash", size=(h * 1.3, h * 1.3), comps=[image("Art/fx/spawn_ring.svg", raycast=False),
                                                        animator({"flash": flash}, "flash")]),
        # 6: child 0 anchors the hit smoke, which puffs up 0.45 units below it
        obj("smoke", children=[obj("anchor", (w * 0.3, feet + 45))]),
        # 7: child 0 the hit effect, child 1 the dust kicked up while running
        obj("effects", children=[
            obj("hit", (w * 0.45, 0), comps=[particles(
                "Art/fx/hit_star.svg", 9, 0, 0.55, 230, 150, facing(90, mirrored), 26, 10, 380)]),
            obj("dust", (-w * 0.3, feet + 4), comps=[particles(
                "Art/fx/dust.svg", 0, 14, 0.55, 70, 50, facing(160, mirrored), 22, 40, -40, DUST,
                loop=True, play=True)]),
        ]),
    ]
    return obj(f"bull{t}", size=(w, h), scale=flip, tag=tag, comps=[
        controller,
        {"type": "Body", "bodyType": "dynamic", "mass": 2 * STRENGTH[t]},
        {"type": "BoxCollider", "size": [round(w * 0.82, 2), round(h * 0.7, 2)]},
        animator({"onHit": hit_flash, "blocking": blocking}),
    ], children=children)


def hit_smoke():
    puff = {"tweens": [tween("scale", 0.4, 1.3, 0.8, "outQuad"), tween("alpha", 0.9, 0, 0.7, "inQuad", 0.3)]}
    return obj("hitSmoke", size=(84, 84), comps=[image("Art/fx/smoke.svg", raycast=False),
                                                   animator({"puff": puff}, "puff")], children=[
        obj("sparks", comps=[particles("Art/fx/hit_spark.svg", 5, 0, 0.35, 160, 360, 90, 40, 10)]),
        obj("dust", comps=[particles("Art/fx/dust.svg", 8, 0, 0.8, 120, 80, 90, 30, 56, 60, DUST)]),
    ])


def strength_display():
    return obj("strngthDisplay", size=(140, 60), tag="strngthDisplay", comps=[
        image("Art/ui/strength_back.svg", raycast=False)], children=[
        obj("selfTotal", (-34, 2), size=(60, 48), comps=[text("0", 34, WHITE, bold=True)]),
        obj("enemyTotal", (34, 2), size=(60, 48), comps=[text("0", 34, WHITE, bold=True)]),
    ])


# A card's icon is drawn at 1.2 times this inside its 100-unit card: the head fills the card's
# window, where the charge rises behind it.
ICON_SIZE = (64, 64)


def card_icon(team, art_set, t):
    """The head and its type badge on the card's top corner; the opponent's spawners mirror it."""
    return obj(f"bull{t}", size=ICON_SIZE, comps=[image(f"Art/cards/{team}{art_set}_bull{t}.svg", raycast=False)],
               children=[type_badge(team, t, (-26, 26), ICON_BADGE, team == "enemy")])


def hint(art_set, t, team="self"):
    """The ghost of the coming bull by its lane; it lets taps through to the lane below. The right
    side's ghost faces right as its bulls' art does: it is mirrored where it stands."""
    w, h = BULL_SIZE[t]
    glow = {"tweens": [tween("alpha", 0.9, 0.45, 0.7, "pingpong")], "loop": True}
    nudge = {"tweens": [tween("position", [-6, 0], [6, 0], 0.7, "pingpong")], "loop": True}
    return obj(f"bull{t}", size=(w, h), comps=[image(f"Art/hint/{team}{art_set}_bull{t}.svg", raycast=False),
                                               animator({"glow": glow}, "glow")], children=[
        obj("arrow", (w / 2 + 22, 0), size=(34, 40), comps=[image("Art/ui/hint_arrow.svg", raycast=False),
                                                           animator({"nudge": nudge}, "nudge")])])


def templates():
    out = {}
    for side in SIDES:
        for art_set in ART_SETS:
            for t in TYPES:
                out[f"{side}/{art_set}/bull{t}"] = bull(side, art_set, t)
    for art_set in ART_SETS:
        for t in TYPES:
            out[f"Spawners/SelfSpawners/{art_set}/bull{t}"] = card_icon("self", art_set, t)
            out[f"Spawners/EnemySpawners/{art_set}/bull{t}"] = card_icon("enemy", art_set, t)
            out[f"Hint/{art_set}/bull{t}"] = hint(art_set, t)
            out[f"EnemyHint/{art_set}/bull{t}"] = hint(art_set, t, "enemy")
    out["hitSmoke"] = hit_smoke()
    out["strngthDisplay"] = strength_display()
    out.update(emotion_templates.templates())
    return out


def main():
    all_templates = templates()
    # A template is checked as a scene of one object: its sprites exist, its sibling names differ.
    for o in all_templates.values():
        check({"objects": [o]})
    for name, o in sorted(all_templates.items()):
        write_json(os.path.join(OUT, name + ".json"), o)
    print(f"wrote {len(all_templates)} templates under {os.path.relpath(OUT, ROOT)}")


if __name__ == "__main__":
    main()
