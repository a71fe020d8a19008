#pragma once

#include <QString>

class QLocalServer;

// A read-only window for tests that drive the program from outside through the window system: when the
// environment variable BZ_TEST_PROBE names a local socket path, the program answers there where its
// controls are, found as a screen reader finds them (by accessible name or object name), and what they
// show. It answers questions only: input still comes through the window system, as a user's does.
//
// Requests and answers are one line each:
//   find NAME     the screen rectangle "x y w h" of the first visible control or item called NAME
//                 (menu items, tabs and tree rows among them), or "none"
//   value NAME    the value (or else the name) of that control, line breaks as "\n"
//   count NAME    how many visible controls and items are called NAME
//   match TEXT    the whole name of the first visible item whose name begins with TEXT, or "none"
//   state NAME    "enabled" or "disabled", then "checked" when it is checked or pressed
//   names NAME    the names of the visible items inside that control, separated by tabs
//   focus         the class and object name of the focused widget
//   active        the title of the window that has the keyboard (the window system gave it the focus),
//                 or "none"
//   windows       the titles of the visible windows, separated by tabs
//   labels TITLE  the texts of the visible labels of the visible window of that title, separated by tabs
//                 (read from the window's controls, whatever the window system did with it yet), or "none"
namespace testprobe
{
constexpr const char* kVariable = "BZ_TEST_PROBE";
// Starts listening when the variable is set; the server belongs to the application object.
void InstallFromEnvironment();
// The answer to one request line (what the socket sends back), for the probe's own tests.
QString Answer(const QString& strRequest);
} // namespace testprobe
