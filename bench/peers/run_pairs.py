#!/usr/bin/env python3
"""Every program beside its Debian peer, on inputs made from this machine's own files, in
interleaved pairs; prints one table of medians and ratios (ours / peer) against the goals.

    run_pairs.py [BUILD_DIR] [--rounds 5] [--rows ROW,...] [--instructions] [--compare OLD_BUILD]

Each round runs every row's two sides back to back (ours first in odd rounds, the peer first in
even ones), so both sides of a ratio see the same load; a row's figure is the median over the
rounds. Untimed steps before each side (fresh output folders, `sync`) keep one run's writes from
landing in the next one's time. --instructions adds callgrind instruction counts (repeatable
where wall time is noisy) for the rows that need no disk; --compare runs the same work with an
older build of ours and says whether every archive and output is byte for byte the same.
"""
import argparse
import fcntl
import hashlib
import os
import re
import select
import shutil
import signal
import statistics
import struct
import subprocess
import sys
import tempfile
import termios
import time
import tty

HERE = os.path.dirname(os.path.abspath(__file__))
CORPUS = os.path.join(HERE, "..", "corpus", "machine_corpus.py")
MENU_READY = b" Some very usful system commands "


class Side:
    """One side of a pair: a command line, where it runs, and what it reads and writes."""

    def __init__(self, argv, cwd, env=None, stdin="/dev/null", stdout="/dev/null", repeat=1,
                 prepare=None, check=None):
        self.argv, self.cwd, self.env = argv, cwd, env
        self.stdin, self.stdout, self.repeat = stdin, stdout, repeat
        self.prepare, self.check = prepare, check


class Pair:
    def __init__(self, key, work, goal, ours, peer, memory=False, instructions=False):
        self.key, self.work, self.goal = key, work, goal
        self.ours, self.peer = ours, peer
        self.memory, self.instructions = memory, instructions
        self.times = {"ours": [], "peer": []}
        self.peaks = {"ours": [], "peer": []}
        self.ratios = []
        self.failures = []
        self.counts = {}


def run_side(helper, side):
    """Seconds per run and peak KiB of one timed side (its prepare step untimed)."""
    if side.prepare:
        side.prepare()
    argv = [helper, str(side.repeat), side.stdin, side.stdout] + side.argv
    result = subprocess.run(argv, cwd=side.cwd, env=side.env, stdout=subprocess.PIPE,
                            stderr=subprocess.PIPE, text=True)
    if result.returncode != 0:
        raise RuntimeError(f"{' '.join(side.argv)}: {result.stderr.strip()}")
    seconds, peak = result.stdout.split()
    return float(seconds) / side.repeat, int(peak)


def instructions_of(side, env_extra=None):
    """Instructions the side's program ran (callgrind), or None without valgrind."""
    if not shutil.which("valgrind"):
        return None
    if side.prepare:
        side.prepare()
    with open(side.stdin, "rb") as fin, open(side.stdout, "wb") as fout:
        result = subprocess.run(["valgrind", "--tool=callgrind", "--callgrind-out-file=/dev/null"]
                                + side.argv, cwd=side.cwd, env=side.env, stdin=fin, stdout=fout,
                                stderr=subprocess.PIPE, text=True)
    found = re.search(r"Collected : (\d+)", result.stderr)
    return int(found.group(1)) if found else None


# ---------------------------------------------------------------------------------------------
# The start of the shell in a pseudo-terminal, beside cat of the same bytes.

def spawn_in_terminal(argv, env, cwd, raw):
    master, slave = os.openpty()
    fcntl.ioctl(slave, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
    if raw:
        tty.setraw(slave)
    pid = os.fork()
    if pid == 0:
        try:
            os.setsid()
            fcntl.ioctl(slave, termios.TIOCSCTTY, 0)
            for fd in (0, 1, 2):
                os.dup2(slave, fd)
            os.chdir(cwd)
            os.execve(argv[0], argv, env)
        finally:
            os._exit(127)
    os.close(slave)
    return pid, master


def read_until(master, marker, limit=10.0, quiet=None):
    """Everything the terminal shows until the marker (then until `quiet` seconds of silence)."""
    seen, deadline, found = b"", time.monotonic() + limit, False
    while time.monotonic() < deadline:
        wait = quiet if found else deadline - time.monotonic()
        ready, _, _ = select.select([master], [], [], wait)
        if not ready:
            if found:
                break
            continue
        try:
            chunk = os.read(master, 65536)
        except OSError:
            break
        if not chunk:
            break
        seen += chunk
        if not found and marker in seen[-len(chunk) - len(marker):]:
            found = True
            if quiet is None:
                break
    return seen, found


def end_terminal(pid, master):
    try:
        os.kill(pid, signal.SIGKILL)
    except ProcessLookupError:
        pass
    os.waitpid(pid, 0)
    os.close(master)


class TerminalSide:
    """Time from the start of the program to the last text of the first full Main Menu."""

    def __init__(self, argv, env, cwd, raw):
        self.argv, self.env, self.cwd, self.raw = argv, env, cwd, raw

    def time(self):
        start = time.perf_counter()
        pid, master = spawn_in_terminal(self.argv, self.env, self.cwd, self.raw)
        _, found = read_until(master, MENU_READY)
        took = time.perf_counter() - start
        end_terminal(pid, master)
        if not found:
            raise RuntimeError(f"{self.argv[0]}: no Main Menu")
        return took


# ---------------------------------------------------------------------------------------------
# Inputs and checks.

def make(kind, target, *extra):
    if not os.path.exists(target):
        subprocess.run([sys.executable, CORPUS, kind, target, *extra], check=True,
                       stdout=subprocess.DEVNULL)
    return target


def remake(folder):
    if os.path.isdir(folder):
        shutil.rmtree(folder)
    os.makedirs(folder)


def same_tree(a, b):
    return subprocess.run(["diff", "-r", "-q", a, b], stdout=subprocess.DEVNULL,
                          stderr=subprocess.DEVNULL).returncode == 0


def same_tree_any_case(a, b):
    """lhasa writes the names of an archive made on DOS in lower case."""
    def contents(top):
        found = {}
        for folder, _, files in os.walk(top):
            for name in files:
                full = os.path.join(folder, name)
                with open(full, "rb") as f:
                    found[os.path.relpath(full, top).lower()] = hashlib.sha256(f.read()).digest()
        return found
    return contents(a) == contents(b)


def digest(path):
    h = hashlib.sha256()
    if os.path.isdir(path):
        for folder, dirs, files in sorted(os.walk(path)):
            dirs.sort()
            for name in sorted(files):
                full = os.path.join(folder, name)
                h.update(os.path.relpath(full, path).encode() + b"\0")
                with open(full, "rb") as f:
                    h.update(f.read())
    else:
        with open(path, "rb") as f:
            h.update(f.read())
    return h.hexdigest()[:16]


def flatten(tree, flat):
    if not os.path.isdir(flat):
        os.makedirs(flat)
        for folder, _, files in os.walk(tree):
            for name in files:
                os.link(os.path.join(folder, name), os.path.join(flat, name))
    return flat


def small_files(folder, count, size=100):
    remake(folder)
    for i in range(count):
        with open(os.path.join(folder, f"F{i:05d}.TXT"), "wb") as f:
            f.write(b"x" * size)


def batch_lines(count):
    """The same 1,000 lines for COMMAND.COM and for dash: ECHO, SET and REM by turns."""
    dos, sh = ["@ECHO OFF"], []
    for i in range(count):
        if i % 3 == 0:
            dos.append(f"ECHO line {i} %V%")
            sh.append(f'echo "line {i} $V"')
        elif i % 3 == 1:
            dos.append(f"SET V={i}")
            sh.append(f"V={i}")
        else:
            dos.append(f"REM note {i}")
            sh.append(f": note {i}")
    return "\r\n".join(dos) + "\r\n", "\n".join(sh) + "\n"


def sync():
    os.sync()


# ---------------------------------------------------------------------------------------------
# The table.

def build_pairs(build, work, other_fs):
    dos = os.path.join(build, "dos")
    ours_env = dict(os.environ, TALLYFORGE_DRIVES=f"C={work};D={other_fs}", HOME=work,
                    XDG_DATA_HOME=os.path.join(work, ".local"),
                    XDG_CONFIG_HOME=os.path.join(work, ".config"))
    mixed = make("mixed", os.path.join(work, "mixed"))
    small = make("small", os.path.join(work, "small"))
    text = make("text", os.path.join(work, "TEXT.TXT"))
    flat = flatten(mixed, os.path.join(work, "flat"))
    pairs = []

    def p(*a):
        return os.path.join(dos, a[0]) if len(a) == 1 else os.path.join(*a)

    # PKUNZIP: one archive (Info-ZIP's own) extracted by both over a full copy of its files.
    for key, tree, goal in (("unzip_mixed", mixed, 0.5), ("unzip_small", small, 0.8)):
        archive = os.path.join(work, key + ".zip")
        if not os.path.exists(archive):
            subprocess.run(["zip", "-6", "-q", "-r", archive, "."], cwd=tree, check=True)
        ours_out, peer_out = os.path.join(work, key + "_o"), os.path.join(work, key + "_p")
        for out in (ours_out, peer_out):
            remake(out)
            subprocess.run(["unzip", "-q", "-o", archive, "-d", out], check=True)
        pairs.append(Pair(
            key, f"PKUNZIP, {'mixed corpus' if tree == mixed else '20,000 small files'}, "
            "over existing files / `unzip -o`", goal,
            Side([p("PKUNZIP.EXE"), "-o", "-d", "C:\\" + key + ".zip",
                  "C:\\" + os.path.basename(ours_out) + "\\"], work, ours_env, prepare=sync,
                 check=lambda t=tree, o=ours_out: same_tree(t, o)),
            Side(["/usr/bin/unzip", "-q", "-o", archive, "-d", peer_out], work, prepare=sync,
                 check=lambda t=tree, o=peer_out: same_tree(t, o))))

    # PKZIP on the small files.
    zip_ours, zip_peer = os.path.join(work, "SMALL.ZIP"), os.path.join(work, "small_peer.zip")

    def fresh(path):
        return lambda: (os.path.exists(path) and os.remove(path), sync())

    def tested(path):
        return lambda: subprocess.run(["unzip", "-tqq", path], stdout=subprocess.DEVNULL,
                                      stderr=subprocess.DEVNULL).returncode == 0

    pairs.append(Pair(
        "zip_small", "PKZIP, 20,000 small files / `zip -6 -r`", 0.6,
        Side([p("PKZIP.EXE"), "-rp", "C:\\SMALL.ZIP", "*.*"], small, ours_env,
             prepare=fresh(zip_ours), check=tested(zip_ours)),
        Side(["/usr/bin/zip", "-6", "-q", "-r", zip_peer, "."], small, prepare=fresh(zip_peer),
             check=tested(zip_peer))))

    # MOVE: 10,000 files of 100 bytes, to another file system and within this one.
    def move_pair(key, label, goal, target_top, target_drive):
        src_o, src_p = os.path.join(work, key + "_so"), os.path.join(work, key + "_sp")
        dst_o, dst_p = os.path.join(target_top, key + "_do"), os.path.join(target_top, key + "_dp")

        def prepare(src, dst):
            return lambda: (small_files(src, 10000), remake(dst), sync())

        def moved(src, dst):
            return lambda: len(os.listdir(dst)) == 10000 and not os.listdir(src)

        return Pair(
            key, label, goal,
            Side([p("MOVE.EXE"), "/Y", f"C:\\{key}_so\\*.*", f"{target_drive}\\{key}_do"], work,
                 ours_env, prepare=prepare(src_o, dst_o), check=moved(src_o, dst_o)),
            Side(["/bin/sh", "-c", f"mv {src_p}/* {dst_p}/"], work,
                 prepare=prepare(src_p, dst_p), check=moved(src_p, dst_p)))

    pairs.append(move_pair("move_cross", "MOVE 10,000 files across file systems / `mv`", 1.5,
                           other_fs, "D:"))
    pairs.append(move_pair("move_within", "MOVE 10,000 files within a file system / `mv`", 1.1,
                           work, "C:"))

    # FIND and SORT on 100 MB of the machine's text, from standard input to a file (grep stops
    # at the first hit when its output is /dev/null).
    find_o, find_p = os.path.join(work, "find_o.txt"), os.path.join(work, "find_p.txt")
    for key, switch, grep_switch, label in (("find", [], "-F", "`grep -F`"),
                                            ("find_i", ["/I"], "-Fi", "`grep -Fi`")):
        pairs.append(Pair(
            key, f"FIND{' ' + switch[0] if switch else ''} on 100 MB / {label}", 1.5,
            Side([p("FIND.EXE")] + switch + ["return"], work, ours_env, stdin=text,
                 stdout=find_o),
            Side(["/usr/bin/grep", grep_switch, "return"], work, stdin=text, stdout=find_p),
            instructions=True))
    pairs.append(Pair(
        "sort", "SORT on 100 MB / `sort --parallel=1`", 1.5,
        Side([p("SORT.EXE")], work, ours_env, stdin=text, stdout=os.path.join(work, "sort_o")),
        Side(["/usr/bin/sort", "--parallel=1"], work, stdin=text,
             stdout=os.path.join(work, "sort_p")),
        memory=True, instructions=True))

    # COMMAND.COM: the start with one line, and a batch file of 1,000 lines.
    dos_batch, sh_batch = batch_lines(1000)
    with open(os.path.join(work, "LINES.BAT"), "w", newline="") as f:
        f.write(dos_batch)
    with open(os.path.join(work, "lines.sh"), "w") as f:
        f.write(sh_batch)
    pairs.append(Pair(
        "cmd_start", "COMMAND.COM `/C ECHO hi` start / `dash -c`", 1.2,
        Side([p("COMMAND.COM"), "/C", "ECHO hi"], work, ours_env, repeat=200),
        Side(["/usr/bin/dash", "-c", "echo hi"], work, repeat=200), instructions=True))
    pairs.append(Pair(
        "batch", "a 1,000-line batch file / the same in dash", 1.5,
        Side([p("COMMAND.COM"), "/C", "LINES.BAT"], work, ours_env, repeat=50),
        Side(["/usr/bin/dash", "lines.sh"], work, repeat=50), instructions=True))

    # LHARC beside jlha (packing) and lhasa (unpacking our archive).
    lzh_o, lzh_p = os.path.join(work, "MIXED.LZH"), os.path.join(work, "mixed_peer.lzh")
    pairs.append(Pair(
        "lharc_a", "LHARC a / jlha", 0.6,
        Side([p("LHARC.EXE"), "a", "/xr", "/m", "C:\\MIXED.LZH", "C:\\mixed\\", "*.*"], work,
             ours_env, prepare=fresh(lzh_o),
             check=lambda: subprocess.run(["lhasa", "t", lzh_o], stdout=subprocess.DEVNULL)
             .returncode == 0),
        Side(["/bin/sh", "-c", f"exec jlha aq {lzh_p} *"], mixed, prepare=fresh(lzh_p))))
    lzx_o, lzx_p = os.path.join(work, "lzx_o"), os.path.join(work, "lzx_p")
    pairs.append(Pair(
        "lharc_x", "LHARC x / lhasa", 0.5,
        Side([p("LHARC.EXE"), "x", "/m", "/o", "C:\\MIXED.LZH", "C:\\lzx_o\\"], work, ours_env,
             prepare=lambda: (remake(lzx_o), sync()),
             check=lambda: same_tree(mixed, lzx_o)),
        Side(["/usr/bin/lhasa", f"xqw={lzx_p}", lzh_o], work,
             prepare=lambda: (remake(lzx_p), sync()), check=lambda: same_tree_any_case(mixed, lzx_p))))

    # PKUNPAK beside arc x, both on our archive of the flattened corpus.
    arc_o, arc_p = os.path.join(work, "arc_o"), os.path.join(work, "arc_p")
    arc = os.path.join(work, "MIXED.ARC")
    if not os.path.exists(arc):
        subprocess.run([p("PKPAK.EXE"), "-a", "C:\\MIXED.ARC", "*.*"], cwd=flat, env=ours_env,
                       check=True, stdout=subprocess.DEVNULL)
    pairs.append(Pair(
        "pkunpak", "PKUNPAK / arc x", 0.5,
        Side([p("PKUNPAK.EXE"), "-o", "C:\\MIXED.ARC"], arc_o, ours_env,
             prepare=lambda: (remake(arc_o), sync()), check=lambda: same_tree(flat, arc_o)),
        Side(["/usr/bin/arc", "x", arc], arc_p, prepare=lambda: (remake(arc_p), sync()),
             check=lambda: same_tree(flat, arc_p))))
    return pairs, ours_env


def shell_start_pair(build, work):
    drive = os.path.join(work, "menu_drive")
    os.makedirs(drive, exist_ok=True)
    env = {"PATH": "/usr/bin:/bin", "TERM": "xterm", "HOME": work, "LANG": "C.UTF-8",
           "XDG_DATA_HOME": os.path.join(work, ".local"),
           "XDG_CONFIG_HOME": os.path.join(work, ".config"),
           "TALLYFORGE_DRIVES": f"C={drive};Z={os.path.join(build, 'dos')}"}
    shell = os.path.join(build, "tallyforge")
    pid, master = spawn_in_terminal([shell], env, drive, raw=False)
    screen, found = read_until(master, MENU_READY, quiet=0.3)
    end_terminal(pid, master)
    if not found:
        raise RuntimeError("the shell showed no Main Menu")
    end = screen.index(MENU_READY) + len(MENU_READY)
    menu = os.path.join(work, "menu.bytes")
    with open(menu, "wb") as f:
        f.write(screen[:end])
    pair = Pair("shell_start",
                "start to the first full Main Menu / `cat` of the same bytes in a "
                "pseudo-terminal", 1.3, TerminalSide([shell], env, drive, raw=False),
                TerminalSide(["/bin/cat", menu], env, drive, raw=True))
    return pair


def time_pair(helper, pair, ours_first):
    order = ("ours", "peer") if ours_first else ("peer", "ours")
    took = {}
    for side_name in order:
        side = getattr(pair, side_name)
        if isinstance(side, TerminalSide):
            took[side_name] = side.time()
        else:
            seconds, peak = run_side(helper, side)
            took[side_name] = seconds
            pair.peaks[side_name].append(peak)
            if side.check and not side.check():
                pair.failures.append(f"{side_name}: check failed")
        pair.times[side_name].append(took[side_name])
    pair.ratios.append(took["ours"] / took["peer"])


def shown(seconds):
    return f"{seconds * 1000:.2f} ms" if seconds < 0.1 else f"{seconds:.3f} s"


def print_table(pairs, rounds):
    print(f"\nMedians of {rounds} interleaved pairs; ratio = ours / peer, wall time\n")
    print("| work | ours | peer | ratio | goal | met |")
    print("|---|---|---|---|---|---|")
    for pair in pairs:
        if not pair.ratios:
            continue
        ratio = statistics.median(pair.ratios)
        cells = [shown(statistics.median(pair.times["ours"])),
                 shown(statistics.median(pair.times["peer"])), f"{ratio:.2f}"]
        met = ratio <= pair.goal
        goal = f"<= {pair.goal}"
        if pair.memory:
            mine, theirs = (statistics.median(pair.peaks[s]) / 1024 for s in ("ours", "peer"))
            cells[2] += f" ({mine:.0f} MiB vs {theirs:.0f})"
            goal += " (<= peer's memory)"
            met = met and mine <= theirs
        if pair.failures:
            cells[2] += " CHECK FAILED"
            met = False
        print(f"| {pair.work} | {' | '.join(cells)} | {goal} | {'yes' if met else 'no'} |")
    counted = [p for p in pairs if p.counts]
    if counted:
        print("\nInstructions (callgrind, one run each; FIND and SORT on the first 10 MB)\n")
        print("| work | ours | peer | ratio |")
        print("|---|---|---|---|")
        for pair in counted:
            o, q = pair.counts.get("ours"), pair.counts.get("peer")
            if o and q:
                print(f"| {pair.work} | {o:,} | {q:,} | {o / q:.2f} |")


def count_instructions(pairs, work):
    tenth = os.path.join(work, "TEXT10.TXT")
    with open(os.path.join(work, "TEXT.TXT"), "rb") as f, open(tenth, "wb") as out:
        data = f.read(10_000_000)
        out.write(data[:data.rfind(b"\n") + 1])
    for pair in pairs:
        if not pair.instructions:
            continue
        for side_name in ("ours", "peer"):
            side = getattr(pair, side_name)
            one = Side(side.argv, side.cwd, side.env,
                       stdin=tenth if side.stdin.endswith("TEXT.TXT") else side.stdin,
                       stdout=side.stdout, prepare=side.prepare)
            pair.counts[side_name] = instructions_of(one)


def compare_builds(old, new, work, other_fs):
    """The same work with two builds of ours: every archive and output byte for byte."""
    print(f"\nOutputs of {new} beside {old}:")
    results = []
    for label, build in (("old", old), ("new", new)):
        pairs, _ = build_pairs(build, work, other_fs)
        outputs = {}
        for pair in pairs:
            side = pair.ours
            if pair.key.startswith("move"):
                continue
            if side.prepare:
                side.prepare()
            with open(side.stdin, "rb") as fin, open(side.stdout, "wb") as fout:
                subprocess.run(side.argv, cwd=side.cwd, env=side.env, stdin=fin, stdout=fout,
                               stderr=subprocess.DEVNULL)
            produced = {"unzip_mixed": "unzip_mixed_o", "unzip_small": "unzip_small_o",
                        "zip_small": "SMALL.ZIP", "find": "find_o.txt", "find_i": "find_o.txt",
                        "sort": "sort_o", "lharc_a": "MIXED.LZH", "lharc_x": "lzx_o",
                        "pkunpak": "arc_o"}.get(pair.key)
            if produced:
                outputs[pair.key] = digest(os.path.join(work, produced))
            elif side.stdout != "/dev/null":
                outputs[pair.key] = digest(side.stdout)
        # The archive of the small files carries the files' times; keep them between the builds.
        results.append(outputs)
    same = True
    for key in results[0]:
        verdict = "same" if results[0][key] == results[1].get(key) else "DIFFERENT"
        same = same and verdict == "same"
        print(f"  {key:12} {verdict} ({results[1].get(key)})")
    return same


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("build", nargs="?", default=os.path.join(HERE, "..", "..", "build"))
    parser.add_argument("--rounds", type=int, default=5)
    parser.add_argument("--rows", help="only these rows (comma-separated keys)")
    parser.add_argument("--instructions", action="store_true")
    parser.add_argument("--compare", metavar="OLD_BUILD")
    parser.add_argument("--keep", metavar="DIR", help="work in DIR and keep it (inputs reused)")
    args = parser.parse_args()
    build = os.path.abspath(args.build)
    helper = os.path.join(build, "bench", "peers", "repeat_run")
    work = os.path.abspath(args.keep) if args.keep else tempfile.mkdtemp(prefix="tf-pairs-",
                                                                          dir="/var/tmp")
    os.makedirs(work, exist_ok=True)
    # MOVE across file systems: from this disk to memory (tmpfs).
    other_fs = tempfile.mkdtemp(prefix="tf-pairs-", dir="/dev/shm")
    try:
        print(f"{os.cpu_count()} processors, load average {os.getloadavg()[0]:.1f}; "
              f"work in {work} ({subprocess.run(['stat', '-f', '-c', '%T', work], text=True, stdout=subprocess.PIPE).stdout.strip()}), "
              f"other file system {other_fs} (tmpfs)")
        if args.compare:
            same = compare_builds(os.path.abspath(args.compare), build, work, other_fs)
            sys.exit(0 if same else 1)
        pairs, _ = build_pairs(build, work, other_fs)
        pairs.append(shell_start_pair(build, work))
        if args.rows:
            wanted = args.rows.split(",")
            pairs = [p for p in pairs if p.key in wanted]
        for pair in pairs:  # one untimed run of each side warms the caches
            for side in (pair.ours, pair.peer):
                if isinstance(side, TerminalSide):
                    side.time()
                else:
                    run_side(helper, side)
        for round_number in range(args.rounds):
            for pair in pairs:
                time_pair(helper, pair, ours_first=round_number % 2 == 0)
            print(f"round {round_number + 1} of {args.rounds} done, load average "
                  f"{os.getloadavg()[0]:.1f}", flush=True)
        if args.instructions:
            count_instructions(pairs, work)
        print_table(pairs, args.rounds)
    finally:
        shutil.rmtree(other_fs, ignore_errors=True)
        if not args.keep:
            shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
