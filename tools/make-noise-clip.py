#!/usr/bin/env python3
"""Writes the recorded sample clip the desktop file detector plays, under
assets/comm/documents/noise/ (engine paths "comm:documents/noise/..."):

- output0001.png ... output0060.png: 180 x 320 frames (30 a second, a two-second loop) of a small
  synthetic face that moves and tilts, turns a little, opens its mouth on some frames (11 to 21 and
  40 to 46 recorded open), blinks on frames 26 to 29 and shows a palm beside its cheek on frames 32
  to 48;
- point.txt: one line per frame in the action format (a header number holding the face count, then
  per face 106 landmark pairs, pitch, roll, yaw, the face rectangle, the face action code, the hand
  rectangle, the palm centre and the hand action code; a hand left of -1 and the rest of the hand
  block -1 when no hand shows). The face action code is one code: 4 for the open mouth, 2 for the
  blink (closed eyes: each eye's upper points on its lower ones), 0 for none; the blink never falls
  on an open mouth;
- point_extended.txt: the same frames in the point format (face count, two detection times in
  milliseconds, per face 106 landmark pairs, 134 extended pairs, the angles, the rectangle, 106
  occlusion values, gender, face score, age). It holds no action codes: a blink shows there only in
  the closed eyes' landmarks.

Positions in both files are pixels of the 720 x 1280 picture the detector maps with, four times the
frames' pixels, so the recorded points lie on what the frames show. Angles are in degrees: roll turns
the face on the picture (positive clockwise), yaw shifts its features towards the picture's right
(positive), pitch stays 0. Python's standard library only; PNGs through zlib and struct."""
import math
import os
import struct
import zlib

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets", "comm", "documents", "noise")
W, H = 180, 320          # frame pixels
SCALE = 4                # recorded picture 720 x 1280
FRAMES = 60
BLINK, OPEN_MOUTH, PALM = 2, 4, 4096
# The openness from which the mouth shows open and is recorded as such.
MOUTH_OPEN_FROM = 0.3

SKIN = (232, 190, 160)
HAND = (240, 200, 172)
OUTLINE = (150, 105, 80)
BROW = (80, 55, 40)
EYE = (250, 250, 250)
PUPIL = (40, 40, 60)
LIP = (190, 70, 80)
MOUTH = (70, 20, 30)
NOSE = (205, 150, 120)


def mouth_open(n):
    """Openness 0..1 of frame n (1-based)."""
    if 10 <= n <= 22:
        return math.sin(math.pi * (n - 9) / 14)
    if 40 <= n <= 46:
        return math.sin(math.pi * (n - 39) / 8)
    return 0.0


def eyes_closed(n):
    return 26 <= n <= 29


def palm_shown(n):
    return 32 <= n <= 48


def lerp_loop(a, b, count):
    """`count` points from a to b, both ends included."""
    return [(a[0] + (b[0] - a[0]) * i / (count - 1), a[1] + (b[1] - a[1]) * i / (count - 1)) for i in range(count)]


def arc(cx, cy, rx, ry, a0, a1, count):
    return [(cx + rx * math.cos(a0 + (a1 - a0) * i / (count - 1)), cy + ry * math.sin(a0 + (a1 - a0) * i / (count - 1)))
            for i in range(count)]


def eye_loop(cx, cy, half_w, half_h):
    """6 points: outer corner, two upper, inner corner, two lower (clockwise on the picture)."""
    return [(cx - half_w, cy), (cx - half_w / 3, cy - half_h), (cx + half_w / 3, cy - half_h), (cx + half_w, cy),
            (cx + half_w / 3, cy + half_h), (cx - half_w / 3, cy + half_h)]


def local_landmarks(openness, closed=False):
    """The 106 points in face space: u -1..1 left to right, v -1..1 top to bottom (chin at 1).
    0-32 contour (left temple, chin, right temple), 33-37 / 38-42 upper brows, 43-46 nose bridge,
    47-51 nose bottom, 52-57 / 58-63 eyes, 64-67 / 68-71 lower brows, 72-74 / 75-77 eye top, bottom
    and centre, 78-83 nose sides, 84-95 outer lips, 96-103 inner lips, 104-105 pupils. Closed eyes
    have no height: their upper points lie on the lower ones."""
    eye_h, lid = (0.0, 0.0) if closed else (0.08, 0.08)
    p = []
    for k in range(33):
        a = math.pi * k / 32
        p.append((-math.cos(a), -0.1 + 1.1 * math.sin(a)))
    p += arc(-0.42, -0.38, 0.26, 0.08, math.pi, 2 * math.pi, 5)       # 33-37
    p += arc(0.42, -0.38, 0.26, 0.08, math.pi, 2 * math.pi, 5)        # 38-42
    p += lerp_loop((0, -0.25), (0, 0.15), 4)                          # 43-46
    p += arc(0, 0.2, 0.16, 0.06, math.pi, 0, 5)                       # 47-51
    p += eye_loop(-0.4, -0.18, 0.18, eye_h)                           # 52-57
    p += eye_loop(0.4, -0.18, 0.18, eye_h)                            # 58-63
    p += lerp_loop((-0.64, -0.34), (-0.2, -0.34), 4)                  # 64-67
    p += lerp_loop((0.2, -0.34), (0.64, -0.34), 4)                    # 68-71
    p += [(-0.4, -0.18 - lid), (-0.4, -0.18 + lid), (-0.4, -0.18)]    # 72-74
    p += [(0.4, -0.18 - lid), (0.4, -0.18 + lid), (0.4, -0.18)]       # 75-77
    p += [(-0.1, -0.05), (-0.13, 0.05), (-0.16, 0.15), (0.1, -0.05), (0.13, 0.05), (0.16, 0.15)]  # 78-83
    gap = 0.18 * openness
    top, bottom = 0.46, 0.54 + gap
    # Outer lips: left corner, upper lip to the right corner, lower lip back.
    p += [(-0.3, 0.5), (-0.2, top - 0.04), (-0.08, top - 0.06), (0, top - 0.04), (0.08, top - 0.06), (0.2, top - 0.04),
          (0.3, 0.5), (0.2, bottom + 0.06), (0.08, bottom + 0.08), (0, bottom + 0.08), (-0.08, bottom + 0.08),
          (-0.2, bottom + 0.06)]                                      # 84-95
    it, ib = 0.5 - gap / 2 + 0.02, 0.5 + gap / 2 + 0.02
    p += [(-0.24, 0.5 + 0.02), (-0.1, it), (0, it), (0.1, it), (0.24, 0.5 + 0.02), (0.1, ib), (0, ib), (-0.1, ib)]  # 96-103
    p += [(-0.4, -0.18), (0.4, -0.18)]                                # 104-105
    assert len(p) == 106
    return p


def forehead(count):
    """The head's outline above the contour's ends, right temple over the top to the left temple."""
    return arc(0, -0.1, 1.0, 0.95, 0, -math.pi, count)


def extended_local(points):
    """134 further points: midpoints of the feature outlines and points along the forehead."""
    e = []

    def mids(idx, closed):
        pairs = list(zip(idx, idx[1:] + ([idx[0]] if closed else [])))
        for a, b in pairs:
            e.append(((points[a][0] + points[b][0]) / 2, (points[a][1] + points[b][1]) / 2))

    mids(list(range(0, 33)), False)        # 32
    mids(list(range(33, 38)), False)       # 4
    mids(list(range(38, 43)), False)       # 4
    mids(list(range(52, 58)), True)        # 6
    mids(list(range(58, 64)), True)        # 6
    mids(list(range(84, 96)), True)        # 12
    mids(list(range(96, 104)), True)       # 8
    mids(list(range(47, 52)), False)       # 4
    mids(list(range(64, 68)), False)       # 3
    mids(list(range(68, 72)), False)       # 3
    mids(list(range(43, 47)), False)       # 3
    e += forehead(51)[1:-1]                # 49
    assert len(e) == 134
    return e


class Pose:
    def __init__(self, n):
        t = (n - 1) / FRAMES
        self.cx = 360 + 110 * math.sin(2 * math.pi * t)
        self.cy = 540 + 60 * math.sin(4 * math.pi * t)
        self.rx, self.ry = 140, 175
        self.roll = 12 * math.sin(2 * math.pi * t + 1.0)
        self.yaw = 18 * math.cos(2 * math.pi * t)
        self.pitch = 0.0

    def place(self, pts, features=True):
        """Face space to recorded pixels: features shift with the yaw, then the roll turns all."""
        shift = 0.35 * math.sin(math.radians(self.yaw)) if features else 0.0
        c, s = math.cos(math.radians(self.roll)), math.sin(math.radians(self.roll))
        out = []
        for u, v in pts:
            x, y = (u + shift) * self.rx, v * self.ry
            out.append((self.cx + x * c - y * s, self.cy + x * s + y * c))
        return out


def hand_outline(pose):
    """The hand beside the face's right cheek, in recorded pixels: palm rectangle, fingers above."""
    hx, hy = pose.cx + pose.rx * 0.95, pose.cy + pose.ry * 0.15
    palm = (hx - 80, hy - 20, hx + 80, hy + 140)
    fingers = []
    for dx, length in [(-62, 120), (-25, 150), (12, 160), (49, 135)]:
        fingers.append((hx + dx, hy - 20 - length, hx + dx + 30, hy - 10))
    thumb = (hx - 130, hy + 10, hx - 80, hy + 60)
    rect = (hx - 130, hy - 180, hx + 80, hy + 140)
    centre = (hx, hy + 60)
    return palm, fingers, thumb, rect, centre


def fill_polygon(img, pts, colour):
    """Even-odd scanline fill of a polygon in frame pixels."""
    ys = [p[1] for p in pts]
    y0, y1 = max(0, int(math.floor(min(ys)))), min(H - 1, int(math.ceil(max(ys))))
    n = len(pts)
    for y in range(y0, y1 + 1):
        sy = y + 0.5
        xs = []
        for i in range(n):
            (ax, ay), (bx, by) = pts[i], pts[(i + 1) % n]
            if (ay <= sy < by) or (by <= sy < ay):
                xs.append(ax + (sy - ay) * (bx - ax) / (by - ay))
        xs.sort()
        for a, b in zip(xs[0::2], xs[1::2]):
            for x in range(max(0, int(math.ceil(a - 0.5))), min(W - 1, int(math.floor(b - 0.5))) + 1):
                img[y][x] = colour


def fill_rect(img, r, colour):
    l, t, rr, b = (v / SCALE for v in r)
    fill_polygon(img, [(l, t), (rr, t), (rr, b), (l, b)], colour)


def disc(cx, cy, r):
    return [(cx + r * math.cos(a * math.pi / 8), cy + r * math.sin(a * math.pi / 8)) for a in range(16)]


def frame_pixels(marks, head, openness, closed, hand):
    img = [[(int(70 + 40 * y / H), int(90 + 40 * y / H), int(120 + 50 * y / H)) for _ in range(W)] for y in range(H)]
    f = [(x / SCALE, y / SCALE) for x, y in marks]
    fill_polygon(img, [(x / SCALE, y / SCALE) for x, y in head], SKIN)
    fill_polygon(img, f[33:38] + f[64:68][::-1], BROW)
    fill_polygon(img, f[38:43] + f[68:72][::-1], BROW)
    for eye, pupil in ((f[52:58], f[104]), (f[58:64], f[105])):
        if closed:
            # The lid's line from corner to corner, a frame pixel thick.
            (ax, ay), (bx, by) = eye[0], eye[3]
            fill_polygon(img, [(ax, ay - 0.6), (bx, by - 0.6), (bx, by + 0.6), (ax, ay + 0.6)], BROW)
            continue
        fill_polygon(img, eye, EYE)
        fill_polygon(img, disc(pupil[0], pupil[1], 1.6), PUPIL)
    fill_polygon(img, f[47:52] + [f[46]], NOSE)
    fill_polygon(img, f[84:96], LIP)
    if openness > MOUTH_OPEN_FROM:
        fill_polygon(img, f[96:104], MOUTH)
    if hand:
        palm, fingers, thumb, _, _ = hand
        for r in [palm, thumb] + fingers:
            grown = (r[0] - 3, r[1] - 3, r[2] + 3, r[3] + 3)
            fill_rect(img, grown, OUTLINE)
        for r in [palm, thumb] + fingers:
            fill_rect(img, r, HAND)
    return img


def png(path, img):
    raw = b"".join(b"\x00" + bytes(c for px in row for c in px) for row in img)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    data = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", W, H, 8, 2, 0, 0, 0))
    data += chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(data)


def num(v):
    text = "%.1f" % v
    return text[:-2] if text.endswith(".0") else ("0" if text == "-0.0" else text)


def pixel(img, pt):
    """The frame pixel under a recorded position, nothing outside the frame."""
    x, y = int(pt[0] // SCALE), int(pt[1] // SCALE)
    return img[y][x] if 0 <= x < W and 0 <= y < H else None


def main():
    os.makedirs(OUT, exist_ok=True)
    lines_a, lines_b = [], []
    for n in range(1, FRAMES + 1):
        pose = Pose(n)
        openness = mouth_open(n)
        closed = eyes_closed(n)
        local = local_landmarks(openness, closed)
        marks = pose.place(local[:33], False) + pose.place(local[33:])
        head = pose.place(local[:33], False) + pose.place(forehead(24)[1:-1], False)
        xs, ys = [p[0] for p in head], [p[1] for p in head]
        rect = (min(xs), min(ys), max(xs), max(ys))
        hand = hand_outline(pose) if palm_shown(n) else None
        img = frame_pixels(marks, head, openness, closed, hand)
        png(os.path.join(OUT, "output%04d.png" % n), img)

        angles = (pose.pitch, pose.roll, pose.yaw)
        mouth = openness > MOUTH_OPEN_FROM
        assert not (mouth and closed), "one face action code a frame"
        face_code = OPEN_MOUTH if mouth else BLINK if closed else 0
        a = [1] + [c for p in marks for c in p] + list(angles) + list(rect) + [face_code]
        if hand:
            a += list(hand[3]) + list(hand[4]) + [PALM]
        else:
            a += [-1] * 7
        lines_a.append(" ".join(num(v) for v in a))

        # The extended points are not detected on the last frames of the loop.
        ext = pose.place(extended_local(local)) if n <= 54 else [(-1, -1)] * 134
        # A landmark is occluded where the frame shows the hand over it.
        hidden = [0.0 if pixel(img, p) in (HAND, OUTLINE) else 1.0 for p in marks]
        b = [1, 3.2 + (n % 5) * 0.3, 1.1] + [c for p in marks for c in p] + [c for p in ext for c in p]
        b += list(angles) + list(rect) + hidden + [2, 96, 28]
        lines_b.append(" ".join(num(v) for v in b))
    with open(os.path.join(OUT, "point.txt"), "w") as f:
        f.write("\n".join(lines_a) + "\n")
    with open(os.path.join(OUT, "point_extended.txt"), "w") as f:
        f.write("\n".join(lines_b) + "\n")


if __name__ == "__main__":
    main()
