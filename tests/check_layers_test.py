#!/usr/bin/env python3
"""The layer check on small trees: each case is a tree of files and what the
check must say of it (None: nothing, it passes)."""
import contextlib
import io
import os
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import check_layers  # noqa: E402

SWF = "platform/swf/"
BASE = {
    SWF + "format/swf_bytes.h": "",
    SWF + "machine/avm1_machine.h": '#include "swf_bytes.h"\n',
    SWF + "player/swf_player.h": '#include "avm1_machine.h"\n',
    SWF + "render/swf_renderer.h": '#include <QImage>\n#include "swf_player.h"\n',
    "platform/qt/qt_movie.h": '#include "swf_renderer.h"\n',
}
CASES = [
    ("the rooms one way", {}, None),
    ("machine code acts on the player", {SWF + "machine/avm1_clip.cpp": '#include "swf_player.h"\n'}, None),
    (
        "format on the machine",
        {SWF + "format/swf_reader.cpp": '#include "avm1_machine.h"\n'},
        "platform/swf/format may not include platform/swf/machine/avm1_machine.h",
    ),
    (
        "a machine header on the player",
        {SWF + "machine/avm1_text.h": '#include "swf_player.h"\n'},
        "platform/swf/machine may not include platform/swf/player/swf_player.h",
    ),
    (
        "the player on the renderer",
        {SWF + "player/player_focus.cpp": '#include "swf_renderer.h"\n'},
        "platform/swf/player may not include platform/swf/render/swf_renderer.h",
    ),
    (
        "the player on another layer",
        {SWF + "player/player_loads.cpp": '#include "platform/qt/qt_movie.h"\n'},
        "platform/swf/player may not include platform/qt/qt_movie.h",
    ),
    ("Qt below the renderer", {SWF + "player/player_keys.cpp": "#include <QString>\n"}, "only the render room"),
    ("a file in no room", {SWF + "swf_budget.cpp": ""}, "in none of the SWF layer's rooms"),
    (
        "a folder that is no room",
        {SWF + "budget/budget.cpp": '#include "swf_bytes.h"\n'},
        "budget/budget.cpp: in none of the SWF layer's rooms",
    ),
    ("one name in two rooms", {SWF + "player/swf_bytes.h": ""}, "swf_bytes.h is also"),
    ("the logic on the renderer", {"core/movie.h": '#include "swf_renderer.h"\n'}, "core may not include"),
]


def run(tree):
    with tempfile.TemporaryDirectory() as root:
        for rel, text in tree.items():
            path = os.path.join(root, rel)
            os.makedirs(os.path.dirname(path), exist_ok=True)
            with open(path, "w", encoding="utf-8") as f:
                f.write(text)
        out = io.StringIO()
        with contextlib.redirect_stdout(out):
            code = check_layers.main(root)
        return code, out.getvalue()


def main():
    failed = 0
    for name, extra, expected in CASES:
        code, out = run({**BASE, **extra})
        ok = (code == 0 and not out) if expected is None else (code == 1 and expected in out)
        if not ok:
            failed += 1
            print(f"FAIL {name}: rc={code}, expected {expected!r}, got:\n{out}")
    print(f"{len(CASES) - failed} of {len(CASES)} cases as expected")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
