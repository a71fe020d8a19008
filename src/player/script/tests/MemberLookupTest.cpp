// Member and variable lookups that must end: through the script faces of buttons and text fields, along
// prototype chains that loop, and through paths that name themselves.
#include <gtest/gtest.h>

#include "ActionAsm.h"
#include "player/host/ScriptRunner.h"

using namespace acttest;
using A = CActions;

namespace
{
// A DefineButton2 without records or actions.
Bytes EmptyButton(uint16_t nId)
{
    Bytes b;
    U16(b, nId);
    b.push_back(0); // not a menu
    U16(b, 0);      // no actions
    b.push_back(0); // no records
    return Tag(34, b);
}

// A DefineEditText of 100 x 20 pixels without font, text or variable.
Bytes EmptyTextField(uint16_t nId)
{
    Bytes b;
    U16(b, nId);
    // RECT with 13-bit fields: 0, 2000, 0, 400 twips.
    const Bytes rect = {0x68, 0x00, 0x1F, 0x40, 0x00, 0x03, 0x20};
    b.insert(b.end(), rect.begin(), rect.end());
    U16(b, 0);      // no flags
    b.push_back(0); // empty variable name
    return Tag(37, b);
}

Bytes PlaceNamed(uint16_t nDepth, uint16_t nId, const char* pName)
{
    return PlaceSprite(nDepth, nId, pName);
}

SScriptRunResult RunWithButtonAndText(int nVersion, const A& a)
{
    QByteArray movie = Movie(uint8_t(nVersion), {EmptyButton(1), EmptyTextField(2), PlaceNamed(1, 1, "btn"),
                                                 PlaceNamed(2, 2, "txt"), DoAction(a), ShowFrame()});
    SScriptRunRequest req;
    req.nFrames = 1;
    return RunSwfScripts(movie, req);
}
} // namespace

// Reading a member of a button or a text field, as focus rectangles and text properties do, answers
// from the object itself; it used to ask the object again without end.
TEST(MemberLookup, MembersOfButtonsAndTextFieldsAreFound)
{
    struct SCase
    {
        const char* pName;
        A script;
        const char* pTrace;
        const char* pTraceFrom6 = nullptr; // when SWF 6 and later answer otherwise
    };
    const SCase aCases[] = {
        {"member of a button", A().GetVar("btn").Str("foo").Op(0x4E).Trace(), "undefined"},
        {"focus rectangle of a button", A().GetVar("btn").Str("_focusrect").Op(0x4E).Trace(), "undefined"},
        // From SWF 6 a text field is an object whose text is a member.
        {"member of a text field", A().GetVar("txt").Str("text").Op(0x4E).Trace(), "undefined", ""},
        {"variable through a dotted path", A().GetVar("btn.foo").Trace(), "undefined"},
        {"method call on a button", A().Int(0).GetVar("btn").Str("foo").Op(0x52).Trace(), "undefined"},
    };
    for (int v : {5, 6, 7})
    {
        for (const SCase& c : aCases)
        {
            SCOPED_TRACE(QStringLiteral("%1, SWF %2").arg(c.pName).arg(v).toStdString());
            SScriptRunResult r = RunWithButtonAndText(v, c.script);
            EXPECT_TRUE(r.strError.isEmpty()) << r.strError.toStdString();
            EXPECT_EQ(r.aTrace.join(u'|').toStdString(), v >= 6 && c.pTraceFrom6 ? c.pTraceFrom6 : c.pTrace);
        }
    }
}
