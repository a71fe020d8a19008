
#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include "authoring/components/XMLTag.h"
#include "authoring/components/ui/AuthorComponentPages.h"
#include "authoring/components/ui/AuthorPageShared.h"
#include "authoring/components/ui/StringIds.h"
#include "model/BrivoObj.h"
#include "ui/framework/dialogs/ControlId.h"

// A component's event script page.

using namespace authorpage;

// ---- CAuthorComponentScript ----

namespace
{
int ScriptTemplateId(eComponentEvent nEvent)
{
    constexpr int kTemplates[kComponentEventCount] = {5041, 5039, 5038, 5964, 5965, 5966, 5967,
                                                      5968, 5969, 5970, 5971, 5977, 5978, 5979};
    return kTemplates[nEvent];
}

unsigned ScriptLabel(eComponentEvent nEvent)
{
    switch (nEvent)
    {
    case ceUpdate:
        return IDS_AUTHOR_SCRIPT_LABEL_UPDATE;
    case ceApplyBefore:
        return IDS_AUTHOR_SCRIPT_LABEL_APPLY_BEFORE;
    case ceApplyAfter:
        return IDS_AUTHOR_SCRIPT_LABEL_APPLY_AFTER;
    case ceIdle:
        return IDS_AUTHOR_SCRIPT_LABEL_IDLE;
    default:
        return IDS_AUTHOR_SCRIPT_LABEL;
    }
}
} // namespace

CAuthorComponentScript::CAuthorComponentScript(eComponentEvent nEvent, CBrivoObj* pObject, QWidget* pParent)
    : CAuthorComponentBase(ScriptTemplateId(nEvent), pParent)
    , m_nEvent(nEvent)
    , m_pEditor(new QPlainTextEdit(this))
{
    setObjectName(ComponentScriptElementName(nEvent));
    auto* pLayout = new QVBoxLayout(this);
    pLayout->addWidget(new QLabel(Text(ScriptLabel(nEvent)), this));
    SetControlId(m_pEditor, IDC_SCRIPT);
    m_pEditor->setLineWrapMode(QPlainTextEdit::NoWrap);
    pLayout->addWidget(m_pEditor, 1);
    connect(m_pEditor, &QPlainTextEdit::textChanged, this,
            [this]
            {
                if (m_pEditor->toPlainText() != m_strScript)
                {
                    NotifyItemChange();
                }
            });
    SetObject(pObject);
}

QString CAuthorComponentScript::GetCaption() const
{
    return Text(kEventCaptionBase + unsigned(m_nEvent));
}

void CAuthorComponentScript::SetObject(CBrivoObj* pObject)
{
    m_strScript = pObject ? pObject->GetEventScript(m_nEvent) : QString();
    CAuthorComponentBase::SetObject(pObject);
}

void CAuthorComponentScript::ApplyToObject(CBrivoObj* pObject)
{
    if (pObject)
    {
        UpdateData(true);
        pObject->SetEventScript(m_nEvent, m_strScript);
        pObject->OnComponentDefinitionEdited();
    }
}

bool CAuthorComponentScript::IsModified(CBrivoObj* pObject)
{
    UpdateData(true);
    return pObject && pObject->GetEventScript(m_nEvent) != m_strScript;
}

void CAuthorComponentScript::DeleteAll()
{
    m_strScript.clear();
    UpdateData(false);
    NotifyItemChange();
}

void CAuthorComponentScript::ExportToXml(CXMLTag& root)
{
    UpdateData(true);
    CComponentDefinition definition;
    definition.m_aEventScripts[m_nEvent] = m_strScript;
    ExportEventScriptXml(definition, m_nEvent, root);
}

void CAuthorComponentScript::ImportFromXml(const CXMLTag& root)
{
    CComponentDefinition definition;
    definition.m_aEventScripts[m_nEvent] = m_strScript;
    ImportEventScriptXml(root, m_nEvent, definition);
    m_strScript = definition.m_aEventScripts[m_nEvent];
    UpdateData(false);
}

void CAuthorComponentScript::UpdateData(bool bSave)
{
    if (bSave)
    {
        const QString strOld = m_strScript;
        m_strScript = m_pEditor->toPlainText();
        if (m_strScript != strOld)
        {
            NotifyItemChange();
        }
    }
    else if (m_pEditor->toPlainText() != m_strScript)
    {
        const QSignalBlocker block(m_pEditor);
        m_pEditor->setPlainText(m_strScript);
    }
    CAuthorComponentBase::UpdateData(bSave);
}
