#!/usr/bin/env python3
"""Fail on comments that number steps and say nothing of what the step does.

Two kinds of comment are refused in the C++ sources and tests:
- a numbered marker (`// 21.`, `// 8. The event of this pass.`) that is not one
  of a function's own runs 1, 2, 3, ...: a bare one (`// 21.` or `// d.-e.`
  and nothing else) is always refused, since it says nothing;
- a "Step N" / "Steps N-M" reference, unless an `allow` entry of the list file
  says whose steps they are (a macro's programmed steps, a test sequence's).

The list file (scripts/step_comments.txt) holds the `allow` entries and
`pending` entries: the number of refused comments a file may still hold until
they are rewritten. Each entry must still match: an allow entry no comment
uses, or a pending count above what a file holds, fails as stale.
"""
import argparse
import os
import re
import sys
from pathlib import Path

SOURCE_SUFFIXES = {".h", ".cpp"}
SKIP_DIRS = {".git", "third_party"}
# `// 21.`, `// 3a. text`, `// 5.-7.`; the number leads the comment.
MARKER_RE = re.compile(r"^\s*(\d+)([a-z]?)\.(?:-(\d+)[a-z]?\.)?(?=\s|$)(.*)$")
# `// d.-e.`: a lettered marker with no words.
BARE_LETTER_RE = re.compile(r"^\s*[a-z]\.(?:-[a-z]\.)?\s*$")
STEP_RE = re.compile(r"\bsteps?\s+\d+[a-z]?\b", re.I)
# Files with none of these hold nothing to refuse and are not parsed.
CANDIDATE_RE = re.compile(r"(?://|/\*|^\s*\*)\s*(?:\d+[a-z]?|[a-z])\.|steps?\s+\d", re.I | re.M)
RAW_OPEN_RE = re.compile(r'(?:u8|[uUL])?R"([^()\\\s]{0,16})\(')


def die(msg):
    print(f"check_comments: {msg}", file=sys.stderr)
    sys.exit(2)


def comments(text):
    """Every line of every comment, and every line that closes a top-level block.

    A comment line gives (line number, text, own line, starts a sentence); a
    closing line gives (line number, None, False, False), so that runs can be
    split per function. A comment line starts a sentence unless the comment
    line above it ends mid-sentence (a number at the start of a wrapped line
    is no marker). Strings, character literals and raw strings are skipped.
    """
    out = []
    prev_open = False  # the line above ends in a comment sentence that goes on
    in_block = False
    raw_end = None
    for lineno, line in enumerate(text.splitlines(), 1):
        if raw_end is not None:
            end = line.find(raw_end)
            if end < 0:
                continue
            line = " " * (end + len(raw_end)) + line[end + len(raw_end):]
            raw_end = None
        if line.startswith("}"):
            out.append((lineno, None, False, False))
        i, n = 0, len(line)
        code_before = False
        own_comment = None
        while i < n:
            if in_block:
                end = line.find("*/", i)
                body = line[i:] if end < 0 else line[i:end]
                own = not code_before
                out.append((lineno, body.lstrip("* "), own, own and not prev_open))
                if own:
                    own_comment = body
                if end < 0:
                    i = n
                else:
                    in_block = False
                    i = end + 2
                continue
            c = line[i]
            if line.startswith("//", i):
                own = not code_before
                out.append((lineno, line[i + 2:].lstrip("/"), own, own and not prev_open))
                if own:
                    own_comment = line[i + 2:]
                break
            if line.startswith("/*", i):
                in_block = True
                i += 2
                continue
            m = RAW_OPEN_RE.match(line, i)
            if m and (i == 0 or not (line[i - 1].isalnum() or line[i - 1] == "_")):
                close = ")" + m.group(1) + '"'
                end = line.find(close, m.end())
                if end < 0:
                    raw_end = close
                    i = n
                else:
                    i = end + len(close)
                code_before = True
                continue
            if c in "\"'":
                j = i + 1
                while j < n and line[j] != c:
                    j += 2 if line[j] == "\\" else 1
                i = j + 1
                code_before = True
                continue
            if not c.isspace():
                code_before = True
            i += 1
        prev_open = own_comment is not None and bool(own_comment.strip()) and \
            not own_comment.rstrip().endswith((".", ":", ";", "!", "?"))
    return out


def classify(text):
    """(line, kind, comment) for every numbered marker and step reference.

    kind: "bare" (a marker with no words), "outside" (a marker outside an own
    run), "own" (a marker of a function's own run 1, 2, 3, ...), "step" (a
    "Step N" reference). Markers are split into runs at each line that closes
    a top-level block and wherever the numbering starts again.
    """
    found = []
    run = []  # markers of the current top-level block: (line, (first, last), comment, bare)

    def close_run():
        spans = [span for _, span, _, _ in run]
        # A function's own run counts 1, 2, 3, ... (2a, 2b are parts of 2); a
        # range ("5.-7.") or a gap shows numbers taken from elsewhere.
        own = bool(spans) and spans[0][0] == 1 and all(a == b for a, b in spans) and all(
            b[0] in (a[0], a[0] + 1) for a, b in zip(spans, spans[1:]))
        for line, _, body, bare in run:
            found.append((line, "bare" if bare else "own" if own else "outside", body))
        run.clear()

    for lineno, body, own_line, first in comments(text):
        if body is None:
            close_run()
            continue
        m = MARKER_RE.match(body)
        if m and own_line:
            bare = not m.group(4).strip()
            if bare or first:
                num = int(m.group(1))
                if run and num <= run[-1][1][1] and not (num == run[-1][1][1] and m.group(2)):
                    close_run()
                run.append((lineno, (num, int(m.group(3) or num)), body.strip(), bare))
        elif own_line and BARE_LETTER_RE.match(body):
            found.append((lineno, "bare", body.strip()))
        if STEP_RE.search(body):
            found.append((lineno, "step", body.strip()))
    close_run()
    return sorted(found)


def load_lists(path):
    allow, pending = [], {}
    for lineno, line in enumerate(path.read_text(encoding="utf-8").splitlines(), 1):
        if not line.strip() or line.lstrip().startswith("#"):
            continue
        cells = [c.strip() for c in line.split("|")]
        if cells[0] == "allow" and len(cells) == 4 and all(cells[1:]):
            allow.append({"file": cells[1], "phrase": cells[2], "why": cells[3],
                          "at": f"{path.name}:{lineno}", "used": False})
        elif cells[0] == "pending" and len(cells) == 3 and cells[2].isdigit():
            if cells[1] in pending:
                die(f"{path.name}:{lineno}: {cells[1]} listed twice")
            pending[cells[1]] = int(cells[2])
        else:
            die(f"{path.name}:{lineno}: not 'allow | file | phrase | reason' "
                f"nor 'pending | file | count': {line}")
    return allow, pending


def source_files(root):
    for dirpath, dirnames, filenames in os.walk(root):
        dirnames[:] = sorted(d for d in dirnames
                             if d not in SKIP_DIRS and not d.startswith((".", "build")))
        for name in sorted(filenames):
            if Path(name).suffix in SOURCE_SUFFIXES:
                yield (Path(dirpath) / name).relative_to(root).as_posix()


def main():
    default_root = Path(__file__).resolve().parent.parent
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--root", type=Path, default=default_root,
                    help="repository root (default: %(default)s)")
    ap.add_argument("--list", action="store_true",
                    help="print every numbered comment and step reference with its kind")
    args = ap.parse_args()
    root = args.root.resolve()
    lists = root / "scripts" / "step_comments.txt"
    allow, pending = load_lists(lists) if lists.is_file() else ([], {})

    out, refused_total = [], 0
    for rel in source_files(root):
        text = (root / rel).read_text(encoding="utf-8", errors="replace")
        refused = []
        for lineno, kind, body in classify(text) if CANDIDATE_RE.search(text) else []:
            if kind == "step":
                hit = next((a for a in allow if a["file"] == rel and a["phrase"] in body), None)
                if hit:
                    hit["used"] = True
                    kind = "allowed"
            if args.list:
                print(f"{rel}:{lineno}: {kind}: {body}")
            if kind in ("bare", "outside", "step"):
                refused.append(f"{rel}:{lineno}: {kind}: // {body}")
        refused_total += len(refused)
        left = pending.pop(rel, 0)
        if len(refused) > left:
            out += refused
            out.append(f"{rel}: {len(refused)} comment(s) number steps of a text that is not "
                       f"here{f' ({left} pending)' if left else ''}: say what the step does")
        elif len(refused) < left:
            out.append(f"{rel}: stale pending count {left}, the file holds {len(refused)}; "
                       f"lower it in {lists.name}")
    for rel, left in sorted(pending.items()):
        out.append(f"{rel}: stale pending count {left}, no such file; "
                   f"remove it from {lists.name}")
    for a in allow:
        if not a["used"]:
            out.append(f"{a['at']}: stale allow entry: no comment of {a['file']} "
                       f"speaks of '{a['phrase']}'")
    if args.list:
        return 0
    for line in out:
        print(line)
    if out:
        return 1
    print(f"comments: {refused_total} numbered step comment(s) still pending")
    return 0


if __name__ == "__main__":
    sys.exit(main())
