#!/usr/bin/env python3
"""Writes the benchmark corpus: a few hundred files of text and binary data in nested folders.

The same seed gives the same bytes on every machine, so archive sizes can be compared between
runs and between archivers.

    make_corpus.py DIR [--files N] [--megabytes M] [--seed S]
"""
import argparse
import os
import random
import struct

WORDS = ("the of and to in is was for on that with as by at from his her this which or be are an "
         "not had have were but all been one their has more they its who said will can new would "
         "disk file archive folder drive memory program system directory compress extract menu "
         "batch printer screen keyboard mouse processor version volume label copy delete rename "
         "attribute hidden readonly cluster sector track format command interpreter utility").split()


def text_file(rng, size):
    """Prose-like lines: compresses about as well as real documents."""
    out, length = [], 0
    while length < size:
        line = " ".join(rng.choice(WORDS) for _ in range(rng.randint(4, 14)))
        line = line.capitalize() + rng.choice(".,;:!?") + "\r\n"
        out.append(line)
        length += len(line)
    return "".join(out).encode()[:size]


def source_file(rng, size):
    """Code-like text with indentation and repeated identifiers."""
    names = ["count", "buffer", "index", "length", "result", "drive", "entry", "offset"]
    out, length, depth = [], 0, 0
    while length < size:
        name = rng.choice(names) + str(rng.randint(0, 9))
        kind = rng.randint(0, 3)
        if kind == 0 and depth < 4:
            line = "    " * depth + f"if ({name} > {rng.randint(0, 999)}) {{\n"
            depth += 1
        elif kind == 1 and depth > 0:
            depth -= 1
            line = "    " * depth + "}\n"
        else:
            line = "    " * depth + f"{name} = {rng.choice(names)}({rng.randint(0, 65535)});\n"
        out.append(line)
        length += len(line)
    return "".join(out).encode()[:size]


def random_file(rng, size):
    """Incompressible bytes, like already-compressed pictures or archives."""
    return rng.randbytes(size)


def table_file(rng, size):
    """Records of slowly changing integers: binary that compresses moderately."""
    out, value = bytearray(), rng.randint(0, 1 << 20)
    while len(out) < size:
        value += rng.randint(-3, 7)
        out += struct.pack("<IHH", value & 0xFFFFFFFF, rng.randint(0, 15), len(out) & 0xFFFF)
    return bytes(out[:size])


def sparse_file(rng, size):
    """Mostly zeros with a few islands of data, like disk images."""
    out = bytearray(size)
    for _ in range(max(1, size // 4096)):
        at = rng.randrange(0, max(1, size - 64))
        out[at:at + 64] = rng.randbytes(min(64, size - at))
    return bytes(out)


KINDS = [("TXT", text_file, 4), ("C", source_file, 3), ("BIN", random_file, 1),
         ("DAT", table_file, 2), ("IMG", sparse_file, 1)]


def file_size(rng, average):
    """Mostly small files with a long tail, as on a real disk."""
    size = int(rng.expovariate(1.0 / average))
    return max(0, min(size, average * 12))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("dir")
    parser.add_argument("--files", type=int, default=300)
    parser.add_argument("--megabytes", type=float, default=40.0)
    parser.add_argument("--seed", type=int, default=1990)
    args = parser.parse_args()

    rng = random.Random(args.seed)
    average = int(args.megabytes * 1024 * 1024 / max(1, args.files))
    folders = ["", "DOCS", "DOCS/LETTERS", "SRC", "SRC/LIB", "DATA", "DATA/OLD/1991"]
    weights = [kind[2] for kind in KINDS]
    total = 0
    for number in range(args.files):
        extension, make, _ = rng.choices(KINDS, weights=weights)[0]
        folder = os.path.join(args.dir, rng.choice(folders))
        os.makedirs(folder, exist_ok=True)
        data = make(rng, file_size(rng, average))
        with open(os.path.join(folder, f"F{number:04d}.{extension}"), "wb") as out:
            out.write(data)
        total += len(data)
    print(f"{args.files} files, {total} bytes in {args.dir}")


if __name__ == "__main__":
    main()
