#!/usr/bin/env python3
"""Writes the desktop build's stand-in assets of the game screen (tracks, chicks, tutorial) under
assets/: flat-colour pictures and skeletons in the runtime's JSON form with the animation names the
screen plays. Lengths are in seconds and chosen to look right in a desktop run."""
import json
import os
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
    for m in ("spine_noraml", "sprite_pixel"):
        write(f"comm/documents/material/{m}.material", f"// stand-in material {m}\n")

    png("docs/Image/bg.png", 720, 1600, (40, 120, 60, 255))
    png("docs/Image/trackBg.png", 582, 690, (200, 170, 110, 255))
    png("docs/Image/vs.png", 48, 48, (230, 60, 60, 255))

    skeleton("Image/Track", "track_click", {"Track_click": (0.5, False), "guide": (1.0, True)}, (255, 255, 160, 160))
    skeleton("Image/Text", "Amazing", {"animation": (1.5, False)}, (255, 200, 0, 255), (256, 96))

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
    return 0


if __name__ == "__main__":
    sys.exit(main())
