#!/usr/bin/env python3
"""Benchmark inputs made from this machine's own files, so nobody here tuned them:

    machine_corpus.py mixed DIR [--megabytes 103]   headers, text, ELF programs, compressed files
    machine_corpus.py small DIR [--count 20000]     small files (under 4 KiB) in folders of 1,000
    machine_corpus.py text FILE [--megabytes 100]   text files one after another, cut at a line end

Files get DOS names (F00001.H) in a few nested folders, so every archiver, ARC's flat one too,
can take them unchanged. The choice is seeded: the same machine gives the same bytes each time.
"""
import argparse
import os
import random

HEADERS = ["/usr/include"]
TEXT = ["/usr/share/doc", "/usr/share/common-licenses", "/usr/share/perl5", "/usr/lib/python3"]
PROGRAMS = ["/usr/bin", "/usr/sbin", "/usr/lib/x86_64-linux-gnu", "/usr/libexec"]
PACKED = ["/usr/share/doc", "/usr/share/man", "/usr/share/icons", "/usr/share/pixmaps",
          "/usr/share/java"]
PACKED_ENDINGS = (".gz", ".xz", ".bz2", ".zip", ".jar", ".png", ".zst")
FOLDERS = ["", "DOCS", "DOCS/LETTERS", "SRC", "SRC/LIB", "BIN", "DATA", "DATA/OLD/1991"]


def regular_files(tops, depth=6):
    """Every regular file under the tops (no links), sorted, so the list is stable."""
    found = []
    for top in tops:
        base = top.count(os.sep)
        for folder, dirs, files in os.walk(top):
            dirs.sort()
            if folder.count(os.sep) - base >= depth:
                dirs.clear()
            for name in sorted(files):
                path = os.path.join(folder, name)
                if os.path.isfile(path) and not os.path.islink(path):
                    found.append(path)
    return found


def head(path, size=4096):
    try:
        with open(path, "rb") as f:
            return f.read(size)
    except OSError:
        return None


def is_text(path):
    data = head(path)
    return data is not None and len(data) > 0 and b"\0" not in data and not path.endswith(
        PACKED_ENDINGS)


def is_program(path):
    data = head(path, 4)
    return data == b"\x7fELF"


def kinds():
    """(extension, candidate files) for each kind of the mixed corpus, with its share."""
    headers = [p for p in regular_files(HEADERS) if p.endswith(".h")]
    text = [p for p in regular_files(TEXT) if is_text(p)]
    programs = [p for p in regular_files(PROGRAMS, depth=2) if is_program(p)]
    packed = [p for p in regular_files(PACKED) if p.endswith(PACKED_ENDINGS)]
    return [("H", headers, 0.30), ("TXT", text, 0.20), ("EXE", programs, 0.30),
            ("GZ", packed, 0.20)]


def copy_into(path, target):
    with open(path, "rb") as src, open(target, "wb") as out:
        out.write(src.read())


def mixed(top, megabytes, rng):
    budget = int(megabytes * 1e6)
    picked = []
    for extension, candidates, share in kinds():
        rng.shuffle(candidates)
        left = budget * share
        for path in candidates:
            size = os.path.getsize(path)
            if size == 0 or size > 16 << 20 or size > left:
                continue
            picked.append((extension, path))
            left -= size
            if left < 4096:
                break
    rng.shuffle(picked)
    total = 0
    for number, (extension, path) in enumerate(picked, 1):
        folder = os.path.join(top, rng.choice(FOLDERS))
        os.makedirs(folder, exist_ok=True)
        copy_into(path, os.path.join(folder, f"F{number:05d}.{extension}"))
        total += os.path.getsize(path)
    return len(picked), total


def small(top, count, rng):
    candidates = [p for p in regular_files(HEADERS + TEXT) if 0 < os.path.getsize(p) < 4096]
    rng.shuffle(candidates)
    total = 0
    for number in range(count):
        folder = os.path.join(top, f"D{number // 1000:02d}")
        os.makedirs(folder, exist_ok=True)
        path = candidates[number % len(candidates)]
        copy_into(path, os.path.join(folder, f"F{number:05d}.TXT"))
        total += os.path.getsize(path)
    return count, total


def text(target, megabytes, rng):
    candidates = [p for p in regular_files(HEADERS + TEXT) if is_text(p)]
    rng.shuffle(candidates)
    budget, written = int(megabytes * 1e6), 0
    with open(target, "wb") as out:
        while written < budget:
            for path in candidates:
                with open(path, "rb") as f:
                    data = f.read()
                if written + len(data) >= budget:
                    cut = data.rfind(b"\n", 0, budget - written)
                    data = data[:cut + 1] if cut >= 0 else b""
                    out.write(data)
                    written = budget
                    break
                out.write(data)
                written += len(data)
    return 1, os.path.getsize(target)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("kind", choices=["mixed", "small", "text"])
    parser.add_argument("target")
    parser.add_argument("--megabytes", type=float)
    parser.add_argument("--count", type=int, default=20000)
    parser.add_argument("--seed", type=int, default=1990)
    args = parser.parse_args()
    rng = random.Random(args.seed)
    if args.kind == "mixed":
        files, total = mixed(args.target, args.megabytes or 103, rng)
    elif args.kind == "small":
        files, total = small(args.target, args.count, rng)
    else:
        files, total = text(args.target, args.megabytes or 100, rng)
    print(f"{files} files, {total} bytes in {args.target}")


if __name__ == "__main__":
    main()
