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
  ```file NAME       a file written into the folder of the next example

A script must end with status 0, or with 1 when its output shows an error
line ("!? - ..."). In expected output, a line '...' matches any run of
lines. Other blocks (```sh, plain ```) are not run.
"""
import argparse, os, re, shutil, subprocess, sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from script_test import matches, test_env, test_folders  # noqa: E402

FENCE = re.compile(r'^( *)```(.*)$')
PROMPT = 'vorn> '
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


def run(vorn, ex):
    root, work, temp = test_folders('vorn-guide-')
    try:
        for name, text in ex.files:
            with open(os.path.join(work, name), 'w', encoding='utf-8') as f:
                f.write(text)
        if ex.kind == 'script':
            with open(os.path.join(work, 'example.s'), 'w', encoding='utf-8') as f:
                f.write(ex.text)
            cmd, stdin = [vorn, 'example.s'], b''
        else:
            typed = typed_lines(ex.text)
            cmd, stdin = [vorn], ''.join(l + '\n' for l in typed).encode()
        p = subprocess.run(cmd, cwd=work, env=test_env(work, temp, vorn), input=stdin,
                           stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=60)
        got = p.stdout.decode('utf-8', 'replace')
        problems = []
        if ex.kind == 'script':
            expected = ex.expected
            status = 1 if re.search(r'^!\? - ', expected, re.M) else 0
        else:
            got = rebuild_transcript(got, typed)
            expected, status = ex.text, 0
        if not matches(expected.encode(), got.encode()):
            problems.append(f'expected:\n{expected}--- got:\n{got}---')
        if p.returncode != status:
            problems.append(f'status expected {status}, got {p.returncode}')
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
    for ex in found:
        problems = run(vorn, ex)
        if problems:
            failed += 1
            print(f'{a.guide}:{ex.line}: example fails')
            for p in problems:
                print(p)
    print('FAIL' if failed else 'PASS')
    return 1 if failed else 0


if __name__ == '__main__':
    sys.exit(main())
