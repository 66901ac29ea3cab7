#!/usr/bin/env python3
"""Fail when a hook is installed outside its program's wiring or is not listed.

A hook is a free function declared in a header outside tests/ named
`Set...` (or `<Word>Set...`, as `MicomSetNotify`) whose parameter is of a function type (std::function, a function
pointer, a name for one, or a struct holding them), or named `Install...`
(an installer: it installs hooks of its module). The table after
`<!-- hooks -->` in docs/architecture.md lists every hook:

    | hook | declared in | installed by | kind | programs |

`kind` is `wiring` (installed only from wiring functions: `Wire...` of a
program, or the `Install...` installers they call), `own module` (set by
its module while it runs, from the functions named in `installed by`) or
`test seam` (set by tests and benchmarks only). `installed by` names, in
backquotes, every function outside tests/ that calls the hook; benchmarks'
calls of a test seam are not listed. No hook may be called by a
namespace-scope initialiser.
"""
import argparse
import os
import re
import sys
from pathlib import Path

SOURCE_SUFFIXES = {".h", ".cpp"}
NOT_SOURCES = {"tests", "docs", "scripts", "cmake"}
HOOK_NAME_RE = re.compile(r"\b((?:[A-Z][a-z]+)?Set[A-Z]\w*|Install[A-Z]\w*)\s*\(")
KINDS = {"wiring", "own module", "test seam"}
WIRING_FN_RE = re.compile(r"(?:Wire|Unwire|Install)[A-Z]\w*$")
CONTROL = {"if", "for", "while", "switch", "else", "do", "try", "catch", "return"}


def die(msg):
    print(f"check_hooks: {msg}", file=sys.stderr)
    sys.exit(2)


def strip_code(text):
    """The text with comments, string and character literals blanked (lines kept)."""
    out, i, n = [], 0, len(text)
    blank = lambda s: re.sub(r"[^\n]", " ", s)
    pattern = re.compile(r'//[^\n]*|/\*.*?\*/|R"([^(\s]*)\(.*?\)\1"|"(?:\\.|[^"\\\n])*"|\'(?:\\.|[^\'\\\n])*\'', re.S)
    for m in pattern.finditer(text):
        out.append(text[i:m.start()])
        out.append(blank(m.group(0)))
        i = m.end()
    out.append(text[i:])
    # Preprocessor lines (with their continuations) are no code here.
    return re.sub(r"^[ \t]*#(?:[^\n]*\\\n)*[^\n]*", lambda m: blank(m.group(0)), "".join(out), flags=re.M)


def block_kind(header):
    """What a `{` opens, from the text between the previous ; { } and it."""
    h = " ".join(header.split())
    if re.match(r"(?:inline\s+)?namespace\b", h) or re.match(r'extern\s+"', h) or h.startswith('extern "'):
        return "ns", None
    if h.startswith("extern") and h.endswith('""'):
        return "ns", None
    if re.match(r"(?:template\s*<.*>\s*)?(?:class|struct|union|enum)\b", h):
        return "class", None
    first = re.match(r"\w+", h)
    if not h or (first and first.group(0) in CONTROL) or h.startswith(("(", ":", ")")):
        return "other", None
    if re.search(r"\]\s*(?:\([^()]*(?:\([^()]*\)[^()]*)*\))?\s*(?:mutable\s*)?(?:->\s*[\w:<>*&\s]+)?$", h):
        return "lambda", None
    depth, paren = 0, None
    for k, c in enumerate(h):
        if c in "<":
            depth += 1
        elif c in ">":
            depth -= 1
        elif c == "=" and depth <= 0 and paren is None:
            return "other", None
        elif c == "(":
            paren = k
            break
    if paren is None:
        return "other", None
    name = re.search(r"((?:\w+::)*~?\w+)\s*$", h[:paren])
    if not name or name.group(1).split("::")[-1] in CONTROL:
        return "other", None
    return "function", name.group(1).split("::")[-1]


def scopes(code):
    """For each position of `code`: the list of open blocks (kind, name)."""
    stack, marks, last = [], [], 0
    for k, c in enumerate(code):
        if c == "{":
            stack.append(block_kind(code[last:k]))
            marks.append((k, tuple(stack)))
            last = k + 1
        elif c == "}":
            if stack:
                stack.pop()
            marks.append((k, tuple(stack)))
            last = k + 1
        elif c == ";":
            last = k + 1
    return marks


def scope_at(marks, pos):
    lo, hi, found = 0, len(marks), ()
    while lo < hi:
        mid = (lo + hi) // 2
        if marks[mid][0] < pos:
            found = marks[mid][1]
            lo = mid + 1
        else:
            hi = mid
    return found


def statement_start(code, pos):
    return max(code.rfind(c, 0, pos) for c in ";{}") + 1


def source_files(root, only_tests=False):
    for top in sorted(os.listdir(root)):
        if top.startswith((".", "build")) or not (root / top).is_dir():
            continue
        if (top == "tests") != only_tests or (top in NOT_SOURCES and top != "tests"):
            continue
        for dirpath, dirnames, filenames in os.walk(root / top):
            dirnames[:] = sorted(d for d in dirnames if not d.startswith((".", "build")))
            for name in sorted(filenames):
                if Path(name).suffix in SOURCE_SUFFIXES:
                    yield (Path(dirpath) / name).relative_to(root).as_posix()


def function_types(texts):
    """Names of function types and of structs that hold functions."""
    names = set()
    for code in texts.values():
        names |= set(re.findall(r"\busing\s+(\w+)\s*=\s*(?:std::function\s*<|[^;]*\(\s*\*\s*\)\s*\()", code))
        names |= set(re.findall(r"\btypedef[^;]*\(\s*\*\s*(\w+)\s*\)", code))
        for m in re.finditer(r"\bstruct\s+(\w+)\s*\{([^{}]*)\}", code):
            if "std::function" in m.group(2) or re.search(r"\(\s*\*\s*\w+\s*\)\s*\(", m.group(2)):
                names.add(m.group(1))
    return names


def find_hooks(texts, marks):
    ftypes = function_types({p: c for p, c in texts.items() if p.endswith(".h")})
    hooks = {}
    for rel, code in texts.items():
        if not rel.endswith(".h"):
            continue
        for m in re.finditer(r"\b((?:[A-Z][a-z]+)?Set[A-Z]\w*|Install[A-Z]\w*)\s*\(([^;{}]*)\)\s*(?:noexcept\s*)?;",
                             code):
            if any(kind != "ns" for kind, _ in scope_at(marks[rel], m.start())):
                continue
            prefix = code[statement_start(code, m.start()):m.start()]
            if not re.fullmatch(r"\s*(?:\[\[[^\]]*\]\]\s*)?[\w:<>*&\s]*[\w>*&]\s+(?:\w+::)*", prefix):
                continue
            name, params = m.group(1), m.group(2)
            if not name.startswith("Install") and not (
                    "std::function" in params or re.search(r"\(\s*\*", params)
                    or any(re.search(rf"\b{re.escape(t)}\b", params) for t in ftypes)):
                continue
            hooks.setdefault(name, rel)
    return hooks


def constructor_at(code, start, pos):
    """The function whose header holds `pos` (a member initialiser), or None."""
    depth = 0
    for k in range(pos, len(code)):
        c = code[k]
        if c == "(":
            depth += 1
        elif c == ")":
            depth -= 1
        elif depth <= 0 and c in ";}":
            return None
        elif depth <= 0 and c == "{":
            kind, name = block_kind(code[start:k])
            return name if kind == "function" and re.search(r"\)\s*:[^:]", code[start:k]) else None
    return None


def find_calls(texts, marks, hooks):
    """(hook, file, line, enclosing function or None) of every call."""
    for rel, code in texts.items():
        for m in HOOK_NAME_RE.finditer(code):
            name = m.group(1)
            if name not in hooks:
                continue
            stack = scope_at(marks[rel], m.start())
            fn = next((f for kind, f in stack if kind == "function"), None)
            if fn is None:
                # A declaration or definition of the hook itself is no call.
                start = statement_start(code, m.start())
                prefix = code[start:m.start()]
                if re.fullmatch(r"\s*(?:\[\[[^\]]*\]\]\s*)?[\w:<>*&\s]*[\w>*&]\s+(?:\w+::)*", prefix) \
                        and "=" not in prefix:
                    continue
                # A constructor's member initialisers come before its body.
                fn = constructor_at(code, start, m.end())
            line = code.count("\n", 0, m.start()) + 1
            yield name, rel, line, fn


def read_table(doc):
    lines = doc.read_text(encoding="utf-8").splitlines()
    try:
        i = next(n for n, line in enumerate(lines) if line.strip() == "<!-- hooks -->") + 1
    except StopIteration:
        die(f"no <!-- hooks --> table in {doc}")
    while i < len(lines) and not lines[i].strip():
        i += 1
    rows = {}
    while i < len(lines) and lines[i].lstrip().startswith("|"):
        cells = [c.strip() for c in lines[i].strip().strip("|").split("|")]
        i += 1
        if all(re.fullmatch(r":?-*:?", c) for c in cells) or cells[0] == "hook":
            continue
        if len(cells) != 5:
            die(f"{doc.name}:{i}: a hook row has 5 cells")
        hook = cells[0].strip("`")
        rows[hook] = {"line": i, "declared": cells[1].strip("`"),
                      "by": set(re.findall(r"`(\w+)`", cells[2])), "kind": cells[3]}
        if cells[3] not in KINDS:
            die(f"{doc.name}:{i}: kind of {hook} is one of {', '.join(sorted(KINDS))}")
    return rows


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--root", type=Path, default=Path(__file__).resolve().parents[1])
    ap.add_argument("--doc", type=Path, help="default: ROOT/docs/architecture.md")
    ap.add_argument("--draft", action="store_true",
                    help="print a draft of the table from the sources and exit")
    args = ap.parse_args()
    root = args.root.resolve()
    doc = args.doc or root / "docs" / "architecture.md"
    if not doc.is_file():
        die(f"no such file: {doc}")
    rows = read_table(doc)

    texts = {rel: strip_code((root / rel).read_text(encoding="utf-8", errors="replace"))
             for rel in source_files(root)}
    marks = {rel: scopes(code) for rel, code in texts.items()}
    hooks = find_hooks(texts, marks)

    if args.draft:
        found = {name: set() for name in hooks}
        for name, rel, line, fn in find_calls(texts, marks, hooks):
            if fn is not None:
                found[name].add((fn, rel.startswith("bench/")))
        print("| hook | declared in | installed by | kind | programs |\n|---|---|---|---|---|")
        for name, header in sorted(hooks.items(), key=lambda h: (h[1], h[0])):
            fns = found[name]
            outside = {f for f, bench in fns if not bench}
            kind = ("test seam" if not {f for f, bench in fns if not bench or WIRING_FN_RE.match(f)} else
                    "wiring" if all(WIRING_FN_RE.match(f) for f, _ in fns) else "own module")
            by = {f for f, bench in fns if kind != "test seam"}
            print(f"| `{name}` | {header} | {', '.join(f'`{f}`' for f in sorted(by))} | {kind} | |")
        return 0

    out = []
    callers = {name: set() for name in hooks}
    for name, rel, line, fn in find_calls(texts, marks, hooks):
        row = rows.get(name)
        kind = row["kind"] if row else None
        if fn is None:
            out.append(f"{rel}:{line}: {name} is installed by a namespace-scope initialiser; "
                       "call it from the program's wiring")
            continue
        if kind == "test seam":
            if not rel.startswith("bench/"):
                out.append(f"{rel}:{line}: {name} is a test seam, set by tests and benchmarks only")
            continue
        callers[name].add(fn)
        if kind == "wiring" and not WIRING_FN_RE.match(fn):
            out.append(f"{rel}:{line}: {name} is installed by {fn}, not by a wiring function "
                       "(Wire... or an Install... the wiring calls)")

    for name, header in sorted(hooks.items()):
        row = rows.get(name)
        if row is None:
            out.append(f"{header}: hook {name} is not in the hook table of {doc.name}")
            continue
        if row["declared"] != header:
            out.append(f"{doc.name}:{row['line']}: {name} is declared in {header}, not {row['declared']}")
        if row["by"] != callers[name]:
            found = ", ".join(sorted(callers[name])) or "nothing"
            out.append(f"{doc.name}:{row['line']}: {name} is installed by {found}, "
                       f"the table says {', '.join(sorted(row['by'])) or 'nothing'}")
    for name, row in sorted(rows.items()):
        if name not in hooks:
            out.append(f"{doc.name}:{row['line']}: stale row: no hook {name}")

    for line in out:
        print(line)
    if out:
        print(f"hooks: {len(out)} problem(s) in {len(hooks)} hooks")
        return 1
    wiring = sorted({fn for fs in callers.values() for fn in fs if fn.startswith(("Wire", "Unwire"))})
    print(f"hooks: {len(hooks)} hooks, all listed; wiring functions: {', '.join(wiring)}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
