#!/usr/bin/env python3
"""Runs one script test through the real vorn binary.

A .test file is a list of sections, each opened by a line '--- KIND [NAME]':

  --- file NAME        a fixture written into the test folder before the run
                       (the first file is the script when no 'args' is given)
  --- args             the command line after the program (shell words);
                       default: the first fixture's name, or nothing (prompt)
                       when there is no fixture
  --- stdin            standard input (default: empty)
  --- env              KEY=VALUE lines added to the environment
  --- stdout           expected standard output (absent: must be empty)
  --- stderr           expected standard error (absent: must be empty)
  --- status           expected exit status (default 0)
  --- expect-file NAME expected content of a file after the run
  --- no-file NAME     the file must not exist after the run
  --- sh               run this shell script instead of vorn; $VORN is the
                       binary, $TEMP the work directory; its stdout, stderr
                       and status are compared as above
  --- keep-temp        the work directory may hold files after the run
  --- needs-root       the test acts as a second user (nobody): run only as
                       root, and passed untried otherwise

Lines before the first section are a comment. A section's text runs to the
next section line; add '-n' after the kind (--- stdout -n) to drop the final
line feed. In expected texts, a line '...' matches any run of lines.
The run happens in a fresh folder with HOME, TEMP, XDG_* pointing inside it.
"""
import argparse, os, re, shlex, shutil, subprocess, sys, tempfile

SECTION = re.compile(r'^--- ([a-z-]+)(?: (.*))?$')


def parse(path):
    sections, cur = [], None
    with open(path, 'rb') as f:
        for raw in f:
            line = raw.decode('latin-1')
            m = SECTION.match(line.rstrip('\n'))
            if m:
                kind, rest = m.group(1), (m.group(2) or '').strip()
                strip = False
                words = rest.split()
                if words and words[0] == '-n':
                    strip, rest = True, ' '.join(words[1:])
                elif words and words[-1] == '-n':
                    strip, rest = True, ' '.join(words[:-1])
                cur = [kind, rest, [], strip]
                sections.append(cur)
            elif cur is not None:
                cur[2].append(line)
    out = []
    for kind, name, lines, strip in sections:
        text = ''.join(lines)
        if strip and text.endswith('\n'):
            text = text[:-1]
        out.append((kind, name, text.encode('latin-1')))
    return out


def matches(expected, actual):
    exp = expected.decode('latin-1').split('\n')
    act = actual.decode('latin-1').split('\n')
    if '...' not in exp:
        return exp == act
    pattern = ''.join('(?:.*\n)*?' if l == '...' else re.escape(l) + '\n'
                      for l in exp)
    return re.fullmatch(pattern, '\n'.join(act) + '\n') is not None


def test_folders(prefix):
    """A fresh folder with the run's working folder and its TEMP inside:
    (root, work, temp)."""
    root = tempfile.mkdtemp(prefix=prefix)
    work, temp = os.path.join(root, 'work'), os.path.join(root, 'temp')
    os.makedirs(work)
    os.makedirs(temp)
    return root, work, temp


def test_env(work, temp, vorn):
    """The environment of a run: no settings of the caller's own, and HOME,
    TEMP and the XDG folders inside the test folder."""
    env = {k: v for k, v in os.environ.items()
           if k not in ('TEMP', 'TMP', 'TMPDIR', 'SOURCE', 'STARTF', 'HELPF',
                        'COMSPEC', 'VORN_HEAP', 'VORN_INSTANCE')}
    env.update(HOME=work, TEMP=temp + '/', XDG_CONFIG_HOME=work + '/.config',
               XDG_DATA_HOME=work + '/.local/share', VORN=vorn, LC_ALL='C')
    return env



# The sections that set up the run; prepare_run applies them.
RUN_SECTIONS = ('file', 'args', 'stdin', 'env', 'sh')


def prepare_run(secs, vorn, work, temp, env):
    """Writes the fixture files into work and applies the args, stdin, env
    and sh sections: the command to run and its standard input."""
    fixtures, args, stdin, sh = [], None, b'', None
    for kind, name, text in secs:
        if kind == 'file':
            p = os.path.join(work, name)
            os.makedirs(os.path.dirname(p), exist_ok=True)
            with open(p, 'wb') as f:
                f.write(text)
            fixtures.append(name)
        elif kind == 'args':
            args = shlex.split(text.decode('latin-1'))
        elif kind == 'stdin':
            stdin = text
        elif kind == 'env':
            for l in text.decode('latin-1').splitlines():
                if '=' in l:
                    k, v = l.split('=', 1)
                    env[k] = v.replace('$WORK', work).replace('$TEMP', temp)
        elif kind == 'sh':
            sh = text.decode('latin-1')
    if sh is not None:
        return ['/bin/sh', '-c', sh], stdin
    return [vorn] + (fixtures[:1] if args is None else args), stdin

def main():
    ap = argparse.ArgumentParser()
    ap.add_argument('--vorn', required=True)
    ap.add_argument('test')
    a = ap.parse_args()
    vorn = os.path.abspath(a.vorn)
    secs = parse(a.test)
    root, work, temp = test_folders('vorn-test-')
    try:
        env = test_env(work, temp, vorn)
        expect = {'stdout': b'', 'stderr': b'', 'status': 0}
        files, nofiles, keep_temp = [], [], False
        for kind, name, text in secs:
            if kind in RUN_SECTIONS:
                continue
            if kind in ('stdout', 'stderr'):
                expect[kind] = text
            elif kind == 'status':
                expect['status'] = int(text.decode().strip() or '0')
            elif kind == 'expect-file':
                files.append((name, text))
            elif kind == 'no-file':
                nofiles.append(name)
            elif kind == 'keep-temp':
                keep_temp = True
            elif kind == 'needs-root':
                if os.geteuid() != 0:
                    print('PASS (untried: needs root)')
                    return 0
            else:
                print(f'unknown section {kind}')
                return 2
        cmd, stdin = prepare_run(secs, vorn, work, temp, env)
        env['TEMP'] = env.get('TEMP', temp)
        try:
            p = subprocess.run(cmd, cwd=work, env=env, input=stdin,
                               capture_output=True, timeout=60)
        except subprocess.TimeoutExpired:
            print('FAIL: timed out')
            return 1
        ok = True
        for kind in ('stdout', 'stderr'):
            got = getattr(p, kind)
            if not matches(expect[kind], got):
                ok = False
                print(f'--- {kind} expected:\n{expect[kind].decode("latin-1")}'
                      f'--- {kind} got:\n{got.decode("latin-1")}---')
        if p.returncode != expect['status']:
            ok = False
            print(f'status expected {expect["status"]}, got {p.returncode}')
        for name, text in files:
            path = os.path.join(work, name)
            if not os.path.exists(path):
                ok = False
                print(f'file {name} missing')
                continue
            with open(path, 'rb') as f:
                got = f.read()
            if not matches(text, got):
                ok = False
                print(f'--- file {name} expected:\n{text.decode("latin-1")}'
                      f'--- got:\n{got.decode("latin-1")}---')
        for name in nofiles:
            if os.path.lexists(os.path.join(work, name)):
                ok = False
                print(f'file {name} should not exist')
        left = sorted(os.listdir(temp))
        if left and not keep_temp:
            ok = False
            print(f'work files left behind: {left}')
        print('PASS' if ok else 'FAIL')
        return 0 if ok else 1
    finally:
        shutil.rmtree(root, ignore_errors=True)


if __name__ == '__main__':
    sys.exit(main())
