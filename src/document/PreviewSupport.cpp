// The two invisible clips of movies generated for the built-in player. Their DoInitAction code runs
// before the first frame: the debugging clip sends trace output to a variable the player reads and
// reports unresolved names once each; the path-rebasing clip wraps the loading methods so that relative
// paths resolve against the movie's folder instead of the player's temporary one.
#include <algorithm>
#include <functional>

#include "DocObj.h"
#include "MovieSwf.h"
#include "foundation/StringTable.h"
#include "model/MovieSettings.h"
#include "swf/model/PreviewSupportNames.h"
#include "swf/model/SwfCodes.h"
#include "swf/writer/Swf.h"

namespace
{
using Code = std::function<void(CSwf&)>;

constexpr unsigned kIdsCannotFind = 6011; // "ERROR: Cannot find '%1'", the player's message
const QString kTraceSeparator = QLatin1String(previewsupport::kTraceSeparator);

void CallASSetPropFlags(CSwf& swf, const QString& strObject, const QString& strMember, int nFlags)
{
    swf.PushInteger(nFlags);
    swf.PushString(strMember);
    swf.PushVariableValue(strObject);
    swf.EmitCallFunctionNamed(3, QStringLiteral("ASSetPropFlags"));
    swf.EmitPop();
}

void SetMember(CSwf& swf, const QString& strObject, const QString& strMember, const Code& pushValue)
{
    swf.BeginStoreMember(strObject, strMember);
    pushValue(swf);
    swf.EmitSetMemberOrVariable(strObject, strMember);
}

void CopyMember(CSwf& swf, const QString& strObject, const QString& strTo, const QString& strFrom)
{
    SetMember(swf, strObject, strTo, [&](CSwf& s) { s.EmitGetMemberOrVariable(strObject, strFrom); });
}

void SetLocal(CSwf& swf, const QString& strName, const Code& pushValue)
{
    swf.PushVariablePathDefault(strName);
    pushValue(swf);
    swf.EmitSetVariable();
}

// An anonymous function stored as a member.
void DefineMethod(CSwf& swf, const QString& strObject, const QString& strMember,
                  const std::vector<QString>& aParams, const Code& body)
{
    SetMember(swf, strObject, strMember,
              [&](CSwf& s)
              {
                  uint32_t nSize = 0;
                  s.EmitDefineFunction(QString(), aParams, nSize);
                  body(s);
                  s.EndFunctionBody(nSize);
              });
}

// Runs the body only when the pushed condition is false.
void SkipIf(CSwf& swf, const Code& pushCondition, const Code& body)
{
    pushCondition(swf);
    const uint32_t nSkip = swf.EmitIfForward();
    body(swf);
    swf.ResolveBranchHere(nSkip);
}

Code HasOwn(const QString& strObject, const QString& strName)
{
    return [=](CSwf& s)
    {
        s.PushString(strName);
        s.EmitCallMethodOn(1, strObject, QStringLiteral("hasOwnProperty"));
    };
}

Code IsDefined(const QString& strObject, const QString& strMember)
{
    return [=](CSwf& s)
    {
        s.EmitGetMemberOrVariable(strObject, strMember);
        s.PushUndefined();
        s.EmitEquals2();
        s.EmitNot();
    };
}

// Calls a method of "this" with the named locals as arguments and drops its result.
void ForwardToThis(CSwf& swf, const QString& strMethod, const std::vector<QString>& aArgs)
{
    for (auto it = aArgs.rbegin(); it != aArgs.rend(); ++it)
    {
        swf.PushVariableValue(*it);
    }
    swf.EmitCallMethodOn(int(aArgs.size()), QStringLiteral("this"), strMethod);
}

// ---- The clips ----

// A one-frame clip holding only its label; answers its id, or 0 when an identical clip exists already
// (its init code was written with it).
uint16_t DefineLabelledClip(CSwf& swf, const QString& strLabel)
{
    const uint16_t nId = swf.NewCharacterId();
    swf.EnterSprite();
    const uint32_t nOuter = swf.BeginTag(TAG_DEFINE_SPRITE);
    swf.WriteU16(nId);
    swf.WriteU16(1);
    swf.BeginTag(TAG_FRAME_LABEL);
    swf.WriteString(strLabel);
    swf.EndTag();
    swf.ShowFrame();
    swf.WriteEndTag();
    swf.LeaveSprite();
    swf.SetTagStart(int32_t(nOuter));
    swf.EndTag();
    const uint16_t nUsed = swf.ReuseIdenticalSprite();
    return nUsed == 0 || nUsed == nId ? nId : 0;
}

void WriteInitCode(CSwf& swf, uint16_t nId, const Code& code)
{
    swf.BeginSpriteInitSegment(nId);
    swf.EnterDebugResolve();
    code(swf);
    swf.LeaveDebugResolve();
    swf.EndSpriteInitSegment(nId);
    swf.EmitDoInitActionFor(nId);
}

void WriteTraceRedirection(CSwf& swf)
{
    const QString strLevel0 = QStringLiteral("_level0");
    const QString strVar = QLatin1String(previewsupport::kTraceVariable);
    DefineMethod(swf, QStringLiteral("_global"), QStringLiteral("trace"), {QStringLiteral("_t")},
                 [&](CSwf& s)
                 {
                     if (s.IsTraceAllowed())
                     {
                         s.PushVariableValue(QStringLiteral("_t"));
                         s.EmitTrace();
                     }
                     SetMember(s, strLevel0, strVar,
                               [&](CSwf& s2)
                               {
                                   s2.EmitGetMemberOrVariable(strLevel0, strVar);
                                   s2.PushVariableValue(QStringLiteral("_t"));
                                   s2.EmitAdd2();
                                   s2.PushString(kTraceSeparator);
                                   s2.EmitAdd2();
                               });
                 });
}

// The report of an unresolved name: traced once per name, with the source position of the statement.
void DebugResolveBody(CSwf& swf)
{
    const QString strGlobal = QStringLiteral("_global");
    const QString strReported = QStringLiteral("_global.__debugResolveReported");
    const QString strName = QStringLiteral("name");
    SkipIf(swf, HasOwn(strReported, strName),
           [&](CSwf& s)
           {
               const QString strMessage = LoadResString(kIdsCannotFind);
               const qsizetype nArg = strMessage.indexOf(QStringLiteral("%1"));
               s.PushString(nArg < 0 ? strMessage : strMessage.left(nArg));
               s.PushVariableValue(strName);
               s.EmitStringAdd();
               s.PushString(nArg < 0 ? QString() : strMessage.mid(nArg + 2));
               s.EmitStringAdd();
               s.PushString(QStringLiteral("\n"));
               s.EmitStringAdd();
               s.EmitGetMemberOrVariable(strGlobal, QStringLiteral("__debugLine"));
               s.EmitStringAdd();
               if (s.IsTraceAllowed())
               {
                   s.EmitCallFunctionNamed(1, QStringLiteral("trace"));
               }
               s.EmitPop();
               s.EmitGetMemberOrVariable(strGlobal, QStringLiteral("__debugResolveReported"));
               s.PushVariableValue(strName);
               s.EmitPushDuplicate();
               s.EmitSetMember();
           });
}

void WriteDebugGlobals(CSwf& swf)
{
    const QString strGlobal = QStringLiteral("_global");
    const std::pair<QString, Code> defs[3] = {
        {QStringLiteral("__debugLine"), [](CSwf& s) { s.PushString(QString()); }},
        {QStringLiteral("__debugResolveReported"),
         [](CSwf& s) { s.EmitNewObjectNamed(QStringLiteral("Object")); }},
        {QStringLiteral("__debugResolve"),
         [](CSwf& s)
         {
             uint32_t nSize = 0;
             s.EmitDefineFunction(QString(), {QStringLiteral("name")}, nSize);
             DebugResolveBody(s);
             s.EndFunctionBody(nSize);
         }},
    };
    for (const auto& def : defs)
    {
        const auto& strMember = def.first;
        const auto& pushValue = def.second;
        SkipIf(swf, IsDefined(strGlobal, strMember),
               [&](CSwf& s)
               {
                   SetMember(s, strGlobal, strMember, pushValue);
                   CallASSetPropFlags(s, strGlobal, strMember, 1);
               });
    }
}

// The folder relative stream names resolve against, ending in a separator.
QString BaseText(const CDocObj& doc, const CSwf& swf)
{
    QString str = swf.GetBaseFolder();
    if (str.isEmpty())
    {
        str = doc.GetPreviewBaseFolder();
    }
    str = str.trimmed();
    if (!str.endsWith(u'\\') && !str.endsWith(u'/'))
    {
        str += u'/';
    }
    return str;
}

void WrapStreamPlay(CSwf& swf, const QString& strBase)
{
    const QString strProto = QStringLiteral("NetStream.prototype");
    const std::vector<QString> aArgs = {QStringLiteral("name"), QStringLiteral("start"),
                                        QStringLiteral("len"), QStringLiteral("reset")};
    SkipIf(swf, HasOwn(strProto, QStringLiteral("new_play")),
           [&](CSwf& s)
           {
               DefineMethod(s, strProto, QStringLiteral("new_play"), aArgs,
                            [&](CSwf& f)
                            {
                                SkipIf(
                                    f,
                                    [](CSwf& c)
                                    {
                                        c.PushString(QStringLiteral(":"));
                                        c.EmitCallMethodOn(1, QStringLiteral("name"),
                                                           QStringLiteral("indexOf"));
                                        c.PushInteger(0);
                                        c.EmitLess2();
                                        c.EmitNot();
                                    },
                                    [&](CSwf& c)
                                    {
                                        SetLocal(c, QStringLiteral("name"),
                                                 [&](CSwf& v)
                                                 {
                                                     v.PushString(strBase);
                                                     v.PushVariableValue(QStringLiteral("name"));
                                                     v.EmitStringAdd();
                                                 });
                                    });
                                ForwardToThis(f, QStringLiteral("old_play"), aArgs);
                                f.EmitPop();
                            });
               CopyMember(s, strProto, QStringLiteral("old_play"), QStringLiteral("play"));
           });
    CopyMember(swf, strProto, QStringLiteral("play"), QStringLiteral("new_play"));
    CallASSetPropFlags(swf, strProto, QStringLiteral("old_play"), 1);
    swf.EmitDeleteMember(strProto, QStringLiteral("new_play"));
    swf.EmitPop();
}

void WrapSharedObject(CSwf& swf)
{
    const QString strClass = QStringLiteral("SharedObject");
    const QString strPath = QStringLiteral("localpath");
    const std::vector<QString> aArgs = {QStringLiteral("objectname"), strPath};
    auto toRoot = [&](CSwf& c) { SetLocal(c, strPath, [](CSwf& v) { v.PushString(QStringLiteral("/")); }); };
    SkipIf(swf, HasOwn(QStringLiteral("SharedObject.prototype"), QStringLiteral("new_getlocal")),
           [&](CSwf& s)
           {
               DefineMethod(s, strClass, QStringLiteral("new_getlocal"), aArgs,
                            [&](CSwf& f)
                            {
                                SkipIf(
                                    f,
                                    [&](CSwf& c)
                                    {
                                        c.PushVariableValue(strPath);
                                        c.PushUndefined();
                                        c.EmitStrictEquals();
                                        c.EmitNot();
                                    },
                                    toRoot);
                                SkipIf(
                                    f,
                                    [&](CSwf& c)
                                    {
                                        c.EmitGetMemberOrVariable(strPath, QStringLiteral("length"));
                                        c.PushInteger(0);
                                        c.EmitEquals2();
                                        c.EmitNot();
                                    },
                                    toRoot);
                                ForwardToThis(f, QStringLiteral("old_getlocal"), aArgs);
                                f.EmitReturn();
                            });
               CopyMember(s, strClass, QStringLiteral("old_getlocal"), QStringLiteral("getLocal"));
           });
    CopyMember(swf, strClass, QStringLiteral("getLocal"), QStringLiteral("new_getlocal"));
    CallASSetPropFlags(swf, strClass, QStringLiteral("old_getlocal"), 1);
    swf.EmitDeleteMember(strClass, QStringLiteral("new_getlocal"));
    swf.EmitPop();
}

// A loading method whose first argument, a relative path, gets "/" in front unless it is already a URL
// (has ":") or starts with ".", "/" or a quote.
void WrapLoadingMethod(CSwf& swf, const QString& strOwner, const QString& strMethod)
{
    const bool bGlobal = strOwner == QLatin1String("_global");
    const QString strObject = bGlobal ? strOwner : strOwner + QStringLiteral(".prototype");
    const QString strNew = QStringLiteral("_new_") + strMethod;
    const QString strOld = QStringLiteral("_old_") + strMethod;
    const std::vector<QString> aArgs = {QStringLiteral("a1"), QStringLiteral("a2"), QStringLiteral("a3"),
                                        QStringLiteral("a4")};
    auto isRelative = [](CSwf& c)
    {
        c.PushString(QStringLiteral(":"));
        c.EmitCallMethodOn(1, QStringLiteral("a1"), QStringLiteral("indexOf"));
        c.PushInteger(0);
        c.EmitLess2();
        for (const char* psz : {".", "/", "\""})
        {
            c.PushRegister(0);
            c.PushString(QLatin1String(psz));
            c.EmitStringEquals();
            c.EmitNot();
            c.EmitAnd();
        }
        c.EmitNot();
    };
    SkipIf(swf, bGlobal ? IsDefined(strObject, strNew) : HasOwn(strObject, strNew),
           [&](CSwf& s)
           {
               DefineMethod(s, strObject, strNew, aArgs,
                            [&](CSwf& f)
                            {
                                f.PushInteger(0);
                                f.EmitCallMethodOn(1, QStringLiteral("a1"), QStringLiteral("charAt"));
                                f.EmitStoreRegister(0);
                                f.EmitPop();
                                SkipIf(f, isRelative,
                                       [](CSwf& c)
                                       {
                                           SetLocal(c, QStringLiteral("a1"),
                                                    [](CSwf& v)
                                                    {
                                                        v.PushString(QStringLiteral("/"));
                                                        v.PushVariableValue(QStringLiteral("a1"));
                                                        v.EmitStringAdd();
                                                    });
                                       });
                                ForwardToThis(f, strOld, aArgs);
                                f.EmitPop();
                            });
               CopyMember(s, strObject, strOld, strMethod);
           });
    CopyMember(swf, strObject, strMethod, strNew);
    CallASSetPropFlags(swf, strObject, strOld, 1);
    swf.EmitDeleteMember(strObject, strNew);
    swf.EmitPop();
}

constexpr std::pair<const char*, const char*> kLoadingMethods[17] = {
    {"_global", "getURL"},
    {"_global", "loadMovie"},
    {"_global", "loadMovieNum"},
    {"_global", "loadVariables"},
    {"_global", "loadVariablesNum"},
    {"LoadVars", "load"},
    {"LoadVars", "send"},
    {"LoadVars", "sendAndLoad"},
    {"MovieClip", "getURL"},
    {"MovieClip", "loadMovie"},
    {"MovieClip", "loadVariables"},
    {"MovieClipLoader", "loadClip"},
    {"Sound", "loadSound"},
    {"XML", "load"},
    {"XML", "send"},
    {"XML", "sendAndLoad"},
    {"XMLSocket", "connect"},
};
} // namespace

void CDocObj::WriteDebuggingSprite(CSwf& swf)
{
    const uint16_t nId = DefineLabelledClip(swf, QLatin1String(previewsupport::kDebuggingSpriteLabel));
    if (nId == 0)
    {
        return;
    }
    WriteInitCode(swf, nId,
                  [this](CSwf& s)
                  {
                      s.EmitTraceChannelInit();
                      if (GetSwfVersion() >= 5)
                      {
                          WriteTraceRedirection(s);
                      }
                      if (s.GetVersion() >= 6)
                      {
                          WriteDebugGlobals(s);
                      }
                  });
}

void CDocObj::WritePathRebasingSprite(CSwf& swf)
{
    const uint16_t nId = DefineLabelledClip(swf, QLatin1String(previewsupport::kPathRebasingSpriteLabel));
    if (nId == 0)
    {
        return;
    }
    const QString strBase = BaseText(*this, swf);
    WriteInitCode(swf, nId,
                  [&](CSwf& s)
                  {
                      WrapStreamPlay(s, strBase);
                      WrapSharedObject(s);
                      for (const auto& [pszOwner, pszMethod] : kLoadingMethods)
                      {
                          WrapLoadingMethod(s, QLatin1String(pszOwner), QLatin1String(pszMethod));
                      }
                  });
}
