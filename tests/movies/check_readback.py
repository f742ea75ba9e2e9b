#!/usr/bin/python3
"""Reads compiled movies back with Debian's yaswfp (the reader behind its swfparser
command) and fails on any tag or record it cannot read, or a header that does not
match the file: length, frame count and the stage size the manifest gives.

usage: check_readback.py MOVIE.swf[=MANIFEST.json] ..."""

import json
import os
import sys
import zlib

import swf_facts


def check(path, manifest):
    errors = []
    movie = swf_facts.Movie(path)
    errors += movie.problems
    with open(path, "rb") as f:
        data = f.read()
    length = len(data) if data[:1] == b"F" else 8 + len(zlib.decompress(data[8:]))
    if movie.header.FileLength != length:
        errors.append(f"header length {movie.header.FileLength}, file {length}")
    if movie.header.FrameCount != len(movie.frames):
        errors.append(f"header counts {movie.header.FrameCount} frames, the file shows {len(movie.frames)}")
    if manifest:
        with open(manifest) as f:
            facts = json.load(f)
        size = movie.header.FrameSize
        stage = (size[1] / 20, size[3] / 20)
        if stage != (facts["stage"]["width"], facts["stage"]["height"]):
            errors.append(f"stage {stage}, manifest {facts['stage']}")
        if facts["frames"] != len(movie.frames):
            errors.append(f"manifest counts {facts['frames']} frames")
        if movie.label_frames() != facts["labels"]:
            errors.append(f"labels {movie.label_frames()} differ from the manifest")
    return errors


def main(args):
    failed = False
    for arg in args:
        path, _, manifest = arg.partition("=")
        errors = check(path, manifest)
        for e in errors:
            print(f"{path}: {e}")
        print(f"{os.path.basename(path)}: {'FAILED' if errors else 'read back whole'}")
        failed |= bool(errors)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
