#!/usr/bin/env python3
"""Fail on a bare negative literal returned where a named error code belongs.

Every `return -N;` in the C++ sources is refused, outside the error-text
table (store/defaults/err_texts.cpp), the names (store/errors.*) and tests/:
an error code is returned by its name from store/errors.h, and a value of a
function's own (a local failure never shown, a state of a parser) by a name
of its module.

The list file (scripts/error_literals.txt) holds `allow` entries for the
values that are no error codes and keep their number, each with its reason:
`allow | file | value | reason` allows every `return value;` of that file.
An entry the file no longer needs fails as stale.
"""
import argparse
import os
import re
import sys
from pathlib import Path

SOURCE_SUFFIXES = {".h", ".cpp"}
SKIP_DIRS = {".git", "third_party", "tests"}
SKIP_FILES = {"store/defaults/err_texts.cpp", "store/errors.h", "store/errors.cpp"}
RETURN_RE = re.compile(r"\breturn\s+(-\d+)\s*;")


def die(msg):
    print(f"check_errors: {msg}", file=sys.stderr)
    sys.exit(2)


def code_lines(text):
    """Each line's code with comments dropped and string and character literals blanked."""
    in_block = False
    for lineno, line in enumerate(text.splitlines(), 1):
        if not in_block and not any(c in line for c in "/\"'"):
            yield lineno, line
            continue
        out, i, n = [], 0, len(line)
        while i < n:
            if in_block:
                end = line.find("*/", i)
                if end < 0:
                    i = n
                else:
                    in_block, i = False, end + 2
                continue
            if line.startswith("//", i):
                break
            if line.startswith("/*", i):
                in_block, i = True, i + 2
                continue
            c = line[i]
            if c in "\"'":
                j = i + 1
                while j < n and line[j] != c:
                    j += 2 if line[j] == "\\" else 1
                out.append(" ")
                i = j + 1
                continue
            out.append(c)
            i += 1
        yield lineno, "".join(out)


def bare_returns(text):
    for lineno, code in code_lines(text):
        for m in RETURN_RE.finditer(code):
            yield lineno, int(m.group(1))


def load_list(path):
    allow = {}
    for lineno, line in enumerate(path.read_text(encoding="utf-8").splitlines(), 1):
        if not line.strip() or line.lstrip().startswith("#"):
            continue
        cells = [c.strip() for c in line.split("|")]
        if (len(cells) != 4 or cells[0] != "allow" or not all(cells[1:])
                or not re.fullmatch(r"-\d+", cells[2])):
            die(f"{path.name}:{lineno}: not 'allow | file | -N | reason': {line}")
        key = (cells[1], int(cells[2]))
        if key in allow:
            die(f"{path.name}:{lineno}: {cells[1]} {cells[2]} listed twice")
        allow[key] = {"at": f"{path.name}:{lineno}", "used": False}
    return allow


def source_files(root):
    for dirpath, dirnames, filenames in os.walk(root):
        dirnames[:] = sorted(d for d in dirnames
                             if d not in SKIP_DIRS and not d.startswith((".", "build")))
        for name in sorted(filenames):
            if Path(name).suffix in SOURCE_SUFFIXES:
                rel = (Path(dirpath) / name).relative_to(root).as_posix()
                if rel not in SKIP_FILES:
                    yield rel


def main():
    default_root = Path(__file__).resolve().parent.parent
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--root", type=Path, default=default_root,
                    help="repository root (default: %(default)s)")
    args = ap.parse_args()
    root = args.root.resolve()
    lists = root / "scripts" / "error_literals.txt"
    allow = load_list(lists) if lists.is_file() else {}

    out, allowed = [], 0
    for rel in source_files(root):
        text = (root / rel).read_text(encoding="utf-8", errors="replace")
        if not re.search(r"return\s+-", text):
            continue
        for lineno, value in bare_returns(text):
            entry = allow.get((rel, value))
            if entry:
                entry["used"] = True
                allowed += 1
            else:
                out.append(f"{rel}:{lineno}: return {value}; name the code from store/errors.h, "
                           f"or the value in its module")
    for (rel, value), entry in sorted(allow.items()):
        if not entry["used"]:
            out.append(f"{entry['at']}: stale allow entry: {rel} returns no {value}")
    for line in out:
        print(line)
    if out:
        return 1
    print(f"errors: {allowed} bare return literal(s) allowed by {lists.name}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
