#include "ScriptCorpus.h"

#include <QFile>

#include <gtest/gtest.h>

#include "TestSupport.h"
#include "script/codegen/ScriptMovie.h"

namespace acttest
{
namespace
{
QString ReadText(const QString& strPath)
{
    QFile f(strPath);
    if (!f.open(QIODevice::ReadOnly))
    {
        return {};
    }
    return QString::fromUtf8(f.readAll());
}

QString CorpusPath(const QString& strFile)
{
    return bztest::DataPath(QStringLiteral("scripts/player/") + strFile);
}
} // namespace

const std::vector<SCorpusScript>& CorpusScripts()
{
    static const std::vector<SCorpusScript> s_aScripts = {
        {"math", {4, 5, 6, 7}},
        {"values", {4, 5, 6, 7}},
        {"arrays", {5, 6, 7}},
        {"objects", {5, 6, 7}},
        {"functions", {5, 6, 7}},
        {"strings", {5, 6, 7}},
        {"clips", {6, 7}},
        {"conversions", {5, 6, 7}},
        {"stringmethods", {5, 6, 7}},
        {"arraymethods", {5, 6, 7}},
        {"numbers", {4, 5, 6, 7}},
        {"equality", {5, 6, 7}},
        {"prototypes", {5, 6, 7}},
        {"scopes", {5, 6, 7}},
        {"withtell", {6, 7}},
        {"depths", {6, 7}},
        {"methods", {5, 6, 7}},
        {"globals", {5, 6, 7}},
        {"colordate", {6, 7}},
        {"everyday", {5, 6, 7}},
        {"swf4", {4, 5, 6}},
        {"numberedges", {4, 5, 6, 7}},
        {"textconversions", {5, 6, 7}},
        {"comparisons", {5, 6, 7}},
        {"arrayedges", {5, 6, 7}},
        {"stringedges", {5, 6, 7}},
        {"records", {5, 6, 7}},
        {"mathvalues", {5, 6, 7}},
        {"protochains", {5, 6, 7}},
        {"clipmaking", {6, 7}},
        {"datefields", {5, 6, 7}},
        {"swf4operators", {4}},
        {"nonascii", {5, 6, 7}},
        {"functioncalls", {5, 6, 7}},
        {"arrayuse", {5, 6, 7}},
        {"mbstrings", {4, 5, 6}},
        {"stage", {6, 7}},
        {"loops", {5, 6, 7}},
        {"sorting", {5, 6, 7}},
        {"clipprops", {6, 7}},
        {"objmethods", {5, 6}},
        {"numparse", {5, 6, 7}},
        {"scopechain", {5, 6}},
        {"withtarget", {6, 7}},
        {"dupremove", {6, 7}},
        {"geometry", {6, 7}},
        {"newobjects", {5, 6}},
        {"operators", {5, 6, 7}},
        {"arraysmore", {5, 6, 7}},
        {"stringsmore", {5, 6, 7}},
        {"mathcolor", {6, 7}},
        {"calls", {5, 6, 7}},
        {"textjoin", {5, 6}},
        {"varpaths", {6, 7}},
        {"emptystrings", {5, 6, 7}},
        {"splicejoin", {5, 6, 7}},
        {"datemillis", {5, 6, 7}},
        {"constructors", {6, 7}},
        {"arraytexts", {5, 6, 7}},
        {"numberconvs", {5, 6, 7}},
        {"mathdates", {5, 6, 7}},
        {"stringcalls", {5, 6, 7}},
        {"loosecompare", {5, 6, 7}},
        {"arraycalls", {5, 6}},
        {"clipcalls", {6, 7}},
        {"numberlayouts", {5, 6, 7}},
        {"clipcopies", {6, 7}},
        {"protolinks", {6, 7}},
        {"functionscopes", {5, 6}},
        {"datecolor", {6, 7}},
        {"stringodd", {5, 6, 7}},
        {"numberradix", {5, 6, 7}},
        {"mathedges", {5, 6, 7}},
        {"typecorners", {6, 7}},
        {"mixedequality", {5, 6, 7}},
        {"arrayodd", {5, 6}},
        {"objectprotos", {5, 6, 7}},
        {"dategetters", {5, 6, 7}},
        {"clipgeometry", {6, 7}},
        {"textnumbers", {5, 6, 7}},
        {"keymouse", {5, 6, 7}},
        {"exprcorners", {5, 6, 7}},
        {"deletes", {5, 6, 7}},
        {"objcorners", {5, 6, 7}},
        {"enumeration", {5, 6, 7}},
        {"clipnames", {6, 7}},
        {"stringforms", {5, 6, 7}},
        {"arrayforms", {5, 6, 7}},
    };
    return s_aScripts;
}

Bytes CorpusFrame(const SCorpusScript& s, int nVersion)
{
    QString strText = ReadText(CorpusPath(QString::fromLatin1(s.pName) + QStringLiteral(".as")));
    EXPECT_FALSE(strText.isEmpty()) << s.pName;
    return ScriptFrame(strText, nVersion, QString::fromLatin1(s.pName));
}

Bytes ScriptFrame(const QString& strText, int nVersion, const QString& strName)
{
    SScriptMovieResult r = CompileScriptMovie(strText, nVersion, strName);
    EXPECT_TRUE(r.bOk) << strName.toStdString() << " SWF " << nVersion << ": "
                       << r.aErrors.join(u'\n').toStdString();
    Bytes out = Tag(12, Bytes(r.actions.begin(), r.actions.end()));
    Bytes show = ShowFrame();
    out.insert(out.end(), show.begin(), show.end());
    return out;
}

QStringList CorpusExpected(const SCorpusScript& s, int nVersion)
{
    QString strName = QString::fromLatin1(s.pName);
    QString strText = ReadText(CorpusPath(QStringLiteral("%1.%2.out").arg(strName).arg(nVersion)));
    if (strText.isEmpty())
    {
        strText = ReadText(CorpusPath(strName + QStringLiteral(".out")));
    }
    EXPECT_FALSE(strText.isEmpty()) << s.pName;
    QStringList aLines = strText.split(u'\n');
    if (!aLines.isEmpty() && aLines.back().isEmpty())
    {
        aLines.removeLast();
    }
    return aLines;
}

Bytes TracePrelude(int nVersion)
{
    if (nVersion < 5)
    {
        return {};
    }
    // function trace(t) { Trace(t); }
    CActions body;
    body.GetVar("t").Trace();
    CActions a;
    a.Function("trace", {"t"}, body);
    return DoAction(a);
}
} // namespace acttest
