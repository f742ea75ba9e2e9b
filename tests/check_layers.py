#!/usr/bin/env python3
"""Fails when an #include in src/ points against the layers' direction:
core <- browser, panel, tray, tips, help <- program <- platform layers <- app,
or when folders include each other in a cycle.  check_layers.py SRC_DIR"""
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


def allowed(src, dst, target=""):
    if src == "scourling" and target in SHARED_WITH_SCOURLING:
        return True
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
    if parts[0] == "platform" and len(parts) > 2:
        return "platform/" + parts[1]
    return parts[0]


def main(root):
    include = re.compile(r'^\s*#\s*include\s*"([^"]+)"')
    files = {}
    for d, _, names in os.walk(root):
        for n in names:
            if n.endswith((".h", ".cpp")):
                files[os.path.relpath(os.path.join(d, n), root)] = os.path.join(d, n)
    edges, bad = {}, []
    for rel, path in sorted(files.items()):
        src = folder(rel)
        with open(path, encoding="utf-8", errors="replace") as f:
            for number, line in enumerate(f, 1):
                m = include.match(line)
                if not m:
                    continue
                target = m.group(1)
                here = os.path.normpath(os.path.join(os.path.dirname(rel), target))
                cand = target if target in files else here if here in files else None
                if cand is None:
                    continue
                dst = folder(cand)
                if dst == src:
                    continue
                edges.setdefault(src, set()).add(dst)
                if not allowed(src, dst, cand):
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
