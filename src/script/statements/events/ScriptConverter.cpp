#include "ScriptConverter.h"

#include "EventKinds.h"
#include "model/ModelServices.h"
#include "model/symbol/SymbolLists.h"
#include "script/parser/compile/ScriptEntryPoints.h"
#include "script/parser/diagnostics/ScriptErrors.h"
#include "script/parser/lexer/ScriptLexer.h"
#include "script/parser/lexer/ScriptSource.h"
#include "script/parser/syntax/ScriptEventInfo.h"

namespace
{
// Takes the events that the parser reads; every kind is read, and the owner decides later which
// it accepts (an event it refuses reports an error when it compiles).
class CEventCollector : public IScriptEventSymbol
{
public:
    explicit CEventCollector(const QString& strName)
        : m_strName(strName)
    {
    }
    QString GetName() const override { return m_strName; }
    bool CanHaveFrameEvents() const override { return true; }
    bool CanHaveButtonMouseEvents() const override { return true; }
    bool CanHaveSelfMouseEvents() const override { return true; }
    bool CanHaveCommentEvents() const override { return true; }
    bool CanHaveIncludeEvents() const override { return true; }
    bool CanHaveImportEvents() const override { return true; }
    bool CanHaveSelfEvents() const override { return true; }
    bool CanHaveFunctionEvents() const override { return true; }
    bool CanHaveClassEvents() const override { return true; }
    bool CanHaveChangedEvents() const override { return true; }
    void ApplyEvents(const std::vector<CScriptEventInfo>& aEvents, bool) override { m_aEvents = aEvents; }

    std::vector<CScriptEventInfo> m_aEvents;

private:
    QString m_strName;
};

CEventObj* MakeEvent(const CScriptEventInfo& info)
{
    switch (info.kind)
    {
    case SCRIPT_EVENT_FRAME:
    {
        auto* p = new CEventAtFrame(nullptr, info.frame);
        p->SetAfterPlacedObjectEvents(info.afterPlacedObjectEvents);
        return p;
    }
    case SCRIPT_EVENT_LOAD:
        return new CEventLoad;
    case SCRIPT_EVENT_ENTER_FRAME:
    {
        auto* p = new CEventEnterFrame;
        p->SetEveryFrame(info.everyFrame);
        return p;
    }
    case SCRIPT_EVENT_CHANGED:
    {
        auto* p = new CEventChanged;
        p->SetChangedSelf(info.selfEvent);
        return p;
    }
    case SCRIPT_EVENT_FUNCTION:
    {
        auto* p = new CEventFunction;
        p->SetSignature(info.functionName, info.parameters, info.returnType);
        return p;
    }
    case SCRIPT_EVENT_CLASS:
    {
        auto* p = new CEventClass;
        p->SetQualifiedClassName(info.className);
        p->SetDeclaration(info.baseClass, info.interfaces, info.isDynamic, info.isInterface,
                          info.isIntrinsic);
        return p;
    }
    case SCRIPT_EVENT_COMMENT:
    {
        auto* p = new CEventComment;
        p->SetComment(info.blockComment, info.text);
        return p;
    }
    case SCRIPT_EVENT_INCLUDE:
    {
        auto* p = new CEventInclude;
        p->SetEntryText(info.text);
        return p;
    }
    case SCRIPT_EVENT_IMPORT:
    {
        auto* p = new CEventImport;
        p->SetQualifiedImportName(info.text);
        return p;
    }
    case SCRIPT_EVENT_MOUSE:
        break;
    }
    auto* p = new CEventObj;
    p->SetConditionFlags(uint32_t(info.conditions));
    p->SetSelfEvent(info.selfEvent);
    return p;
}

QString Between(const QString& strText, int nFrom, int nTo)
{
    nFrom = std::clamp(nFrom, 0, int(strText.size()));
    nTo = std::clamp(nTo, nFrom, int(strText.size()));
    return strText.mid(nFrom, nTo - nFrom);
}

// The scripts' events install themselves for the model, which owns the services they fill in.
const bool g_bInstalled = []
{
    SScriptServices services = GetScriptServices();
    services.pfnConvert = &ConvertScriptToEvents;
    SetScriptServices(services);
    return true;
}();
} // namespace

int ConvertScriptToEvents(CBrivoObj* pOwner, CEventList* pList, const QString& strText, int nMode)
{
    const QString strName = pOwner ? pOwner->GetName() : QString();
    CScriptSource source = GetPreparedScriptOfNode(pOwner, strText);
    CScriptLexer lexer(&source);
    // The editor lists the script as written, comments and includes as entries of their own; the
    // compiler steps over comments and reads the included files' text in place of their includes.
    lexer.keepComments = nMode == 1;
    lexer.useText = nMode == 1;
    CEventCollector collector(strName);
    const int nCount = ParseEventsIntoSymbol(&lexer, &collector, false);
    SetLastScriptConverterError(nCount < 0 ? GetScriptError() : QString());
    const std::vector<CScriptEventInfo>& a = collector.m_aEvents;
    for (size_t i = 0; i < a.size(); ++i)
    {
        const CScriptEventInfo& info = a[i];
        CEventObj* e = MakeEvent(info);
        // The text before the entry (blank lines, separators) is its own; the last one also takes
        // what follows its body.
        const int nStart = i == 0 ? 0 : a[i - 1].bodyEnd.textPos;
        const int nEnd = i + 1 < a.size() ? info.bodyEnd.textPos : int(strText.size());
        e->SetText(Between(strText, nStart, nEnd));
        e->SetHeaderText(Between(strText, info.headerStart.textPos, info.headerEnd.textPos));
        if (!info.HasNoBody())
        {
            e->SetBodyText(Between(strText, info.bodyStart.textPos, info.bodyEnd.textPos));
            // A function compiles as its whole declaration, which the code generator turns into the
            // function's definition.
            const int nFrom =
                info.IsFunctionEvent() ? info.headerStart.expandedPos : info.bodyStart.expandedPos;
            e->SetExpandedBodyRange(nFrom, info.bodyEnd.expandedPos);
            e->SetExpandedBlockStart(info.bodyStart.expandedPos);
        }
        e->SetPositions(nStart, info.headerStart.textPos, info.bodyStart.textPos, info.bodyEnd.textPos);
        if (pList)
        {
            pList->AddChildTail(e);
        }
        else
        {
            CBrivoObj::DeleteObject(e);
        }
    }
    return nCount < 0 ? -1 : int(a.size());
}
