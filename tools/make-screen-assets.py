#!/usr/bin/env python3
"""Writes the desktop build's stand-in assets of the game screen under assets/: flat-colour pictures
of the sizes the layout expects and skeletons in the runtime's JSON form with the animation names the
screen plays (tracks, chicks, tutorial, player panels), the avatars the scenarios name, and the font
the scriptable host draws nicknames with (copied from the Debian DejaVu package). They stand in for
the game's art. Lengths are in seconds and chosen to look right in a desktop run."""
import json
import os
import shutil
import struct
import sys
import zlib

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets")


def png(path, w, h, rgba):
    raw = b"".join(b"\x00" + bytes(rgba) * w for _ in range(h))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    data = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0))
    data += chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")
    write(path, data)


def write(path, data):
    full = os.path.join(ROOT, path)
    os.makedirs(os.path.dirname(full), exist_ok=True)
    mode = "wb" if isinstance(data, bytes) else "w"
    with open(full, mode) as f:
        f.write(data)


def skeleton(folder, base, animations, rgba, size=(64, 64)):
    """An atlas with one page and one region, and a skeleton whose animations have these lengths."""
    png(f"docs/{folder}/{base}.png", size[0], size[1], rgba)
    write(f"docs/{folder}/{base}.atlas",
          f"\n{base}.png\nsize: {size[0]},{size[1]}\nformat: RGBA8888\nfilter: Linear,Linear\nrepeat: none\n"
          f"body\n  rotate: false\n  xy: 0, 0\n  size: {size[0]}, {size[1]}\n")
    anims = {}
    for name, (length, loop) in animations.items():
        anims[name] = {"bones": {"body": {"rotate": [{"value": 0}, {"time": length, "value": 360 if loop else 0}]}}}
    skel = {
        "skeleton": {"width": size[0], "height": size[1]},
        "bones": [{"name": "root"}, {"name": "body", "parent": "root"}],
        "slots": [{"name": "body", "bone": "body", "attachment": "body"}],
        "skins": [{"name": "default", "attachments": {"body": {"body": {"width": size[0], "height": size[1]}}}}],
        "animations": anims,
    }
    write(f"docs/{folder}/{base}.skel", json.dumps(skel, indent=1, sort_keys=True) + "\n")


def main():
    # The effects entry draws its render-queue copies and the denoise pass with imageblit and
    # denoise; the detectors' point overlays, the face lift and bloom use the rest.
    for m in ("spine_noraml", "sprite_pixel", "imageblit", "denoise", "pointrender", "biggereyes",
              "luminance", "gaussianblur", "combine"):
        write(f"comm/documents/material/{m}.material", f"// stand-in material {m}\n")

    png("docs/Image/bg.png", 720, 1600, (40, 120, 60, 255))
    png("docs/Image/trackBg.png", 582, 690, (200, 170, 110, 255))
    png("docs/Image/vs.png", 48, 48, (230, 60, 60, 255))

    skeleton("Image/Track", "track_click", {"Track_click": (0.5, False), "guide": (1.0, True)}, (255, 255, 160, 160))
    # The encouragement text on the tracks, and the panels' blood-loss tips by chick size.
    text = {"animation": (1.5, False)}
    for side in ("Enemy_chicken_", "Self_chicken_"):
        for size in ("XL", "L", "M", "S"):
            text[side + size] = (1.2, False)
    skeleton("Image/Text", "Amazing", text, (255, 200, 0, 255), (256, 96))

    chick = {}
    for side in ("Enemy_chicken_", "Self_chicken_"):
        for size in ("S_", "M_", "L_", "XL_"):
            p = side + size
            chick[p + "walk"] = (0.8, True)
            chick[p + "yufangzhi"] = (1.0, True)
            chick[p + "emoji"] = (1.2, False)
            chick[p + "fight_smoke"] = (0.6, False)
            chick[p + "fight"] = (0.5, True)
            chick[p + "connect_smoke"] = (0.6, False)
            chick[p + "connect"] = (0.8, True)
            chick[p + "xiaochu"] = (0.7, False)
    skeleton("Image/Chicken", "chickenAnimate", chick, (250, 230, 80, 255), (90, 90))

    guide = {1: {}, 2: {}, 3: {}}
    for lang in ("english", "indonesian"):
        guide[1][f"{lang}_part_1_and_part_2"] = (3.0, False)
        guide[1][f"{lang}_part_2_loop"] = (1.0, True)
        guide[2][f"{lang}_part_3_appear"] = (1.0, False)
        guide[2][f"{lang}_part_3_loop"] = (1.0, True)
        guide[3][f"{lang}_part_4_appear"] = (1.0, False)
        guide[3][f"{lang}_part_4_loop"] = (1.0, True)
        guide[3][f"{lang}_part_5"] = (2.0, False)
    for n, anims in guide.items():
        skeleton(f"Image/Guide/Guide{n}", f"guide{n}", anims, (255, 255, 255, 200), (600, 400))
    panels()
    return 0


def panels():
    """The two player panels: art with the place and refusal flashes, blood bars, warnings, waiting
    chicks with countdowns, coin bursts, gender icons and the scenarios' avatars."""
    flashes = {"static_1V1": (1.0, False), "static_2V2": (1.0, False)}
    for track in range(1, 6):
        for ending in ("_born", "_couldnot"):
            flashes[f"Track{track}{ending}"] = (0.6, False)
            flashes[f"Track{track}{ending}_2v2"] = (0.6, False)
    skeleton("Image/bornLightUP", "chikenbornLight_up", flashes, (90, 60, 140, 230), (582, 220))
    skeleton("Image/bornLightDown", "chikenbornLight_down", flashes, (60, 90, 140, 230), (582, 220))

    # 100 points of blood over 3.33 s of the bar's animation, and a little beyond.
    blood = {"hpdown": (3.4, False), "hpdown_2v2": (3.4, False)}
    skeleton("Image/EnemyPlayerInfo", "enemy_touxiang", blood, (220, 60, 60, 255), (582, 160))
    skeleton("Image/MyPlayerInfo", "self_touxiang", blood, (60, 160, 220, 255), (582, 160))

    warn = {"warning": (1.0, True), "warning_2V2": (1.0, True)}
    skeleton("Image/EnemyWarn", "enemy_touxiang", warn, (255, 0, 0, 120), (582, 160))
    skeleton("Image/MyWarn", "self_touxiang", warn, (255, 0, 0, 120), (582, 160))

    # A countdown runs one animation second over one waiting period.
    wait = {}
    for size in ("S", "M", "L", "XL"):
        wait[f"Chicken_{size}_normal"] = (1.0, False)
        wait[f"Chicken_{size}_countdown"] = (1.0, False)
    skeleton("Image/EnemyCountDown", "countdown", wait, (250, 200, 80, 255), (70, 70))
    skeleton("Image/MyCountDown", "countdown", wait, (250, 230, 80, 255), (80, 80))

    coins = {name: (0.8, False) for name in ("enemy_coina", "enemy_coinb", "self_coina", "self_coinb")}
    skeleton("Image/coin", "coin", coins, (255, 215, 0, 255), (60, 60))

    png("docs/Image/man.png", 28, 28, (70, 130, 230, 255))
    png("docs/Image/female.png", 28, 28, (230, 100, 170, 255))
    for size, rgba in (("XL", (200, 80, 40, 255)), ("L", (200, 120, 40, 255)), ("M", (200, 160, 40, 255)),
                       ("S", (200, 200, 40, 255))):
        png(f"docs/Image/WaitChickenWeight/chicken_weight_{size}.png", 57, 24, rgba)

    # Avatars the scenarios name: local pictures and the pictures behind their download addresses.
    for name, rgba in (("ana", (240, 180, 150, 255)), ("cy", (150, 200, 240, 255)), ("bo", (180, 240, 150, 255)),
                       ("di", (240, 150, 220, 255)), ("default", (160, 160, 160, 255))):
        png(f"docs/avatars/{name}.png", 92, 92, rgba)

    font = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"
    target = os.path.join(ROOT, "comm/fonts/DejaVuSans.ttf")
    os.makedirs(os.path.dirname(target), exist_ok=True)
    shutil.copyfile(font, target)


if __name__ == "__main__":
    sys.exit(main())
