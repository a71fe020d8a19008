#!/usr/bin/env python3
"""Refuses an include that reaches up the subsystem layers.

Every `#include "..."` under src/ is resolved (beside the including file first, then from src/) and
the layer of the included file compared with the layer of the including one. A file may include its
own layer and the layers below it; an include of a higher layer is printed as

    src/foundation/Object.h:12: upward include of document/DocObj.h (layer foundation -> document)

and the check exits 1. Includes that resolve to nothing under src/ (system, Qt, tests/support,
generated files) are not ours to order and are skipped.

The program's folders (app, stage, panels, effects_ui) hold model code, below every window, and windows
(their ui/ folders); the windows are layers of their own, from the framework at the bottom to the
application's main frame at the top (see WINDOW_LAYERS). `--list` prints every layer, bottom first.

Tests: a tests/ folder links the whole of bzcore (a ui/ tests folder bzui as well), so a test may
include any file outside ui/ folders, and a test under a ui/ folder anything; a model test that
includes a window fails here as it would fail to link.

Usage: check-layers.py [--root DIR] [--list]   (DIR holds src/; the default is this script's repository)
"""

import argparse
import os
import re
import sys

# ---- The layers, bottom first ----
# One entry per layer: its name and the subsystem folders (paths under src/) it holds. A subsystem
# not named here is refused until it is given its place, so a new folder cannot slip in unordered.
# The ui/ folders of a subsystem form a layer of their own, "<subsystem>/ui", among the windows below.
MODEL_LAYERS = [
    # Value types, the archive, text and geometry utilities.
    ("foundation", ["foundation"]),
    # The script value runtime (CKVValue and its scopes): it needs only the foundation, and the SWF
    # writer pushes script values as action constants, so it sits below the SWF records.
    ("authoring", ["authoring"]),
    # The SWF records (matrix, colours, tags, characters), the writer and the reader.
    ("swf", ["swf"]),
    # The script language: parser and code generation. They include only the foundation, the value
    # runtime and the SWF writer they compile into; the model's symbols compile and check their
    # scripts through them.
    ("script/parser", ["script/parser"]),
    ("script/codegen", ["script/codegen"]),
    # The object model: CBrivoObj, symbols, scenes, buttons, letters, the library item base,
    # the effects and event handlers that symbols and scenes hold.
    ("model", ["model"]),
    # The guided statements are document objects (CBrivoObj) that hang under the model's events, so
    # they sit above the model; the model reaches them only through the script services and the
    # old-expression converter it owns (model/EventObj.h), which the statements install.
    ("script/statements", ["script/statements"]),
    # The content subsystems, each above the ones before it.
    ("images", ["images"]),
    # Sound and video media: FLV tags and files, MPEG audio frames, the SWF sound encoders and the
    # media character. They need the object model and the SWF writer; the document writes them into
    # movies, and the player's sound decoders share the ADPCM tables and the MPEG audio decoder.
    ("media", ["media"]),
    # The SWF player reads SWF bytes and knows no document; editor objects (shapes) implement its
    # preview interfaces (IEditorShape), so it sits below them.
    ("player", ["player"]),
    ("shapes", ["shapes"]),
    # Text and fonts: glyph outlines become shape records when a text is broken into shapes, and the
    # document stores and exports texts.
    ("text", ["text"]),
    # Effects animate placed objects, and the per-letter effects place each letter of a text through
    # the text's letters and glyph metrics, so they sit above text; the document drives them while it
    # writes a movie and reaches them only through the effect factory the model owns
    # (model/EffectObj.h), so they stay below it.
    ("effects", ["effects"]),
    # The movie document: CDocObj, its undo store, SWF export.
    ("document", ["document"]),
]

# ---- The program, bottom first ----
# The program's folders hold model code (built into bzcore with the layers before them, no widgets) and
# windows (their ui/ folders, built into bzui). The model code sits below every window: the stage's
# geometry and renderer, the panels' values, the effect pages' values, then the application document
# (CBrivoDoc, which reaches its main frame only through IDocumentFrame) and the exports it runs.
PROGRAM_MODEL_LAYERS = [
    ("stage", ["stage"]),
    ("panels", ["panels"]),
    ("effects_ui", ["effects_ui"]),
    ("app", ["app"]),
]

# The windows, bottom first: the framework (docking, frames, controls, dialogs); the panel and page
# bases (panels/base/ui), from which every panel, page and tool option pane derives, and which reach the
# main frame and the stage's tools only through the interfaces they own (PanelFrame.h, PageTools.h);
# each subsystem's own ui/ folders, in the order of their subsystems (a media page may use the player's
# preview, never the other way round); the stage's view and tools; the panels; the Effect panel, which
# builds on the panels' pages and menus; the application's main frame and windows, with main.cpp, at
# the top. A lower one that needs a higher one owns a small interface the higher one fills in.
WINDOW_LAYERS = (
    [("ui/framework", ["ui/framework"]), ("panels/base/ui", ["panels/base/ui"])]
    + [(folder + "/ui", [folder + "/ui"]) for _, folders in MODEL_LAYERS for folder in folders]
    + [
        ("stage/ui", ["stage/ui"]),
        ("panels/ui", ["panels/ui"]),
        ("effects_ui/ui", ["effects_ui/ui"]),
        ("app/ui", ["app/ui", "main.cpp"]),
    ]
)

LAYERS = MODEL_LAYERS + PROGRAM_MODEL_LAYERS + WINDOW_LAYERS

INCLUDE_RE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')
SOURCE_SUFFIXES = (".h", ".hpp", ".cpp", ".cc", ".inl")


def build_layer_index():
    index = {}
    for rank, (name, folders) in enumerate(LAYERS):
        for folder in folders:
            index[folder] = (rank, name)
    return index


LAYER_OF_FOLDER = build_layer_index()


def subsystem_of(rel):
    """The subsystem folder of a path under src/ ("script/parser/lexer/Lexer.h" -> "script/parser",
    "ui/framework/docking/Dock.h" -> "ui/framework")."""
    parts = rel.split("/")
    if parts[0] in ("script", "ui") and len(parts) > 2:
        return parts[0] + "/" + parts[1]
    return parts[0]


def is_ui(rel):
    return "ui" in rel.split("/")[:-1]


def is_test(rel):
    return "tests" in rel.split("/")[:-1]


def layer_key(rel):
    """The folder entry of the layer table a path belongs to: its subsystem, or for a file in a ui/
    folder the ui/ folder itself when the table names it ("panels/base/ui/SubDlg.h"), else
    "<subsystem>/ui" ("panels/trees/ui/OutlinePage.h" -> "panels/ui")."""
    subsystem = subsystem_of(rel)
    if subsystem == "ui/framework" or not is_ui(rel):
        return subsystem
    parts = rel.split("/")
    own = "/".join(parts[: parts.index("ui") + 1])
    return own if own in LAYER_OF_FOLDER else subsystem + "/ui"


def layer_of(rel):
    """(rank, name) of a path under src/, or None for a subsystem missing from the table."""
    return LAYER_OF_FOLDER.get(layer_key(rel))


def resolve(src_root, including_rel, target):
    """The included file as a path under src/, or None when it is not one of ours."""
    beside = os.path.normpath(os.path.join(os.path.dirname(including_rel), target))
    if not beside.startswith("..") and os.path.isfile(os.path.join(src_root, beside)):
        return beside.replace(os.sep, "/")
    rooted = os.path.normpath(target)
    if not rooted.startswith("..") and os.path.isfile(os.path.join(src_root, rooted)):
        return rooted.replace(os.sep, "/")
    # The named string ids are generated from a subsystem's strings.txt: "<sub>/StringIds.h" belongs to <sub>.
    folder, name = os.path.split(rooted)
    if name == "StringIds.h" and os.path.isfile(os.path.join(src_root, folder, "strings.txt")):
        return rooted.replace(os.sep, "/")
    return None


def check_include(rel, inc_rel):
    """A complaint about one include, or None when it is allowed."""
    if is_test(rel):
        if is_ui(rel) or not is_ui(inc_rel):
            return None
        return "model test includes window code %s (tests outside ui/ link bzcore alone)" % inc_rel
    own = layer_of(rel)
    other = layer_of(inc_rel)
    if other is None:
        return "include of %s from a subsystem missing from the layer table" % inc_rel
    if other[0] <= own[0]:
        return None
    return "upward include of %s (layer %s -> %s)" % (inc_rel, own[1], other[1])


def scan(root):
    src_root = os.path.join(root, "src")
    problems = []
    for dirpath, dirnames, filenames in os.walk(src_root):
        dirnames.sort()
        for filename in sorted(filenames):
            if not filename.endswith(SOURCE_SUFFIXES):
                continue
            path = os.path.join(dirpath, filename)
            rel = os.path.relpath(path, src_root).replace(os.sep, "/")
            if not is_test(rel) and layer_of(rel) is None:
                problems.append("src/%s:1: subsystem %s is missing from the layer table in %s"
                                % (rel, layer_key(rel), os.path.basename(__file__)))
                continue
            with open(path, encoding="utf-8", errors="replace") as f:
                for number, line in enumerate(f, 1):
                    m = INCLUDE_RE.match(line)
                    if not m:
                        continue
                    inc_rel = resolve(src_root, rel, m.group(1))
                    if inc_rel is None:
                        continue
                    complaint = check_include(rel, inc_rel)
                    if complaint:
                        problems.append("src/%s:%d: %s" % (rel, number, complaint))
    return problems


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--root", default=os.path.dirname(os.path.dirname(os.path.abspath(__file__))),
                        help="the folder that holds src/")
    parser.add_argument("--list", action="store_true", help="print the layers, bottom first, and their folders")
    args = parser.parse_args()
    if args.list:
        for name, folders in LAYERS:
            print("%s: %s" % (name, " ".join(folders)))
        return 0
    if not os.path.isdir(os.path.join(args.root, "src")):
        print("check-layers: no src/ folder under %s" % args.root, file=sys.stderr)
        return 2
    problems = scan(args.root)
    for p in problems:
        print(p)
    if problems:
        print("check-layers: %d include(s) break the layer order (see LAYERS in %s)"
              % (len(problems), os.path.basename(__file__)))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
