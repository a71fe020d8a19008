// Where the Effect menu's preset commands find their files: a preset listed from the effects folder,
// or the file the user picks with Browse (starting in the effects folder).
#include <QDir>

#include "app/BrivoDoc.h"
#include "app/files/FileLocation.h"
#include "app/files/FileTree.h"
#include "effects/EffectCommands.h"
#include "effects/EffectPresets.h"
#include "effects/StringIds.h"
#include "foundation/StringTable.h"

namespace
{
QString PresetPathForCommand(int nCommand)
{
    if (nCommand == ID_EFFECT_BROWSE)
    {
        EffectsLocation location;
        const QString strFolder = location.GetFolder();
        const QStringList aChosen = DocumentFrame().ChooseFilesToOpen(
            QString(), LoadResString(IDS_EFFECT_BROWSE_FILTER),
            strFolder.isEmpty() ? QString() : QDir(strFolder).absolutePath() + u'/', false);
        return aChosen.value(0);
    }
    CFileSpec file;
    return IsEffectPresetCommand(nCommand) && FindFileTreeCommand(unsigned(nCommand), file)
               ? file.GetFullPath()
               : QString();
}

// The core library is a shared library, so this runs when it loads, before any document exists.
const bool g_bInstalled = (SetEffectPresetPathProvider(&PresetPathForCommand), true);
} // namespace
