#include "stage/ui/ToolOptionPanes.h"

#include <QCheckBox>
#include <QDoubleValidator>
#include <QGuiApplication>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "document/DocObj.h"
#include "foundation/StringTable.h"
#include "model/DocUpdateScope.h"
#include "model/MovieSettings.h"
#include "stage/StringIds.h"
#include "stage/ui/KeyframeTool.h"
#include "stage/ui/PencilTool.h"
#include "ui/framework/dialogs/ControlId.h"

namespace
{
constexpr int IDD_TOOL_PENCIL = 5985;
constexpr int IDC_SMOOTHING = 3333;
constexpr int IDC_AFTER = 3334;
constexpr int IDD_TOOL_KEYFRAME = 5151;
constexpr int IDC_SPEED = 1753;

QLabel* CentredLabel(unsigned nText, QWidget* pParent)
{
    auto* p = new QLabel(LoadResString(nText), pParent);
    p->setAlignment(Qt::AlignCenter);
    return p;
}

// Runs fnWrite under an edit batch and the wait cursor.
template <typename F>
bool WriteSettings(CDocObj* pDoc, F fnWrite)
{
    CDocUpdateScope scope(pDoc);
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    const bool bWritten = fnWrite();
    QGuiApplication::restoreOverrideCursor();
    return bWritten;
}
} // namespace

CToolSubDlg::CToolSubDlg(int nTemplateId, QWidget* pParent)
    : CSubDlg(nTemplateId, pParent)
{
}

void CToolSubDlg::LoadFromObject()
{
    LoadFromDocument();
    CSubDlg::LoadFromObject();
}

CToolPencilDlg::CToolPencilDlg(QWidget* pParent)
    : CToolSubDlg(IDD_TOOL_PENCIL, pParent)
{
    auto* pLayout = new QVBoxLayout(this);
    pLayout->setContentsMargins(0, 0, 0, 0);
    pLayout->addWidget(CentredLabel(IDS_SMOOTH_LABEL, this));
    m_pSmoothing = new QLineEdit(this);
    m_pSmoothing->setValidator(new QIntValidator(this));
    SetControlId(m_pSmoothing, IDC_SMOOTHING);
    pLayout->addWidget(m_pSmoothing);
    m_pAfter = new QCheckBox(LoadResString(IDS_PENCIL_PANE_AFTER), this);
    SetControlId(m_pAfter, IDC_AFTER);
    pLayout->addWidget(m_pAfter);
}

bool CToolPencilDlg::OnInitDialog()
{
    CToolSubDlg::OnInitDialog();
    return true;
}

bool CToolPencilDlg::IsApplicable() const
{
    // The knife tool shares this pane once it exists: it derives from the pencil.
    CBrivoTool* pTool = GetCurrentTool();
    return pTool && pTool->IsKindOf(RUNTIME_CLASS(CPencilTool));
}

void CToolPencilDlg::LoadFromDocument()
{
    CDocObj* pDoc = GetDocObj();
    if (!IsApplicable() || !pDoc)
    {
        return;
    }
    m_nSmoothing = pDoc->GetSettings().m_nPencilSmoothing;
    m_bAdjustAfter = pDoc->GetSettings().m_nPencilOption != 0;
}

void CToolPencilDlg::DoDataExchange(bool bSave)
{
    CToolSubDlg::DoDataExchange(bSave);
    if (bSave)
    {
        bool bOk = false;
        const int n = m_pSmoothing->text().trimmed().toInt(&bOk);
        if (bOk)
        {
            m_nSmoothing = n;
        }
        m_bAdjustAfter = m_pAfter->isChecked();
    }
    else
    {
        m_pSmoothing->setText(QString::number(m_nSmoothing));
        m_pAfter->setChecked(m_bAdjustAfter);
    }
}

bool CToolPencilDlg::Apply(bool bUndo)
{
    Q_UNUSED(bUndo);
    DoDataExchange(true);
    CDocObj* pDoc = GetDocObj();
    if (!IsApplicable() || !pDoc)
    {
        return false;
    }
    return WriteSettings(pDoc,
                         [&]
                         {
                             bool bWritten = false;
                             if (m_nSmoothing != pDoc->GetSettings().m_nPencilSmoothing)
                             {
                                 pDoc->SetPencilSmoothing(m_nSmoothing);
                                 pDoc->SetModified(true);
                                 bWritten = true;
                             }
                             if (m_bAdjustAfter != (pDoc->GetSettings().m_nPencilOption != 0))
                             {
                                 pDoc->EditSettings().m_nPencilOption = m_bAdjustAfter ? 1 : 0;
                                 pDoc->SetModified(true);
                                 bWritten = true;
                             }
                             return bWritten;
                         });
}

// ---- The motion-path tool's pane ----

CToolKeyframeDlg::CToolKeyframeDlg(QWidget* pParent)
    : CToolSubDlg(IDD_TOOL_KEYFRAME, pParent)
{
    auto* pLayout = new QVBoxLayout(this);
    pLayout->setContentsMargins(0, 0, 0, 0);
    pLayout->addWidget(CentredLabel(IDS_KEYFRAME_PANE_SPEED, this));
    m_pSpeed = new QLineEdit(this);
    m_pSpeed->setValidator(new QDoubleValidator(this));
    SetControlId(m_pSpeed, IDC_SPEED);
    pLayout->addWidget(m_pSpeed);
    pLayout->addWidget(CentredLabel(IDS_KEYFRAME_PANE_UNIT, this));
}

bool CToolKeyframeDlg::IsApplicable() const
{
    CBrivoTool* pTool = GetCurrentTool();
    return pTool && pTool->IsKindOf(RUNTIME_CLASS(CKeyframeTool));
}

void CToolKeyframeDlg::LoadFromDocument()
{
    CDocObj* pDoc = GetDocObj();
    if (IsApplicable() && pDoc)
    {
        m_dSpeed = CKeyframeTool::GetSpeed(pDoc);
    }
}

void CToolKeyframeDlg::DoDataExchange(bool bSave)
{
    CToolSubDlg::DoDataExchange(bSave);
    if (!bSave)
    {
        m_pSpeed->setText(QString::number(m_dSpeed));
        return;
    }
    bool bOk = false;
    const double d = m_pSpeed->text().trimmed().toDouble(&bOk);
    if (bOk)
    {
        m_dSpeed = d;
    }
}

bool CToolKeyframeDlg::Apply(bool bUndo)
{
    Q_UNUSED(bUndo);
    DoDataExchange(true);
    CDocObj* pDoc = GetDocObj();
    if (!IsApplicable() || !pDoc || m_dSpeed == CKeyframeTool::GetSpeed(pDoc))
    {
        return false;
    }
    return WriteSettings(pDoc,
                         [&]
                         {
                             CKeyframeTool::SetSpeed(pDoc, m_dSpeed);
                             pDoc->SetModified(true);
                             return true;
                         });
}
