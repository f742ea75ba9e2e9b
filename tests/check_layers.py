#!/usr/bin/env python3
"""Fails when an #include in src/ points against the layers' direction:
core <- browser, panel, tray, tips, help <- program <- platform layers <- app,
or when folders include each other in a cycle. Inside the SWF layer the same
holds for its rooms: format <- machine <- player <- render, and only the
renderer sees Qt.  check_layers.py SRC_DIR"""
import os
import re
import sys

PARTS = {"browser", "panel", "tray", "tips", "help"}
LOGIC = {"core"} | PARTS | {"program"}
ALLOWED = {
    "core": set(),
    **{part: {"core"} for part in PARTS},
    "program": {"core"} | PARTS,
    "scourling": set(),
}


# Scourling links nothing of the rest; it shares only these headers, which
# depend on nothing but the standard library.
SHARED_WITH_SCOURLING = {"core/wildcard.h", "core/program_folder.h"}


# The SWF layer's rooms, lowest first; each is its own folder and library,
# and each folder is an include directory, so a room's headers are included
# by their bare names.
SWF = "platform/swf"
ROOMS = ["format", "machine", "player", "render"]
QT_ROOM = "render"


def room_of(folder_name):
    prefix = SWF + "/"
    return folder_name[len(prefix):] if folder_name.startswith(prefix) else None


def upward_allowed(src_rel, src_room, dst_room):
    # The machine's classes act on the display list and the timeline the
    # player owns, so its implementation files may include the player's
    # headers; its own headers never do, and the player holds the machine.
    return src_room == "machine" and dst_room == "player" and src_rel.endswith(".cpp")


def allowed(src, dst, target="", src_rel=""):
    if src == "scourling" and target in SHARED_WITH_SCOURLING:
        return True
    src_room, dst_room = room_of(src), room_of(dst)
    if src_room is not None and src_room != QT_ROOM:
        # Below the renderer the rooms are plain C++ on zlib, each on the
        # rooms beneath it.
        if src_room not in ROOMS or dst_room not in ROOMS:
            return False
        return ROOMS.index(dst_room) < ROOMS.index(src_room) or upward_allowed(
            src_rel, src_room, dst_room
        )
    if src_room == QT_ROOM and dst_room is not None:
        return dst_room in ROOMS and dst_room != QT_ROOM
    if src in ALLOWED:
        return dst in ALLOWED[src]
    if src.startswith("platform/"):
        # A layer may use the logic and other layers, never a program.
        return dst in LOGIC or dst.startswith("platform/")
    if src == "app":
        return dst != "scourling"
    return False


def folder(rel):
    parts = rel.split(os.sep)
    if parts[:2] == ["platform", "swf"] and len(parts) > 3:
        return SWF + "/" + parts[2]
    if parts[0] == "platform" and len(parts) > 2:
        return "platform/" + parts[1]
    return parts[0]


def main(root):
    include = re.compile(r'^\s*#\s*include\s*"([^"]+)"')
    qt_include = re.compile(r"^\s*#\s*include\s*<(Q[A-Za-z]|Qt[A-Za-z]*/)")
    files = {}
    for d, _, names in os.walk(root):
        for n in names:
            if n.endswith((".h", ".cpp")):
                files[os.path.relpath(os.path.join(d, n), root)] = os.path.join(d, n)
    edges, bad = {}, []
    # Headers of the rooms by bare name; a name in two rooms would be
    # ambiguous on the include path.
    by_name = {}
    for rel in sorted(files):
        src = folder(rel)
        if rel.startswith(SWF + os.sep) and room_of(src) not in ROOMS:
            bad.append(f"{rel}: in none of the SWF layer's rooms ({', '.join(ROOMS)})")
        if room_of(src) in ROOMS:
            name = os.path.basename(rel)
            if name in by_name:
                bad.append(f"{rel}: {name} is also {by_name[name]}")
            by_name.setdefault(name, rel)
    for rel, path in sorted(files.items()):
        src = folder(rel)
        with open(path, encoding="utf-8", errors="replace") as f:
            for number, line in enumerate(f, 1):
                if room_of(src) in ROOMS and room_of(src) != QT_ROOM and qt_include.match(line):
                    bad.append(f"{rel}:{number}: only the {QT_ROOM} room may include Qt")
                m = include.match(line)
                if not m:
                    continue
                target = m.group(1)
                here = os.path.normpath(os.path.join(os.path.dirname(rel), target))
                if target in files:
                    cand = target
                elif here in files:
                    cand = here
                else:  # a room's header by its bare name, or nothing of src/
                    cand = by_name.get(target) if "/" not in target else None
                if cand is None:
                    continue
                dst = folder(cand)
                if dst == src:
                    continue
                if not upward_allowed(rel, room_of(src), room_of(dst)):
                    edges.setdefault(src, set()).add(dst)
                if not allowed(src, dst, cand, rel):
                    bad.append(f"{rel}:{number}: {src} may not include {cand}")
    # A cycle between folders, even among allowed edges.
    def reaches(start, goal, seen):
        for nxt in edges.get(start, ()):
            if nxt == goal or (nxt not in seen and reaches(nxt, goal, seen | {nxt})):
                return True
        return False

    for src in sorted(edges):
        if reaches(src, src, {src}):
            bad.append(f"cycle: {src} reaches itself")
    for line in bad:
        print(line)
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
