#include "StatementTestSupport.h"
#include "script/statements/LoadStatements.h"
#include "script/statements/OldExpressions.h"

using namespace stmttest;

TEST(CActionLoadMovie, PrintsAndNamesItsForm)
{
    struct SCase
    {
        const char* name;
        bool bUnload;
        const char* level;
        bool bVariables;
        int nMethod;
        const char* target;
        const char* text;
        const char* kind;
    } cases[] = {
        {"level", false, "0", false, 0, "", "loadMovieNum(\"a.swf\",0);", "Load Movie Into Level"},
        {"level by variable", false, "n", false, 0, "", "loadMovieNum(\"a.swf\",n);",
         "Load Movie Into Level"},
        {"clip with POST", false, "", false, 2, "holder", "holder.loadMovie(\"a.swf\",'POST');",
         "Load Movie Into Movie Clip"},
        {"negative level is a clip", false, "-3", true, 1, "", "loadVariables(\"a.swf\",'GET');",
         "Load Variables Into Movie Clip"},
        {"variables into a level", false, "2", true, 0, "", "loadVariablesNum(\"a.swf\",2);",
         "Load Variables Into Level"},
        {"unload level", true, "2", false, 0, "", "unloadMovieNum(2);", "Unload Movie From Level"},
        {"unload clip", true, "", false, 0, "", "unloadMovie();", "Unload Movie From Movie Clip"},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::unique_ptr<CActionLoadMovie> p(c.bUnload ? new CActionUnloadMovie(nullptr, false)
                                                      : new CActionLoadMovie(nullptr, false, c.bVariables));
        p->m_url.strText = S("a.swf");
        p->m_nVariables = c.nMethod;
        p->SetLevel(S(c.level));
        p->SetTargetPath(S(c.target));
        EXPECT_EQ(p->GetText(), S(c.text));
        EXPECT_TRUE(p->GetName().endsWith(u'\n' + S(c.kind))) << p->GetName().toStdString();
    }
}

TEST(CActionLoadMovie, RecordsRoundTripAndOlderOnesLoad)
{
    ClearExpressionChanges();
    CActionUnloadMovie unload(nullptr, true);
    unload.SetLevel(S("k"));
    CActionUnloadMovie unloadBack;
    const Bytes bytes = Store(unload);
    Load(unloadBack, bytes);
    EXPECT_EQ(unloadBack.GetText(), S("unloadMovieNum(k);"));
    EXPECT_TRUE(bztest::BytesEqual(bytes, Store(unloadBack)));

    // The getURL record at its current version, then the load record's version and fields.
    const auto urlRecord = [](CArchive& ar)
    {
        WriteStatementBase(ar, false);
        ar << uint8_t(5) << int32_t(0) << QString(S("m.swf")) << int32_t(0) << QString() << int32_t(0);
    };
    struct SCase
    {
        const char* name;
        std::function<void(CArchive&)> write;
        const char* text;
    } cases[] = {
        {"version 0", [](CArchive& ar) { ar << uint8_t(0); }, "loadMovie(\"m.swf\");"},
        {"version 1 level number", [](CArchive& ar) { ar << uint8_t(1) << int32_t(4); },
         "loadMovieNum(\"m.swf\",4);"},
        {"version 2 negative level", [](CArchive& ar) { ar << uint8_t(2) << int32_t(-1) << int32_t(1); },
         "loadVariables(\"m.swf\");"},
        {"version 3 older expression",
         [](CArchive& ar) { ar << uint8_t(3) << QString(S("a&1")) << int32_t(0); },
         "loadMovieNum(\"m.swf\",a add 1);"},
    };
    for (const SCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        CActionLoadMovie older;
        Load(older, OlderRecord(
                        [&](CArchive& ar)
                        {
                            urlRecord(ar);
                            c.write(ar);
                        }));
        EXPECT_EQ(older.GetText(), S(c.text));
    }
    // A first unload record carries a value that nothing uses.
    CActionUnloadMovie olderUnload;
    Load(olderUnload, OlderRecord(
                          [&](CArchive& ar)
                          {
                              urlRecord(ar);
                              ar << uint8_t(5) << QString(S("3")) << int32_t(0) << uint8_t(1) << int32_t(99);
                          }));
    EXPECT_EQ(olderUnload.GetText(), S("unloadMovieNum(3);"));
    ClearExpressionChanges();
}
