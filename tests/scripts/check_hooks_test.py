#!/usr/bin/env python3
"""The hook check on small trees: what it must reject and what it must let pass."""
import subprocess
import sys
import tempfile
import textwrap
import unittest
from pathlib import Path

SCRIPT = Path(__file__).resolve().parents[2] / "scripts" / "check_hooks.py"

HEADER = """\
    #pragma once
    #include <functional>
    using Tick = void (*)(int);
    struct Ports { int (*count)() = nullptr; };
    void SetTick(Tick tick);
    void SetPorts(const Ports& ports);
    void SetSink(std::function<void(int)> sink);
    void SetLevel(int level);
    void InstallLow();
    class Box {
     public:
      void SetDone(Tick tick);
    };
    """

ROWS = """\
    | `SetTick` | low/hooks.h | `InstallLow` | wiring | all |
    | `SetPorts` | low/hooks.h | `WireApp` | wiring | app |
    | `SetSink` | low/hooks.h | | test seam | tests |
    | `InstallLow` | low/hooks.h | `WireApp` | wiring | app |
    """

DOC = """\
    # Hooks
    <!-- hooks -->
    | hook | declared in | installed by | kind | programs |
    |---|---|---|---|---|
    {rows}
    """

LOW = """\
    #include "low/hooks.h"
    void Tock(int) {}
    void InstallLow() { SetTick(&Tock); }
    """

APP = """\
    #include "low/hooks.h"
    int Two() { return 2; }
    void WireApp() {
      InstallLow();
      SetPorts({.count = [] { return Two(); }});
    }
    int main() { WireApp(); SetLevel(1); }
    """


class CheckHooksTest(unittest.TestCase):
    def check(self, files=None, rows=ROWS):
        tree = {"low/hooks.h": HEADER, "low/low.cpp": LOW, "app/main.cpp": APP,
                "docs/architecture.md": DOC.format(rows=textwrap.dedent(rows).strip()), **(files or {})}
        with tempfile.TemporaryDirectory() as root:
            for rel, text in tree.items():
                path = Path(root, rel)
                path.parent.mkdir(parents=True, exist_ok=True)
                path.write_text(textwrap.dedent(text))
            run = subprocess.run([sys.executable, str(SCRIPT), "--root", root],
                                 capture_output=True, text=True)
            return run.returncode, run.stdout + run.stderr

    def test_a_wired_tree_passes(self):
        code, out = self.check()
        self.assertEqual(code, 0, out)
        # Neither a member function nor a setter of a plain value is a hook.
        self.assertIn("hooks: 4 hooks", out)

    def test_installed_outside_the_wiring(self):
        cases = [
            ("by a plain function",
             {"app/more.cpp": '#include "low/hooks.h"\nvoid Start() { SetPorts({}); }\n'},
             "app/more.cpp:2: SetPorts is installed by Start, not by a wiring function"),
            ("by a namespace-scope initialiser",
             {"low/self.cpp": '#include "low/hooks.h"\nvoid Tack(int) {}\n'
                              'namespace {\nconst bool kHooked = (SetTick(&Tack), true);\n}\n'},
             "low/self.cpp:4: SetTick is installed by a namespace-scope initialiser"),
            ("by a lambda run at start-up",
             {"low/self.cpp": '#include "low/hooks.h"\n'
                              'const bool g_hooked = [] {\n  SetTick(nullptr);\n  return true;\n}();\n'},
             "low/self.cpp:3: SetTick is installed by a namespace-scope initialiser"),
            ("by a constructor's member initialiser",
             {"app/more.cpp": '#include "low/hooks.h"\nstruct Term {\n  Term() : ok_((SetPorts({}), true)) {}\n'
                              '  bool ok_;\n};\n'},
             "app/more.cpp:3: SetPorts is installed by Term, not by a wiring function"),
            ("a test seam by the program",
             {"app/more.cpp": '#include "low/hooks.h"\nvoid WireMore() { SetSink({}); }\n'},
             "app/more.cpp:2: SetSink is a test seam"),
        ]
        for what, files, message in cases:
            with self.subTest(what):
                code, out = self.check(files)
                self.assertEqual(code, 1, out)
                self.assertIn(message, out)

    def test_tests_and_benchmarks_may_set_seams(self):
        files = {"tests/low/low_test.cpp": '#include "low/hooks.h"\nvoid T() { SetSink({}); SetTick(nullptr); }\n',
                 "bench/b.cpp": '#include "low/hooks.h"\nint main() { SetSink([](int) {}); }\n'}
        code, out = self.check(files)
        self.assertEqual(code, 0, out)

    def test_the_table_stays_true(self):
        cases = [
            ("a hook without a row", ROWS.replace("    | `SetSink` | low/hooks.h | | test seam | tests |\n", ""),
             "low/hooks.h: hook SetSink is not in the hook table"),
            ("a row without a hook", ROWS + "    | `SetGone` | low/hooks.h | | test seam | tests |\n",
             "stale row: no hook SetGone"),
            ("an installer the table does not name",
             ROWS.replace("| `SetPorts` | low/hooks.h | `WireApp` |", "| `SetPorts` | low/hooks.h | `WireOther` |"),
             "SetPorts is installed by WireApp, the table says WireOther"),
            ("the wrong header", ROWS.replace("| `SetTick` | low/hooks.h |", "| `SetTick` | low/other.h |"),
             "SetTick is declared in low/hooks.h, not low/other.h"),
        ]
        for what, rows, message in cases:
            with self.subTest(what):
                code, out = self.check(rows=rows)
                self.assertEqual(code, 1, out)
                self.assertIn(message, out)

    def test_a_module_may_set_its_own_hook_where_the_table_says(self):
        files = {"low/run.cpp": '#include "low/hooks.h"\nvoid Run() { SetPorts({}); }\n'}
        own = ROWS.replace("| `SetPorts` | low/hooks.h | `WireApp` | wiring |",
                           "| `SetPorts` | low/hooks.h | `Run`, `WireApp` | own module |")
        self.assertEqual(self.check(files, own)[0], 0)


if __name__ == "__main__":
    unittest.main()
