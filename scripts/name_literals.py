#!/usr/bin/env python3
"""Replaces bare error-code literals by the names of store/errors.h.

  python3 scripts/name_literals.py FOLDER|FILE... [--skip FOLDER]... [--keep FILE]... [--write]

Rewrites a negative literal that has a name in store/errors.h only where it
stands in an error position:
  return -N;                       (and `return c ? -N : x;`, `? x : -N;`)
  rc == -N, rc != -N               (rc, ret, r, code, result, err, status, last, found...)
  rc = -N;                         (the same names; also `rc = c ? -N : x;`)
  case -N:
  refuse(-N), Failed(ctx, "..", -N, ..), DispErr(ctx, c ? rc : -N) ...
-1 and -2 have no name and are never touched; a file given with --keep is
left whole (its literals are states of its own, read by a person). A code
of one digit (-3 to -7)
is rewritten only in a function that speaks of error codes elsewhere (a
kErr name, DispErr, or a literal of two or more digits); the others are
printed for a person to read, as is every other negative literal left in a
return, a comparison or an assignment. Without --write nothing is written.
Code under platform/ may not include store/ and is never rewritten.
"""
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import name_errors  # noqa: E402

ROOT = name_errors.ROOT
HEADER = name_errors.HEADER
SKIP_FILES = {'store/defaults/err_texts.cpp', 'store/errors.h', 'store/errors.cpp'}
RC = r'(?:rc|ret|r|code|result|err|error|status|last|found\w*|rc_\w+)'
POSITIONS = [
    re.compile(r'\breturn\s+(-\d+)\s*;'),
    re.compile(r'\breturn\b[^;]*?\?\s*(-\d+)\s*:'),
    re.compile(r'\breturn\b[^;]*?\?[^;]*?:\s*(-\d+)\s*;'),
    re.compile(r'\b' + RC + r'\s*[!=]=\s*(-\d+)\b'),
    re.compile(r'(?<![\w.>])(-\d+)\s*[!=]=\s*' + RC + r'\b'),
    re.compile(r'\b' + RC + r'\s*=\s*(-\d+)\s*;'),
    re.compile(r'\b' + RC + r'\s*=[^;]*?\?\s*(-\d+)\s*:'),
    re.compile(r'\b' + RC + r'\s*=[^;]*?\?[^;]*?:\s*(-\d+)\s*;'),
    re.compile(r'\bcase\s+(-\d+)\s*:'),
]
# Calls whose arguments carry an error code: the refusal helpers, the error
# boxes and texts, the check release that shows a code.
ERROR_CALLS = re.compile(r'\b(?:refuse|Refuse|fail|Failed|Disp\w*Err\w*|ShowErr\w*|ReleaseCheckWith|ErrorText|DallasError)\s*\(')
ARGUMENT = re.compile(r'(?<=[(,?:])\s*(-\d+)\s*(?=[),:])')
LEFTOVER = re.compile(r'(\breturn\b[^;]*|[!=]=\s*|(?<![=!<>])=\s*|\bcase\s+|\?\s*|:\s*)(-\d+)\b')


def split_code(line, in_block):
    """(code, rest, in_block): the line's code with strings blanked, and its comment."""
    out, i, n = [], 0, len(line)
    while i < n:
        if in_block:
            j = line.find('*/', i)
            if j < 0:
                return ''.join(out), line[i:], True
            out.append(' ' * (j + 2 - i))
            i, in_block = j + 2, False
            continue
        c = line[i]
        if line.startswith('//', i):
            return ''.join(out), line[i:], False
        if line.startswith('/*', i):
            in_block = True
            continue
        if c in '"\'':
            j = i + 1
            while j < n and line[j] != c:
                j += 2 if line[j] == '\\' else 1
            out.append(c + ' ' * (min(j, n) - i - 1) + (c if j < n else ''))
            i = j + 1
            continue
        out.append(c)
        i += 1
    return ''.join(out), '', in_block


def function_of(lines, at):
    """The lines of the function around line `at`: from its head at column 0 to its closing brace."""
    start = at
    while start > 0 and not re.match(r'[A-Za-z_].*\(', lines[start]):
        start -= 1
    end = at
    while end + 1 < len(lines) and not lines[end].startswith('}'):
        end += 1
    return '\n'.join(lines[start:end + 1])


def speaks_of_errors(body):
    code = re.sub(r'//[^\n]*', '', body)
    return bool(re.search(r'\bkErr\w+|\bDispErr\w*\s*\(|-\d{2,3}\b', code))


def convert(path, names, write):
    """Rewrites the file's error literals; returns (changes, leftovers)."""
    text = open(os.path.join(ROOT, path)).read()
    lines = text.split('\n')
    changes, leftovers, in_block = [], [], False
    for no, line in enumerate(lines):
        code, comment, in_block = split_code(line, in_block)
        spans = {}
        for pat in POSITIONS:
            for m in pat.finditer(code):
                value = int(m.group(1))
                if value in names:
                    spans[m.span(1)] = value
        for m in ERROR_CALLS.finditer(code):
            depth, end = 0, len(code)
            for k in range(m.end() - 1, len(code)):
                depth += {'(': 1, ')': -1}.get(code[k], 0)
                if depth == 0:
                    end = k
                    break
            for a in ARGUMENT.finditer(code, m.end() - 1, end + 1):
                value = int(a.group(1))
                if value in names:
                    spans[a.span(1)] = value
        new_code = code
        for (a, b), value in sorted(spans.items(), reverse=True):
            if (-value < 8 and not speaks_of_errors(function_of(lines, no))):
                continue
            new_code = new_code[:a] + names[value] + new_code[b:]
            changes.append(f'{path}:{no + 1}: {value} -> {names[value]}')
        for m in LEFTOVER.finditer(new_code):
            value = int(m.group(2))
            if value != -1 and not re.match(r'\s*(inline\s+)?(static\s+)?constexpr\b', new_code):
                leftovers.append(f'{path}:{no + 1}: {line.strip()}')
                break
        if new_code != code:
            # The rewritten code with the original strings and comment put back.
            lines[no] = restore_strings(line, code, new_code) + comment
    if changes and write:
        new = '\n'.join(lines)
        new = name_errors.add_include(path, new)
        open(os.path.join(ROOT, path), 'w').write(new)
    return changes, leftovers


def restore_strings(line, code, new_code):
    """new_code with the string literals of `line` put back (strings are never rewritten)."""
    # Literals were blanked to the same length; rewriting changes lengths only
    # outside them, so the strings are matched in order.
    strings = re.findall(r'"(?:[^"\\]|\\.)*"|\'(?:[^\'\\]|\\.)*\'', line[:len(code)])
    blanks = list(re.finditer(r'"\s*"|\'\s*\'', new_code))
    if len(strings) != len(blanks):
        raise SystemExit(f'cannot restore the strings of: {line}')
    out, last = [], 0
    for s, m in zip(strings, blanks):
        out.append(new_code[last:m.start()])
        out.append(s)
        last = m.end()
    out.append(new_code[last:])
    return ''.join(out)


def main(argv):
    skip, keep, targets, write = [], set(), [], False
    args = iter(argv)
    for a in args:
        if a == '--skip':
            skip.append(next(args).rstrip('/'))
        elif a == '--keep':
            keep.add(next(args))
        elif a == '--write':
            write = True
        else:
            targets.append(a.rstrip('/'))
    names = {v: n for v, n in name_errors.header_names().items()}
    all_changes, all_left = [], []
    for target in targets:
        for path in name_errors.files_under(target, skip):
            if path in SKIP_FILES or path in keep or path.startswith('platform/') or path.startswith('tests/'):
                continue
            changes, left = convert(path, names, write)
            all_changes += changes
            all_left += left
    for c in all_changes:
        print('named', c)
    for c in all_left:
        print('left', c)
    print(f'{len(all_changes)} named, {len(all_left)} lines left to read', file=sys.stderr)


if __name__ == '__main__':
    main(sys.argv[1:])
