// scriptc: the script language from the command line, for developers.
//   scriptc --check FILE    prints each error of FILE as FILE:LINE:COLUMN: MESSAGE; exits 1 on errors
//   scriptc FILE OUT.swf [--swf-version N]
//                           compiles FILE as the first frame's script of a one-frame movie (SWF 7 unless
//                           N, 4 to 10, is given); exits 1 with the errors when the compile fails
#include <cstdio>

#include <QCoreApplication>
#include <QFile>
#include <QStringList>

#include "ScriptFileCheck.h"
#include "foundation/FileWrite.h"
#include "script/codegen/ScriptMovie.h"

namespace
{
struct CScriptcOptions
{
    enum Mode
    {
        MODE_NONE,
        MODE_CHECK,
        MODE_COMPILE,
    };
    Mode eMode = MODE_NONE;
    QString strInput;
    QString strOutput;
    int nSwfVersion = 7;
};

bool ParseArguments(const QStringList& aArguments, CScriptcOptions& options)
{
    if (aArguments.size() == 3 && aArguments[1] == QLatin1String("--check"))
    {
        options.eMode = CScriptcOptions::MODE_CHECK;
        options.strInput = aArguments[2];
        return true;
    }
    if (aArguments.size() == 3 || (aArguments.size() == 5 && aArguments[3] == QLatin1String("--swf-version")))
    {
        options.eMode = CScriptcOptions::MODE_COMPILE;
        options.strInput = aArguments[1];
        options.strOutput = aArguments[2];
        if (aArguments.size() == 5)
        {
            bool bNumber = false;
            options.nSwfVersion = aArguments[4].toInt(&bNumber);
            return bNumber && options.nSwfVersion >= 4 && options.nSwfVersion <= 10;
        }
        return !options.strInput.startsWith(u'-');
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
int RunCompile(const CScriptcOptions& options)
{
    // The movie would replace the script it is made from.
    if (IsSameFile(options.strInput, options.strOutput))
    {
        std::fprintf(stderr, "scriptc: the output %s is the script itself\n",
                     qUtf8Printable(options.strOutput));
        return 2;
    }
    QString strText;
    if (!ReadText(options.strInput, strText))
    {
        return 2;
    }
    const SScriptMovieResult result = CompileScriptMovie(strText, options.nSwfVersion, options.strInput);
    if (!result.bOk)
    {
        for (const QString& strError : result.aErrors)
        {
            std::fprintf(stderr, "%s\n", qUtf8Printable(strError));
        }
        if (result.aErrors.isEmpty())
        {
            std::fprintf(stderr, "scriptc: %s did not compile\n", qUtf8Printable(options.strInput));
        }
        return 1;
    }
    // Written whole or not at all: a full disk leaves an older movie as it was.
    QString strReason;
    if (!WriteWholeFile(options.strOutput, result.movie, &strReason))
    {
        std::fprintf(stderr, "scriptc: cannot write %s: %s\n", qUtf8Printable(options.strOutput),
                     qUtf8Printable(strReason));
        return 2;
    }
    return 0;
}
} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    CScriptcOptions options;
    if (!ParseArguments(app.arguments(), options))
    {
        std::fprintf(stderr, "usage: scriptc --check FILE\n       scriptc FILE OUT.swf [--swf-version N]\n");
        return 2;
    }
    switch (options.eMode)
    {
    case CScriptcOptions::MODE_CHECK:
        return RunCheck(options);
    case CScriptcOptions::MODE_COMPILE:
        return RunCompile(options);
    case CScriptcOptions::MODE_NONE:
        break;
    }
    return 2;
}
