// scriptc: the script language from the command line, for developers.
//   scriptc --check FILE    prints each error of FILE as FILE:LINE:COLUMN: MESSAGE; exits 1 on errors
#include <cstdio>

#include <QCoreApplication>
#include <QFile>
#include <QStringList>

#include "ScriptFileCheck.h"

namespace
{
struct CScriptcOptions
{
    enum Mode
    {
        MODE_NONE,
        MODE_CHECK,
    };
    Mode eMode = MODE_NONE;
    QString strInput;
};

bool ParseArguments(const QStringList& aArguments, CScriptcOptions& options)
{
    if (aArguments.size() == 3 && aArguments[1] == QLatin1String("--check"))
    {
        options.eMode = CScriptcOptions::MODE_CHECK;
        options.strInput = aArguments[2];
        return true;
    }
    return false;
}

bool ReadText(const QString& strPath, QString& strText)
{
    QFile file(strPath);
    if (!file.open(QIODevice::ReadOnly))
    {
        std::fprintf(stderr, "scriptc: cannot read %s\n", qUtf8Printable(strPath));
        return false;
    }
    strText = QString::fromUtf8(file.readAll());
    return true;
}

int RunCheck(const CScriptcOptions& options)
{
    QString strText;
    if (!ReadText(options.strInput, strText))
    {
        return 2;
    }
    const std::vector<CScriptFileError> aErrors = CheckScriptFile(options.strInput, strText);
    for (const CScriptFileError& error : aErrors)
    {
        std::printf("%s:%d:%d: %s\n", qUtf8Printable(options.strInput), error.nLine, error.nColumn,
                    qUtf8Printable(error.strMessage));
    }
    return aErrors.empty() ? 0 : 1;
}
} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    CScriptcOptions options;
    if (!ParseArguments(app.arguments(), options))
    {
        std::fprintf(stderr, "usage: scriptc --check FILE\n");
        return 2;
    }
    switch (options.eMode)
    {
    case CScriptcOptions::MODE_CHECK:
        return RunCheck(options);
    case CScriptcOptions::MODE_NONE:
        break;
    }
    return 2;
}
