// Component scripts: the component scope, the runners of the fourteen events, the declarations put
// in front of a script, and the apply and update cycles.
#include <QFileInfo>

#include "BrivoObj.h"
#include "BrivoScriptObject.h"
#include "authoring/runtime/KVArray.h"
#include "authoring/runtime/KVGlobal.h"
#include "authoring/runtime/KVScope.h"
#include "foundation/ScriptNames.h"
#include "model/DocUpdateScope.h"
#include "model/ModelServices.h"
#include "model/MovieDocument.h"

namespace
{
bool s_bScriptEvaluating = false;

void InitNodeScope(CKVScope& scope, CBrivoObj* pNode)
{
    scope.Init(pNode->GetScriptObject(), CKVGlobal::GetInstance());
}

// Whether a runner may run at all: not while the node takes itself apart, not for a document while
// the application suppresses document events, and not in a movie that holds its stored scripts back.
bool MayRunEvents(const CBrivoObj* pNode)
{
    const CMovieDocument* pDoc = pNode->GetDocObj();
    return !(pNode->IsDocObj() && AreDocumentEventsSuppressed()) && !pNode->IsDeletingContents() &&
           (!pDoc || pDoc->AreStoredScriptsAllowed());
}

// The selection of the node's document, kept across a component script that may change it.
class CSelectionKeeper
{
public:
    explicit CSelectionKeeper(CBrivoObj* pNode);
    void Restore();

private:
    CBrivoObj* m_pDoc = nullptr;
    std::vector<CBrivoObj*> m_aPath; // from the document down to the deepest selected node
    std::vector<CBrivoObj*> m_aSelected;
    std::vector<bool> m_aExpanded;
};

CSelectionKeeper::CSelectionKeeper(CBrivoObj* pNode)
{
    m_pDoc = pNode->GetDocObj();
    CBrivoObj* pDeepest = m_pDoc ? m_pDoc->FollowSelection(false, true) : nullptr;
    if (!pDeepest)
    {
        return;
    }
    for (CBrivoObj* p = pDeepest; p; p = p->GetParent())
    {
        m_aPath.insert(m_aPath.begin(), p);
    }
    pDeepest->CollectSelectionInOrder(m_aSelected);
    for (CBrivoObj* p : m_aSelected)
    {
        m_aExpanded.push_back(p->IsExpanded());
    }
}

void CSelectionKeeper::Restore()
{
    if (m_aPath.empty() || m_aSelected.empty())
    {
        return;
    }
    for (size_t i = 1; i < m_aPath.size(); ++i)
    {
        CBrivoObj* pParent = m_aPath[i - 1];
        const POSITION pos = pParent->FindChildPosition(m_aPath[i]);
        if (!pos)
        {
            return;
        }
        if (!pParent->IsPositionSelected(pos) || pParent->HasMultipleSelection())
        {
            pParent->SelectOnlyChildAtAsLeaf(pos);
        }
    }
    CBrivoObj* pDeepest = m_aPath.back();
    bool bSame = pDeepest->GetSelection().GetCount() == static_cast<int>(m_aSelected.size());
    for (CBrivoObj* p : m_aSelected)
    {
        bSame = bSame && pDeepest->IsChildSelected(p);
    }
    if (bSame)
    {
        for (size_t i = 0; i < m_aSelected.size(); ++i)
        {
            if (m_aSelected[i]->HasSelection())
            {
                m_aSelected[i]->DeselectAll(true);
                m_aSelected[i]->SetExpanded(m_aExpanded[i]);
            }
        }
        return;
    }
    pDeepest->DeselectAll(true);
    for (size_t i = 0; i < m_aSelected.size(); ++i)
    {
        if (const POSITION pos = pDeepest->FindChildPosition(m_aSelected[i]))
        {
            pDeepest->AddToSelectionAt(pos, true);
            m_aSelected[i]->SetExpanded(m_aExpanded[i]);
        }
    }
}

bool FileExistsFrom(const QString& strPath, const QString& strBaseFolder)
{
    if (QFileInfo::exists(strPath))
    {
        return true;
    }
    const QFileInfo info(strPath);
    return info.isRelative() && !strBaseFolder.isEmpty() &&
           QFileInfo::exists(QFileInfo(strBaseFolder).absolutePath() + u'/' + strPath);
}
} // namespace

// ---- Scopes ----

KVObjectHandle CBrivoObj::CreatePlainScriptObject()
{
    return MakeKVObject(new CKVObjectBase(CKVGlobal::GetInstance()));
}

KVObjectHandle CBrivoObj::GetComponentScope()
{
    if (!m_componentScope.Get())
    {
        m_componentScope = CreatePlainScriptObject();
        m_componentScope.Get()->SetRecordChanges(true);
        m_componentScope.Get()->ClearChangedNames();
    }
    return m_componentScope;
}

// ---- Runners ----

void CBrivoObj::RunEvent(eComponentEvent nEvent)
{
    if (!MayRunEvents(this) || nEvent == ceUpdate || nEvent == ceApplyBefore || nEvent == ceApplyAfter)
    {
        return;
    }
    if (nEvent == ceIdle)
    {
        if (GetComponentDefinition().m_aEventScripts[ceIdle].isEmpty())
        {
            return;
        }
        SetScriptContext(GetComponentEventName(nEvent));
        CKVScope scope;
        InitNodeScope(scope, this);
        EvaluateEventScript(nEvent, scope);
        InvalidateCaches();
        SetScriptContextText(QString());
        return;
    }
    const bool bBatch = nEvent >= ceAfterOpen && nEvent <= ceBeforeUpload;
    CDocUpdateScope batch(bBatch ? GetDocObj() : nullptr);
    SetScriptContext(GetComponentEventName(nEvent));
    const bool bProgressWasOpen = ProgressWindow().IsOpen();
    {
        CKVScope scope;
        InitNodeScope(scope, this);
        EvaluateEventScript(nEvent, scope);
        InvalidateCaches();
    }
    if (ProgressWindow().IsOpen() && !bProgressWasOpen)
    {
        ProgressWindow().Close();
    }
    SetScriptContextText(QString());
}

void CBrivoObj::EvaluateEventScript(eComponentEvent nEvent, CKVScope& scope)
{
    if (m_bComponentScriptFailed)
    {
        return;
    }
    if (nEvent == ceIdle)
    {
        const QString& strScript = GetComponentDefinition().m_aEventScripts[ceIdle];
        if (!strScript.isEmpty())
        {
            bool bSuccess = false;
            scope.ExecuteScript(strScript, bSuccess);
            m_bComponentScriptFailed = !bSuccess;
        }
        return;
    }
    const bool bWriteBack = nEvent != ceUpdate && nEvent != ceApplyAfter;
    const bool bReadBack = nEvent == ceUpdate;
    EvaluateEventScriptOf(nEvent, scope, bWriteBack, bReadBack);
}

void CBrivoObj::EvaluateEventScriptOf(eComponentEvent nEvent, CKVScope& scope, bool bWriteBack,
                                      bool bReadBack)
{
    if (m_bComponentScriptFailed)
    {
        return;
    }
    m_bComponentScriptFailed = !EvaluateComponentScript(
        scope, GetComponentDefinition().m_aEventScripts[nEvent], bWriteBack, bReadBack);
}

void CBrivoObj::RunUpdateEvent()
{
    if (!MayRunEvents(this))
    {
        return;
    }
    SetScriptContext(GetComponentEventName(ceUpdate));
    CKVObjectBase* pScope = GetComponentScope().Get();
    pScope->ClearChangedNames();
    pScope->SetRecordChanges(false);
    {
        CKVScope scope;
        InitNodeScope(scope, this);
        EvaluateUpdateScript(scope);
        InvalidateCaches();
    }
    pScope->ClearChangedNames();
    pScope->SetRecordChanges(true);
    SetScriptContextText(QString());
}

void CBrivoObj::EvaluateUpdateScript(CKVScope& scope)
{
    if (HasLibraryItemName())
    {
        if (CBrivoObj* pItem = GetLibraryItem())
        {
            pItem->RunUpdateEvent();
        }
    }
    EvaluateEventScriptOf(ceUpdate, scope, false, true);
    if (CBrivoObj* pParent = GetParent())
    {
        pParent->RunUpdateEvent(); // an update climbs to the root
    }
}

void CBrivoObj::ApplyComponent(CKVScope& scope)
{
    if (HasLibraryItemName())
    {
        if (CBrivoObj* pItem = GetLibraryItem())
        {
            pItem->ApplyChangedParameters();
        }
    }
    SetScriptContext(GetComponentEventName(ceApplyBefore));
    EvaluateEventScriptOf(ceApplyBefore, scope, true, false);
    SetScriptContextText(QString());
    ApplyComponentBody(scope);
    SetScriptContext(GetComponentEventName(ceApplyAfter));
    EvaluateEventScriptOf(ceApplyAfter, scope, false, false);
    SetScriptContextText(QString());
}

void CBrivoObj::ApplyChangedParameters()
{
    if (!MayRunEvents(this))
    {
        return;
    }
    CDocUpdateScope batch(GetDocObj());
    const bool bProgressWasOpen = ProgressWindow().IsOpen();
    CKVScope scope;
    InitNodeScope(scope, this);
    const QString strKept = Rare().strParameterChanged;
    QStringList aChanged;
    GetComponentScope().Get()->GetChangedNames(aChanged);
    ApplyComponent(scope);
    InvalidateCaches();
    ClearParameterChanged();
    for (const QString& strName : aChanged)
    {
        if (strName != strKept)
        {
            EditRare().strParameterChanged = strName;
            ApplyComponent(scope);
        }
    }
    ClearParameterChanged();
    GetComponentScope().Get()->ClearChangedNames();
    if (ProgressWindow().IsOpen() && !bProgressWasOpen)
    {
        ProgressWindow().Close();
    }
}

// ---- Evaluation ----

bool CBrivoObj::EvaluateComponentScript(CKVScope& scope, const QString& strScript, bool bWriteBack,
                                        bool bReadBack)
{
    const bool bWasEvaluating = s_bScriptEvaluating;
    s_bScriptEvaluating = true;
    CMovieDocument* pDoc = GetDocObj();
    if (pDoc)
    {
        pDoc->SetComponentScriptRunning(true);
    }
    QString strPrefix;
    if (!strScript.isEmpty() && !GetComponentDefinition().m_aConstantNames.empty())
    {
        strPrefix += BuildConstantDeclarations(false);
    }
    if (!strScript.isEmpty() && !GetComponentDefinition().m_aWizardFileNames.empty())
    {
        strPrefix += QStringLiteral("if (files == undefined) {\r\nfiles = new Object;\r\n") +
                     BuildFileDeclarations(false) + QStringLiteral("}\r\n");
    }
    if (bReadBack && !GetComponentDefinition().m_aParameterNames.empty())
    {
        strPrefix +=
            BuildParameterHeader(false) + BuildParameterLines(false, false) + BuildParameterFooter(false);
    }
    QString strCode = strPrefix + strScript;
    if (bWriteBack)
    {
        QStringList aChanged;
        GetComponentScope().Get()->GetChangedNames(aChanged);
        const CComponentDefinition& d = GetComponentDefinition();
        for (int i = 0; i < d.GetParameterCount(); ++i)
        {
            const QString strName = d.m_aParameterNames[static_cast<size_t>(i)];
            QString strAssoc = CComponentDefinition::At(d.m_aParameterAssocProperties, i, QString());
            if (PropertyTypeHasValue(CComponentDefinition::At(d.m_aParameterTypes, i, -1)) &&
                !strName.isEmpty() && !strAssoc.isEmpty() && aChanged.contains(strName))
            {
                // Two targets separated by ";" become a chained assignment of both.
                strCode += strAssoc.replace(u';', u'=') + QStringLiteral("=parameters.") + strName +
                           QStringLiteral(";\r\n");
            }
        }
    }
    bool bSuccess = true;
    if (!strCode.isEmpty())
    {
        CSelectionKeeper keeper(this);
        scope.ExecuteScript(strCode, bSuccess);
        keeper.Restore();
    }
    GetComponentScope().Get()->ClearChangedNames();
    if (pDoc)
    {
        pDoc->SetComponentScriptRunning(false);
    }
    s_bScriptEvaluating = bWasEvaluating;
    return bSuccess;
}

CKVValue CBrivoObj::EvaluateExpression(const QString& strExpression)
{
    CKVScope scope;
    InitNodeScope(scope, this);
    bool bSuccess = false;
    return scope.EvaluateExpression(strExpression, bSuccess);
}

CBrivoObj* CBrivoObj::EvaluateToNode(const QString& strExpression)
{
    CKVScope scope;
    InitNodeScope(scope, this);
    bool bSuccess = false;
    const CKVValue value = scope.EvaluateExpression(strExpression, bSuccess);
    return bSuccess ? NodeOfScriptValue(value) : nullptr;
}

// ---- Declarations ----

QString CBrivoObj::BuildConstantDeclarations(bool bExportedOnly) const
{
    const CComponentDefinition& d = GetComponentDefinition();
    QString str;
    for (size_t i = 0; i < d.m_aConstantNames.size(); ++i)
    {
        const int n = static_cast<int>(i);
        const QString& strName = d.m_aConstantNames[i];
        if (strName.isEmpty() ||
            (bExportedOnly && !CComponentDefinition::At(d.m_aConstantExported, n, false)))
        {
            continue;
        }
        const int nType = CComponentDefinition::At(d.m_aConstantTypes, n, -1);
        const QString strValue = CComponentDefinition::At(d.m_aConstantValues, n, QString());
        if (nType == ptString || nType == ptFile || nType == ptFolder)
        {
            str += QStringLiteral("const ") + strName + QStringLiteral(":String=") +
                   QuoteScriptString(strValue) + QStringLiteral(";\r\n");
            continue;
        }
        QString strSuffix;
        switch (nType)
        {
        case ptInt:
        case ptColor:
            strSuffix = QStringLiteral(":int");
            break;
        case ptNumber:
            strSuffix = QStringLiteral(":Number");
            break;
        case ptBoolean:
            strSuffix = QStringLiteral(":Boolean");
            break;
        case ptFileList:
            strSuffix = QStringLiteral(":Array");
            break;
        default:
            break;
        }
        str += QStringLiteral("const ") + strName + strSuffix + u'=' + strValue + QStringLiteral(";\r\n");
    }
    return str;
}

QString CBrivoObj::BuildFileDeclarations(bool bExportedOnly) const
{
    const CComponentDefinition& d = GetComponentDefinition();
    if (d.m_aWizardFileNames.empty())
    {
        return QString();
    }
    QString str;
    for (int nType = 1; nType <= 8; ++nType)
    {
        QStringList aLiterals;
        for (size_t i = 0; i < d.m_aWizardFileNames.size(); ++i)
        {
            const int n = static_cast<int>(i);
            if (CComponentDefinition::At(d.m_aWizardFileTypes, n, -1) == nType &&
                !d.m_aWizardFileNames[i].isEmpty() &&
                (!bExportedOnly || CComponentDefinition::At(d.m_aWizardFileExported, n, false)))
            {
                aLiterals.append(QuoteScriptString(d.m_aWizardFileNames[i]));
            }
        }
        str += QStringLiteral("files.") + GetWizardFileTypeName(nType) + QStringLiteral("=[") +
               aLiterals.join(u',') + QStringLiteral("];\r\n");
    }
    return str;
}

QString CBrivoObj::BuildParameterHeader(bool bObjectLiteral) const
{
    return bObjectLiteral
               ? QStringLiteral("parameters = {")
               : QStringLiteral("if (parameters == undefined) {\r\nparameters = new Object;\r\n}\r\n");
}

QString CBrivoObj::BuildParameterLines(bool bObjectLiteral, bool bExportedOnly) const
{
    const CComponentDefinition& d = GetComponentDefinition();
    CKVObjectBase* pScope = m_componentScope.Get();
    QStringList aEntries;
    QString str;
    for (int i = 0; i < d.GetParameterCount(); ++i)
    {
        const QString& strName = d.m_aParameterNames[static_cast<size_t>(i)];
        if (!PropertyTypeHasValue(CComponentDefinition::At(d.m_aParameterTypes, i, -1)) ||
            (bExportedOnly && !CComponentDefinition::At(d.m_aParameterExported, i, false)))
        {
            continue;
        }
        if (bObjectLiteral)
        {
            CKVValue value;
            if (!strName.isEmpty() && pScope && pScope->GetProperty(strName, value, true))
            {
                aEntries.append(strName + u':' + value.ToScriptItem(false, 4, 0));
            }
            continue;
        }
        const QString strAssoc = CComponentDefinition::At(d.m_aParameterAssocProperties, i, QString());
        if (!strName.isEmpty() && !strAssoc.isEmpty())
        {
            str += QStringLiteral("parameters.") + strName + u'=' + strAssoc.section(u';', 0, 0) +
                   QStringLiteral(";\r\n");
        }
    }
    return bObjectLiteral ? aEntries.join(u',') : str;
}

QString CBrivoObj::BuildParameterFooter(bool bObjectLiteral) const
{
    return bObjectLiteral ? QStringLiteral("};\r\nproperties=parameters;\r\n") : QString();
}

// ---- Clean-up of file parameters and resets ----

void CBrivoObj::PurgeMissingFileParameters(const QString& strBaseFolder)
{
    for (POSITION p = GetChildren().GetHeadPosition(); p;)
    {
        GetChildren().GetNext(p)->PurgeMissingFileParameters(strBaseFolder);
    }
    CKVObjectBase* pScope = m_componentScope.Get();
    if (!pScope)
    {
        return;
    }
    const CComponentDefinition& d = GetComponentDefinition();
    for (int i = 0; i < d.GetParameterCount(); ++i)
    {
        const QString& strName = d.m_aParameterNames[static_cast<size_t>(i)];
        const int nType = CComponentDefinition::At(d.m_aParameterTypes, i, -1);
        CKVValue value = pScope->GetPropertyValue(strName, true);
        if (nType == ptFile)
        {
            const bool bKeep = value.IsString() && (value.ToString().isEmpty() ||
                                                    FileExistsFrom(value.ToString(), strBaseFolder));
            if (!bKeep)
            {
                pScope->SetProperty(strName, CKVValue(QString()), false);
            }
        }
        else if (nType == ptFileList && value.IsArray())
        {
            CKVObjectBase* pArray = value.GetObjectPointer();
            const int nCount = pArray->GetPropertyValue(QStringLiteral("length"), true).ToInteger();
            KVObjectHandle kept = MakeKVArray();
            bool bRemoved = false;
            for (int n = 0; n < nCount; ++n)
            {
                CKVValue element = pArray->GetPropertyValue(QString::number(n), true);
                const QString strFile = element.GetMember(QStringLiteral("name"), false).ToString();
                if (FileExistsFrom(strFile, strBaseFolder))
                {
                    static_cast<CKVArray*>(kept.Get())->Append(element);
                }
                else
                {
                    bRemoved = true;
                }
            }
            if (bRemoved)
            {
                pScope->SetProperty(strName, CKVValue(kept), false);
            }
        }
    }
}

void CBrivoObj::ResetComponentDefinition()
{
    m_bComponentScriptFailed = false;
    if (HasComponentValues())
    {
        m_componentScope.Get()->Clear();
    }
    ClearDerivedArrays();
    // Emptying every table and script leaves no definition at all.
    m_pComponent.reset();
}
