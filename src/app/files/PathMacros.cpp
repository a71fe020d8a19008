#include "PathMacros.h"

#include <functional>

#include <QFileInfo>
#include <QStandardPaths>

#include "app/files/FileLocation.h"
#include "foundation/LastUsedFolders.h"
#include "model/ModelServices.h"
#include "script/parser/lexer/ScriptSource.h"

namespace
{
// The longest path the environment expansion may give, its terminating character included.
constexpr int kMaxPath = 260;

QString WithSeparator(QString strFolder)
{
    if (!strFolder.endsWith(u'/'))
    {
        strFolder += u'/';
    }
    return strFolder;
}

// The folder test output goes to: the remembered folder of the working-folder kind, or the documents
// folder when that one does not exist.
QString TestFolder()
{
    QString strFolder = GetLastUsedFolder(FILE_KIND_WORKING, false);
    if (strFolder.isEmpty() || !QFileInfo(strFolder).isDir())
    {
        strFolder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    }
    return WithSeparator(strFolder);
}

QString ProgramFolder()
{
    return WithSeparator(FolderLocations().GetBaseFolder(1));
}

// %NAME% replaced by the variable's value; a name that is not set stays as written.
QString ExpandEnvironment(const QString& strText)
{
    QString strOut;
    qsizetype nFrom = 0;
    for (;;)
    {
        const qsizetype nOpen = strText.indexOf(u'%', nFrom);
        const qsizetype nClose = nOpen < 0 ? -1 : strText.indexOf(u'%', nOpen + 1);
        if (nClose < 0)
        {
            strOut += strText.mid(nFrom);
            break;
        }
        const QString strName = strText.mid(nOpen + 1, nClose - nOpen - 1);
        const QByteArray name = strName.toLocal8Bit();
        strOut += strText.mid(nFrom, nOpen - nFrom);
        if (!strName.isEmpty() && qEnvironmentVariableIsSet(name.constData()))
        {
            strOut += qEnvironmentVariable(name.constData());
            nFrom = nClose + 1;
        }
        else
        {
            // Not a variable: the first "%" stays and the second may open the next name.
            strOut += u'%';
            nFrom = nOpen + 1;
        }
    }
    return strOut.size() < kMaxPath ? strOut : strText;
}
} // namespace

QString ExpandPathMacros(const QString& strText)
{
    MovieTemplateLocation templates;
    ComponentsLocation components;
    EffectsLocation effects;
    const std::pair<const char*, std::function<QString()>> kMacros[] = {
        {"%TEMPLATES%", [&] { return templates.GetOriginalDefaultFolder(); }},
        {"%USER_TEMPLATES%", [&] { return templates.GetFolder(); }},
        {"%COMPONENTS%", [&] { return components.GetOriginalDefaultFolder(); }},
        {"%USER_COMPONENTS%", [&] { return components.GetFolder(); }},
        {"%EFFECTS%", [&] { return effects.GetOriginalDefaultFolder(); }},
        {"%USER_EFFECTS%", [&] { return effects.GetFolder(); }},
        {"%TEST%", TestFolder},
        {"%INCLUDES%", GetIncludesFolder},
        {"%EXEPATH%", ProgramFolder},
    };
    QString str = strText;
    for (const auto& [pszMacro, folder] : kMacros)
    {
        const QLatin1String macro(pszMacro);
        if (str.contains(macro))
        {
            str.replace(macro, folder());
        }
    }
    return ExpandEnvironment(str);
}
