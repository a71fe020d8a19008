// A symbol's handlers in a generated movie. SWF gives them no single home: mouse and key handlers
// become the condition records of a button, the load and enterFrame moments run in a small hidden
// clip (the events clip) placed inside the symbol's own clip, and class definitions are gathered
// for the movie's "__Packages." sprites.
#include "SymbolObj.h"
#include "SymbolScriptPasses.h"
#include "model/EventObj.h"
#include "model/EventSoundPasses.h"
#include "model/MovieDocument.h"
#include "model/SwfTimeline.h"
#include "script/parser/compile/ScriptEntryPoints.h"
#include "swf/writer/Swf.h"

namespace
{
// Whether any entry of the list answers true.
template <typename Test>
bool AnyEvent(const CEventList& list, Test&& test)
{
    for (POSITION pos = list.GetChildren().GetHeadPosition(); pos;)
    {
        if (test(*list.GetNextItem(pos)))
        {
            return true;
        }
    }
    return false;
}

// A mouse or key handler: "on (...)" or "onSelfEvent (...)" with conditions; the changed handler
// and the object's own moments have records of their own.
bool IsConditionHandler(const CEventObj& e)
{
    return (e.IsButtonEvent() || e.IsSelfEvent()) && !e.IsChangedEvent() && !e.IsSpecial();
}

// The body of each event of one moment, run against the symbol: the events clip is its child.
void CompileMoment(CSwf* pSwf, CSymbolObj* pOwner, const CEventList& list, const QString& strScript,
                   CEventObj::EMoment nMoment, bool bEveryFrameOnly)
{
    for (POSITION pos = list.GetChildren().GetHeadPosition(); pos;)
    {
        const CEventObj* e = list.GetNextItem(pos);
        if (e->GetMoment() == nMoment && (!bEveryFrameOnly || e->IsEveryFrame()))
        {
            e->CompileStatements(pSwf, pOwner, strScript);
        }
    }
}

// Whether a node's component parameters or values go into the generated movie.
bool HasOutputComponentValues(const CBrivoObj* p)
{
    return p && (p->GetComponentDefinition().GetParameterCount() > 0 || p->HasComponentValues());
}

// The nodes whose component values the events clip assigns, in order: the movie document when it
// holds the symbol directly, then the symbol.
std::vector<CBrivoObj*> ComponentValueSources(CSymbolObj* pSymbol)
{
    std::vector<CBrivoObj*> aSources;
    CBrivoObj* pParent = pSymbol->GetParent();
    if (pParent && pParent == static_cast<CBrivoObj*>(pSymbol->GetDocObj()) &&
        HasOutputComponentValues(pParent))
    {
        aSources.push_back(pParent);
    }
    if (HasOutputComponentValues(pSymbol))
    {
        aSources.push_back(pSymbol);
    }
    return aSources;
}

// Each source's exported parameter values as one object, also reachable as "properties", in the
// symbol's own timeline (the caller has set the target to it).
void CompileComponentValues(CSwf* pSwf, const std::vector<CBrivoObj*>& aSources)
{
    for (CBrivoObj* p : aSources)
    {
        const QString strText = p->BuildParameterHeader(true) + p->BuildParameterLines(true, true) +
                                p->BuildParameterFooter(true);
        CompileTextStatementsFor(strText, pSwf, p);
    }
}
// The frames of the movie's physics clip that an events clip calls: the start of the motion, the
// clock step before the symbol's enterFrame handlers and the motion step after them.
constexpr int kPhysicsStart = 2;
constexpr int kPhysicsClock = 3;
constexpr int kPhysicsMotion = 4;
constexpr int kPropTarget = 11;

// Calls one frame of the physics clip for the current target, whose path it takes from the stack.
void EmitPhysicsCall(CSwf* pSwf, int nFrame)
{
    pSwf->EmitGetOwnProperty(kPropTarget);
    pSwf->EmitReadOwnProperty(kPropTarget);
    pSwf->EmitCallLabel(QStringLiteral("/_phy"), nFrame);
}
} // namespace

bool CSymbolObj::HasButtonEvents()
{
    const CEventList& list = GetEventsForOutput();
    return AnyEvent(list, [](const CEventObj& e) { return IsConditionHandler(e) && e.IsButtonEvent(); });
}

bool CSymbolObj::HasSelfEvents()
{
    const CEventList& list = GetEventsForOutput();
    return AnyEvent(list, [](const CEventObj& e) { return IsConditionHandler(e) && e.IsSelfEvent(); });
}

bool CSymbolObj::HasClassEvents()
{
    const CEventList& list = GetEventsForOutput();
    return AnyEvent(list, [](const CEventObj& e) { return e.IsClass(); });
}

bool CSymbolObj::HasFunctionEvents()
{
    const CEventList& list = GetEventsForOutput();
    return AnyEvent(list, [](const CEventObj& e) { return e.IsFunction(); });
}

// ---- Button condition records ----

void CSymbolObj::WriteConditionActions(CSwf* pSwf, uint32_t& nLastRecord, bool bInstance, uint32_t& nFlags)
{
    if (!pSwf)
    {
        return;
    }
    CSymbolScriptLock lock(this);
    const QString strScript = GetScriptText();
    const CEventList& list = GetEventsForOutput();
    for (POSITION pos = list.GetChildren().GetHeadPosition(); pos;)
    {
        const CEventObj* e = list.GetNextItem(pos);
        if (!IsConditionHandler(*e))
        {
            continue;
        }
        // The button's handlers run in the timeline that holds the button; those of a symbol with a
        // timeline of its own address that timeline, one level up from the wrapper button.
        const int nLevels = !IsScene() && e->IsButtonEvent() && (HasTimeline() || bInstance) ? 1 : 0;
        const int64_t nStart = e->CompileButtonRecord(pSwf, this, strScript, nLevels);
        if (nStart >= 0)
        {
            nLastRecord = uint32_t(nStart);
            nFlags |= e->GetConditionFlags() & 0xFFFF;
        }
    }
}

// ---- Button sounds ----

bool PrepareSymbolButtonSounds(CSymbolObj& symbol, CSwf* pSwf)
{
    if (!pSwf)
    {
        return false;
    }
    CSymbolScriptLock lock(&symbol);
    const CEventList& list = symbol.GetEventsForOutput();
    bool bAny = false;
    // Every handler is asked: each writes the definitions its own sounds need.
    for (POSITION pos = list.GetChildren().GetHeadPosition(); pos;)
    {
        const CEventObj* e = list.GetNextItem(pos);
        if (IsConditionHandler(*e) && CompileSoundDefinitions(*e, pSwf, &symbol) != 0)
        {
            bAny = true;
        }
    }
    return bAny;
}

void WriteSymbolButtonSounds(CSymbolObj& symbol, CSwf* pSwf, uint16_t nButtonId)
{
    if (!pSwf || !pSwf->IsActive())
    {
        return;
    }
    // The transitions of the record's four entries, as condition bits: leaving the button (also
    // after a press outside it), entering it (also after a press outside it), pressing, releasing.
    static constexpr uint32_t kEntryMasks[4] = {0x00C2, 0x0101, 0x0004, 0x0008};
    CSymbolScriptLock lock(&symbol);
    const CEventList& list = symbol.GetEventsForOutput();
    pSwf->BeginButtonSoundTag();
    pSwf->WriteU16(nButtonId);
    for (const uint32_t nMask : kEntryMasks)
    {
        bool bWritten = false;
        for (POSITION pos = list.GetChildren().GetHeadPosition(); pos && !bWritten;)
        {
            const CEventObj* e = list.GetNextItem(pos);
            bWritten = IsConditionHandler(*e) && (e->GetConditionFlags() & nMask) != 0 &&
                       CompileButtonSound(*e, pSwf, &symbol) != 0;
        }
        if (!bWritten)
        {
            pSwf->WriteU16(0);
        }
    }
    pSwf->EndButtonSoundTag();
}

// ---- The events clip ----

bool CSymbolObj::NeedsEventSprite(CSwf* pSwf)
{
    if (!pSwf)
    {
        return false;
    }
    if (m_bUsesPhysics || HasContentEvents(pSwf) || !ComponentValueSources(this).empty())
    {
        return true;
    }
    if (HasFunctionEvents())
    {
        return true;
    }
    if (!AllowsEnterFrameAndLoadEvents())
    {
        return false;
    }
    const CEventList& list = GetEventsForOutput();
    return AnyEvent(list,
                    [](const CEventObj& e) {
                        return e.GetMoment() == CEventObj::MOMENT_LOAD ||
                               e.GetMoment() == CEventObj::MOMENT_ENTER_FRAME;
                    });
}

bool CSymbolObj::WriteEventSprite(CSwf* pSwf)
{
    m_nEventSpriteId = 0;
    if (!NeedsEventSprite(pSwf) || !pSwf->IsActive())
    {
        return false;
    }
    CSymbolScriptLock lock(this);
    const QString strScript = GetScriptText();
    const CEventList& list = GetEventsForOutput();
    const bool bPhysics = m_bUsesPhysics;
    const bool bEnterFrame =
        AnyEvent(list, [](const CEventObj& e) { return e.GetMoment() == CEventObj::MOMENT_ENTER_FRAME; });
    const std::vector<CBrivoObj*> aComponentSources = ComponentValueSources(this);
    const bool bLoad =
        AnyEvent(list,
                 [](const CEventObj& e)
                 {
                     return e.GetMoment() == CEventObj::MOMENT_LOAD ||
                            (e.GetMoment() == CEventObj::MOMENT_ENTER_FRAME && e.IsEveryFrame());
                 });
    const bool bFunctions = pSwf->GetVersion() >= 5 && HasFunctionEvents();
    // SWF 4 has no functions: each one is a labelled frame of its own after the others, which the
    // clip never plays into and callers reach with Call.
    std::vector<const CEventObj*> aFunctionFrames;
    if (pSwf->GetVersion() < 5)
    {
        for (POSITION pos = list.GetChildren().GetHeadPosition(); pos;)
        {
            if (const CEventObj* e = list.GetNextItem(pos); e->IsFunction())
            {
                aFunctionFrames.push_back(e);
            }
        }
    }
    const bool bContent = HasContentEvents(pSwf);
    const bool bLoop = bEnterFrame || bPhysics;
    // Without the loop the first frame's Stop keeps the clip off the function frames.
    const bool bFirst = bLoad || !aComponentSources.empty() || bPhysics || bFunctions || bContent ||
                        (!aFunctionFrames.empty() && !bLoop);
    const int nFrames = std::max(1, (bLoop ? 2 : 0) + (bFirst ? 1 : 0)) + int(aFunctionFrames.size());
    const uint16_t nId = BeginSpriteDefinition(pSwf, nFrames);
    const bool bWasEventTarget = pSwf->IsEventTarget();
    pSwf->SetEventTarget(true);
    if (bFirst)
    {
        // The first frame runs once per instance: the component values, the physics start, the
        // functions, the content's own code, the load handlers, then the enterFrame handlers that also
        // run on the first frame shown.
        pSwf->BeginDeferredSegment();
        const uint32_t nGuard = WriteRunOnceGuard(pSwf);
        pSwf->EmitSetTarget(QStringLiteral(".."));
        CompileComponentValues(pSwf, aComponentSources);
        if (bPhysics)
        {
            EmitPhysicsCall(pSwf, kPhysicsStart);
        }
        if (bFunctions)
        {
            for (POSITION pos = list.GetChildren().GetHeadPosition(); pos;)
            {
                if (const CEventObj* e = list.GetNextItem(pos); e->IsFunction())
                {
                    e->CompileStatements(pSwf, this, strScript);
                }
            }
        }
        if (bContent)
        {
            WriteContentEvents(pSwf);
        }
        CompileMoment(pSwf, this, list, strScript, CEventObj::MOMENT_LOAD, false);
        CompileMoment(pSwf, this, list, strScript, CEventObj::MOMENT_ENTER_FRAME, true);
        pSwf->EmitSetTarget(QString());
        pSwf->ResolveBranchHere(nGuard);
        if (bLoop)
        {
            pSwf->EmitNextFrame();
            pSwf->EmitPlay();
        }
        else
        {
            pSwf->EmitStop();
        }
        pSwf->RestoreSegment();
        if (bLoop || !aFunctionFrames.empty())
        {
            pSwf->ShowFrame();
        }
    }
    if (bLoop)
    {
        // The clip cycles between an empty frame and the loop frame, whose code jumps back to the
        // empty one, so the loop frame's handlers run once in every frame of the parent; the physics
        // steps run around them.
        const uint32_t nEmptyFrame = bFirst ? 1 : 0;
        pSwf->ShowFrame();
        pSwf->BeginDeferredSegment();
        pSwf->EmitSetTarget(QStringLiteral(".."));
        if (bPhysics)
        {
            EmitPhysicsCall(pSwf, kPhysicsClock);
        }
        CompileMoment(pSwf, this, list, strScript, CEventObj::MOMENT_ENTER_FRAME, false);
        if (bPhysics)
        {
            EmitPhysicsCall(pSwf, kPhysicsMotion);
        }
        pSwf->EmitSetTarget(QString());
        pSwf->EmitGotoFrame(nEmptyFrame);
        pSwf->EmitPlay();
        pSwf->RestoreSegment();
        if (!aFunctionFrames.empty())
        {
            pSwf->ShowFrame();
        }
    }
    for (size_t i = 0; i < aFunctionFrames.size(); ++i)
    {
        const CEventObj* e = aFunctionFrames[i];
        pSwf->BeginTag(TAG_FRAME_LABEL);
        pSwf->WriteString(e->GetDefinedFunctionName());
        pSwf->EndTag();
        pSwf->BeginDeferredSegment();
        pSwf->EmitSetTarget(QStringLiteral(".."));
        e->CompileAsSubroutine(pSwf, this, strScript);
        pSwf->EmitSetTarget(QString());
        pSwf->RestoreSegment();
        // The last frame is finished with the clip.
        if (i + 1 < aFunctionFrames.size())
        {
            pSwf->ShowFrame();
        }
    }
    pSwf->SetEventTarget(bWasEventTarget);
    m_nEventSpriteId = EndSpriteDefinition(pSwf, nId, true);
    pSwf->SetSpriteName(uint16_t(m_nEventSpriteId), u'[' + GetName() + QStringLiteral(" Events]"));
    return m_nEventSpriteId != 0;
}

uint32_t CSymbolObj::WriteRunOnceGuard(CSwf* pSwf)
{
    // The events clip's own variable: set once its first frame has run, so that the frame's code is
    // skipped when the clip comes back to it.
    const QString strLabel = GetLoadLabelName();
    if (pSwf->GetVersion() >= 6)
    {
        pSwf->PushString(strLabel);
        pSwf->EmitCallFunctionNamed(1, QStringLiteral("hasOwnProperty"));
    }
    else
    {
        pSwf->EnterDebugResolve();
        pSwf->EmitGetVariableNamed(strLabel);
        pSwf->LeaveDebugResolve();
    }
    const uint32_t nBranch = pSwf->EmitIfForward();
    pSwf->PushVariablePathDefault(strLabel);
    pSwf->PushBoolean(true);
    pSwf->EmitSetVariable();
    return nBranch;
}

void CSymbolObj::PlaceEventSpriteAt(CSwf* pSwf, int& nDepth)
{
    if (!pSwf || !NeedsEventSprite(pSwf))
    {
        return;
    }
    if (m_nEventSpriteId == 0 && !WriteEventSprite(pSwf))
    {
        return;
    }
    // Functions of SWF 4 movies are called by the clip's name.
    const QString strName = HasFunctionEvents() ? QStringLiteral("_") : QString();
    pSwf->WritePlaceObject2(uint16_t(m_nEventSpriteId), nullptr, nullptr, uint16_t(nDepth), false, strName, 0,
                            0);
    ++nDepth;
}

// ---- Classes ----

void CSymbolObj::CollectSymbolClassEvents(std::vector<ISwfClassEvent*>& aClasses)
{
    {
        CSymbolScriptLock lock(this);
        const CEventList& list = GetEventsForOutput();
        for (POSITION pos = list.GetChildren().GetHeadPosition(); pos;)
        {
            CEventObj* e = list.GetNextItem(pos);
            if (auto* pClass = e->IsClass() ? dynamic_cast<ISwfClassEvent*>(e) : nullptr)
            {
                aClasses.push_back(pClass);
            }
        }
    }
    for (POSITION pos = GetChildren().GetHeadPosition(); pos;)
    {
        CSymbolObj* p = AsSymbol(GetChildren().GetNext(pos));
        if (p == this)
        {
            break;
        }
        if (p)
        {
            p->CollectSymbolClassEvents(aClasses);
        }
    }
}
