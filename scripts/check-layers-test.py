#!/usr/bin/env python3
"""Shows that check-layers.py refuses an upward include and names its line.

Each case builds a small src/ tree in a temporary folder and runs the check on it; the last case
copies the repository's own src/, which passes, adds one upward include to a real header and expects
the check to fail on exactly that line.
"""

import os
import shutil
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
CHECK = os.path.join(HERE, "check-layers.py")
REPO_SRC = os.path.join(os.path.dirname(HERE), "src")


def run_check(root):
    p = subprocess.run([sys.executable, CHECK, "--root", root], capture_output=True, text=True)
    return p.returncode, p.stdout + p.stderr


def write_tree(root, files):
    for rel, text in files.items():
        path = os.path.join(root, "src", rel)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w", encoding="utf-8") as f:
            f.write(text)


# Headers every small tree holds, one per layer that the cases include.
BASE = {
    "foundation/Object.h": "#pragma once\n",
    "model/BrivoObj.h": '#pragma once\n#include "foundation/Object.h"\n',
    "document/DocObj.h": '#pragma once\n#include "model/BrivoObj.h"\n',
    "shapes/ui/ShapePage.h": '#pragma once\n#include "document/DocObj.h"\n',
    "app/BrivoDoc.h": '#pragma once\n#include "document/DocObj.h"\n',
    "app/ui/BrivoFrame.h": '#pragma once\n#include "app/BrivoDoc.h"\n',
    "stage/ui/ViewWnd.h": '#pragma once\n#include "app/BrivoDoc.h"\n',
    "panels/base/ui/SubDlg.h": '#pragma once\n#include "app/BrivoDoc.h"\n',
}

CASES = [
    {
        "name": "an include of a higher layer is named with its line",
        "files": {"foundation/Archive.h": '#pragma once\n\n#include "model/BrivoObj.h"\n'},
        "fails": True,
        "lines": ["src/foundation/Archive.h:3: upward include of model/BrivoObj.h (layer foundation -> model)"],
    },
    {
        "name": "includes of the own and lower layers pass",
        "files": {"document/Export.cpp": '#include "DocObj.h"\n#include "foundation/Object.h"\n#include <vector>\n'},
        "fails": False,
        "lines": [],
    },
    {
        "name": "a relative include is resolved beside the including file",
        "files": {"swf/model/Tag.h": '#pragma once\n#include "../../document/DocObj.h"\n'},
        "fails": True,
        "lines": ["src/swf/model/Tag.h:2: upward include of document/DocObj.h (layer swf -> document)"],
    },
    {
        "name": "a subsystem's ui folder sits above its model code",
        "files": {"shapes/ShapeCore.cpp": '#include "shapes/ui/ShapePage.h"\n'},
        "fails": True,
        "lines": [
            "src/shapes/ShapeCore.cpp:1: upward include of shapes/ui/ShapePage.h (layer shapes -> shapes/ui)"
        ],
    },
    {
        "name": "the program's model code sits below its windows",
        "files": {"app/BrivoDocCommands.cpp": '#include "app/BrivoDoc.h"\n#include "app/ui/BrivoFrame.h"\n'},
        "fails": True,
        "lines": [
            "src/app/BrivoDocCommands.cpp:2: upward include of app/ui/BrivoFrame.h (layer app -> app/ui)"
        ],
    },
    {
        "name": "the stage's model code sits below the application document",
        "files": {"stage/EditFrameSource.cpp": '#include "app/BrivoDoc.h"\n'},
        "fails": True,
        "lines": ["src/stage/EditFrameSource.cpp:1: upward include of app/BrivoDoc.h (layer stage -> app)"],
    },
    {
        "name": "the framework includes no other window, but any window the program's model code",
        "files": {
            "ui/framework/controls/LibraryPicker.cpp": '#include "app/BrivoDoc.h"\n#include "stage/ui/ViewWnd.h"\n',
            "panels/trees/ui/OutlinePage.cpp": '#include "app/BrivoDoc.h"\n#include "stage/ui/ViewWnd.h"\n',
        },
        "fails": True,
        "lines": [
            "src/ui/framework/controls/LibraryPicker.cpp:2: upward include of stage/ui/ViewWnd.h "
            "(layer ui/framework -> stage/ui)"
        ],
        "count": 1,
    },
    {
        "name": "the panel and page bases sit below every other window, the framework below them",
        "files": {
            "panels/base/ui/SubDlg.cpp": '#include "panels/base/ui/SubDlg.h"\n#include "stage/ui/ViewWnd.h"\n',
            "script/statements/panel/ui/ActionPage.h": '#pragma once\n#include "panels/base/ui/SubDlg.h"\n',
            "ui/framework/docking/PanelBase.h": '#pragma once\n#include "panels/base/ui/SubDlg.h"\n',
        },
        "fails": True,
        "lines": [
            "src/panels/base/ui/SubDlg.cpp:2: upward include of stage/ui/ViewWnd.h "
            "(layer panels/base/ui -> stage/ui)",
            "src/ui/framework/docking/PanelBase.h:2: upward include of panels/base/ui/SubDlg.h "
            "(layer ui/framework -> panels/base/ui)",
        ],
        "count": 2,
    },
    {
        "name": "the subsystems' ui folders follow the order of their subsystems, above the page bases",
        "files": {
            "media/ui/MovView.cpp": '#include "player/ui/PreviewControl.h"\n#include "shapes/ui/ShapePage.h"\n',
            "player/ui/PreviewControl.h": '#pragma once\n#include "media/ui/MovView.h"\n',
            "media/ui/MovView.h": '#pragma once\n#include "panels/base/ui/SubDlg.h"\n',
            "authoring/components/ui/PropListCtrl.h": '#pragma once\n#include "panels/object/ui/PropListPage.h"\n',
            "panels/object/ui/PropListPage.h": '#pragma once\n#include "authoring/components/ui/PropListCtrl.h"\n',
        },
        "fails": True,
        "lines": [
            "src/media/ui/MovView.cpp:1: upward include of player/ui/PreviewControl.h (layer media/ui -> player/ui)",
            "src/media/ui/MovView.cpp:2: upward include of shapes/ui/ShapePage.h (layer media/ui -> shapes/ui)",
            "src/authoring/components/ui/PropListCtrl.h:2: upward include of panels/object/ui/PropListPage.h "
            "(layer authoring/ui -> panels/ui)",
        ],
        "count": 3,
    },
    {
        "name": "the stage's windows sit above the subsystems' and below the panels",
        "files": {
            "stage/ui/PencilTool.cpp": '#include "shapes/ui/ShapePage.h"\n#include "panels/dialogs/ui/SmoothDlg.h"\n',
            "panels/dialogs/ui/SmoothDlg.h": '#pragma once\n#include "stage/ui/ViewWnd.h"\n',
            "shapes/ui/ShapeTools.h": '#pragma once\n#include "stage/ui/ViewWnd.h"\n',
        },
        "fails": True,
        "lines": [
            "src/stage/ui/PencilTool.cpp:2: upward include of panels/dialogs/ui/SmoothDlg.h "
            "(layer stage/ui -> panels/ui)",
            "src/shapes/ui/ShapeTools.h:2: upward include of stage/ui/ViewWnd.h (layer shapes/ui -> stage/ui)",
        ],
        "count": 2,
    },
    {
        "name": "the Effect panel sits above the panels and below the main frame, main.cpp with it",
        "files": {
            "panels/base/ui/TextPropPage.h": '#pragma once\n#include "panels/base/ui/SubDlg.h"\n',
            "effects_ui/ui/EffectSheetDlg.h": '#pragma once\n#include "panels/base/ui/TextPropPage.h"\n',
            "effects_ui/ui/EffectSheetDlg.cpp": '#include "effects_ui/ui/EffectSheetDlg.h"\n#include "app/ui/BrivoFrame.h"\n',
            "panels/trees/ui/PanelFactory.cpp": '#include "effects_ui/ui/EffectSheetDlg.h"\n',
            "app/ui/PanelFactory.cpp": '#include "effects_ui/ui/EffectSheetDlg.h"\n#include "stage/ui/ViewWnd.h"\n',
            "main.cpp": '#include "app/ui/BrivoFrame.h"\n',
        },
        "fails": True,
        "lines": [
            "src/effects_ui/ui/EffectSheetDlg.cpp:2: upward include of app/ui/BrivoFrame.h "
            "(layer effects_ui/ui -> app/ui)",
            "src/panels/trees/ui/PanelFactory.cpp:1: upward include of effects_ui/ui/EffectSheetDlg.h "
            "(layer panels/ui -> effects_ui/ui)",
        ],
        "count": 2,
    },
    {
        "name": "a model test may include any model code, a ui test anything",
        "files": {
            "foundation/tests/ObjectTest.cpp": '#include "document/DocObj.h"\n#include "TestSupport.h"\n',
            "shapes/ui/tests/ShapePageTest.cpp": '#include "shapes/ui/ShapePage.h"\n',
        },
        "fails": False,
        "lines": [],
    },
    {
        "name": "a model test that includes window code fails",
        "files": {"document/tests/DocTest.cpp": '#include "shapes/ui/ShapePage.h"\n'},
        "fails": True,
        "lines": [
            "src/document/tests/DocTest.cpp:1: model test includes window code shapes/ui/ShapePage.h "
            "(tests outside ui/ link bzcore alone)"
        ],
    },
    {
        "name": "a subsystem missing from the layer table fails",
        "files": {"capture/CameraReader.h": '#pragma once\n#include "foundation/Object.h"\n'},
        "fails": True,
        "lines": [
            "src/capture/CameraReader.h:1: subsystem capture is missing from the layer table in check-layers.py"
        ],
    },
]


class CheckLayersTest(unittest.TestCase):
    def test_small_trees(self):
        for case in CASES:
            with self.subTest(case["name"]), tempfile.TemporaryDirectory() as root:
                write_tree(root, {**BASE, **case["files"]})
                rc, out = run_check(root)
                self.assertEqual(rc, 1 if case["fails"] else 0, out)
                for line in case["lines"]:
                    self.assertIn(line, out.splitlines(), out)
                if "count" in case:
                    self.assertEqual(len([l for l in out.splitlines() if l.startswith("src/")]), case["count"], out)

    def test_list_names_the_program_layers_bottom_first(self):
        p = subprocess.run([sys.executable, CHECK, "--list"], capture_output=True, text=True)
        self.assertEqual(p.returncode, 0, p.stderr)
        names = [line.split(":")[0] for line in p.stdout.splitlines()]
        program = ["document", "stage", "panels", "effects_ui", "app", "ui/framework", "panels/base/ui"]
        self.assertEqual(names[names.index("document") : names.index("document") + len(program)], program)
        self.assertEqual(names[-4:], ["stage/ui", "panels/ui", "effects_ui/ui", "app/ui"])
        self.assertLess(names.index("media/ui"), names.index("player/ui"))
        self.assertLess(names.index("panels/base/ui"), names.index("foundation/ui"))

    def test_upward_include_added_to_the_repository_fails_on_its_line(self):
        with tempfile.TemporaryDirectory() as root:
            shutil.copytree(REPO_SRC, os.path.join(root, "src"))
            rc, out = run_check(root)
            self.assertEqual(rc, 0, "the repository itself must pass:\n" + out)

            header = os.path.join(root, "src", "foundation", "Object.h")
            with open(header, encoding="utf-8") as f:
                count = sum(1 for _ in f)
            with open(header, "a", encoding="utf-8") as f:
                f.write('#include "document/DocObj.h"\n')
            rc, out = run_check(root)
            self.assertEqual(rc, 1, out)
            expected = ("src/foundation/Object.h:%d: upward include of document/DocObj.h "
                        "(layer foundation -> document)" % (count + 1))
            self.assertIn(expected, out.splitlines(), out)
            self.assertEqual(len([l for l in out.splitlines() if ": upward include of " in l]), 1, out)


if __name__ == "__main__":
    unittest.main()
