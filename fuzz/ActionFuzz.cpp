// libFuzzer target for the player's action interpreter: random action bytes run as frame scripts. The
// first input byte picks the SWF version (4 to 8) and how the bytes are placed; the rest is the action
// list, put both in the root timeline's DoAction and in the DoAction of a sprite named "mc" (so paths,
// targets and clip methods have something to find). With bit 0x20 the sprite's movie also carries the
// input as the sprite's DoInitAction and exports the sprite (ExportAssets), tags of SWF 6 movies that
// the player passes over. With bit 0x10 the root timeline also holds an edit text field named "field"
// and bound to the variable "v", so that scripts reach a field's text, its variable and its
// properties. Three frames are run. No crash, no hang: a script that never ends must be
// stopped by the interpreter's action limit. Seeds with the actions of SWF 6 and 7 (DefineFunction2,
// Try and Throw from a nested call, With, StrictEquals, Extends, CastOp, ImplementsOp ...), classes in
// initialisation actions of an exported sprite, endless recursion through functions and methods, and
// arrays and texts grown past the script limits are under tests/data/fuzz/action.
#include <cstddef>
#include <cstdint>

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include "foundation/Profile.h"
#include "player/host/ScriptRunner.h"
#include "swf/model/SwfCodes.h"

namespace
{
void Append16(QByteArray& out, uint32_t n)
{
    out.append(char(n & 0xFF));
    out.append(char((n >> 8) & 0xFF));
}

void AppendTag(QByteArray& out, int nCode, const QByteArray& body)
{
    Append16(out, uint32_t(nCode << 6) | 0x3F);
    uint32_t n = uint32_t(body.size());
    for (int i = 0; i < 4; ++i)
    {
        out.append(char((n >> (8 * i)) & 0xFF));
    }
    out.append(body);
}

// DefineEditText 2 (initial text "t", bound to "v", no font) placed at depth 2 as "field".
void AppendTextField(QByteArray& tags)
{
    QByteArray field;
    Append16(field, 2);
    field.append(QByteArray::fromHex("500FA00007D0")); // 0..800 x 0..600 twips
    Append16(field, 0x0080);                           // has text
    field.append("v", 2);
    field.append("t", 2);
    AppendTag(tags, TAG_DEFINE_EDIT_TEXT, field);
    QByteArray place;
    place.append(char(0x26)); // has name, has matrix, has character
    Append16(place, 2);
    Append16(place, 2);
    place.append(char(0)); // identity matrix
    place.append("field", 6);
    AppendTag(tags, TAG_PLACE_OBJECT2, place);
}

QByteArray MovieOf(int nVersion, const QByteArray& actions, bool bInSprite, bool bInitActions,
                   bool bTextField)
{
    QByteArray tags;
    if (bTextField)
    {
        AppendTextField(tags);
    }
    if (bInSprite)
    {
        // DefineSprite 1: one frame whose action is the input; placed at depth 1 as "mc".
        QByteArray sprite;
        Append16(sprite, 1);
        Append16(sprite, 1);
        AppendTag(sprite, TAG_DO_ACTION, actions);
        AppendTag(sprite, TAG_SHOW_FRAME, {});
        AppendTag(sprite, TAG_END, {});
        AppendTag(tags, TAG_DEFINE_SPRITE, sprite);
        QByteArray place;
        place.append(char(0x26)); // has name, has character, move
        Append16(place, 1);
        Append16(place, 1);
        place.append(char(0)); // identity matrix
        place.append("mc", 3);
        AppendTag(tags, TAG_PLACE_OBJECT2, place);
        if (bInitActions)
        {
            QByteArray exports;
            Append16(exports, 1);
            Append16(exports, 1);
            exports.append("mcExport", 9);
            AppendTag(tags, TAG_EXPORT_ASSETS, exports);
            QByteArray init;
            Append16(init, 1);
            init.append(actions);
            AppendTag(tags, TAG_DO_INIT_ACTION, init);
        }
    }
    AppendTag(tags, TAG_DO_ACTION, actions);
    AppendTag(tags, TAG_SHOW_FRAME, {});
    AppendTag(tags, TAG_DO_ACTION, actions);
    AppendTag(tags, TAG_SHOW_FRAME, {});
    AppendTag(tags, TAG_SHOW_FRAME, {});
    AppendTag(tags, TAG_END, {});

    QByteArray movie("FWS");
    movie.append(char(nVersion));
    movie.append(4, '\0');
    movie.append(QByteArray::fromHex("500FA00007D0")); // 0..800 x 0..600 twips (40 x 30 pixels)
    movie.append(QByteArray::fromHex("000C0300"));     // 12 frames a second, 3 frames
    movie.append(tags);
    uint32_t n = uint32_t(movie.size());
    for (int i = 0; i < 4; ++i)
    {
        movie[4 + i] = char((n >> (8 * i)) & 0xFF);
    }
    return movie;
}
} // namespace

extern "C" int LLVMFuzzerInitialize(int* pArgc, char*** pArgv)
{
    static QCoreApplication app(*pArgc, *pArgv);
    static QTemporaryDir settingsDir;
    Profile::SetFile(QDir(settingsDir.path()).filePath(QStringLiteral("settings.ini")));
    // A smaller action limit than the default keeps runaway inputs short; the limit is what stops them.
    Profile::WriteInt(QStringLiteral("Options"), QStringLiteral("PlayerMaxIterations"), 2000);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* pData, size_t nSize)
{
    if (nSize < 1 || nSize > 4096)
    {
        return 0;
    }
    int nVersion = 4 + pData[0] % 5;
    bool bInSprite = (pData[0] & 0x80) != 0;
    QByteArray actions(reinterpret_cast<const char*>(pData + 1), int(nSize - 1));
    actions.append('\0');
    SScriptRunRequest req;
    req.nFrames = 3;
    req.bActionTrace = (pData[0] & 0x40) != 0;
    req.nVerbosity = req.bActionTrace ? 1 : 0;
    RunSwfScripts(MovieOf(nVersion, actions, bInSprite, (pData[0] & 0x20) != 0, (pData[0] & 0x10) != 0), req);
    return 0;
}
