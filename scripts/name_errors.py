#!/usr/bin/env python3
"""Replaces the local copies of error codes by the names of store/errors.h.

  python3 scripts/name_errors.py FOLDER|FILE... [--skip FOLDER]... [--keep FILE]... [--tests]

In every .cpp/.h under the folders: each `constexpr int kErr... = -N`
(alone or in a list) whose code has a name in store/errors.h is deleted, the
file's uses of the local name take the header's name, and the file includes
store/errors.h. A name a converted header defined is renamed the same way in
the files that use it (with --tests also under tests/). Prints what a person
should read: comments left beside a deleted list, names it did not know.
"""
import os
import re
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
HEADER = 'store/errors.h'
SOURCE_FOLDERS = ['platform', 'store', 'devices', 'net', 'engine', 'reports', 'entry', 'gui', 'program', 'system',
                  'app', 'tools', 'bench']


def header_names():
    names = {}
    for line in open(os.path.join(ROOT, HEADER)):
        m = re.match(r'inline constexpr int (kErr\w+) = (-\d+);', line)
        if m:
            names[int(m.group(2))] = m.group(1)
    return names


def files_under(folder, skip):
    if os.path.isfile(os.path.join(ROOT, folder)):
        yield folder
        return
    for d, subdirs, files in os.walk(os.path.join(ROOT, folder)):
        rel = os.path.relpath(d, ROOT)
        if any(rel == s or rel.startswith(s + '/') for s in skip):
            subdirs[:] = []
            continue
        subdirs.sort()
        for f in sorted(files):
            if f.endswith(('.cpp', '.h')):
                yield os.path.join(rel, f)


DECL = re.compile(r'^([ \t]*)((?:inline\s+)?(?:static\s+)?constexpr\s+int\s+)([^;{}()]*?);([ \t]*//[^\n]*)?\n',
                  re.M)
ITEM = re.compile(r'\s*(\w+)\s*=\s*(-?\d+)\s*$')


def drop_definitions(path, text, names, notes):
    """Deletes the local kErr definitions with a header name; returns text and {local: header name}."""
    renames = {}

    def fix(m):
        indent, prefix, body, comment = m.group(1), m.group(2), m.group(3), m.group(4) or ''
        if 'kErr' not in body:
            return m.group(0)
        if '//' in body:
            notes.append(f'{path}: comment inside a list, left alone: {body.strip()}')
            return m.group(0)
        items = body.split(',')
        kept, dropped = [], []
        for item in items:
            im = ITEM.match(item)
            if not im:
                notes.append(f'{path}: not a plain list, left alone: {body.strip()}')
                return m.group(0)
            name, value = im.group(1), int(im.group(2))
            if name.startswith('kErr') and value < 0 and value in names:
                renames[name] = names[value]
                dropped.append(name)
            else:
                if name.startswith('kErr') and value < 0:
                    notes.append(f'{path}: {name} = {value} has no name in {HEADER}')
                kept.append(f'{name} = {value}')
        if not dropped:
            return m.group(0)
        if not kept:
            return DELETED
        if comment:
            notes.append(f'{path}: comment kept beside a shortened list: {comment.strip()}')
        return f'{indent}{prefix}{", ".join(kept)};{comment}\n'

    return tidy(DECL.sub(fix, text), path, notes), renames


DELETED = '\0deleted\n'


def tidy(text, path, notes):
    """Drops the deleted lines and the blank line that would double up where they stood."""
    lines = text.split('\n')
    out = []
    i = 0
    while i < len(lines):
        if lines[i] != '\0deleted':
            out.append(lines[i])
            i += 1
            continue
        while i < len(lines) and lines[i] == '\0deleted':
            i += 1
        if out and out[-1].strip() == '' and i < len(lines) and lines[i].strip() == '':
            i += 1
        if out and out[-1].lstrip().startswith('//'):
            notes.append(f'{path}: comment above a deleted definition: {out[-1].strip()}')
        if out and out[-1].strip() in ('namespace {', '') and i < len(lines) and lines[i].startswith('}  // namespace'):
            notes.append(f'{path}: namespace left empty')
    return '\n'.join(out)


def add_include(path, text):
    if f'#include "{HEADER}"' in text:
        return text
    lines = text.split('\n')
    incs = [(i, m.group(1)) for i, l in enumerate(lines) if (m := re.match(r'#include "([^"]+)"', l))]
    own = os.path.splitext(path)[0]
    if incs and os.path.splitext(incs[0][1])[0] == own and path.endswith('.cpp'):
        others = incs[1:]
    else:
        others = incs
    store = [(i, h) for i, h in others if h.startswith('store/')]
    if store:
        after = [i for i, h in store if h > HEADER]
        lines.insert(after[0] if after else store[-1][0] + 1, f'#include "{HEADER}"')
    elif others:
        lines.insert(others[-1][0] + 1, f'#include "{HEADER}"')
    else:
        # No project include yet: a block of its own after the last include.
        last = [i for i, l in enumerate(lines) if l.startswith('#include') or l.startswith('#pragma once')][-1]
        lines[last + 1:last + 1] = ['', f'#include "{HEADER}"']
    return '\n'.join(lines)


def uses_names(text, names):
    """Whether code outside the comments names one of `names`."""
    code = re.sub(r'//[^\n]*', '', text)
    return any(re.search(r'\b' + re.escape(n) + r'\b', code) for n in set(names))


def includes_of(path):
    """The project files `path` includes, found from the root, its folder or tests/."""
    text = open(os.path.join(ROOT, path)).read()
    found = []
    for h in re.findall(r'^\s*#\s*include\s*"([^"]+)"', text, re.M):
        for cand in (h, os.path.normpath(os.path.join(os.path.dirname(path), h)), 'tests/' + h):
            if os.path.exists(os.path.join(ROOT, cand)):
                found.append(cand)
                break
    return found


def include_graph(paths):
    return {path: includes_of(path) for path in paths}


def reached(path, graph):
    """The project headers `path` includes, directly or through others."""
    seen, todo = set(), list(graph.get(path, []))
    while todo:
        h = todo.pop()
        if h in seen:
            continue
        seen.add(h)
        if h not in graph:
            graph[h] = includes_of(h)
        todo.extend(graph.get(h, []))
    return seen


def rename(text, renames):
    if not renames:
        return text
    # A qualified use (menus::kErrX) loses its namespace: the header's names are global.
    return re.sub(r'(\b\w+::)?\b(kErr\w+)\b', lambda m: renames.get(m.group(2), m.group(0)), text)


def main(argv):
    skip, folders, keep, with_tests = [], [], set(), False
    args = iter(argv)
    for a in args:
        if a == '--skip':
            skip.append(next(args).rstrip('/'))
        elif a == '--keep':
            keep.add(next(args))
        elif a == '--tests':
            with_tests = True
        else:
            folders.append(a.rstrip('/'))
    names = header_names()
    valued = set(names.values())
    notes = []
    scan = [f for d in SOURCE_FOLDERS + ['tests'] for f in files_under(d, [])]
    graph = include_graph(scan)
    texts = {f: open(os.path.join(ROOT, f)).read() for f in scan}
    # Files that define a name store/errors.h defines too: a translation unit
    # that sees one of them and the header does not compile.
    holders = {f for f in scan if f != HEADER and
               any(m.group(1) in valued for m in re.finditer(r'\b(kErr\w+)\s*=\s*-?\d+', texts[f]))}
    # The files of the folders with copies to drop.
    todo = {}
    for folder in folders:
        for path in files_under(folder, skip):
            if path == HEADER or path in keep:
                continue
            new, renames = drop_definitions(path, texts[path], names, notes)
            if renames:
                todo[path] = (new, renames)
    # Who names what a header of the list defines.
    def users(header):
        old = todo[header][1]
        return [f for f in scan if f != header and header in reached(f, graph) and
                uses_names(texts[f], old) and
                not ({m.group(1) for m in re.finditer(r'\b(kErr\w+)\s*=\s*-?\d+', texts[f])} & set(old))]
    # Drop what cannot go this time, until nothing more drops out.
    blocked = {}
    while True:
        converted = set(todo)
        rest = holders - converted
        changed_any = False
        for path in sorted(todo):
            if path.endswith('.h'):
                bad = [u for u in users(path) if u in blocked or (reached(u, graph) | {u}) & rest - {path}]
                if bad:
                    blocked[path] = 'its names are used where another copy is seen: ' + ', '.join(bad)
            else:
                seen = reached(path, graph) & rest
                if seen:
                    blocked[path] = 'sees ' + ', '.join(sorted(seen))
            if path in blocked:
                del todo[path]
                changed_any = True
                break
        if not changed_any:
            break
    changed = {}
    for path, (new, renames) in todo.items():
        new = rename(new, renames)
        if uses_names(new, renames.values()):
            new = add_include(path, new)
        changed[path] = new
    for header in [h for h in todo if h.endswith('.h')]:
        old = todo[header][1]
        for user in users(header):
            if not with_tests and user.startswith('tests/'):
                continue
            text = changed.get(user, texts[user])
            new = rename(text, old)
            if uses_names(new, old.values()):
                new = add_include(user, new)
            if new != text:
                if not any(user.startswith(f + '/') for f in folders) and not user.startswith('tests/'):
                    notes.append(f'{user}: renamed outside the folders given')
                changed[user] = new
    for path, text in sorted(changed.items()):
        open(os.path.join(ROOT, path), 'w').write(text)
        print('changed', path)
    for path, why in sorted(blocked.items()):
        print(f'left: {path}: {why}')
    for n in notes:
        print('note:', n)


if __name__ == '__main__':
    main(sys.argv[1:])
