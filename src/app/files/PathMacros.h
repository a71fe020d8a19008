#pragma once

#include <QString>

// Turns a link target written with folder macros ("%USER_COMPONENTS%/help.html") into a path: the
// program's macros first, in a fixed order and with exact letter case (%TEMPLATES%,
// %USER_TEMPLATES%, %COMPONENTS%, %USER_COMPONENTS%, %EFFECTS%, %USER_EFFECTS%, %TEST%, %INCLUDES%,
// %EXEPATH%), then environment variables written %NAME%. A result longer than a path may be keeps
// the environment variables unexpanded.
QString ExpandPathMacros(const QString& strText);
