#!/usr/bin/env python3
"""Runs generated and mutated scripts through the vorn binary (build it with
the sanitizers) and keeps every script that shows a fault.

  script_fuzzer.py --vorn build-asan/vorn [--runs N | --seconds S]
                   [--jobs J] [--seed X] [--out DIR] [--tests DIR]

Scripts are made from the script tests: generated ones are lines of the
test fixtures drawn at random, wrapped in loops, branches and callpoints;
mutated ones are a fixture with bytes, words and lines changed, spliced
with others. Each run has a sandbox: a fresh folder and TEMP, standard
input from /dev/null, PATH holding a few harmless programs only, and, when
the fuzzer runs as root, the user nobody.

A run is a finding when
  crash      the engine died of a signal it did not handle;
  sanitizer  standard error holds a sanitizer report;
  hang       it was still running at the time limit and no process of it
             was running on a processor (an endless loop is not a finding,
             nor a `sleep`);
  leftover   it ended on its own and left files in TEMP.
Findings go to DIR/findings/CLASS-HASH/ (script.s, args, stderr.txt);
the summary gives the runs and the counts per class. Exit status 1 when
anything was found.
"""
import argparse
import hashlib
import os
import random
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import threading
import time
from concurrent.futures import ThreadPoolExecutor

SECTION = re.compile(rb'^--- ([a-z-]+)(?: (.*))?$')
SANITIZER = re.compile(rb'ERROR: AddressSanitizer|ERROR: LeakSanitizer|runtime error:|'
                       rb'ERROR: UndefinedBehaviorSanitizer')
HARMLESS = ['echo', 'cat', 'sort', 'head', 'tail', 'wc', 'true', 'false', 'printf', 'tr',
            'sh', 'ls', 'grep']
NOBODY = 65534
TIME_LIMIT = 8.0

WORDS = [b'set', b'echo', b'loop', b'endloop', b'while', b'for', b'foreach', b'break', b'if',
         b'else', b'endif', b'call', b'return', b'source', b'startblock', b'endblock',
         b'echoblock', b'setblock', b'unset', b'list', b'renumber', b'test', b'file', b'exec',
         b'-err', b'-force', b'-spawn', b'-cmd', b'-eval', b'-fmt', b'-all', b'-next', b'-view',
         b'$a', b'$b:1', b'$arg:1', b'sys:errtxt', b'^size', b'[1+2]', b'>', b'>>', b'|',
         b'out.txt', b'{ x }', b"'q'", b'"d"', b'~', b';', b'#', b'callpoint:', b'exception',
         b'interrupt', b'trace', b'0', b'-1', b'99999999999', b'x' * 130]


def fixtures(tests):
    """The script fixtures of the script tests."""
    found = []
    for root, _, names in os.walk(os.path.join(tests, 'scripts')):
        for name in sorted(names):
            if not name.endswith('.test'):
                continue
            cur = None
            with open(os.path.join(root, name), 'rb') as f:
                for raw in f:
                    m = SECTION.match(raw.rstrip(b'\n'))
                    if m:
                        cur = None
                        if m.group(1) == b'file' and (m.group(2) or b'').endswith(b'.s'):
                            cur = []
                            found.append(cur)
                    elif cur is not None:
                        cur.append(raw)
    return [b''.join(lines) for lines in found if lines]


def tame(script):
    """Long sleeps would only slow the run down."""
    return re.sub(rb'\bsleep\s+-?\d+', b'sleep 1', script)


class Maker:
    def __init__(self, seeds, rng):
        self.seeds = seeds
        self.lines = [l for s in seeds for l in s.split(b'\n') if l.strip()]
        self.rng = rng

    def generated(self):
        r = self.rng
        out = []
        for _ in range(r.randint(3, 40)):
            roll = r.random()
            if roll < 0.08:
                out += [b'loop', b'  for $i = 1 to %d' % r.randint(0, 30)]
                out += [r.choice(self.lines) for _ in range(r.randint(1, 6))]
                out.append(b'endloop')
            elif roll < 0.14:
                out.append(b'if %s' % r.choice([b'$a eq 1', b'-cmd echo x', b'$i lt 3', b'1']))
                out += [r.choice(self.lines) for _ in range(r.randint(1, 4))]
                out.append(r.choice([b'endif', b'else', b'']))
            elif roll < 0.18:
                label = r.choice([b'f', b'g', b'exception', b'interrupt', b'trace'])
                out += [b'callpoint: ' + label, r.choice(self.lines), b'return']
            elif roll < 0.22:
                out.append(b' '.join(r.choice(WORDS) for _ in range(r.randint(1, 6))))
            else:
                out.append(r.choice(self.lines))
        return b'\n'.join(out) + b'\n'

    def mutated(self):
        r = self.rng
        data = bytearray(r.choice(self.seeds))
        for _ in range(r.randint(1, 8)):
            op = r.randrange(7)
            pos = r.randrange(len(data) + 1)
            if op == 0 and data:
                data[min(pos, len(data) - 1)] = r.randrange(256)
            elif op == 1:
                data[pos:pos] = r.choice(WORDS) + b' '
            elif op == 2 and data:
                del data[pos:pos + r.randint(1, 16)]
            elif op == 3:
                data[pos:pos] = r.choice(self.lines) + b'\n'
            elif op == 4:
                lines = bytes(data).split(b'\n')
                r.shuffle(lines)
                data = bytearray(b'\n'.join(lines))
            elif op == 5:
                other = r.choice(self.seeds)
                cut = r.randrange(len(other) + 1)
                data[pos:] = other[cut:]
            else:
                lines = bytes(data).split(b'\n')
                if lines:
                    i = r.randrange(len(lines))
                    lines[i:i] = [lines[i]] * r.randint(1, 4)
                data = bytearray(b'\n'.join(lines))
        return bytes(data)


def sandbox_bin(root):
    folder = os.path.join(root, 'bin')
    os.makedirs(folder, exist_ok=True)
    for name in HARMLESS:
        path = shutil.which(name)
        if path and not os.path.exists(os.path.join(folder, name)):
            os.symlink(path, os.path.join(folder, name))
    return folder


def process_tree(pid):
    """pid and its descendants: (pid, state, wait channel, processor ticks
    spent by it and by its ended children)."""
    stats = {}
    for entry in os.listdir('/proc'):
        if entry.isdigit():
            try:
                with open(f'/proc/{entry}/stat') as f:
                    stats[int(entry)] = f.read().rsplit(')', 1)[1].split()
            except OSError:
                pass
    children = {}
    for p, fields in stats.items():
        children.setdefault(int(fields[1]), []).append(p)
    tree, todo = [], [pid]
    while todo:
        p = todo.pop()
        if p not in stats:
            continue
        fields = stats[p]
        try:
            with open(f'/proc/{p}/wchan') as f:
                wchan = f.read().strip()
        except OSError:
            wchan = '?'
        # Processor ticks of it and its ended children, and its system
        # calls that read or write: a process that waits changes neither.
        work = [sum(int(x) for x in fields[11:15])]
        try:
            with open(f'/proc/{p}/io') as f:
                work += [int(l.split()[1]) for l in f if l.startswith(('syscr', 'syscw'))]
        except OSError:
            pass
        tree.append((p, fields[0], wchan, tuple(work)))
        todo += children.get(p, [])
    return tree


def blocked(pid):
    """True when the run made no progress over half a second: no process of
    it on a processor, the same processes, none of them working (an endless
    loop that starts short programs shows as work of the engine)."""
    before = process_tree(pid)
    time.sleep(0.5)
    after = process_tree(pid)
    if not after or any(state == 'R' for _, state, _, _ in before + after):
        return False, after
    return [(p, w) for p, *_, w in before] == [(p, w) for p, *_, w in after], after


def drop_privileges():
    os.setsid()
    if os.getuid() == 0:
        os.setgroups([])
        os.setgid(NOBODY)
        os.setuid(NOBODY)


def run_one(vorn, root, script, args, bin_dir):
    box = tempfile.mkdtemp(prefix='run-', dir=root)
    work, temp = os.path.join(box, 'work'), os.path.join(box, 'temp')
    os.makedirs(work)
    os.makedirs(temp)
    with open(os.path.join(work, 't.s'), 'wb') as f:
        f.write(script)
    if os.getuid() == 0:
        for path in (box, work, temp, os.path.join(work, 't.s')):
            os.chown(path, NOBODY, NOBODY)
    env = {'PATH': bin_dir, 'HOME': work, 'TEMP': temp + '/', 'LC_ALL': 'C',
           'XDG_CONFIG_HOME': work + '/.config', 'XDG_DATA_HOME': work + '/.local/share',
           'ASAN_OPTIONS': 'detect_leaks=1:abort_on_error=0',
           'UBSAN_OPTIONS': 'print_stacktrace=1:halt_on_error=1'}
    proc = subprocess.Popen([vorn, 't.s'] + args, cwd=work, env=env, stdin=subprocess.DEVNULL,
                            stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                            preexec_fn=drop_privileges)
    err_chunks = []
    reader = threading.Thread(target=lambda: err_chunks.append(proc.stderr.read()))
    reader.start()
    verdict, detail = None, ''
    try:
        proc.wait(timeout=TIME_LIMIT)
    except subprocess.TimeoutExpired:
        stuck, tree = blocked(proc.pid)
        sleeping = any('nanosleep' in w for _, _, w, _ in tree)
        if stuck and not sleeping:
            verdict = 'hang'
            detail = ' '.join(f'{p}:{s}:{w}' for p, s, w, _ in tree)
        try:
            os.killpg(proc.pid, signal.SIGKILL)
        except ProcessLookupError:
            pass
        proc.wait()
        timed_out = True
    else:
        timed_out = False
    reader.join()
    stderr = b''.join(c for c in err_chunks if c)
    if verdict is None:
        if SANITIZER.search(stderr):
            verdict = 'sanitizer'
        elif not timed_out and proc.returncode < 0:
            verdict, detail = 'crash', f'signal {-proc.returncode}'
        elif not timed_out and os.listdir(temp):
            verdict, detail = 'leftover', ' '.join(sorted(os.listdir(temp)))
    shutil.rmtree(box, ignore_errors=True)
    return verdict, detail, stderr


def keep(out, verdict, detail, script, args, stderr):
    digest = hashlib.sha1(script).hexdigest()[:12]
    folder = os.path.join(out, 'findings', f'{verdict}-{digest}')
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, 'script.s'), 'wb') as f:
        f.write(script)
    with open(os.path.join(folder, 'args'), 'w') as f:
        f.write(' '.join(args) + '\n' + detail + '\n')
    with open(os.path.join(folder, 'stderr.txt'), 'wb') as f:
        f.write(stderr[-20000:])


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    ap = argparse.ArgumentParser()
    ap.add_argument('--vorn', required=True)
    ap.add_argument('--runs', type=int, default=0)
    ap.add_argument('--seconds', type=float, default=60)
    ap.add_argument('--jobs', type=int, default=os.cpu_count() or 2)
    ap.add_argument('--seed', type=int, default=None)
    ap.add_argument('--out', default='script-fuzz')
    ap.add_argument('--tests', default=os.path.join(here, '..', 'tests'))
    a = ap.parse_args()
    vorn = os.path.abspath(a.vorn)
    seed = a.seed if a.seed is not None else random.randrange(1 << 30)
    seeds = [tame(s) for s in fixtures(a.tests)]
    os.makedirs(a.out, exist_ok=True)
    root = tempfile.mkdtemp(prefix='script-fuzz-')
    os.chmod(root, 0o755)
    bin_dir = sandbox_bin(root)
    counts, lock = {}, threading.Lock()
    deadline = time.time() + a.seconds
    done = [0]

    def worker(index):
        rng = random.Random(seed * 1000003 + index)
        maker = Maker(seeds, rng)
        while True:
            with lock:
                if (a.runs and done[0] >= a.runs) or (not a.runs and time.time() > deadline):
                    return
                done[0] += 1
            script = tame(maker.generated() if rng.random() < 0.4 else maker.mutated())
            args = rng.choice([[], ['a'], ['a', 'b c']])
            verdict, detail, stderr = run_one(vorn, root, script, args, bin_dir)
            if verdict:
                with lock:
                    counts[verdict] = counts.get(verdict, 0) + 1
                    keep(a.out, verdict, detail, script, args, stderr)

    start = time.time()
    try:
        with ThreadPoolExecutor(max_workers=a.jobs) as pool:
            list(pool.map(worker, range(a.jobs)))
    finally:
        shutil.rmtree(root, ignore_errors=True)
    found = ' '.join(f'{k}={v}' for k, v in sorted(counts.items())) or 'none'
    print(f'seed {seed}: {done[0]} scripts in {time.time() - start:.0f} s; findings: {found}')
    return 1 if counts else 0


if __name__ == '__main__':
    sys.exit(main())
