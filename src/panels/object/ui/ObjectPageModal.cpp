#include "panels/object/ui/ObjectPageModal.h"

#include <QApplication>
#include <QCursor>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "app/BrivoDoc.h"
#include "document/DocObj.h"
#include "foundation/ScopedFlag.h"
#include "foundation/StringTable.h"
#include "model/symbol/SymbolObj.h"
#include "panels/base/ui/SymbolPage.h"
#include "panels/base/ui/TextPropPage.h"
#include "panels/object/StringIds.h"
#include "panels/object/ui/ObjectPage.h"
#include "ui/framework/controls/MemDC.h"
#include "ui/framework/dialogs/ControlId.h"

namespace
{
constexpr int IDD_OBJECT_FORM = 5983;
CObjectPageModal* s_pOpenForm = nullptr;

// The first symbol of that name under pParent: its children first, then their descendants.
CBrivoObj* FindSymbolNamed(const CBrivoObj* pParent, const QString& strName)
{
    const CObjectList& children = pParent->GetChildren();
    for (POSITION p = children.GetHeadPosition(); p;)
    {
        CBrivoObj* c = children.GetNext(p);
        if (AsSymbol(c) && c->GetName() == strName)
        {
            return c;
        }
    }
    for (POSITION p = children.GetHeadPosition(); p;)
    {
        if (CBrivoObj* pFound = FindSymbolNamed(children.GetNext(p), strName))
        {
            return pFound;
        }
    }
    return nullptr;
}
} // namespace

CObjectPageModal::CObjectPageModal(CDocObj* pDoc, const QString& strNames, std::optional<QPoint> position,
                                   const QString& strLocked, QWidget* pParent)
    : CXDialog(IDD_OBJECT_FORM, pParent)
    , m_pDoc(pDoc)
    , m_strNames(strNames)
    , m_position(position)
    , m_strLocked(strLocked)
{
    auto* pLayout = new QVBoxLayout(this);
    pLayout->setContentsMargins(0, 5, 0, 0);
    m_pPlaceholder = new QWidget(this);
    SetControlId(m_pPlaceholder, IDC_PAGE_PLACEHOLDER);
    auto* pPlaceholderLayout = new QVBoxLayout(m_pPlaceholder);
    pPlaceholderLayout->setContentsMargins(0, 0, 0, 0);
    pLayout->addWidget(m_pPlaceholder, 1);
    auto* pClose = new QPushButton(LoadResString(IDS_OBJECT_FORM_CLOSE), this);
    SetControlId(pClose, IDC_OK);
    connect(pClose, &QPushButton::clicked, this, [this] { CloseForm(QDialog::Accepted); });
    pLayout->addWidget(pClose);
    m_pTimer = new QTimer(this);
    m_pTimer->setInterval(100);
    connect(m_pTimer, &QTimer::timeout, this, &CObjectPageModal::CheckOutsideClick);
    connect(this, &QDialog::finished, m_pTimer, &QTimer::stop);
}

CObjectPageModal::~CObjectPageModal()
{
    if (s_pOpenForm == this)
    {
        s_pOpenForm = nullptr;
        SetModalPanelReload(nullptr);
    }
    if (m_pCurrent)
    {
        delete m_pCurrent.data();
    }
}

CObjectPageModal* CObjectPageModal::GetOpenForm()
{
    return s_pOpenForm;
}

QPoint CObjectPageModal::KeepInside(QPoint pt, QSize sz, const QRect& rc)
{
    if (pt.x() < rc.left())
    {
        pt.setX(rc.left());
    }
    else if (pt.x() + sz.width() > rc.right() + 1)
    {
        pt.setX(rc.right() + 1 - sz.width());
    }
    if (pt.y() < rc.top())
    {
        pt.setY(rc.top());
    }
    else if (pt.y() + sz.height() > rc.bottom() + 1)
    {
        pt.setY(rc.bottom() + 1 - sz.height());
    }
    return pt;
}

bool CObjectPageModal::OnInitDialog()
{
    if (IsInitialized())
    {
        return true;
    }
    CXDialog::OnInitDialog();
    s_pOpenForm = this;
    SetModalPanelReload(
        []
        {
            if (s_pOpenForm)
            {
                s_pOpenForm->Reload();
            }
        });
    if (m_position)
    {
        QRect rcWork;
        GetMonitorWorkArea(&rcWork);
        move(KeepInside(*m_position, frameGeometry().size(), rcWork));
    }
    BuildObjectPageMap(m_aPrototypes);
    ShowPage(true);
    m_pTimer->start();
    return true;
}

int CObjectPageModal::DoModal()
{
    const int nResult = exec();
    m_pTimer->stop();
    return nResult;
}

void CObjectPageModal::Reload()
{
    if (m_bReloading)
    {
        return;
    }
    const CScopedFlag guard(m_bReloading);
    ShowPage(true);
}

void CObjectPageModal::ShowPage(bool bLoad)
{
    CBrivoObj* pObject = ResolveLibraryInstance(GetCurrentSymbol());
    const QString strClass = pObject ? QLatin1String(pObject->GetRuntimeClass()->m_lpszClassName) : QString();
    auto it = m_aPrototypes.find(strClass);
    SwapObjectPage(m_pCurrent, it == m_aPrototypes.end() ? nullptr : it->second.get(), m_pPlaceholder, this,
                   bLoad);
}

void CObjectPageModal::CheckOutsideClick()
{
    // Nothing while an edit of the movie runs or another window holds the mouse.
    if (QWidget* pGrabber = QWidget::mouseGrabber(); pGrabber && pGrabber->window() != this)
    {
        return;
    }
    if ((QGuiApplication::mouseButtons() & Qt::LeftButton) && !frameGeometry().contains(QCursor::pos()))
    {
        CloseForm(QDialog::Rejected);
    }
}

void CObjectPageModal::CloseForm(int nResult)
{
    // Closing the window takes the focus away without the edit's usual end: apply it here.
    if (m_pCurrent)
    {
        m_pCurrent->SendApplyMessage();
    }
    done(nResult);
}

// ---- The host interface ----

CDocObj* CObjectPageModal::GetDocObj() const
{
    if (m_pDoc)
    {
        return m_pDoc;
    }
    CBrivoDoc* pDoc = GetDocument();
    return pDoc ? pDoc->GetDocObj() : nullptr;
}

CBrivoObj* CObjectPageModal::GetCurrentSymbol() const
{
    std::vector<CBrivoObj*> a;
    bool bFromDocument = false;
    CollectSelectedSymbols(a, false, bFromDocument);
    return (!a.empty() && AsSymbol(a.front())) ? a.front() : nullptr;
}

CBrivoObj* CObjectPageModal::GetCurrentScene() const
{
    CBrivoObj* pObject = GetCurrentSymbol();
    return pObject ? pObject->FindSceneAncestor() : nullptr;
}

void CObjectPageModal::CollectSelectedSymbols(std::vector<CBrivoObj*>& a, bool bKeepInstances,
                                              bool& bFromDocument) const
{
    Q_UNUSED(bKeepInstances);
    // The objects are named, not selected: undo steps go to each object itself.
    bFromDocument = false;
    CDocObj* pDoc = GetDocObj();
    if (!pDoc || m_strNames.isEmpty())
    {
        return;
    }
    for (const QString& strPart : m_strNames.split(u';'))
    {
        const QString strName = strPart.trimmed();
        if (strName.isEmpty())
        {
            continue;
        }
        // An object name first, else a target path.
        CBrivoObj* pFound = FindSymbolNamed(pDoc, strName);
        if (!pFound)
        {
            pFound = pDoc->ResolveTargetPath(strName);
            if (pFound == pDoc || (pFound && !AsSymbol(pFound)))
            {
                pFound = nullptr;
            }
        }
        if (pFound)
        {
            a.push_back(pFound);
        }
    }
}
