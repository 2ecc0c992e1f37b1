#!/usr/bin/env python3
"""Mutation pass: plants one-line slips in the sources and checks that the tests catch them.

For each source file under the chosen folders, a seeded sample of its mutants (a flipped or shifted
comparison, a swapped arithmetic or logical operator, a constant off by one, a boolean flipped, a
negated condition, a dropped statement) is compiled into a build of its own and run against the test
executables that include the file's header (directly first, then through other headers). A mutant
that every one of them passes is run again against every test of the suite before it is called a
survivor. Mutants that do not compile are left out of the counts.

  python3 tools/mutate.py run [--folders game common platform] [--per-file 4] [--jobs 4]
  python3 tools/mutate.py run --resume --per-file 3 --rank-from 2 --ranks 2   # each file's second mutant
  python3 tools/mutate.py rerun        # survivors of the last run, against today's tests
  python3 tools/mutate.py report       # counts per folder and the survivors left

Results go to build/mutate/results.jsonl; tools/mutants-equivalent.txt lists the mutants judged
equivalent (an id and the reason on a line). The pass is slow: it is run by hand, not in CI.
"""
import argparse
import json
import os
import random
import re
import shutil
import subprocess
import sys
import threading
import time
from concurrent.futures import ThreadPoolExecutor
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
WORK = ROOT / "build" / "mutate"
RESULTS = WORK / "results.jsonl"
EQUIVALENT = ROOT / "tools" / "mutants-equivalent.txt"
FIRST_PHASE_TESTS = 12

# ---------------------------------------------------------------------------------------------
# Mutants


def mask_line(line):
    """The line with string and char literals and the trailing comment blanked (same length)."""
    out = []
    i, n = 0, len(line)
    while i < n:
        c = line[i]
        if c in "\"'":
            q = c
            out.append(c)
            i += 1
            while i < n and line[i] != q:
                if line[i] == "\\" and i + 1 < n:
                    out.append("  ")
                    i += 2
                    continue
                out.append(" ")
                i += 1
            if i < n:
                out.append(q)
                i += 1
            continue
        if line.startswith("//", i):
            out.append(" " * (n - i))
            break
        out.append(c)
        i += 1
    return "".join(out)


SWAPS = [
    (" <= ", [" < ", " > "]),
    (" >= ", [" > ", " < "]),
    (" < ", [" <= ", " >= "]),
    (" > ", [" >= ", " <= "]),
    (" == ", [" != "]),
    (" != ", [" == "]),
    (" && ", [" || "]),
    (" || ", [" && "]),
    (" + ", [" - "]),
    (" - ", [" + "]),
    (" * ", [" / "]),
    (" / ", [" * "]),
    (" += ", [" -= "]),
    (" -= ", [" += "]),
]
WORD_SWAPS = [("true", "false"), ("false", "true")]
NUMBER = re.compile(r"(?<![\w.])(\d+)(\.\d+)?(f|u|U|L|ul|UL|ll|LL|ull|ULL)?(?![\w.])")
CALL_STATEMENT = re.compile(r"^\s*[A-Za-z_][\w:.\->\[\]]*(\([^;]*\))?(\s*(=|\+=|-=|\*=|/=)\s*[^;=]+|\([^;]*\));\s*$")
DECL_START = re.compile(r"^\s*(const\s+|static\s+|auto\s|int\s|double\s|float\s|bool\s|std::|unsigned\s|size_t\s|return\b|using\b|typedef\b)")


def skip_line(stripped):
    return (not stripped or stripped.startswith(("#", "//", "*", "/*")) or "static_assert" in stripped
            or stripped.startswith(("case ", "default:")) or "template" in stripped
            or "operator" in stripped)


def matching_paren(masked, start):
    depth = 0
    for i in range(start, len(masked)):
        if masked[i] == "(":
            depth += 1
        elif masked[i] == ")":
            depth -= 1
            if depth == 0:
                return i
    return -1


def line_mutants(line):
    """(kind, mutated line) for every mutant of one source line."""
    masked = mask_line(line)
    stripped = masked.strip()
    if skip_line(stripped):
        return []
    found = []
    for old, news in SWAPS:
        start = 0
        while True:
            i = masked.find(old, start)
            if i < 0:
                break
            start = i + 1
            if old in (" < ", " > ") and ("<<" in masked or ">>" in masked):
                continue
            for new in news:
                found.append((f"{old.strip()}->{new.strip()}@{i}", line[:i] + new + line[i + len(old):]))
    for old, new in WORD_SWAPS:
        for m in re.finditer(rf"\b{old}\b", masked):
            found.append((f"{old}->{new}@{m.start()}", line[:m.start()] + new + line[m.end():]))
    for m in NUMBER.finditer(masked):
        whole, frac, suffix = m.group(1), m.group(2) or "", m.group(3) or ""
        if "[" in masked[:m.start()] and "]" in masked[m.end():] and stripped.endswith(";") and "=" not in masked:
            continue  # array sizes of declarations
        if frac:
            value = float(whole + frac)
            new = repr(value + 1.0) if value != 0 else "1.0"
        else:
            value = int(whole)
            new = str(value + 1) if value != 1 else "0"
        found.append((f"num {whole}{frac}->{new}@{m.start()}", line[:m.start()] + new + suffix + line[m.end():]))
    for m in re.finditer(r"\b(if|while)\s*\(", masked):
        open_at = m.end() - 1
        close = matching_paren(masked, open_at)
        if close > 0:
            inner = line[open_at + 1:close]
            found.append((f"negate {m.group(1)}@{m.start()}",
                          line[:open_at + 1] + "!(" + inner + ")" + line[close:]))
    if CALL_STATEMENT.match(masked) and not DECL_START.match(masked):
        found.append(("delete statement", re.match(r"^\s*", line).group(0) + ";\n"))
    return found


def file_mutants(rel):
    lines = (ROOT / rel).read_text(encoding="utf-8", errors="replace").splitlines(keepends=True)
    in_block_comment = False
    result = []
    for number, line in enumerate(lines, start=1):
        s = line.strip()
        if in_block_comment:
            if "*/" in s:
                in_block_comment = False
            continue
        if s.startswith("/*") and "*/" not in s:
            in_block_comment = True
            continue
        for kind, new in line_mutants(line):
            if new != line:
                result.append({"id": f"{rel}:{number}:{kind}", "file": rel, "line": number,
                               "kind": kind, "old": line.rstrip("\n"), "new": new.rstrip("\n")})
    return result


# ---------------------------------------------------------------------------------------------
# Which tests exercise a file


INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)


def includes_of(path, cache):
    if path in cache:
        return cache[path]
    cache[path] = set()
    full = ROOT / path
    if not full.exists():
        return cache[path]
    direct = set(INCLUDE.findall(full.read_text(encoding="utf-8", errors="replace")))
    cache[path] = direct
    return direct


def include_depths(source, cache):
    """Header -> include depth (1 = included by the source itself)."""
    depth = {}
    frontier = [source]
    level = 0
    while frontier:
        level += 1
        nxt = []
        for f in frontier:
            for h in includes_of(f, cache):
                if h not in depth:
                    depth[h] = level
                    nxt.append(h)
        frontier = nxt
    return depth


def test_sources():
    return sorted(str(p.relative_to(ROOT)) for p in (ROOT / "tests").rglob("*_test.cpp"))


def exe_name(test_rel):
    rel = test_rel[len("tests/"):]
    return re.sub(r"_cpp$", "", re.sub(r"[/.]", "_", rel))


def tests_for(rel, test_depths):
    header = rel if rel.endswith(".h") else rel[:-4] + ".h"
    mirrored = "tests/" + re.sub(r"\.(cpp|h)$", "_test.cpp", rel)
    ranked = []
    for test, depths in test_depths.items():
        if test == mirrored:
            ranked.append((0, test))
        elif header in depths:
            ranked.append((depths[header], test))
    ranked.sort()
    return [exe_name(t) for _, t in ranked]


# ---------------------------------------------------------------------------------------------
# Slots: a source copy and its build each


class Slot:
    def __init__(self, index):
        self.index = index
        self.src = WORK / f"slot{index}" / "src"
        self.build = WORK / f"slot{index}" / "build"

    def sync(self):
        files = subprocess.run(["git", "ls-files", "--cached", "--others", "--exclude-standard"], cwd=ROOT,
                               check=True, capture_output=True, text=True).stdout.split("\n")
        for f in files:
            if not f or f.startswith("build/"):
                continue
            src, dst = ROOT / f, self.src / f
            if not src.is_file():
                continue
            # By content: a pass cut short may have left a mutant in place.
            if dst.exists() and dst.read_bytes() == src.read_bytes():
                continue
            dst.parent.mkdir(parents=True, exist_ok=True)
            shutil.copy(src, dst)  # now as its time: the build must see it changed

    def configure(self):
        if (self.build / "build.ninja").exists():
            return
        launcher = ["-DCMAKE_CXX_COMPILER_LAUNCHER=ccache"] if shutil.which("ccache") else []
        subprocess.run(["cmake", "-S", str(self.src), "-B", str(self.build), "-G", "Ninja",
                        "-DCMAKE_BUILD_TYPE=None", "-DCMAKE_CXX_FLAGS=-O0 -g0", "-DQM_BENCH=OFF"] + launcher,
                       check=True, capture_output=True)

    def build_targets(self, targets, jobs):
        cmd = ["cmake", "--build", str(self.build), "-j", str(jobs)]
        if targets:
            cmd += ["--target"] + targets
        r = subprocess.run(cmd, capture_output=True, text=True)
        return r.returncode == 0, r.stdout[-3000:] + r.stderr[-3000:]


def all_tests(slot):
    """(name, command) of every test executable: gtest executables whole, the rest as listed."""
    out = subprocess.run(["ctest", "--test-dir", str(slot.build), "--show-only=json-v1"], capture_output=True,
                         text=True, check=True).stdout
    seen, result = set(), []
    for t in json.loads(out).get("tests", []):
        cmd = t.get("command") or []
        if not cmd:
            continue
        if any(a.startswith("--gtest_filter") for a in cmd):
            cmd = [cmd[0]]
        key = tuple(cmd)
        if key in seen:
            continue
        seen.add(key)
        result.append((Path(cmd[0]).name if len(cmd) == 1 else t["name"], cmd))
    return result


def run_test(cmd, timeout):
    env = dict(os.environ, ASAN_OPTIONS="detect_leaks=0")
    try:
        # In the executable's own folder: some tests write files where they run.
        r = subprocess.run(cmd + (["--gtest_brief=1"] if len(cmd) == 1 else []), capture_output=True,
                           timeout=timeout, env=env, cwd=str(Path(cmd[0]).parent))
        return "pass" if r.returncode == 0 else "fail"
    except subprocess.TimeoutExpired:
        return "timeout"


# ---------------------------------------------------------------------------------------------
# The pass


def source_files(folders, pattern):
    files = []
    for folder in folders:
        for p in sorted((ROOT / folder).rglob("*")):
            if p.suffix in (".cpp", ".h") and p.is_file():
                rel = str(p.relative_to(ROOT))
                if not pattern or re.search(pattern, rel):
                    files.append(rel)
    return files


def load_results():
    results = {}
    if RESULTS.exists():
        for line in RESULTS.read_text().splitlines():
            if line.strip():
                r = json.loads(line)
                results[r["id"]] = r
    return results


def load_equivalent():
    marks = {}
    if EQUIVALENT.exists():
        for line in EQUIVALENT.read_text().splitlines():
            if line.strip() and not line.startswith("#"):
                ident, _, reason = line.partition("\t")
                marks[ident.strip()] = reason.strip()
    return marks


class Pass:
    def __init__(self, jobs, build_jobs):
        self.slots = [Slot(i) for i in range(jobs)]
        self.build_jobs = build_jobs
        self.lock = threading.Lock()
        self.free = list(self.slots)
        self.cond = threading.Condition(self.lock)
        self.timeouts = {}
        self.commands = {}

    def prepare(self):
        WORK.mkdir(parents=True, exist_ok=True)
        first = self.slots[0]
        for slot in self.slots:
            slot.sync()
            slot.configure()
        for slot in self.slots:
            ok, log = slot.build_targets([], self.build_jobs * len(self.slots))
            if not ok:
                sys.exit(f"the unmutated tree does not build in {slot.build}:\n{log}")
        # Baseline: every test passes on the unmutated tree; its time sets the timeout.
        tests = all_tests(first)
        self.commands = {name: cmd for name, cmd in tests}
        failing = []

        def timed(item):
            name, cmd = item
            t0 = time.time()
            status = run_test(cmd, 600)
            if status != "pass":  # once more, alone: a test that fails only under load is not the tree's fault
                status = run_test(cmd, 600)
            return name, status, time.time() - t0

        with ThreadPoolExecutor(max_workers=os.cpu_count()) as ex:
            for name, status, secs in ex.map(timed, tests):
                self.timeouts[name] = max(20.0, secs * 4 + 10)
                if status != "pass":
                    failing.append(name)
        if len(failing) > 3:
            sys.exit("tests fail on the unmutated tree: " + ", ".join(failing))
        for name in failing:
            # One that fails unmutated cannot tell a mutant from the tree: left out of this pass.
            print(f"left out, fails on the unmutated tree: {name}", flush=True)
            del self.commands[name]

    def slot_commands(self, slot, names):
        out = []
        for name in names:
            cmd = self.commands.get(name)
            if cmd is None:
                continue
            out.append((name, [c.replace(str(self.slots[0].build), str(slot.build))
                               .replace(str(self.slots[0].src), str(slot.src)) for c in cmd]))
        return out

    def take(self):
        with self.cond:
            while not self.free:
                self.cond.wait()
            return self.free.pop()

    def give(self, slot):
        with self.cond:
            self.free.append(slot)
            self.cond.notify()

    def run_mutant(self, mutant, first_tests, full, confirm=True, cap=FIRST_PHASE_TESTS):
        slot = self.take()
        path = slot.src / mutant["file"]
        original = path.read_text(encoding="utf-8", errors="surrogateescape")
        try:
            lines = original.splitlines(keepends=True)
            line = lines[mutant["line"] - 1]
            if line.rstrip("\n") != mutant["old"]:
                return dict(mutant, status="stale")
            lines[mutant["line"] - 1] = mutant["new"] + ("\n" if line.endswith("\n") else "")
            path.write_text("".join(lines), encoding="utf-8", errors="surrogateescape")
            phases = [] if full else [first_tests[:cap]]
            if full or confirm:
                phases.append(list(self.commands))
            for names in phases:
                cmds = self.slot_commands(slot, names)
                targets = sorted({Path(c[0]).name for _, c in cmds})
                ok, log = slot.build_targets(targets, self.build_jobs)
                if not ok:
                    # A full disk is no fault of the mutant's ("fatal error: ... No space left on device").
                    if "error" in log and "No space left on device" not in log:
                        return dict(mutant, status="uncompilable")
                    return dict(mutant, status="build-failed", log=log[-500:])
                for name, cmd in cmds:
                    status = run_test(cmd, self.timeouts.get(name, 60))
                    if status == "fail":  # a failure that does not come again is load, not a catch
                        status = run_test(cmd, self.timeouts.get(name, 60))
                    if status != "pass":
                        return dict(mutant, status="killed", by=name, how=status)
            return dict(mutant, status="survived")
        finally:
            path.write_text(original, encoding="utf-8", errors="surrogateescape")
            # The restored file must look changed to the build, or the next build keeps the mutant.
            os.utime(path, None)
            self.give(slot)


def record(result):
    with open(RESULTS, "a") as f:
        f.write(json.dumps(result) + "\n")


def folder_of(rel):
    return rel.split("/", 1)[0]


def cmd_run(args):
    rng = random.Random(args.seed)
    test_cache = {}
    test_depths = {t: include_depths(t, test_cache) for t in test_sources()}
    plan = []
    # Every file is sampled, then --files picks: the sample of a file does not depend on the others picked.
    for rel in source_files(args.folders, ""):
        mutants = file_mutants(rel)
        if not mutants:
            continue
        rng.shuffle(mutants)
        tests = tests_for(rel, test_depths)
        for rank, m in enumerate(mutants[:args.per_file]):
            plan.append((rank, rng.random(), m, tests))
    # Every file's first mutant before any file's second, in a shuffled order, so a pass cut short
    # has still sampled each file and each folder alike.
    plan = [(m, t) for rank, _, m, t in sorted(plan, key=lambda p: (p[0], p[1]))
            if args.rank_from - 1 <= rank < args.ranks and (not args.files or re.search(args.files, m["file"]))]
    done = load_results() if args.resume else {}
    if not args.resume and RESULTS.exists():
        RESULTS.unlink()
    plan = [(m, t) for m, t in plan if m["id"] not in done]
    print(f"{len(plan)} mutants to try", flush=True)
    p = Pass(args.jobs, args.build_jobs)
    p.prepare()
    counter = [0]

    def one(item):
        m, tests = item
        r = p.run_mutant(m, tests, full=not tests)
        with p.lock:
            record(r)
            counter[0] += 1
            print(f"[{counter[0]}/{len(plan)}] {r['status']:12} {r['id']}", flush=True)

    with ThreadPoolExecutor(max_workers=args.jobs) as ex:
        list(ex.map(one, plan))
    cmd_report(args)


def tests_changed_since(rev):
    """Test executables whose source, or a test header it includes, changed since rev."""
    changed = set(subprocess.run(["git", "diff", "--name-only", rev, "--", "tests"], cwd=ROOT, check=True,
                                 capture_output=True, text=True).stdout.split())
    changed |= set(subprocess.run(["git", "ls-files", "--others", "--exclude-standard", "tests"], cwd=ROOT,
                                  check=True, capture_output=True, text=True).stdout.split())
    cache = {}
    out = []
    for t in test_sources():
        if t in changed or changed & set(include_depths(t, cache)):
            out.append(exe_name(t))
    return out


def cmd_rerun(args):
    results = load_results()
    survivors = [r for r in results.values() if r["status"] == "survived"]
    print(f"{len(survivors)} survivors to try again", flush=True)
    # With --since, only the tests changed since then: the others already passed the mutant.
    changed = tests_changed_since(args.since) if args.since else []
    if args.since:
        print(f"against {len(changed)} test executables changed since {args.since}", flush=True)
    p = Pass(args.jobs, args.build_jobs)
    p.prepare()

    def one(r):
        m = {k: r[k] for k in ("id", "file", "line", "kind", "old", "new")}
        if args.since:
            out = p.run_mutant(m, changed, full=False, confirm=False, cap=len(changed)) if changed else dict(r)
        else:
            out = p.run_mutant(m, [], full=True)
        with p.lock:
            results[m["id"]] = out
            print(f"{out['status']:12} {m['id']}", flush=True)

    with ThreadPoolExecutor(max_workers=args.jobs) as ex:
        list(ex.map(one, survivors))
    with open(RESULTS, "w") as f:
        for r in results.values():
            f.write(json.dumps(r) + "\n")
    cmd_report(args)


def cmd_report(_args):
    results = load_results()
    marks = load_equivalent()
    folders = {}
    left = []
    for r in results.values():
        if r["status"] in ("uncompilable", "stale", "build-failed"):
            continue
        f = folders.setdefault(folder_of(r["file"]), {"tried": 0, "caught": 0, "equivalent": 0, "left": 0})
        f["tried"] += 1
        if r["status"] == "killed":
            f["caught"] += 1
        elif r["id"] in marks:
            f["equivalent"] += 1
        else:
            f["left"] += 1
            left.append(r)
    print("| folder | tried | caught | equivalent | left | caught of non-equivalent |")
    print("|---|---|---|---|---|---|")
    for name, f in sorted(folders.items()):
        real = f["tried"] - f["equivalent"]
        share = f"{100.0 * f['caught'] / real:.1f} %" if real else "-"
        print(f"| {name} | {f['tried']} | {f['caught']} | {f['equivalent']} | {f['left']} | {share} |")
    for r in sorted(left, key=lambda r: r["id"]):
        print(f"left: {r['id']}\n      - {r['old'].strip()}\n      + {r['new'].strip()}")


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    sub = ap.add_subparsers(dest="command", required=True)
    for name in ("run", "rerun", "report"):
        s = sub.add_parser(name)
        s.add_argument("--jobs", type=int, default=4, help="mutants built and run at once (default 4)")
        s.add_argument("--build-jobs", type=int, default=3, help="compiler processes per mutant (default 3)")
        if name == "rerun":
            s.add_argument("--since", default="", help="only against the tests changed since this commit")
        if name == "run":
            s.add_argument("--folders", nargs="+", default=["game", "common", "platform"])
            s.add_argument("--files", default="", help="only files whose path matches this regular expression")
            s.add_argument("--per-file", type=int, default=4, help="mutants sampled per file (default 4)")
            s.add_argument("--seed", type=int, default=1)
            s.add_argument("--resume", action="store_true", help="keep earlier results, try the rest")
            s.add_argument("--ranks", type=int, default=1_000_000,
                           help="only each file's first N sampled mutants (the same sample as without it)")
            s.add_argument("--rank-from", type=int, default=1,
                           help="only each file's sampled mutants from the Nth on (the same sample; with "
                                "--ranks N, the Nth alone)")
    args = ap.parse_args()
    {"run": cmd_run, "rerun": cmd_rerun, "report": cmd_report}[args.command](args)


if __name__ == "__main__":
    main()
