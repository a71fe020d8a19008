#pragma once

// Command ids of the menus and toolbars; the string table holds each command's prompt under its id.
enum : int
{
    ID_FILE_NEW = 57600,
    ID_FILE_OPEN = 57601,
    ID_FILE_CLOSE = 57602,
    ID_FILE_SAVE = 57603,
    ID_FILE_SAVE_AS = 57604,
    ID_FILE_MRU_FIRST = 57616,
    ID_FILE_MRU_LAST = 57622, // seven recent movies
    ID_EDIT_UNDO = 57643,
    ID_EDIT_REDO = 57644,
    ID_APP_EXIT = 57665,
    ID_VIEW_ZOOM_100 = 33408,
    ID_VIEW_FIT_STAGE = 33411,
    ID_VIEW_ZOOM_IN = 33413,
    ID_VIEW_ZOOM_OUT = 33414,
    ID_RECENT_MOVIES = 33459, // placeholder of the recent-movies submenu
    ID_OPEN_MOVIE_FIRST = 35900,
    ID_OPEN_MOVIE_LAST = 35909
};
