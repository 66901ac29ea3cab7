#!/usr/bin/env python3
"""Fail when an #include or a CMake link goes up a layer.

The layers, their folders and what each may include come from the table after
`<!-- layers -->` in docs/architecture.md; temporary exceptions come from the
table after `<!-- layer exceptions -->`. Tests under tests/<dir>/ are held to
the rules of the layer that owns <dir>/, and so are the fixtures they include
from there and the test support under tests/support/<dir>/.

Inside the engine, the table after `<!-- engine topics -->` names each topic,
its folder and the topics it may include. An include from one engine folder
(or from its tests under tests/engine/) into another that the table does not
allow fails, and so does an allowed pair that no include uses any more. The
rows list the topics from the bottom up; every run prints how many includes
go up in that order.
"""
import argparse
import os
import re
import sys
from pathlib import Path

INCLUDE_RE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')
LINK_RE = re.compile(r'\btarget_link_libraries\s*\(([^)]*)\)', re.S)
ADD_LIB_RE = re.compile(r'\badd_library\s*\(\s*(zoq_\w+)')
# Keeps quoted strings so that a '#' inside one is not taken for a comment.
CMAKE_COMMENT_RE = re.compile(r'("(?:\\.|[^"\\])*")|#.*')
SOURCE_SUFFIXES = {".h", ".cpp"}
ENGINE = "engine/"


def die(msg):
    print(f"check_layers: {msg}", file=sys.stderr)
    sys.exit(2)


def read_table(lines, marker):
    """Rows (lists of cells) of the Markdown table following `marker`, or None."""
    try:
        i = next(n for n, line in enumerate(lines) if line.strip() == marker) + 1
    except StopIteration:
        return None
    while i < len(lines) and not lines[i].strip():
        i += 1
    rows = []
    while i < len(lines) and lines[i].lstrip().startswith("|"):
        cells = [c.strip() for c in lines[i].strip().strip("|").split("|")]
        if not all(re.fullmatch(r":?-*:?", c) for c in cells):
            rows.append(cells)
        i += 1
    return rows[1:]  # drop the header row


def ticked(cell):
    return [p.strip().strip("`").strip() for p in cell.split(",") if p.strip()]


def load_doc(doc):
    lines = doc.read_text(encoding="utf-8").splitlines()
    rows = read_table(lines, "<!-- layers -->")
    if not rows:
        die(f"{doc}: no layer table after <!-- layers -->")
    folders, allowed = {}, {}
    for row in rows:
        if len(row) < 2:
            die(f"{doc}: bad layer row: {' | '.join(row)}")
        name = row[0].strip("`")
        allowed[name] = {name, *ticked(row[2] if len(row) > 2 else "")}
        for folder in ticked(row[1]):
            folders[folder.strip("/") + "/"] = name
    for name, deps in allowed.items():
        for dep in deps - allowed.keys():
            die(f"{doc}: layer {name} may include unknown layer {dep}")
    exceptions = Exceptions()
    for row in read_table(lines, "<!-- layer exceptions -->") or []:
        if len(row) >= 2 and row[0]:
            exceptions.keys.add((row[0].strip("`"), row[1].strip("`")))
    return folders, allowed, exceptions, load_topics(doc, lines)


class Exceptions:
    """(file, included path or library) pairs; tracks which are still needed."""

    def __init__(self):
        self.keys, self.matched, self.used = set(), set(), set()

    def excuse(self, keys, violation):
        hit = self.keys.intersection(keys)
        self.matched |= hit
        if violation:
            self.used |= hit
        return bool(hit)

    def stale(self):
        for key in sorted(self.keys - self.used):
            yield key, ("no longer goes up a layer" if key in self.matched
                        else "no such include or link")


class Topics:
    """The engine's topics: folder of each, what each may include, bottom-up order."""

    def __init__(self):
        self.order, self.folders, self.allowed = [], {}, {}

    def of(self, path):
        return layer_of(path, self.folders)


def load_topics(doc, lines):
    rows = read_table(lines, "<!-- engine topics -->")
    if rows is None:
        return None
    topics = Topics()
    for row in rows:
        if len(row) < 2 or len(ticked(row[1])) != 1:
            die(f"{doc}: bad engine topic row: {' | '.join(row)}")
        name, folder = row[0].strip("`"), ticked(row[1])[0].strip("/") + "/"
        if not folder.startswith(ENGINE) or folder == ENGINE:
            die(f"{doc}: engine topic {name} has folder {folder} outside {ENGINE}")
        if name in topics.allowed or folder in topics.folders:
            die(f"{doc}: engine topic {name} ({folder}) listed twice")
        topics.order.append(name)
        topics.folders[folder] = name
        topics.allowed[name] = set(ticked(row[2] if len(row) > 2 else ""))
    for name, deps in topics.allowed.items():
        for dep in deps - topics.allowed.keys():
            die(f"{doc}: engine topic {name} may include unknown topic {dep}")
        if name in deps:
            die(f"{doc}: engine topic {name} lists itself")
    return topics


def layer_of(path, folders):
    """Layer whose folder is the longest prefix of `path` (repo-relative, '/')."""
    best = max((f for f in folders if path.startswith(f)), key=len, default=None)
    return folders[best] if best else None


def layer_path(rel):
    """The path whose folder names the layer: tests/<dir>/... and
    tests/support/<dir>/... count as <dir>/..."""
    if rel.startswith("tests/support/"):
        return rel[len("tests/support/"):]
    return rel.removeprefix("tests/")


def source_files(root, folders):
    seen = set()
    for top in list(folders) + ["tests/"]:
        for dirpath, dirnames, filenames in os.walk(root / top):
            dirnames.sort()
            for name in sorted(filenames):
                if Path(name).suffix in SOURCE_SUFFIXES:
                    rel = (Path(dirpath) / name).relative_to(root).as_posix()
                    if rel not in seen:
                        seen.add(rel)
                        yield rel


def resolve(root, rel, target):
    """Repo-relative path of an included file, or None if it isn't in the repo."""
    if "/" in target and not target.startswith(("./", "../")):
        path = Path(target)
    else:
        path = Path(rel).parent / target
    path = Path(os.path.normpath(path))
    if path.is_absolute() or path.parts[:1] == ("..",):
        return None
    # Tests have tests/ on their include path as well.
    for candidate in (path, "tests" / path) if rel.startswith("tests/") else (path,):
        if (root / candidate).is_file():
            return Path(candidate).as_posix()
    return None


def check_includes(root, rel, own, folders, allowed, exceptions, out):
    text = (root / rel).read_text(encoding="utf-8", errors="replace")
    for lineno, line in enumerate(text.splitlines(), 1):
        m = INCLUDE_RE.match(line)
        if not m:
            continue
        target = resolve(root, rel, m.group(1))
        if target is None:
            continue
        # A fixture under tests/<dir>/ counts as code of <dir>'s layer.
        theirs = layer_of(layer_path(target), folders)
        bad = theirs is not None and theirs not in allowed[own]
        if exceptions.excuse([(rel, target), (rel, m.group(1))], bad) or not bad:
            continue
        out.append(f"{rel}:{lineno}: includes {target} "
                   f"(layer {own} may not include layer {theirs})")


def check_topics(root, files, topics, doc, out):
    """Checks includes between engine topics; returns the upward counts
    (from engine/, from tests/engine/)."""
    used, upward = set(), [0, 0]
    rank = {name: i for i, name in enumerate(topics.order)}
    for rel in files:
        is_test = rel.startswith("tests/")
        path = rel.removeprefix("tests/") if is_test else rel
        if not path.startswith(ENGINE):
            continue
        own = topics.of(path)
        if own is None:
            # The shared fixtures at the top of tests/engine/ belong to no topic.
            if not is_test:
                out.append(f"{rel}: in no engine topic; add its folder to the "
                           f"topic table in {doc.name}")
            continue
        text = (root / rel).read_text(encoding="utf-8", errors="replace")
        for lineno, line in enumerate(text.splitlines(), 1):
            m = INCLUDE_RE.match(line)
            target = m and resolve(root, rel, m.group(1))
            theirs = target and topics.of(target.removeprefix("tests/"))
            if not theirs or theirs == own:
                continue
            used.add((own, theirs))
            if rank[theirs] > rank[own]:
                upward[is_test] += 1
            if theirs not in topics.allowed[own]:
                out.append(f"{rel}:{lineno}: includes {target} "
                           f"(engine topic {own} may not include topic {theirs})")
    stale = 0
    for own in topics.order:
        for theirs in sorted(topics.allowed[own] - {t for o, t in used if o == own}):
            stale += 1
            out.append(f"engine topic {own} may include {theirs} but no include "
                       f"does; remove it from {doc.name}")
    return upward, stale


def cmake_text(path):
    lines = path.read_text(encoding="utf-8", errors="replace").splitlines()
    return "\n".join(CMAKE_COMMENT_RE.sub(lambda m: m.group(1) or "", l) for l in lines)


def check_links(root, folders, allowed, exceptions, out):
    owner, lists = {}, []
    for folder, layer in sorted(folders.items()):
        path = root / folder / "CMakeLists.txt"
        if path.is_file():
            text = cmake_text(path)
            lists.append((folder + "CMakeLists.txt", layer, text))
            for lib in ADD_LIB_RE.findall(text):
                owner.setdefault(lib, layer)
    for rel, own, text in lists:
        for m in LINK_RE.finditer(text):
            for arg in list(re.finditer(r"\S+", m.group(1)))[1:]:
                lib = arg.group()
                lineno = text.count("\n", 0, m.start(1) + arg.start()) + 1
                theirs = owner.get(lib)
                bad = theirs is not None and theirs not in allowed[own]
                if exceptions.excuse([(rel, lib)], bad) or not bad:
                    continue
                out.append(f"{rel}:{lineno}: links {lib} "
                           f"(layer {own} may not include layer {theirs})")
    return len(lists)


def main():
    default_root = Path(__file__).resolve().parent.parent
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--root", type=Path, default=default_root,
                    help="repository root (default: %(default)s)")
    ap.add_argument("--doc", type=Path,
                    help="layer document (default: ROOT/docs/architecture.md)")
    ap.add_argument("--list", action="store_true",
                    help="print each file's layer and exit")
    args = ap.parse_args()
    root = args.root.resolve()
    doc = args.doc or root / "docs" / "architecture.md"
    if not doc.is_file():
        die(f"no such file: {doc}")
    folders, allowed, exceptions, topics = load_doc(doc)

    out, checked = [], 0
    files = list(source_files(root, folders))
    for rel in files:
        if rel.startswith("tests/"):
            own = layer_of(layer_path(rel), folders)
            kind = f"{own} (test)"
        else:
            own = kind = layer_of(rel, folders)
        if own is None:
            continue
        if args.list:
            print(f"{rel}\t{kind}")
            continue
        checked += 1
        check_includes(root, rel, own, folders, allowed, exceptions, out)
    if args.list:
        return 0
    checked += check_links(root, folders, allowed, exceptions, out)

    stale = 0
    if topics:
        (src_up, test_up), stale = check_topics(root, files, topics, doc, out)
        print(f"engine: {src_up + test_up} upward includes "
              f"({src_up} in {ENGINE}, {test_up} in tests/{ENGINE}) "
              f"in the order {', '.join(topics.order)}")
    for (rel, target), why in exceptions.stale():
        stale += 1
        out.append(f"{rel}: stale exception for {target} ({why}); "
                   f"remove it from {doc.name}")
    for line in out:
        print(line)
    if out:
        print(f"layers: {len(out) - stale} violation(s), {stale} stale exception(s) "
              f"or topic pair(s) "
              f"in {checked} files checked")
        return 1
    print(f"layers: {checked} files checked, no include goes up a layer")
    return 0


if __name__ == "__main__":
    sys.exit(main())
