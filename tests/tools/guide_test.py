#!/usr/bin/env python3
"""Runs every example of a Markdown guide through the real vorn binary.

Examples are fenced code blocks, told apart by their info word:

  ```vorn            a script; it runs as a script file in a fresh folder
  ```output          what the script before it prints: standard output and
                     standard error as a terminal shows them together. It is
                     the next block after the script (prose may stand
                     between); a script without one must print nothing
  ```vorn prompt     a session at the prompt: lines beginning "vorn> " are
                     typed, the other lines are what they print
  ```console         a shell session: each line beginning "$ " is a command
                     run by /bin/sh with vorn on PATH, the lines after it
                     what it prints; the commands share one folder
  ```file NAME       a file written into the folder of the next example

A script must end with status 0, or with 1 when its output shows an error
line ("!? - ..."); a shell command must end with status 0 (a session shows
other statuses with echo $?). In expected output, a line '...' matches
any run of lines. Other blocks (```sh, plain ```) are not run. The help
facility is the one beside the guide (help/helpf.s).
"""
import argparse, os, re, shutil, subprocess, sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from script_test import matches, test_env, test_folders  # noqa: E402

FENCE = re.compile(r'^( *)```(.*)$')
PROMPT = 'vorn> '
COMMAND = '$ '
BANNER = 'VORN V3.0e command interpreter\n'


def blocks(path):
    """The fenced blocks of the file: (line number, info words, text). A
    block indented inside a list loses its indentation."""
    out, info, start, indent, lines = [], None, 0, '', []
    with open(path, encoding='utf-8') as f:
        for number, line in enumerate(f, 1):
            m = FENCE.match(line.rstrip('\n'))
            if info is None and m:
                indent, info, start, lines = m.group(1), m.group(2).split(), number, []
            elif info is not None and m and not m.group(2):
                out.append((start, info, ''.join(lines)))
                info = None
            elif info is not None:
                lines.append(line[len(indent):] if line.startswith(indent) else line.lstrip(' '))
    if info is not None:
        raise SystemExit(f'{path}:{start}: block not closed')
    return out


class Example:
    def __init__(self, line, kind, text, files):
        self.line, self.kind, self.text, self.files = line, kind, text, files
        self.expected = ''


def examples(path):
    found, files = [], []
    for line, info, text in blocks(path):
        kind = info[0] if info else ''
        if kind in ('vorn', 'console'):
            if kind == 'vorn':
                kind = 'prompt' if info[1:] == ['prompt'] else 'script'
            found.append(Example(line, kind, text, files))
            files = []
        elif kind == 'output':
            last = found[-1] if found else None
            if not last or last.kind != 'script' or last.expected:
                raise SystemExit(f'{path}:{line}: output block without its script')
            last.expected = text
        elif kind == 'file':
            if len(info) != 2:
                raise SystemExit(f'{path}:{line}: a file block needs one name')
            files.append((info[1], text))
    return found


def commands(session):
    """The commands of a shell session, each with the output shown after it."""
    out = []
    for line in session.splitlines(keepends=True):
        if line.startswith(COMMAND):
            out.append([line[len(COMMAND):].rstrip('\n'), ''])
        elif out:
            out[-1][1] += line
        else:
            raise SystemExit(f'output before the first command: {line!r}')
    return out


def expected_status(output):
    return 1 if re.search(r'^!\? - ', output, re.M) else 0


def run_commands(vorn, ex, work, env):
    """Runs the session's commands one by one: the problems found."""
    bin_dir = os.path.join(os.path.dirname(work), 'bin')
    os.makedirs(bin_dir, exist_ok=True)
    os.symlink(vorn, os.path.join(bin_dir, 'vorn'))
    env = dict(env, PATH=bin_dir + os.pathsep + env.get('PATH', ''))
    problems = []
    for command, expected in commands(ex.text):
        p = subprocess.run(['/bin/sh', '-c', command], cwd=work, env=env,
                           stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                           stderr=subprocess.STDOUT, timeout=60)
        problems += compare(expected, p.stdout.decode('utf-8', 'replace'),
                            0, p.returncode, f'$ {command}\n')
    return problems


def compare(expected, got, status, returncode, heading=''):
    problems = []
    if not matches(expected.encode(), got.encode()):
        problems.append(f'{heading}expected:\n{expected}--- got:\n{got}---')
    if returncode != status:
        problems.append(f'{heading}status expected {status}, got {returncode}')
    return problems


def typed_lines(transcript):
    return [l[len(PROMPT):] for l in transcript.splitlines() if l.startswith(PROMPT)]


def rebuild_transcript(output, typed):
    """Puts the typed lines back after the prompts the engine printed."""
    if output.startswith(BANNER):
        output = output[len(BANNER):]
    parts = output.split(PROMPT)
    text = parts[0]
    for i, part in enumerate(parts[1:]):
        if i < len(typed):
            text += PROMPT + typed[i] + '\n' + part
        elif part:
            text += PROMPT + part
    return text


def run_vorn(vorn, ex, work, env):
    """Runs a script or a prompt session: the problems found."""
    if ex.kind == 'script':
        with open(os.path.join(work, 'example.s'), 'w', encoding='utf-8') as f:
            f.write(ex.text)
        cmd, stdin = [vorn, 'example.s'], b''
    else:
        typed = typed_lines(ex.text)
        cmd, stdin = [vorn], ''.join(l + '\n' for l in typed).encode()
    p = subprocess.run(cmd, cwd=work, env=env, input=stdin,
                       stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=60)
    got = p.stdout.decode('utf-8', 'replace')
    if ex.kind == 'script':
        return compare(ex.expected, got, expected_status(ex.expected), p.returncode)
    return compare(ex.text, rebuild_transcript(got, typed), 0, p.returncode)


def run(vorn, ex, help_script):
    root, work, temp = test_folders('vorn-guide-')
    try:
        for name, text in ex.files:
            with open(os.path.join(work, name), 'w', encoding='utf-8') as f:
                f.write(text)
        env = dict(test_env(work, temp, vorn), HELPF=help_script)
        runner = run_commands if ex.kind == 'console' else run_vorn
        problems = runner(vorn, ex, work, env)
        left = os.listdir(temp)
        if left:
            problems.append(f'work files left behind: {sorted(left)}')
        return problems
    finally:
        shutil.rmtree(root, ignore_errors=True)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument('--vorn', required=True)
    ap.add_argument('guide')
    a = ap.parse_args()
    vorn = os.path.abspath(a.vorn)
    failed = 0
    found = examples(a.guide)
    if not found:
        print(f'{a.guide}: no examples')
        return 1
    help_script = os.path.join(os.path.dirname(os.path.abspath(a.guide)), 'help', 'helpf.s')
    for ex in found:
        problems = run(vorn, ex, help_script)
        if problems:
            failed += 1
            print(f'{a.guide}:{ex.line}: example fails')
            for p in problems:
                print(p)
    print('FAIL' if failed else 'PASS')
    return 1 if failed else 0


if __name__ == '__main__':
    sys.exit(main())
