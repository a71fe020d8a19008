#!/usr/bin/env python3
"""Shows that check-braces.py names brace-less bodies and leaves braced ones, macros and literals alone."""

import os
import subprocess
import sys
import tempfile
import unittest

CHECK = os.path.join(os.path.dirname(os.path.abspath(__file__)), "check-braces.py")

# (name, source, lines the check must name)
CASES = [
    ("braced if and else", "void f(int a)\n{\n    if (a)\n    {\n        g();\n    }\n    else\n    {\n        h();\n    }\n}\n", []),
    ("brace-less if", "void f(int a)\n{\n    if (a)\n        g();\n}\n", [3]),
    ("brace-less else", "void f(int a)\n{\n    if (a)\n    {\n        g();\n    }\n    else\n        h();\n}\n", [7]),
    ("header over two lines", "void f(int a)\n{\n    for (int i = 0;\n         i < a; ++i)\n        g();\n}\n", [3]),
    ("do-while and empty loop", "void f(int a)\n{\n    do\n    {\n        g();\n    } while (a);\n    while (h())\n        ;\n}\n", []),
    ("parenthesis in a string", 'void f(int a)\n{\n    if (a == \')\')\n    {\n        g(")(");\n    }\n}\n', []),
    ("macro body", "#define SET(x) \\\n    if (x) \\\n        g(); \\\n\n", [2]),
    ("comment after the header", "void f(int a)\n{\n    if (a) // why\n    {\n        g();\n    }\n}\n", []),
]


class CheckBraces(unittest.TestCase):
    def test_cases(self):
        with tempfile.TemporaryDirectory() as tmp:
            for name, source, expected in CASES:
                with self.subTest(name):
                    path = os.path.join(tmp, "case.cpp")
                    with open(path, "w") as f:
                        f.write(source)
                    p = subprocess.run([sys.executable, CHECK, path], capture_output=True, text=True)
                    named = [int(line.split(":")[1]) for line in p.stdout.splitlines()]
                    self.assertEqual(named, expected, p.stdout)
                    self.assertEqual(p.returncode, 1 if expected else 0)


if __name__ == "__main__":
    unittest.main()
