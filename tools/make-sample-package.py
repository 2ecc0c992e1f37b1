#!/usr/bin/env python3
"""Writes the sample effect package the effects desktop build plays on the recorded clip, under
assets/docs/brisvel/sample/ (engine path "docs:brisvel/sample/sample.json"):

- sample.json: the package configuration, naming its trees and the resources they use;
- face.json: a mask over person 1's face while it is found (hidden without a face), its bobbing
  animation slowed on a blink (to a stop when the eyes stay closed a quarter second) and
  recovering after it;
- mouth.json: sparks from person 1's mouth while it is open, started afresh on every opening;
- palm.json: a pop sound once each time person 1 shows a palm;
- model/mask/: a one-mesh skinned model folder (config.json, mesh, skeleton, animation, texture);
- particle/sparks.json and spark.png: a CPU particle configuration and its texture;
- sound/pop.wav: a short decaying tone (8 kHz, 16-bit mono).

The trees are in the behaviour editor's JSON form, ids as the editor writes them (UUIDs, here made
from the tree and node names so that a re-run writes the same files). The mask's skinning material
is a stand-in the engine's material folder lacks, so it is written too (assets/comm/documents/
material/). Meshes, skeletons and animations are stand-in files the engine only looks up. Python's
standard library only."""
import json
import math
import os
import struct
import uuid
import zlib

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets")
PACKAGE = "docs/brisvel/sample"
ENGINE = "docs:brisvel/sample"
NAMESPACE = uuid.UUID("5d0c0a52-8a7e-4d0b-9a57-6f3c2b1e9d40")

MASK_FRAMES = 30
MASK_BONES = 24


def write(path, data):
    full = os.path.join(ROOT, path)
    os.makedirs(os.path.dirname(full), exist_ok=True)
    mode = "wb" if isinstance(data, bytes) else "w"
    with open(full, mode) as f:
        f.write(data)


def write_json(path, value):
    write(path, json.dumps(value, indent=2) + "\n")


def png(path, w, h, pixel):
    """A w x h RGBA picture; pixel(x, y) gives each colour."""
    raw = b"".join(b"\x00" + b"".join(bytes(pixel(x, y)) for x in range(w)) for y in range(h))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    data = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0))
    data += chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")
    write(path, data)


def wav(path, seconds, rate=8000):
    """A 660 Hz tone that falls in pitch and fades out."""
    n = int(seconds * rate)
    samples = []
    for i in range(n):
        t = i / rate
        f = 660 - 300 * t / seconds
        samples.append(int(12000 * math.exp(-6 * t / seconds) * math.sin(2 * math.pi * f * t)))
    data = struct.pack("<%dh" % n, *samples)
    header = b"RIFF" + struct.pack("<I", 36 + len(data)) + b"WAVE"
    header += b"fmt " + struct.pack("<IHHIIHH", 16, 1, 1, rate, rate * 2, 2, 16)
    header += b"data" + struct.pack("<I", len(data))
    write(path, header + data)


class Tree:
    """A tree as the editor saves it: nodes keyed by id, each with its display position."""

    def __init__(self, name, title, description):
        self.name = name
        self.title = title
        self.description = description
        self.nodes = {}
        self.root = None

    def node(self, key, cls, title=None, properties=None, child=None, children=None):
        nid = str(uuid.uuid5(NAMESPACE, self.name + "/" + key))
        spec = {"id": nid, "name": cls, "title": title or cls, "description": "", "properties": properties or {},
                "display": {"x": 0, "y": 0}}
        if child is not None:
            spec["child"] = child
        if children is not None:
            spec["children"] = children
        self.nodes[nid] = spec
        return nid

    def layout(self, nid, depth=0, row=None):
        """Places the nodes as the editor's auto layout does: depth to the right, leaves in rows."""
        row = row if row is not None else [0]
        spec = self.nodes[nid]
        kids = spec.get("children", []) + ([spec["child"]] if "child" in spec else [])
        if kids:
            first = row[0]
            for k in kids:
                self.layout(k, depth + 1, row)
            y = (first + row[0] - 1) / 2
        else:
            y = row[0]
            row[0] += 1
        spec["display"] = {"x": depth * 240, "y": int(y * 96)}

    def json(self):
        self.layout(self.root)
        return {
            "id": str(uuid.uuid5(NAMESPACE, self.name)),
            "title": self.title,
            "description": self.description,
            "root": self.root,
            "properties": {},
            "display": {"camera_x": 640, "camera_y": 360, "camera_z": 1, "x": -240, "y": 0},
            "nodes": self.nodes,
            "custom_nodes": [],
        }


def face_tree():
    t = Tree("face", "Face mask", "A mask over the face while it is found; a blink slows its animation down.")
    blink = t.node("blink", "TargetAction", "Blinks", {"id": "Blink"})
    slow = t.node("slow", "TimeSlowdown", "Slow down", {"speed": 4})
    slowing = t.node("slowing", "Sequence", "On a blink", children=[blink, slow])
    recover = t.node("recover", "TimeRecover", "Recover", {"speed": 2})
    time = t.node("time", "Priority", "Time", children=[slowing, recover])

    found = t.node("found", "TargetFace", "Face found")
    show = t.node("show", "ModelSetShow", "Show")
    play = t.node("play", "ModelPlay", "Play bob", {"framebegin": 0, "frameend": MASK_FRAMES - 1, "loop": "true"})
    still = t.node("still", "TargetFace", "Still found")
    animate = t.node("animate", "ModelUpdate", "Animate")
    follow = t.node("follow", "Sequence", "While found", children=[still, animate])
    appear = t.node("appear", "MemSequence", "Appear", children=[found, show, play, follow])
    hide = t.node("hide", "ModelSetHide", "Hide")
    mask = t.node("mask", "Priority", "Mask", children=[appear, hide])
    model = t.node("model", "ModelScope", "Mask model",
                   {"modelfile": ENGINE + "/model/mask", "position": "0,0.01,0.03"}, child=mask)

    both = t.node("both", "Sequence", "Time, then mask", children=[time, model])
    t.root = t.node("person", "TargetScope", "Person 1", {"pepole_1": "true"}, child=both)
    return t


def mouth_tree():
    t = Tree("mouth", "Mouth sparks", "Sparks from the mouth while it is open, started afresh on each opening.")
    open_ = t.node("open", "TargetAction", "Mouth open", {"id": "OpenMouth"})
    show = t.node("show", "ParticleShow", "Show")
    update = t.node("update", "ParticleUpdate", "Emit")
    emit = t.node("emit", "Sequence", "While open", children=[open_, show, update])
    hide = t.node("hide", "ParticleHide", "Hide")
    reset = t.node("reset", "ParticleReset", "Start afresh")
    closed = t.node("closed", "Sequence", "Closed", children=[hide, reset])
    sparks = t.node("sparks", "Priority", "Sparks", children=[emit, closed])
    scope = t.node("particles", "ParticleScope", "Spark particles",
                   {"sparks": ENGINE + "/particle/sparks.json", "position": "0,-0.07,0.03"}, child=sparks)
    t.root = t.node("person", "TargetScope", "Person 1", {"pepole_1": "true"}, child=scope)
    return t


def palm_tree():
    t = Tree("palm", "Palm pop", "A pop each time a palm is shown; the sound's end is polled every frame.")
    palm = t.node("palm", "TargetAction", "Palm shown", {"id": "Palm"})
    played = t.node("played", "TargetStageCheck", "Already popped", {"stage": "palm"})
    fresh = t.node("fresh", "Inverter", "Not yet", child=played)
    mark = t.node("mark", "TargetSetStage", "Mark popped", {"stage": "palm"})
    pop = t.node("pop", "SoundPlay", "Pop", {"loop": "false"})
    new_palm = t.node("new", "Sequence", "A new palm", children=[palm, fresh, mark, pop])
    palm_again = t.node("palm2", "TargetAction", "Palm shown", {"id": "Palm"})
    gone = t.node("gone", "Inverter", "Palm gone", child=palm_again)
    rearm = t.node("rearm", "TargetSetStage", "Ready again", {"stage": "none"})
    away = t.node("away", "Sequence", "No palm", children=[gone, rearm])
    held = t.node("held", "Succeeder", "Palm held")
    watch = t.node("watch", "Priority", "Palm", children=[new_palm, away, held])
    poll = t.node("poll", "SoundUpdate", "Playing")
    body = t.node("body", "Sequence", "Pop, then poll", children=[watch, poll])
    scope = t.node("sound", "SoundScope", "Pop sound", {"soundfile": ENGINE + "/sound/pop.wav"}, child=body)
    t.root = t.node("person", "TargetScope", "Person 1", {"pepole_1": "true"}, child=scope)
    return t


def mask_model():
    folder = PACKAGE + "/model/mask"
    write_json(folder + "/config.json", {
        "mask": [{
            "name": "mask.mesh",
            "material": {"alphamode": 0, "pbrmetallicroughness": {"basecolortexture": {"path": "mask.png"}}},
            "skeleton": "mask.skel", "animation": "bob.anim", "maxbonecnt": MASK_BONES, "framecount": MASK_FRAMES,
            "boundingbox": {"min": [-0.09, -0.11, -0.02], "max": [0.09, 0.11, 0.03]},
        }]
    })
    write(folder + "/mask.mesh", "mesh mask\n")
    write(folder + "/mask.skel", "skeleton mask\n")
    write(folder + "/bob.anim", "animation bob\n")

    def mask_pixel(x, y):
        d = math.hypot(x - 7.5, y - 7.5)
        return (200, 40, 60, 255) if d < 7 else (0, 0, 0, 0)

    png(folder + "/mask.png", 16, 16, mask_pixel)
    write("comm/documents/material/nl_skeleton%dbdual.material" % MASK_BONES,
          "// stand-in material nl_skeleton%dbdual\n" % MASK_BONES)


def sparks():
    folder = PACKAGE + "/particle"
    write_json(folder + "/sparks.json", {
        "Type": "CPU", "SpwanType": "Continus", "LifeType": "Normal", "ParticleWidth": 0.012, "ParticleHeight": 0.012,
        "Data": {
            "Affector": [{"Affect": 22, "Center": [0, 0, 0], "Radius": 0.01, "EmitterFromShell": False}],
            "Textures": [{"Path": "spark.png", "Slot": 0}],
            "Pass": [{
                "Type": "Normal", "TextureIndex": [1], "InputPass": [],
                "Parameters": [
                    {"Name": "LinearVelocity", "Data": [{"Type": "Base", "Value": 0.25}, {"Type": "Random", "Value": 0.1},
                                                        {"Type": "Gravity", "Value": [0, -0.4, 0]}]},
                    {"Name": "Scale", "Data": [{"Type": "Curve", "Value": [
                        {"Point": [0, 1], "Left_tangent": 0, "Left_mode": "Linear", "Right_tangent": -1,
                         "Right_mode": "Linear"},
                        {"Point": [1, 0.2], "Left_tangent": -1, "Left_mode": "Linear", "Right_tangent": 0,
                         "Right_mode": "Linear"}]}]},
                    {"Name": "Color", "Data": [{"Type": "Gradient", "Value": [
                        {"Offset": 0, "Value": [1, 0.95, 0.5]}, {"Offset": 1, "Value": [1, 0.4, 0.1]}]}]},
                ],
                "VertexShaderParts": ["EmitterBillboard", "EmitterStretch"],
                "FragmentShaderParts": ["EmitterTexture"],
            }],
        },
    })

    def spark_pixel(x, y):
        a = max(0, 255 - int(80 * math.hypot(x - 3.5, y - 3.5)))
        return (255, 240, 180, a)

    png(folder + "/spark.png", 8, 8, spark_pixel)


def main():
    trees = [face_tree(), mouth_tree(), palm_tree()]
    for t in trees:
        write_json("%s/%s.json" % (PACKAGE, t.name), t.json())
    mask_model()
    sparks()
    wav(PACKAGE + "/sound/pop.wav", 0.15)
    write_json(PACKAGE + "/sample.json", {
        "name": "sample",
        "trees": [t.name + ".json" for t in trees],
        "resources": ["model/mask", "particle/sparks.json", "particle/spark.png", "sound/pop.wav"],
    })


if __name__ == "__main__":
    main()
