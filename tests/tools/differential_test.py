#!/usr/bin/env python3
"""Runs scripts through the program and through the same program with the
engine's shortcuts off (statement templates and the commands bound to them,
bound variable paths, compiled expression forms) and requires the same
standard output, standard error, exit status and files.

    differential_test.py --vorn VORN --plain PLAIN [--random N] TEST...

The scripts are those of the script tests given (each run as its test runs
it) and, with --random, N random scripts built from the statements the
shortcuts take: loops of set, for, echo and set -eval over values of every
kind, views, indirect paths, errors and their handler, with the path cache
listed as they go. A test whose output differs from run to run of the
program itself (times, process numbers) is left out.
"""
import argparse, concurrent.futures, difflib, os, random, re, shutil, subprocess, sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import script_test  # noqa: E402

TIMEOUT = 60  # seconds a run may take
ADDRESS = re.compile(rb'\b[0-9a-f]{8,16}\b')
# The free stack is measured from the frame address, which two programs
# built differently place differently.
FREE_STACK = re.compile(rb'(memory:free\t)\d+')


def numbered(text):
    """Node addresses (list -varc) by order of first appearance in each
    listing: which entries share a node is compared, not where the memory
    allocator put it. (The random scripts end each listing with a line.)"""
    out, seen = [], {}
    for line in text.split(b'\n'):
        if not ADDRESS.search(line):
            seen = {}
        out.append(ADDRESS.sub(lambda m: b'n%d' % seen.setdefault(m.group(0), len(seen) + 1), line))
    return b'\n'.join(out)


def run_case(vorn, secs):
    """Runs a parsed test as script_test does; what it left: output, error,
    status and the files of its folder."""
    root, work, temp = script_test.test_folders('vorn-diff-')
    try:
        env = script_test.test_env(work, temp, vorn)
        cmd, stdin = script_test.prepare_run(secs, vorn, work, temp, env)
        try:
            p = subprocess.run(cmd, cwd=work, env=env, input=stdin, capture_output=True, timeout=TIMEOUT)
            result = [p.stdout, p.stderr, str(p.returncode).encode()]
        except subprocess.TimeoutExpired:
            result = [b'timed out']
        for base, _, names in sorted(os.walk(root)):
            for n in sorted(names):
                path = os.path.join(base, n)
                result.append(os.path.relpath(path, root).encode())
                if os.path.isfile(path) and not os.path.islink(path):
                    with open(path, 'rb') as f:
                        content = f.read()
                    # Bound programs are copies of the two programs.
                    result.append(content if not content.startswith(b'\x7fELF') else b'ELF')
        return [numbered(FREE_STACK.sub(rb'\1N', r.replace(root.encode(), b'ROOT'))) for r in result]
    finally:
        shutil.rmtree(root, ignore_errors=True)


def compare(vorn, plain, label, secs):
    """None when the same, the first difference otherwise; 'unsteady' when
    the program does not repeat itself."""
    fast = run_case(vorn, secs)
    slow = run_case(plain, secs)
    if fast == slow:
        return None
    if run_case(vorn, secs) != fast:
        return 'unsteady'
    for i, (a, b) in enumerate(zip(fast, slow)):
        if a != b:
            diff = difflib.unified_diff(b.decode('latin-1').splitlines(), a.decode('latin-1').splitlines(),
                                        'without shortcuts', 'with shortcuts', lineterm='', n=2)
            return f'{label}: part {i} differs\n' + '\n'.join(list(diff)[:60])
    return f'{label}: {len(fast)} parts against {len(slow)}'


# ---------------------------------------------------------------------------
# Random scripts.

VALUES = ['0', '1', '7', '-3', '12', '007', '2147483647', '-2147483648', '4294967296', ' 5',
          '5x', 'x5', '', '(null)', '(view)', "'q'", '"dq"', '{br}', "'", 'a b', '1.5', '-',
          '+4', '99999999999', 'x' * 99, 'y' * 60, 'abc', 'ABC', 'k:1', 'k::1', '$', 'sys',
          'a\x04b', '\x04']
NAMES = ['n', 'm', 'x', 'a:1', 'a:$i', 'a:$j', 'b:c:$i', 'v:$k', 's', 'sys:q', 'a', 'q:$q',
         'N', 'deep:er:est', 'l:$i:z']
OPS = ['+', '-', '*', '/', '%', '&', '?', '<', '=']


def value_word(r):
    # Mostly numbers, so that the statements mostly succeed.
    v = r.choice(VALUES) if r.randrange(3) == 0 else str(r.randrange(-20, 100))
    return v if v and ' ' not in v and "'" != v else r.choice(['1', '2', 'w'])


def ref(r):
    return '$' + r.choice(NAMES)


NUMBERS = ['0', '1', '7', '12', '007', '1.5', '.5', '5.', '1.2.3', '999999999', '1000000000',
           '2147483647', '3037000500', '46341', '99999999999']


def eval_statement(r):
    """set -eval over values that are and are not numbers: short and long
    integers, decimals, results past ten digits, division by zero, values
    joined to the words beside them."""
    a, b = ref(r), ref(r)
    k = r.randrange(8)
    if k == 0:
        return f'set {a} = {r.choice(NUMBERS + [value_word(r)])}'
    if k == 1:
        return f'set -eval {a} = ({a} * 7 + $i) % 1001'
    if k == 2:
        op = r.choice(['*', '/', '%', '-', '+', 'eq', 'lt', 'and', '**', 'ne'])
        return f'set -eval {a} = {b} {op} {r.choice([ref(r), r.choice(NUMBERS)])} {r.choice(["", "* $j", "- 1", "% 0"])}'
    if k == 3:
        return f'set -eval {a} = {r.choice(["1", "log", "x", "-", "(", "2 "])}{b} {r.choice(["+ 1", "", "3"])}'
    if k == 4:
        return f'set -eval {a} = -{b} % {r.choice(["$i", "$j", "0", "7"])}'
    if k == 5:
        return f'set -eval {a} = {b} * {b} * {b}'
    if k == 6:
        return f'set -eval {a} = {b} {r.choice(["&", "eq", "+"])} "{r.choice(NUMBERS)}"'
    return f'set -eval {a} = {r.choice(NUMBERS)} {r.choice(["+", "/", "*"])} {b}'


def eval_loop(r):
    """A loop whose set -eval statements are bound and replayed: numbers
    that grow, turn negative or to zero under a division, and a value that
    stops being a number on one pass."""
    names = ['$x', '$n', '$m', '$s']
    lines = [f'set {v} = {r.choice(NUMBERS[:6] + ["3", "-2"])}' for v in names]
    body = []
    for _ in range(r.randrange(1, 5)):
        a, b = r.choice(names), r.choice(names)
        op = r.choice(['*', '/', '%', '-', '+', 'eq', 'lt', 'or', '**'])
        body.append(r.choice([
            f'set -eval {a} = ({a} * 7 + $i) % 1001',
            f'set -eval {a} = {b} {op} $i {r.choice(["", "- 3", "* " + b, "% " + b])}',
            f'set -eval {a} = ({b} - $i) {op} {r.choice(NUMBERS)}',
            f'set -eval {a} = {b} * {b} + {a}']))
    if r.randrange(2):
        body.insert(r.randrange(len(body) + 1),
                    f'if $i eq {r.randrange(2, 6)}\nset {r.choice(names)} = {r.choice(["abc", "", "1.5", "007", "x1"])}\nendif')
    lines += ['loop', f'for $i = {r.choice([0, 1])} to {r.randrange(5, 9)}'] + body + ['endloop']
    lines.append('echo ' + ' '.join(names))
    return '\n'.join(lines)


def statement(r, depth):
    k = r.randrange(22)
    if k < 5:
        op = r.choice(OPS) if r.randrange(2) else r.choice('+-*&')
        return f'set {ref(r)} {op} {r.choice([value_word(r), ref(r), ref(r)])}'
    if k < 7:
        return f'set {ref(r)} = {r.choice([value_word(r), ref(r)])} {r.choice(["", value_word(r)])}'
    if k < 9:
        return f'set -eval {ref(r)} = {r.choice(["(", ""])}{ref(r)} {r.choice(["*", "+", "-", "/", "%", "&", "eq", "**"])} ' \
               f'{r.choice([value_word(r), ref(r)])}{r.choice([")", ""])} {r.choice(["", "+ 1", "* $i"])}'
    if k < 11:
        return f'echo {r.choice(["", "-", "-x", value_word(r)])} {ref(r)} {r.choice([ref(r), value_word(r), ""])}'
    if k == 11:
        return r.choice(['list -varc\necho .', 'unset ' + ref(r), 'sel -downc on', 'sel -downc off',
                         'echo -on', 'echo -off', 'foreach $e in $a\necho $e', 'set $A = 2', 'set -view $v', 'set -view $:',
                         'set -clear', 'break', 'break -next', 'unset $a'])
    if k == 12 and depth < 2:
        start, end = r.choice([(1, 3), (3, 1), (0, 0), (2147483646, 2147483647), (-2, 2), (5, 9)])
        # (A for whose first pass fails and is handled counts by 0 for
        # ever: the loops here always start.)
        by = r.choice(['', ' by 2', ' by -1', ' by 0'])
        body = '\n'.join(statement(r, depth + 1) for _ in range(r.randrange(1, 5)))
        var = r.choice(['$i', '$j', '$k', '$a:$i', '$q'])
        return f'loop\nfor {var} = {start} to {end}{by}\n{body}\nendloop'
    if k == 13:
        return f'set {ref(r)} = {value_word(r)}'
    if k == 14:
        return f'if {ref(r)} eq {value_word(r)}\necho yes {ref(r)}\nendif'
    if k in (16, 17):
        return eval_statement(r)
    if k == 18 and depth < 2:
        return eval_loop(r)
    if k == 15 and depth < 2:
        body = '\n'.join(statement(r, depth + 1) for _ in range(r.randrange(1, 4)))
        return f'set $w{depth} = 0\nloop\nwhile $w{depth} lt 3\nset $w{depth} + 1\n{body}\nendloop'
    return f'set {ref(r)} {r.choice(["+", "&", "="])} {value_word(r)}'


def random_script(r):
    """Each body statement runs on four passes, so that it is read, replayed
    and run through its binding; an error goes to the handler (or ends the
    script) and is listed with the path cache."""
    body = ['set $i = 1', 'set $j = 2', 'set $k = x', 'set $q = 3']
    body += [statement(r, 0) for _ in range(r.randrange(3, 12))]
    lines = ['set $n = 0', 'loop', 'for $pass = 1 to 4', 'set -view $:'] + body + ['endloop']
    lines += ['list -varc', 'echo $n $m $x $i $j $k', 'exit']
    if r.randrange(2):
        lines += ['callpoint: exception', 'echo handled $sys:errtxt', 'list -varc', 'echo .', 'return']
    return '\n'.join(lines) + '\n'


def random_cases(count, seed):
    r = random.Random(seed)
    for n in range(count):
        text = random_script(r)
        yield f'random {n}:\n{text}', [('file', 'r.s', text.encode())]


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument('--vorn', required=True)
    ap.add_argument('--plain', required=True)
    ap.add_argument('--random', type=int, default=0)
    ap.add_argument('--seed', type=int, default=1)
    ap.add_argument('tests', nargs='*')
    a = ap.parse_args()
    vorn, plain = os.path.abspath(a.vorn), os.path.abspath(a.plain)
    cases = []
    for t in a.tests:
        secs = script_test.parse(t)
        kinds = {k for k, _, _ in secs}
        text = b''.join(x for _, _, x in secs)
        # Terminal tests depend on timing, the install test on the build tree.
        if 'needs-root' in kinds and os.geteuid() != 0 or b'tmux' in text or b'terminal.sh' in text \
                or b'cmake' in text:
            continue
        cases.append((os.path.relpath(t), secs))
    cases += list(random_cases(a.random, a.seed))
    failures, unsteady = [], 0
    with concurrent.futures.ThreadPoolExecutor(max_workers=os.cpu_count()) as pool:
        for result in pool.map(lambda c: compare(vorn, plain, *c), cases):
            if result == 'unsteady':
                unsteady += 1
            elif result:
                failures.append(result)
    for f in failures:
        print(f)
    print(f'{len(cases)} scripts, {len(failures)} differ, {unsteady} left out as unsteady')
    return 1 if failures else 0


if __name__ == '__main__':
    sys.exit(main())
