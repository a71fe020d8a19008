#pragma once

#include <algorithm>

#include <QStringList>

// What the built-in player leaves out by design, as tests that compare it with the independent player
// need to know: initialisation actions, which define the classes of AS2 scripts, are not run (the player
// says so once), so a class is never defined and its constructor and methods are not found.
namespace bztest
{
// The messages of a run are those of left-out initialisation actions and nothing else.
inline bool LeavesOutInitActions(const QStringList& aMessages)
{
    const auto init = [](const QString& str)
    { return str.startsWith(QStringLiteral("ERROR: DoInitAction is not supported")); };
    const auto following = [&](const QString& str)
    {
        return init(str) || str.startsWith(QStringLiteral("ERROR: Unknown class")) ||
               str.startsWith(QStringLiteral("ERROR: Cannot find function or member"));
    };
    return std::any_of(aMessages.begin(), aMessages.end(), init) &&
           std::all_of(aMessages.begin(), aMessages.end(), following);
}
} // namespace bztest
