#!/usr/bin/env python3
"""Include the shared libraries' headers with their folder: "doslib/system.h", not "system.h".

For every tracked .cc/.h file, an `#include "name.h"` with a bare name is rewritten to
"FOLDER/name.h" when name.h is FOLDER's header and the including file may see that folder
(SCOPES below). A same-named header beside the including file wins, as it does for the compiler,
and is left alone. Includes spelled with `../` into a folder are rewritten the same way.
Safe to run again: a name with a folder is never bare.

    python3 tools/folder_includes.py          # rewrite in place, list the files changed
    python3 tools/folder_includes.py --check  # list what would change, exit 1 if anything
"""
import os
import re
import subprocess
import sys
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent

# folder (from the project root, which is on every target's include path) -> the parts of the
# tree whose bare includes may mean that folder's headers. "" is the whole tree.
SCOPES = {
    "doslib": [""],
    "screen": [""],
    "utilities/common": [""],
    # the two archive readers each have an archive.h: each is meant only inside its own archiver
    "utilities/arc/format": ["utilities/arc/", "fuzz/arc/"],
    "utilities/lzh/format": ["utilities/lzh/", "fuzz/lzh/"],
    "utilities/zip/format": ["utilities/zip/", "fuzz/zip/"],
    # headers one component borrows from another
    "utilities/zip": ["shell/archive/", "fuzz/zip/"],
    "utilities/zip/tests": ["bench/zip/"],
    "interpreter": ["utilities/filters/"],
    "interpreter/tests": ["tests/integration/", "utilities/filters/"],
    "tests/e2e": ["interpreter/tests/", "bench/term/"],
}

INCLUDE = re.compile(r'^(\s*#\s*include\s*)"([^"]+)"', re.M)


def tracked_sources():
    out = subprocess.run(["git", "ls-files", "*.cc", "*.h"], cwd=ROOT, check=True,
                         capture_output=True, text=True).stdout
    return [p for p in out.split() if (ROOT / p).exists()]


def component_of(path):
    """utilities/chkdsk/tests/x.cc -> utilities/chkdsk; shell/core/x.cc -> shell."""
    parts = Path(path).parts
    return "/".join(parts[:2] if parts[0] in ("utilities", "tests", "bench", "fuzz") else parts[:1])


def component_headers(including, name):
    """The headers called `name` in the including file's own component."""
    top = ROOT / component_of(including)
    return [p.relative_to(ROOT).as_posix() for p in top.rglob(name) if p.is_file()]


def target_for(including, name):
    """The folder-qualified spelling for `name` included from `including`, or None."""
    here = Path(including).parent
    if "/" in name:
        # "../../doslib/system.h" and the like: say it from the root instead
        if not name.startswith("../"):
            return None
        resolved = Path(os.path.normpath(here / name)).as_posix()
        for folder in SCOPES:
            if resolved == folder + "/" + Path(resolved).name:
                return resolved
        return None
    beside = (here / name).as_posix()
    candidates = [folder + "/" + name for folder, scopes in SCOPES.items()
                  if (ROOT / folder / name).is_file()
                  and any(including.startswith(s) for s in scopes)]
    if not candidates:
        return None
    if (ROOT / beside).is_file() and beside not in candidates:
        return None  # the compiler takes the one beside the file
    own = [h for h in component_headers(including, name) if h not in candidates]
    if own:
        return None  # a header of the file's own component is the one meant
    if beside in candidates:
        return beside
    if len(candidates) > 1:
        print(f"{including}: \"{name}\" could be any of {candidates}; left alone",
              file=sys.stderr)
        return None
    return candidates[0]


def rewrite(path, text):
    def fix(m):
        new = target_for(path, m.group(2))
        return m.group(1) + '"' + new + '"' if new else m.group(0)

    return INCLUDE.sub(fix, text)


def main():
    check = "--check" in sys.argv[1:]
    changed = []
    for rel in tracked_sources():
        path = ROOT / rel
        text = path.read_text(encoding="utf-8")
        new = rewrite(rel, text)
        if new != text:
            changed.append(rel)
            if not check:
                path.write_text(new, encoding="utf-8")
    for p in changed:
        print(p)
    return 1 if check and changed else 0


if __name__ == "__main__":
    sys.exit(main())
