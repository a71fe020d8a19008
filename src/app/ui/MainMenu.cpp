// The main window's menu tree and the menu helpers the frame uses when it prepares a menu.
#include "app/ui/MainMenu.h"

#include <vector>

#include <QAction>
#include <QMenu>
#include <QMenuBar>

#include "document/CommandIds.h"
#include "foundation/StringTable.h"

namespace
{
// Texts and prompts are in the string table: the item text under kMenuTextBase + id, the prompt (a
// status-bar line, a line feed, the tooltip) under the id; submenu titles from 209000.
const SMenuRow kRows[] = {
    {0, 0, 209000, nullptr}, // File
    {1, ID_FILE_NEW, kMenuTextBase + ID_FILE_NEW, "Ctrl+N"},
    {1, ID_FILE_NEW_MOVIE, kMenuTextBase + ID_FILE_NEW_MOVIE, nullptr},
    {1, ID_FILE_NEW_PROJECT, kMenuTextBase + ID_FILE_NEW_PROJECT, nullptr},
    {1, ID_FILE_OPEN, kMenuTextBase + ID_FILE_OPEN, "Ctrl+O"},
    {1, ID_FILE_OPEN_PROJECT, kMenuTextBase + ID_FILE_OPEN_PROJECT, nullptr},
    {1, ID_FILE_CLOSE, kMenuTextBase + ID_FILE_CLOSE, "Ctrl+W"},
    {1, ID_FILE_CLOSE_ALL, kMenuTextBase + ID_FILE_CLOSE_ALL, "Ctrl+Alt+W"},
    {1, ID_FILE_CLOSE_OTHERS, kMenuTextBase + ID_FILE_CLOSE_OTHERS, nullptr},
    {1, 0, 0, nullptr},
    {1, ID_FILE_SAVE, kMenuTextBase + ID_FILE_SAVE, "Ctrl+S"},
    {1, ID_FILE_SAVE_AS, kMenuTextBase + ID_FILE_SAVE_AS, "Ctrl+Shift+S"},
    {1, ID_FILE_SAVE_ALL, kMenuTextBase + ID_FILE_SAVE_ALL, "Ctrl+Alt+S"},
    {1, ID_FILE_REVERT, kMenuTextBase + ID_FILE_REVERT, nullptr},
    {1, 33098, 233098, nullptr},
    {1, 33541, 233541, nullptr},
    {1, 33682, 233682, nullptr},
    {1, 0, 0, nullptr},
    {1, 0, 209001, nullptr}, // Import To Stage
    {2, 33182, 233182, nullptr},
    {2, 33184, 233184, nullptr},
    {2, 33180, 233180, nullptr},
    {2, 33535, 233535, nullptr},
    {2, 33537, 233537, nullptr},
    {2, 33539, 233539, nullptr},
    {1, 0, 209002, nullptr}, // Import to Library
    {2, 33181, 233181, nullptr},
    {2, 33183, 233183, nullptr},
    {2, 33179, 233179, nullptr},
    {2, 33530, 233530, nullptr},
    {2, 33532, 233532, nullptr},
    {2, 33534, 233534, nullptr},
    {1, 0, 0, nullptr},
    {1, ID_EXPORT_SETTINGS, kMenuTextBase + ID_EXPORT_SETTINGS, nullptr},
    {1, 0, 209003, nullptr}, // Export
    {2, ID_EXPORT_SWF, kMenuTextBase + ID_EXPORT_SWF, nullptr},
    {2, ID_EXPORT_HTML, kMenuTextBase + ID_EXPORT_HTML, nullptr},
    {2, ID_EXPORT_EXE, kMenuTextBase + ID_EXPORT_EXE, nullptr},
    {2, ID_EXPORT_AVI, kMenuTextBase + ID_EXPORT_AVI, nullptr},
    {2, ID_EXPORT_GIF, kMenuTextBase + ID_EXPORT_GIF, nullptr},
    {2, ID_EXPORT_PNG, kMenuTextBase + ID_EXPORT_PNG, nullptr},
    {1, 0, 209004, nullptr}, // Test
    {2, ID_TEST_IN_BROWSER, kMenuTextBase + ID_TEST_IN_BROWSER, "F12"},
    {2, ID_TEST_IN_PLAYER, kMenuTextBase + ID_TEST_IN_PLAYER, "Ctrl+Return"},
    {2, 33102, 233102, nullptr},
    {1, 33037, 233037, nullptr},
    {1, 33670, 233670, nullptr},
    {1, 0, 0, nullptr},
    {1, 0, 708017, nullptr}, // Samples
    {2, kSamplesList, 0, nullptr},
    {1, kRecentMoviesList, 0, nullptr},
    {1, 0, 0, nullptr},
    {1, ID_APP_EXIT, kMenuTextBase + ID_APP_EXIT, "Ctrl+Q"},
    {0, 0, 209005, nullptr}, // Edit
    {1, ID_EDIT_UNDO, kMenuTextBase + ID_EDIT_UNDO, "Ctrl+Z"},
    {1, ID_EDIT_REDO, kMenuTextBase + ID_EDIT_REDO, "Ctrl+Y"},
    {1, 0, 0, nullptr},
    {1, 57635, 257635, "Ctrl+X"},
    {1, 57634, 257634, "Ctrl+C"},
    {1, 57637, 257637, "Ctrl+V"},
    {1, 33065, 233065, "Ctrl+Shift+V"},
    {1, 57639, 257639, nullptr},
    {1, 57632, 257632, "Del"},
    {1, 0, 0, nullptr},
    {1, 57642, 257642, "Ctrl+A"},
    {1, 33051, 233051, "Ctrl+Shift+A"},
    {1, 0, 0, nullptr},
    {1, 57636, 257636, "Ctrl+F"},
    {1, 57641, 257641, "Ctrl+H"},
    {1, 0, 0, nullptr},
    {1, 33063, 233063, nullptr},
    {1, 33049, 233049, nullptr},
    {1, 33054, 233054, nullptr},
    {1, 33050, 233050, nullptr},
    {1, 33061, 233061, nullptr},
    {1, 33583, 233583, nullptr},
    {1, 0, 0, nullptr},
    {1, 33066, 233066, "Alt+Return"},
    {1, 0, 0, nullptr},
    {1, 33096, 233096, nullptr},
    {0, 0, 209006, nullptr}, // View
    {1, 0, 209007, nullptr}, // Toolbars
    {2, 9064, 209064, nullptr},
    {2, 9090, 209090, nullptr},
    {2, 9060, 209060, nullptr},
    {2, 9044, 209044, nullptr},
    {2, 9192, 209192, nullptr},
    {2, 9062, 209062, nullptr},
    {2, 33658, 233658, nullptr},
    {2, 33659, 233659, nullptr},
    {2, 33663, 233663, nullptr},
    {2, 33660, 233660, nullptr},
    {2, 33664, 233664, nullptr},
    {1, 0, 0, nullptr},
    {1, 0, 209008, nullptr}, // Zoom
    {2, ID_VIEW_ZOOM_IN, kMenuTextBase + ID_VIEW_ZOOM_IN, "Ctrl+="},
    {2, ID_VIEW_ZOOM_OUT, kMenuTextBase + ID_VIEW_ZOOM_OUT, "Ctrl+-"},
    {2, ID_VIEW_ZOOM_100, kMenuTextBase + ID_VIEW_ZOOM_100, "Ctrl+1"},
    {2, ID_VIEW_FIT_STAGE, kMenuTextBase + ID_VIEW_FIT_STAGE, "Ctrl+2"},
    {2, ID_VIEW_FIT_OBJECTS, kMenuTextBase + ID_VIEW_FIT_OBJECTS, "Ctrl+3"},
    {1, 0, 209009, nullptr}, // Show
    {2, 33391, 233391, "Ctrl+R"},
    {2, 33383, 233383, "Ctrl+'"},
    {2, 33166, 233166, "Ctrl+;"},
    {1, 0, 209010, nullptr}, // Snap to
    {2, 33384, 233384, "Ctrl+Shift+'"},
    {2, 33386, 233386, nullptr},
    {2, 33385, 233385, "Ctrl+Shift+/"},
    {2, 33167, 233167, nullptr},
    {1, 0, 209011, nullptr}, // Guides
    {2, 33165, 233165, "Ctrl+Alt+;"},
    {2, 33164, 233164, nullptr},
    {2, 0, 0, nullptr},
    {2, 33621, 233621, nullptr},
    {2, 33624, 233624, nullptr},
    {1, 0, 0, nullptr},
    {1, 33393, 233393, nullptr},
    {0, 0, 209012, nullptr}, // Insert
    {1, 33207, 233207, nullptr},
    {1, 33193, 233193, nullptr},
    {1, 33209, 233209, nullptr},
    {1, 33198, 233198, nullptr},
    {1, 33200, 233200, nullptr},
    {1, 0, 0, nullptr},
    {1, 33199, 233199, nullptr},
    {1, 33208, 233208, nullptr},
    {1, 33201, 233201, nullptr},
    {1, 33039, 233039, nullptr},
    {1, 33040, 233040, nullptr},
    {1, 0, 0, nullptr},
    {1, 0, 708018, nullptr}, // Effect
    {2, kEffectMenuList, 0, nullptr},
    {1, 0, 235100, nullptr}, // Script
    {2, kScriptMenuList, 0, nullptr},
    {0, 0, 209013, nullptr}, // Modify
    {1, 0, 209014, nullptr}, // Arrange
    {2, 33146, 233146, "Ctrl+Shift+Up"},
    {2, 33145, 233145, "Ctrl+Up"},
    {2, 33147, 233147, "Ctrl+Down"},
    {2, 33148, 233148, "Ctrl+Shift+Down"},
    {1, 0, 209015, nullptr}, // Align
    {2, 33231, 233231, nullptr},
    {2, 33221, 233221, nullptr},
    {2, 33241, 233241, nullptr},
    {2, 33218, 233218, nullptr},
    {2, 0, 0, nullptr},
    {2, 33245, 233245, nullptr},
    {2, 33222, 233222, nullptr},
    {2, 33220, 233220, nullptr},
    {2, 33219, 233219, nullptr},
    {2, 0, 0, nullptr},
    {2, 0, 209016, nullptr}, // Distribute
    {3, 33228, 233228, nullptr},
    {3, 33226, 233226, nullptr},
    {3, 33229, 233229, nullptr},
    {3, 33223, 233223, nullptr},
    {3, 0, 0, nullptr},
    {3, 33230, 233230, nullptr},
    {3, 33227, 233227, nullptr},
    {3, 33225, 233225, nullptr},
    {3, 33224, 233224, nullptr},
    {2, 0, 209017, nullptr}, // Make Same
    {3, 33235, 233235, nullptr},
    {3, 33236, 233236, nullptr},
    {3, 33232, 233232, nullptr},
    {2, 0, 209018, nullptr}, // Space Evenly
    {3, 33243, 233243, nullptr},
    {3, 33244, 233244, nullptr},
    {3, 33242, 233242, nullptr},
    {2, 0, 0, nullptr},
    {2, 33237, 233237, nullptr},
    {2, 33238, 233238, nullptr},
    {2, 33239, 233239, nullptr},
    {2, 33240, 233240, nullptr},
    {2, 0, 0, nullptr},
    {2, 33233, 233233, nullptr},
    {2, 33234, 233234, nullptr},
    {1, 0, 209019, nullptr}, // Transform
    {2, 33253, 233253, nullptr},
    {2, 33254, 233254, nullptr},
    {2, 0, 0, nullptr},
    {2, 33258, 233258, nullptr},
    {2, 33257, 233257, nullptr},
    {2, 33256, 233256, nullptr},
    {2, 0, 0, nullptr},
    {2, 33718, 233718, nullptr},
    {2, 33720, 233720, nullptr},
    {2, 0, 0, nullptr},
    {2, 33255, 233255, nullptr},
    {1, 0, 209020, nullptr}, // Reshape
    {2, 33248, 233248, nullptr},
    {2, 33249, 233249, nullptr},
    {2, 0, 0, nullptr},
    {2, 33252, 233252, nullptr},
    {2, 33251, 233251, nullptr},
    {2, 33250, 233250, nullptr},
    {2, 0, 0, nullptr},
    {2, 33074, 233074, nullptr},
    {2, 33211, 233211, nullptr},
    {1, 0, 209021, nullptr}, // Shape
    {2, 33729, 233729, nullptr},
    {2, 33730, 233730, nullptr},
    {2, 33731, 233731, nullptr},
    {2, 33732, 233732, nullptr},
    {2, 33733, 233733, nullptr},
    {2, 0, 0, nullptr},
    {2, 33727, 233727, nullptr},
    {1, 0, 0, nullptr},
    {1, 33123, 233123, "Ctrl+G"},
    {1, 33122, 233122, nullptr},
    {1, 33125, 233125, nullptr},
    {1, 33124, 233124, nullptr},
    {1, 33130, 233130, "Ctrl+Shift+G"},
    {1, 0, 0, nullptr},
    {1, 33128, 233128, nullptr},
    {1, 33121, 233121, nullptr},
    {1, 33127, 233127, nullptr},
    {1, 33126, 233126, nullptr},
    {1, 33129, 233129, nullptr},
    {1, 0, 0, nullptr},
    {1, 0, 209022, nullptr}, // Editing
    {2, 33470, 233470, nullptr},
    {2, 33469, 233469, nullptr},
    {2, 33427, 233427, nullptr},
    {2, 33072, 233072, nullptr},
    {2, 33056, 233056, nullptr},
    {2, 33059, 233059, nullptr},
    {1, 0, 209023, nullptr}, // Library
    {2, 34525, 234525, nullptr},
    {2, 33021, 233021, nullptr},
    {2, 33025, 233025, nullptr},
    {2, 34649, 234649, nullptr},
    {1, 0, 209024, nullptr}, // Scenes
    {2, 33296, 233296, nullptr},
    {2, 33217, 233217, nullptr},
    {1, 0, 209025, nullptr}, // Movie
    {2, 33247, 233247, nullptr},
    {2, 35920, 235920, nullptr},
    {1, 0, 209026, nullptr}, // Button
    {2, 33024, 233024, nullptr},
    {2, 33022, 233022, nullptr},
    {2, 33023, 233023, nullptr},
    {2, 33585, 233585, nullptr},
    {2, 0, 0, nullptr},
    {2, 33073, 233073, nullptr},
    {1, 0, 209027, nullptr}, // Movie Clip
    {2, 33301, 233301, nullptr},
    {2, 33300, 233300, nullptr},
    {1, 0, 209028, nullptr}, // Scene
    {2, 33292, 233292, nullptr},
    {2, 33291, 233291, nullptr},
    {2, 33287, 233287, nullptr},
    {1, 0, 209029, nullptr}, // Text
    {2, 33115, 233115, "Ctrl+B"},
    {2, 33116, 233116, "Ctrl+I"},
    {2, 0, 0, nullptr},
    {2, 33117, 233117, nullptr},
    {2, 33118, 233118, nullptr},
    {2, 33119, 233119, nullptr},
    {2, 33120, 233120, nullptr},
    {2, 0, 0, nullptr},
    {2, 33131, 233131, nullptr},
    {2, 33135, 233135, nullptr},
    {2, 33133, 233133, nullptr},
    {2, 33137, 233137, nullptr},
    {2, 33138, 233138, nullptr},
    {2, 33139, 233139, nullptr},
    {2, 0, 0, nullptr},
    {2, 33325, 233325, nullptr},
    {2, 33320, 233320, nullptr},
    {2, 33321, 233321, nullptr},
    {2, 0, 0, nullptr},
    {2, 33327, 233327, nullptr},
    {2, 33323, 233323, nullptr},
    {2, 33324, 233324, nullptr},
    {2, 33326, 233326, nullptr},
    {2, 33669, 233669, nullptr},
    {2, 33379, 233379, nullptr},
    {2, 33319, 233319, nullptr},
    {2, 0, 0, nullptr},
    {2, 33322, 233322, nullptr},
    {2, 33584, 233584, nullptr},
    {1, 0, 209030, nullptr}, // Motion Path
    {2, 35016, 235016, nullptr},
    {2, 35015, 235015, nullptr},
    {2, 35009, 235009, nullptr},
    {2, 0, 0, nullptr},
    {2, 35011, 235011, nullptr},
    {2, 35012, 235012, nullptr},
    {2, 35013, 235013, nullptr},
    {1, 0, 0, nullptr},
    {1, 33076, 233076, nullptr},
    {1, 33048, 233048, nullptr},
    {1, 33743, 233743, nullptr},
    {0, 0, 209031, nullptr}, // Control
    {1, 33272, 233272, nullptr},
    {1, 33273, 233273, nullptr},
    {1, 33270, 233270, nullptr},
    {1, 33271, 233271, nullptr},
    {1, 33277, 233277, nullptr},
    {1, 0, 0, nullptr},
    {1, 33390, 233390, nullptr},
    {1, 33274, 233274, nullptr},
    {1, 33275, 233275, "<"},
    {1, 33276, 233276, ">"},
    {1, 33268, 233268, nullptr},
    {0, 0, 209032, nullptr}, // Tools
    {1, 33070, 233070, "V"},
    {1, 33069, 233069, "Q"},
    {1, 33052, 233052, "I"},
    {1, 33068, 233068, "A"},
    {1, 33103, 233103, "F"},
    {1, 0, 0, nullptr},
    {1, 33192, 233192, "P"},
    {1, 33202, 233202, "L"},
    {1, 33205, 233205, "N"},
    {1, 33203, 233203, "K"},
    {1, 33206, 233206, "R"},
    {1, 33196, 233196, "E"},
    {1, 33191, 233191, nullptr},
    {1, 33194, 233194, "X"},
    {1, 33043, 233043, "T"},
    {1, 33062, 233062, "M"},
    {1, 0, 0, nullptr},
    {1, 33388, 233388, "H"},
    {1, 33407, 233407, "Z"},
    {1, 0, 0, nullptr},
    {1, ID_TOOLS_KEYBOARD_MAP, kMenuTextBase + ID_TOOLS_KEYBOARD_MAP, nullptr},
    {1, ID_TOOLS_CUSTOMIZE, kMenuTextBase + ID_TOOLS_CUSTOMIZE, nullptr},
    {1, 33096, 233096, nullptr},
    {1, 0, 0, nullptr},
    {1, 33668, 233668, nullptr},
    {1, 0, 209033, nullptr}, // Update Content
    {2, 33741, 233741, nullptr},
    {2, 33742, 233742, nullptr},
    {0, 0, 209034, nullptr}, // Window
    {1, 33377, 233377, nullptr},
    {1, 33375, 233375, nullptr},
    {1, 33373, 233373, nullptr},
    {1, 33715, 233715, nullptr},
    {1, 33722, 233722, nullptr},
    {1, 33724, 233724, nullptr},
    {1, 33374, 233374, nullptr},
    {1, 33657, 233657, nullptr},
    {1, 33378, 233378, nullptr},
    {1, 33376, 233376, nullptr},
    {1, 33366, 233366, nullptr},
    {1, 33365, 233365, nullptr},
    {1, 33371, 233371, nullptr},
    {1, 33368, 233368, nullptr},
    {1, 33367, 233367, nullptr},
    {1, 33269, 233269, nullptr},
    {1, 33528, 233528, nullptr},
    {1, 33370, 233370, nullptr},
    {1, 33369, 233369, nullptr},
    {1, 0, 0, nullptr},
    {1, ID_WINDOW_HIDE_PANELS, kMenuTextBase + ID_WINDOW_HIDE_PANELS, "F4"},
    {1, 0, 209035, nullptr}, // Layouts
    {2, ID_WINDOW_SAVE_LAYOUT, kMenuTextBase + ID_WINDOW_SAVE_LAYOUT, nullptr},
    {2, ID_WINDOW_LOAD_LAYOUT, kMenuTextBase + ID_WINDOW_LOAD_LAYOUT, nullptr},
    {2, 33213, 233213, nullptr},
    {2, 0, 0, nullptr},
    {2, kLayoutFilesList, 0, nullptr},
    {1, ID_WINDOW_DEFAULT_LAYOUT, kMenuTextBase + ID_WINDOW_DEFAULT_LAYOUT, nullptr},
    {1, 0, 0, nullptr},
    {1, kOpenMoviesList, 0, nullptr},
    {0, 0, 209036, nullptr}, // Help
    {1, ID_HELP_FINDER, kMenuTextBase + ID_HELP_FINDER, "F1"},
    {1, 33173, 233173, nullptr},
    {1, 33175, 233175, nullptr},
    {1, 0, 0, nullptr},
    {1, 33000, 233000, nullptr},
    {1, 33172, 233172, nullptr},
    {1, 33171, 233171, nullptr},
    {1, 33169, 233169, nullptr},
    {1, 0, 0, nullptr},
    {1, 33176, 233176, nullptr},
    {1, 0, 0, nullptr},
    {1, ID_APP_ABOUT, kMenuTextBase + ID_APP_ABOUT, nullptr},
};
} // namespace

std::span<const SMenuRow> MainMenuRows()
{
    return kRows;
}

std::span<const SAcceleratorRow> FrameAcceleratorRows()
{
    // Jump to a frame; repeat the last find forward and backward.
    static const SAcceleratorRow kKeys[] = {
        {33684, "Ctrl+Alt+G", 6257, 746000},
        {33015, "F3", 746001, 0},
        {33041, "Shift+F3", 746002, 0},
    };
    return kKeys;
}

void BuildMenuBar(QMenuBar* pBar, std::span<const SMenuRow> aRows,
                  const std::function<QAction*(int)>& makeAction,
                  const std::function<void(int, QMenu*, QAction*)>& onList,
                  const std::function<void(QMenu*)>& onMenu)
{
    std::vector<QMenu*> aOpen; // the menu open at each depth
    for (const SMenuRow& row : aRows)
    {
        aOpen.resize(size_t(row.nDepth));
        QMenu* pParent = aOpen.empty() ? nullptr : aOpen.back();
        if (row.nId == 0 && row.nText != 0)
        {
            QMenu* pMenu = pParent ? pParent->addMenu(LoadResString(row.nText))
                                   : pBar->addMenu(LoadResString(row.nText));
            pMenu->setObjectName(LoadResString(row.nText).remove(u'&'));
            onMenu(pMenu);
            aOpen.push_back(pMenu);
        }
        else if (!pParent)
        {
            continue; // a row outside any menu has no place
        }
        else if (row.nId == 0)
        {
            pParent->addSeparator();
        }
        else if (row.nId < 0)
        {
            // The list goes before a marker separator that stays at its place.
            QAction* pMarker = pParent->addSeparator();
            pMarker->setVisible(false);
            pMarker->setData(row.nId);
            onList(row.nId, pParent, pMarker);
        }
        else
        {
            pParent->addAction(makeAction(row.nId));
        }
    }
}

bool TidySeparators(QMenu* pMenu)
{
    QAction* pPendingSeparator = nullptr;
    bool bAny = false;
    for (QAction* pAction : pMenu->actions())
    {
        if (pAction->isSeparator())
        {
            // Marker separators (lists) carry data and stay hidden.
            if (!pAction->data().isValid())
            {
                pAction->setVisible(false);
                if (bAny && !pPendingSeparator)
                {
                    pPendingSeparator = pAction;
                }
            }
            continue;
        }
        if (QMenu* pSub = pAction->menu())
        {
            pAction->setVisible(TidySeparators(pSub));
        }
        if (!pAction->isVisible())
        {
            continue;
        }
        if (pPendingSeparator)
        {
            pPendingSeparator->setVisible(true);
            pPendingSeparator = nullptr;
        }
        bAny = true;
    }
    return bAny;
}

int CommandIdOf(const QAction* pAction)
{
    return pAction && !pAction->isSeparator() && !pAction->menu() ? pAction->data().toInt() : 0;
}
