#pragma once

// Command ids of the menus and toolbars; the string table holds each command's prompt under its id.
enum : int
{
    ID_FILE_NEW = 57600,
    ID_FILE_OPEN = 57601,
    ID_FILE_NEW_MOVIE = 33095,            // New Movie... (movie templates)
    ID_FILE_NEW_PROJECT = 33456,          // New Project... (project templates)
    ID_FILE_NEW_MOVIE_OR_PROJECT = 33457, // both, also asked at start-up
    ID_FILE_OPEN_PROJECT = 33458,
    ID_FILE_MRU_PROJECT_FIRST = 33461, // seven recent projects
    ID_START_PAGE_TOGGLE = 33036,      // the start page's "do not show again"
    ID_FILE_CLOSE = 57602,
    ID_FILE_SAVE = 57603,
    ID_FILE_SAVE_AS = 57604,
    ID_FILE_MRU_FIRST = 57616,
    ID_FILE_MRU_LAST = 57622, // seven recent movies
    ID_EDIT_UNDO = 57643,
    ID_EDIT_REDO = 57644,
    ID_APP_EXIT = 57665,
    ID_APP_ABOUT = 57664,
    ID_HELP_FINDER = 57667,
    ID_FILE_CLOSE_ALL = 33086,
    ID_FILE_CLOSE_OTHERS = 33027,
    ID_FILE_SAVE_ALL = 33099,
    ID_FILE_REVERT = 33581,
    ID_EXPORT_SETTINGS = 33085,
    ID_EXPORT_SWF = 33093,
    ID_EXPORT_SWF_AS = 33094,
    ID_EXPORT_HTML = 33090,
    ID_EXPORT_EXE = 33089,
    ID_EXPORT_AVI = 33087,
    ID_EXPORT_GIF = 33514,
    ID_EXPORT_PNG = 33617,
    ID_TEST_IN_BROWSER = 33100,
    ID_TEST_IN_PLAYER = 33101,
    ID_VIEW_FIT_OBJECTS = 33409,
    ID_WINDOW_HIDE_PANELS = 33449,
    ID_WINDOW_DEFAULT_LAYOUT = 33260,
    ID_WINDOW_SAVE_LAYOUT = 33214,
    ID_WINDOW_LOAD_LAYOUT = 33215,
    ID_WINDOW_CLOSE_WIZARD = 33588,
    ID_SHOW_SCRIPT_PANEL = 33380, // shows the Script panel without toggling it
    ID_TOOLS_CUSTOMIZE = 33382,
    ID_TOOLS_KEYBOARD_MAP = 33168,
    ID_VIEW_ZOOM_100 = 33408,
    ID_VIEW_FIT_STAGE = 33411,
    ID_VIEW_ZOOM_IN = 33413,
    ID_VIEW_ZOOM_OUT = 33414,
    ID_RECENT_MOVIES = 33459, // placeholder of the recent-movies submenu
    ID_OPEN_MOVIE_FIRST = 35900,
    ID_OPEN_MOVIE_LAST = 35909,
    ID_LAYOUT_FILE_FIRST = 35910, // ten layout files
    ID_LAYOUT_FILE_LAST = 35919
};
