#!/usr/bin/python3
"""Checks the compiled help movie against the help files: every frame label that
help/keywords.txt and help/questions.txt name exists, and calling it (running that
frame's actions) brings the movie to rest on a page of its own; the toolbar sends
cmdSearchHelp, cmdShowMe and cmdSearchBack.

usage: check_help.py HELP.swf keywords.txt questions.txt"""

import sys

import swf_facts
from swf_facts import RELEASE

COMMANDS = {"cmdSearchHelp", "cmdShowMe", "cmdSearchBack"}


def labels_of(path):
    """Field 2 of every non-empty line (lines end at CR LF or a lone CR)."""
    with open(path, "rb") as f:
        text = f.read().decode("latin-1")
    labels = []
    for line in text.replace("\r\n", "\r").replace("\n", "\r").split("\r"):
        if line:
            fields = line.split(",")
            if len(fields) < 2:
                raise ValueError(f"{path}: a line without a comma: {line!r}")
            labels.append(fields[1])
    return labels


def main(swf, *help_files):
    movie = swf_facts.Movie(swf)
    errors = list(movie.problems)
    frames = movie.label_frames()
    named = [label for path in help_files for label in labels_of(path)]
    if not named:
        errors.append("the help files name no labels")
    pages = {}
    for label in sorted(set(named)):
        if label not in frames:
            errors.append(f"label {label!r} is missing from the movie")
            continue
        gotos = [a.frame for a in movie.frames[frames[label]].actions if a.name == "ActionGotoFrame"]
        if not gotos or not movie.stops_at(gotos[-1]):
            errors.append(f"calling label {label!r} does not go to a page that stops")
            continue
        pages.setdefault(gotos[-1], []).append(label)
    for page, labels in pages.items():
        if len(labels) > 1:
            errors.append(f"labels {labels} share the page at frame {page}")
    sent = {c[1] for b in movie.buttons.values() for c in b.commands_on(RELEASE)}
    if sent != COMMANDS:
        errors.append(f"the buttons send {sorted(sent)}, not {sorted(COMMANDS)}")
    for page in pages:
        shown = {c[1] for b in movie.buttons_at(page) for c in b.commands_on(RELEASE)}
        if shown != COMMANDS:
            errors.append(f"the page at frame {page} shows the commands {sorted(shown)}")
    for e in errors:
        print(f"{swf}: {e}")
    print(f"{swf}: {'FAILED' if errors else 'ok'} ({len(set(named))} labels)")
    return 1 if errors else 0


if __name__ == "__main__":
    if len(sys.argv) < 3:
        print(__doc__)
        sys.exit(2)
    sys.exit(main(*sys.argv[1:]))
