#include "app/ProgramLauncher.h"

#include <QProcess>

namespace
{
ProgramStarterFn& Starter()
{
    static ProgramStarterFn s_fn;
    return s_fn;
}

// The arguments of a desktop-entry command line.
QStringList SplitArguments(const QString& strCommand)
{
    QStringList aArgs;
    QString strCurrent;
    bool bInArgument = false;
    bool bQuoted = false;
    for (qsizetype i = 0; i < strCommand.size(); ++i)
    {
        const QChar c = strCommand[i];
        if (bQuoted)
        {
            if (c == u'\\' && i + 1 < strCommand.size() &&
                QStringLiteral("\"`$\\").contains(strCommand[i + 1]))
            {
                strCurrent += strCommand[++i];
            }
            else if (c == u'"')
            {
                bQuoted = false;
            }
            else
            {
                strCurrent += c;
            }
        }
        else if (c == u'"')
        {
            bQuoted = bInArgument = true;
        }
        else if (c.isSpace())
        {
            if (bInArgument)
            {
                aArgs.append(strCurrent);
                strCurrent.clear();
                bInArgument = false;
            }
        }
        else
        {
            strCurrent += c;
            bInArgument = true;
        }
    }
    if (bInArgument)
    {
        aArgs.append(strCurrent);
    }
    return aArgs;
}
} // namespace

bool StartProgram(const QString& strProgram, const QStringList& aArgs, const QString& strFolder)
{
    if (Starter())
    {
        return Starter()(strProgram, aArgs, strFolder);
    }
    return QProcess::startDetached(strProgram, aArgs, strFolder);
}

void SetProgramStarter(ProgramStarterFn fn)
{
    Starter() = std::move(fn);
}

bool SplitCommandForFile(const QString& strCommand, const QString& strFile, QString& strProgram,
                         QStringList& aArgs)
{
    QStringList aParts = SplitArguments(strCommand);
    if (aParts.isEmpty())
    {
        return false;
    }
    strProgram = aParts.takeFirst();
    bool bPlaced = false;
    for (QString& strArg : aParts)
    {
        if (strArg.contains(QLatin1String("%1")))
        {
            strArg.replace(QLatin1String("%1"), strFile);
            bPlaced = true;
        }
    }
    if (!bPlaced)
    {
        aParts.append(strFile);
    }
    aArgs = aParts;
    return true;
}
