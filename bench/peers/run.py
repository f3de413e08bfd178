#!/usr/bin/env python3
"""Runs the peer comparison: six workloads in VORN and the same work in
other interpreters, side by side.

    bench/peers/run.py [--runs N] [--only WORKLOAD,...] VORN

Every interpreter first runs each workload once and must print the same
text as VORN (a peer that prints something else is left out of that row).
Then each workload runs N times per interpreter (default 7), the
interpreters taking turns so that a drift of the machine's speed spreads
over all of them. The figure is the median of the whole-process wall time
from the start to the exit, start-up included. The "start-up" workload is
200 runs of a one-line script; its figure is the time of all 200.

The table gives each median in seconds and, in brackets, its ratio to
VORN's (above 1: slower than VORN); the last column is VORN's time over the
fastest peer's.
"""
import argparse, os, shutil, statistics, sys, tempfile, time

HERE = os.path.dirname(os.path.abspath(__file__))
WORK = os.path.join(HERE, 'work')

WORKLOADS = [
    ('count', '1M passes adding the counter to a sum'),
    ('strings', '20k appends of one character'),
    ('assoc', '20k member stores, 20k member reads'),
    ('expr', '200k expression evaluations'),
    ('startup', '200 runs of a one-line script'),
    ('external', '1000 runs of /bin/true'),
]
STARTUP_RUNS = 200

# name, program, suffix of its workload files, arguments before the file
PEERS = [
    ('dash', 'dash', 'sh', []),
    ('bash', 'bash', 'sh', []),
    ('busybox', 'busybox', 'sh', ['sh']),
    ('tclsh', 'tclsh', 'tcl', []),
    ('regina', 'regina', 'rexx', []),
    ('lua5.4', 'lua5.4', 'lua', []),
]


def spawn_wait(argv, env, out_fd):
    """Starts argv with stdout on out_fd and waits; returns the exit status."""
    pid = os.posix_spawn(argv[0], argv, env,
                         file_actions=[(os.POSIX_SPAWN_DUP2, out_fd, 1),
                                       (os.POSIX_SPAWN_OPEN, 0, os.devnull, os.O_RDONLY, 0)])
    _, status = os.waitpid(pid, 0)
    return os.waitstatus_to_exitcode(status)


class Interpreter:
    def __init__(self, name, program, suffix, lead, env):
        self.name, self.program, self.suffix, self.lead, self.env = name, program, suffix, lead, env

    def argv(self, workload):
        return [self.program] + self.lead + [os.path.join(WORK, f'{workload}.{self.suffix}')]

    def output(self, workload):
        """What one run prints (for the start-up workload: one start)."""
        with tempfile.TemporaryFile() as f:
            status = spawn_wait(self.argv(workload), self.env, f.fileno())
            f.seek(0)
            return status, f.read()

    def seconds(self, workload):
        argv = self.argv(workload)
        starts = STARTUP_RUNS if workload == 'startup' else 1
        null = os.open(os.devnull, os.O_WRONLY)
        try:
            begin = time.perf_counter()
            for _ in range(starts):
                spawn_wait(argv, self.env, null)
            return time.perf_counter() - begin
        finally:
            os.close(null)


def interpreters(vorn, temp):
    env = dict(os.environ, TEMP=temp + '/')
    found = [Interpreter('VORN', os.path.abspath(vorn), 's', [], env)]
    missing = []
    for name, program, suffix, lead in PEERS:
        path = shutil.which(program)
        if path:
            found.append(Interpreter(name, path, suffix, lead, env))
        else:
            missing.append(name)
    return found, missing


def measure(workload, interps, runs):
    """Medians by interpreter name (None: left out, with the reason)."""
    status, expected = interps[0].output(workload)
    if status != 0:
        sys.exit(f'VORN ended with status {status} on {workload}')
    taking_part, notes = [], []
    for it in interps:
        st, out = it.output(workload)
        if st == 0 and out == expected:
            taking_part.append(it)
        else:
            notes.append(f'{it.name} printed {out[:40]!r} (status {st}), '
                         f'VORN {expected[:40]!r}: left out')
    times = {it.name: [] for it in taking_part}
    for _ in range(runs):
        for it in taking_part:
            times[it.name].append(it.seconds(workload))
    return {name: statistics.median(t) for name, t in times.items()}, notes


def cell(median, vorn):
    if median is None:
        return '-'
    return f'{median:.3f} ({median / vorn:.2f}x)' if vorn else f'{median:.3f}'


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument('--runs', type=int, default=7)
    ap.add_argument('--only', default='')
    ap.add_argument('vorn')
    args = ap.parse_args()
    chosen = [w for w in WORKLOADS if not args.only or w[0] in args.only.split(',')]
    with tempfile.TemporaryDirectory() as temp:
        interps, missing = interpreters(args.vorn, temp)
        names = [it.name for it in interps]
        print(f'medians of {args.runs} runs, whole process wall time in seconds; '
              f'(x) = time / VORN time')
        if missing:
            print('not installed (run bench/peers/setup.sh): ' + ', '.join(missing))
        print()
        print('| workload | ' + ' | '.join(names) + ' | VORN / best peer |')
        print('|---|' + '---:|' * (len(names) + 1))
        all_notes = []
        for workload, what in chosen:
            medians, notes = measure(workload, interps, args.runs)
            all_notes += [f'{workload}: {n}' for n in notes]
            vorn = medians.get('VORN')
            peers = {k: v for k, v in medians.items() if k != 'VORN'}
            best = min(peers, key=peers.get) if peers else None
            ratio = f'{vorn / peers[best]:.2f}x {best}' if best else '-'
            row = [cell(medians.get(n), vorn) for n in names]
            print(f'| {workload}: {what} | ' + ' | '.join(row) + f' | {ratio} |', flush=True)
        for n in all_notes:
            print(n)


if __name__ == '__main__':
    main()
