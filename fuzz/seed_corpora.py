#!/usr/bin/env python3
"""Builds the seed corpora of the fuzz targets from the tests.

  seed_corpora.py TESTS_DIR OUT_DIR

Writes OUT_DIR/<target>/seed-NNNN files: the script fixtures and standard
inputs of the script tests (script, tokenizer), the bracket expressions and
`echo -eval` words of those scripts with the texts of the evaluator's unit
test (eval), the texts of the pattern unit test in pattern, text and
replacement triples (pattern), the format statements of the scripts and the
echo unit test (echo_format), and the record texts of the store unit test
(pairs), the texts of the screen image unit test and the fixtures that are
screen images (screen_image). Existing seeds are replaced; other files (a grown corpus) stay.
"""
import hashlib
import os
import re
import sys

SECTION = re.compile(r'^--- ([a-z-]+)(?: (.*))?$')
CPP_STRING = re.compile(r'"((?:[^"\\\n]|\\.)*)"')
FORMAT_OPTIONS = ['-fmt', '-int', '-hex', '-octal', '-float']


def script_sections(path):
    """The fixture files and standard inputs of one script test."""
    out, cur = [], None
    with open(path, 'rb') as f:
        for raw in f:
            m = SECTION.match(raw.decode('latin-1').rstrip('\n'))
            if m:
                kind = m.group(1)
                cur = [] if kind in ('file', 'stdin') else None
                if cur is not None:
                    out.append(cur)
            elif cur is not None:
                cur.append(raw)
    return [b''.join(lines) for lines in out]


def cpp_strings(path):
    """The string literals of a C++ file, escapes decoded."""
    if not os.path.exists(path):
        return []
    texts = []
    with open(path, encoding='latin-1') as f:
        for m in CPP_STRING.finditer(f.read()):
            raw = m.group(1)
            try:
                texts.append(raw.encode('latin-1').decode('unicode_escape').encode('latin-1'))
            except (UnicodeDecodeError, UnicodeEncodeError):
                texts.append(raw.encode('latin-1'))
    return texts


def brackets(text):
    return [m.group(1) for m in re.finditer(rb'\[([^\[\]\n]{1,200})\]', text)]


def format_seeds(scripts):
    seeds = []
    for text in scripts:
        for line in text.split(b'\n'):
            words = line.strip().split(None, 2)
            if len(words) < 2 or words[0] != b'echo':
                continue
            for i, option in enumerate(FORMAT_OPTIONS):
                if words[1].startswith(option.encode()):
                    suffix = words[1][len(option):]
                    value = words[2] if len(words) > 2 else b''
                    seeds.append(bytes([i]) + suffix + b'\n' + value)
    return seeds


def write(out_dir, target, seeds):
    folder = os.path.join(out_dir, target)
    os.makedirs(folder, exist_ok=True)
    for name in os.listdir(folder):
        if name.startswith('seed-'):
            os.remove(os.path.join(folder, name))
    kept = set()
    for seed in seeds:
        digest = hashlib.sha1(seed).hexdigest()[:16]
        if seed and digest not in kept:
            kept.add(digest)
            with open(os.path.join(folder, 'seed-' + digest), 'wb') as f:
                f.write(seed)
    return len(kept)


def main():
    tests, out_dir = sys.argv[1], sys.argv[2]
    scripts = []
    for root, _, names in os.walk(os.path.join(tests, 'scripts')):
        for name in sorted(names):
            if name.endswith('.test'):
                scripts += script_sections(os.path.join(root, name))
    unit = os.path.join(tests, 'unit')
    eval_seeds = [b for s in scripts for b in brackets(s)] + cpp_strings(
        os.path.join(unit, 'eval_test.cpp'))
    pattern_texts = cpp_strings(os.path.join(unit, 'pattern_test.cpp'))
    pattern_seeds = [bytes([i % 6]) + b'\0'.join(pattern_texts[i:i + 3])
                     for i in range(len(pattern_texts))]
    echo_seeds = format_seeds(scripts) + [
        bytes([i % 5]) + t for i, t in enumerate(cpp_strings(os.path.join(unit, 'echo_test.cpp')))]
    pairs_seeds = [b'\0\1\x7f\xfe' + t
                   for t in cpp_strings(os.path.join(unit, 'store_test.cpp')) if b' ' in t]
    image_seeds = [t for t in cpp_strings(os.path.join(unit, 'screen_image_test.cpp'))
                   if t.startswith(b'VORN')] + [s for s in scripts if s.startswith(b'VORN')]
    header = b'VORN Command Interpreter - Screen and Script Host V3.0e\n'
    image_seeds.append(header + b'0720\t1077f\n')
    counts = {
        'script': write(out_dir, 'script', scripts),
        'tokenizer': write(out_dir, 'tokenizer', scripts),
        'eval': write(out_dir, 'eval', eval_seeds),
        'pattern': write(out_dir, 'pattern', pattern_seeds),
        'echo_format': write(out_dir, 'echo_format', echo_seeds),
        'pairs': write(out_dir, 'pairs', pairs_seeds),
        'screen_image': write(out_dir, 'screen_image', image_seeds),
    }
    print(' '.join(f'{k}={v}' for k, v in counts.items()))


if __name__ == '__main__':
    main()
