#!/usr/bin/env python3
"""Names every control statement whose body is not in braces.

    src/player/Foo.cpp:120: body of "if" without braces

Every if, else, for and while of our C++ sources takes its body in braces, even a body of one line:
a statement added under a brace-less body later is easy to misread as guarded. The headers may span
lines (the parentheses are followed to their end); a do-while's closing `while (...);` and a loop with
an empty body written `;` are not bodies. Comments and string literals are blanked first, so that a
parenthesis inside them does not count.

Usage: check-braces.py FILE...   (exit 1 when any is found)
"""

import re
import sys

KEYWORD_RE = re.compile(r"^\s*(?:\}\s*)?(else\s+if|if|for|while|else)\b(.*)$")


def blank_comments_and_strings(text):
    """The text with comments, string and character literals turned into spaces (lines kept)."""
    out = []
    i, n = 0, len(text)
    while i < n:
        c = text[i]
        if text.startswith("//", i):
            j = text.find("\n", i)
            j = n if j < 0 else j
            out.append(" " * (j - i))
            i = j
        elif text.startswith("/*", i):
            j = text.find("*/", i + 2)
            j = n if j < 0 else j + 2
            out.append(re.sub(r"[^\n]", " ", text[i:j]))
            i = j
        elif text.startswith('R"', i) and (i == 0 or not (text[i - 1].isalnum() or text[i - 1] == "_")):
            m = re.match(r'R"([^(\s]*)\(', text[i:])
            end = text.find(")" + (m.group(1) if m else "") + '"', i) if m else -1
            j = n if end < 0 else end + len(m.group(1)) + 2
            out.append(re.sub(r"[^\n]", " ", text[i:j]))
            i = j
        elif c in "\"'":
            if c == "'" and i > 0 and text[i - 1].isdigit() and i + 1 < n and text[i + 1].isalnum():
                out.append(c)  # a digit separator (1'000)
                i += 1
                continue
            j = i + 1
            while j < n and text[j] != c and text[j] != "\n":
                j += 2 if text[j] == "\\" else 1
            out.append(c + " " * (min(j, n) - i - 1) + (c if j < n else ""))
            i = j + 1
        else:
            out.append(c)
            i += 1
    return "".join(out)


def check(path):
    with open(path, encoding="utf-8", errors="replace") as f:
        # A macro's lines end in a backslash, which is not part of the statement.
        lines = [re.sub(r"\\\s*$", "", l) for l in blank_comments_and_strings(f.read()).split("\n")]
    problems = []
    i = 0
    while i < len(lines):
        line = lines[i]
        m = KEYWORD_RE.match(line)
        if not m or line.lstrip().startswith("#"):
            i += 1
            continue
        keyword, rest = m.group(1), m.group(2)
        start = i
        if keyword != "else":
            # Follow the parentheses of the header to their end, across lines.
            text, depth, j = rest, 0, i
            opened = False
            pos = 0
            while True:
                for k, ch in enumerate(text[pos:], pos):
                    if ch == "(":
                        depth += 1
                        opened = True
                    elif ch == ")":
                        depth -= 1
                        if opened and depth == 0:
                            tail = text[k + 1 :]
                            break
                else:
                    j += 1
                    if j >= len(lines) or not opened and text.strip():
                        tail = None
                        break
                    text, pos = lines[j], 0
                    continue
                break
            if tail is None:
                i += 1
                continue
            i = j
        else:
            tail = rest
        tail = tail.strip()
        if tail.startswith("{") or tail.startswith(";") or tail.endswith(";") and keyword == "while":
            i += 1
            continue
        if tail:
            problems.append((start + 1, keyword))
            i += 1
            continue
        # The body starts on a following line.
        k = i + 1
        while k < len(lines) and not lines[k].strip():
            k += 1
        body = lines[k].strip() if k < len(lines) else "{"
        if not body.startswith("{") and body != ";" and not body.startswith("#"):
            problems.append((start + 1, keyword))
        i += 1
    return problems


def main(argv):
    found = 0
    for path in argv[1:]:
        for line, keyword in check(path):
            print('%s:%d: body of "%s" without braces' % (path, line, keyword.split()[-1] if keyword != "else if" else "else if"))
            found += 1
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
