"""The emotion templates "emoji1" .. "emoji5" and the super banner "superImage", for
make_templates.py.

An emotion is made a child of its anchor on the play canvas and given a scale of 108 there, so
its sizes below are in units of 1/108 of a user-interface unit: EMOTION_SIZE draws at about 140
reference units. The banner is created at its own position in world units and then moved under
the battle canvas's "playArea", keeping that world position. Both animate a child of their root,
since the root's scale and position are set by the code that shows them.
"""

from make_scene import WHITE, animator, image, obj, tween

EMOTION_SCALE = 108
EMOTION_DRAWN = 140
EMOTION_SIZE = round(EMOTION_DRAWN / EMOTION_SCALE, 3)
LIFE = 2.0

# The opponent shows the sad faces 1, 2 and 4 and the happy faces 3 and 5.
EMOTIONS = {1: "sad", 2: "cry", 3: "happy", 4: "angry", 5: "laugh"}

BANNER_WORLD_Y = 0.4
BANNER_SIZE = (780, 200)


def emotion(number, face):
    # Pops up, drifts upwards and fades in its last moments.
    show = {"tweens": [tween("scale", 0.2, 1, 0.35, "outBack"),
                       tween("position", [0, 0], [0, 0.2], LIFE, "outQuad"),
                       tween("alpha", 1, 0, 0.35, "inQuad", LIFE - 0.4)]}
    s = EMOTION_SIZE
    return obj(f"emoji{number}", size=(s, s), children=[
        obj("pop", size=(s, s), comps=[animator({"show": show}, "show")], children=[
            obj("bubble", size=(s, s), comps=[image("Art/emoji/bubble.svg", raycast=False)]),
            obj("face", (0, 0.02), size=(s * 0.72, s * 0.72),
                comps=[image(f"Art/emoji/{face}.svg", raycast=False)]),
        ]),
    ])


def super_image():
    w, h = BANNER_SIZE
    slam = {"tweens": [tween("scale", 2.2, 1, 0.4, "outBack"), tween("alpha", 1, 0, 0.4, "inQuad", LIFE - 0.45)]}
    flare = {"tweens": [tween("scale", 0.3, 1.15, 0.6, "outQuad"), tween("alpha", 1, 0, 1.2, "inQuad", 0.5)]}
    sparks = {"type": "ParticleEffect", "sprite": "Art/fx/hit_star.svg", "count": 16, "rate": 0,
              "duration": 0, "lifetime": 0.9, "speed": 520, "spread": 360, "direction": 90, "size": 40,
              "endSize": 12, "gravity": 420, "color": WHITE, "fade": True, "loop": False, "playOnAwake": True}
    return obj("superImage", (0, BANNER_WORLD_Y), size=(w, h), children=[
        obj("flare", size=(h * 2.4, h * 2.4), comps=[image("Art/ui/super_burst.svg", raycast=False),
                                                     animator({"flare": flare}, "flare")]),
        obj("sparks", comps=[sparks]),
        obj("ribbon", size=(w, h), comps=[image("Art/ui/super_banner.svg", raycast=False),
                                          animator({"slam": slam}, "slam")]),
    ])


def templates():
    out = {f"emoji{n}": emotion(n, face) for n, face in EMOTIONS.items()}
    out["superImage"] = super_image()
    return out
