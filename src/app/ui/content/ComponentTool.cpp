#include "app/ui/content/ComponentTool.h"

#include <ctime>

#include <QFileInfo>
#include <QMenu>

#include "app/BrivoDoc.h"
#include "app/ui/content/StringIds.h"
#include "document/DocObj.h"
#include "foundation/Profile.h"
#include "foundation/ScopedFlag.h"
#include "foundation/StringTable.h"
#include "model/DocUpdateScope.h"
#include "model/symbol/SymbolObj.h"
#include "panels/trees/ui/ComponentsPage.h"
#include "stage/ui/ViewWnd.h"
#include "ui/framework/menus/MenuUtil.h"
#include "ui/framework/progress/WaitCursor.h"

namespace
{
const QString kSection = QStringLiteral("CompTool");
const QString kActiveEntry = QStringLiteral("ActiveComponent");

QString PathEntry(size_t i)
{
    return QStringLiteral("MRUComp%1").arg(i);
}
QString TimeEntry(size_t i)
{
    return QStringLiteral("MRUTime%1").arg(i);
}

QByteArray TimeBytes(int64_t nTime)
{
    QByteArray bytes(8, '\0');
    for (int i = 0; i < 8; ++i)
    {
        bytes[i] = char(uint64_t(nTime) >> (8 * i) & 0xFF);
    }
    return bytes;
}

int64_t TimeFromBytes(const QByteArray& bytes)
{
    uint64_t n = 0;
    for (int i = 0; i < 8; ++i)
    {
        n |= uint64_t(uint8_t(bytes[i])) << (8 * i);
    }
    return int64_t(n);
}

// Inserts the component into the movie being edited; the inserted clip or null.
CSymbolObj* InsertInto(CDocObj& movie, CDocObj& component)
{
    return InsertComponentMovie(movie, component, nullptr, false, false);
}
} // namespace

CComponentTool::CComponentTool(CBrivoFrame* pFrame)
    : CRectTool(pFrame)
{
    // The list as the last run left it; files that have gone since are dropped.
    for (size_t d = 0; m_aRecent.size() < size_t(kMaxRecent); ++d)
    {
        const QString strPath = Profile::GetString(kSection, PathEntry(d));
        if (strPath.isEmpty())
        {
            break;
        }
        if (!QFileInfo(strPath).isFile())
        {
            continue;
        }
        SRecent entry{int64_t(d), strPath};
        const QByteArray time = Profile::GetBinary(kSection, TimeEntry(d));
        if (time.size() == 8)
        {
            entry.nTime = TimeFromBytes(time);
        }
        m_aRecent.push_back(entry);
    }
}

CComponentTool::~CComponentTool()
{
    if (m_strActivePath.isEmpty())
    {
        Profile::WriteString(kSection, kActiveEntry, QString());
    }
    for (size_t d = 0; d <= size_t(kMaxRecent); ++d)
    {
        Profile::WriteString(kSection, PathEntry(d), QString());
    }
    WriteList(false);
}

QString CComponentTool::GetToolName() const
{
    // The text holds the prompt, the name and the tip, one a line: the tool's name is the second, with
    // the tool's key letter in its brackets (as the button's tooltip says it).
    return FormatResString(IDS_COMPONENT_TOOL_NAME, {LoadResString(IDS_COMPONENT_TOOL_KEY)})
        .section(u'\n', 1, 1);
}

bool CComponentTool::IsShiftPressed(unsigned nFlags) const
{
    // The band this tool draws takes the component's proportions (ConstrainPoint), never a square.
    return !m_bOwnConstraint && CRectTool::IsShiftPressed(nFlags);
}

bool CComponentTool::IsConstrained(unsigned nFlags) const
{
    return m_bAspectLocked || CRectTool::IsShiftPressed(nFlags);
}

CDoublePoint CComponentTool::ConstrainPoint(const CDoublePoint& pt, const CDoublePoint& anchor) const
{
    if (m_bounds.GetWidth() <= 0.0 || m_bounds.GetHeight() <= 0.0)
    {
        return pt;
    }
    return CDoublePoint(
        pt.x, std::trunc(anchor.y + (pt.x - anchor.x) * m_bounds.GetHeight() / m_bounds.GetWidth()));
}

void CComponentTool::OnViewDrag(CViewWnd* w, unsigned nFlags, int x, int y)
{
    if (!m_bDrawing)
    {
        CRectTool::OnViewDrag(w, nFlags, x, y);
        return;
    }
    {
        const CScopedFlag guard(m_bOwnConstraint);
        CRectTool::OnViewDrag(w, nFlags, x, y);
    }
    CSymbolObj* pTarget = GetTarget(w);
    if (pTarget && IsConstrained(nFlags) && !IsUnset(m_anchor) && !IsUnset(m_lastPoint))
    {
        m_lastPoint = ConstrainPoint(m_lastPoint, m_anchor);
        m_feedbackRect = QRect(ToClient(w, pTarget, m_anchor), ToClient(w, pTarget, m_lastPoint));
        w->InvalidateFeedback();
    }
}

void CComponentTool::OnViewEndDrag(CViewWnd* w, unsigned nFlags, int x, int y)
{
    m_bConstrainedDrag = m_bDrawing && IsConstrained(nFlags);
    m_bOwnConstraint = m_bDrawing;
    CRectTool::OnViewEndDrag(w, nFlags, x, y);
    m_bOwnConstraint = false;
    m_bConstrainedDrag = false;
}

QString CComponentTool::GetRecentPath(int nId) const
{
    const int nIndex = nId - kFirstRecentCommand;
    return nIndex >= 0 && nIndex < 10 && size_t(nIndex) < m_aRecent.size() ? m_aRecent[size_t(nIndex)].strPath
                                                                           : QString();
}

void CComponentTool::BuildComponentMenu(QMenu& menu)
{
    if (!m_pActive)
    {
        LoadLastActiveComponent();
    }
    for (size_t i = 0; i < m_aRecent.size() && i < 10; ++i)
    {
        QAction* pAction = AddMenuCommand(&menu, QFileInfo(m_aRecent[i].strPath).completeBaseName(),
                                          kFirstRecentCommand + int(i));
        pAction->setCheckable(true);
        pAction->setChecked(m_aRecent[i].strPath == m_strActivePath);
    }
    if (!m_aRecent.empty())
    {
        menu.addSeparator();
    }
    AddMenuCommand(&menu, LoadResString(IDS_COMPONENT_TOOL_ADD), kAddComponentsCommand);
    if (!m_aRecent.empty())
    {
        AddMenuCommand(&menu, LoadResString(IDS_COMPONENT_TOOL_REMOVE_ALL), kRemoveAllCommand);
    }
    if (m_pActive)
    {
        AddMenuCommand(&menu, LoadResString(IDS_COMPONENT_TOOL_REMOVE_SELECTED), kRemoveSelectedCommand);
    }
}

bool CComponentTool::RunComponentMenuCommand(int nId)
{
    switch (nId)
    {
    case kRemoveAllCommand:
        Deactivate();
        m_aRecent.clear();
        SelectComponent(QString());
        return false;
    case kRemoveSelectedCommand:
        ForgetComponent(m_strActivePath);
        if (!m_aRecent.empty())
        {
            SelectComponent(m_aRecent.front().strPath);
        }
        return false;
    case kAddComponentsCommand:
    {
        CComponentsPageModal dialog;
        dialog.exec();
        return false;
    }
    default:
    {
        const QString strPath = GetRecentPath(nId);
        return !strPath.isEmpty() && SelectComponent(strPath);
    }
    }
}

QStringList CComponentTool::GetRecentPaths() const
{
    QStringList a;
    for (const SRecent& entry : m_aRecent)
    {
        a.append(entry.strPath);
    }
    return a;
}

void CComponentTool::Deactivate()
{
    m_pActive.reset();
    m_strActivePath.clear();
    m_bounds = CDoubleRect(0.0, 0.0, 0.0, 0.0);
    m_bAspectLocked = false;
}

bool CComponentTool::SelectComponent(const QString& strPath)
{
    Deactivate();
    bool bOk = false;
    if (!strPath.isEmpty())
    {
        m_pActive = LoadMovieForInsert(strPath);
    }
    if (m_pActive)
    {
        m_strActivePath = strPath;
        // The component's natural size is measured on a scratch movie, so that the active copy stays
        // untouched.
        CBrivoDoc scratch;
        scratch.GetDocObj()->ResetScenes();
        if (CSymbolObj* pClip = InsertComponentMovie(*scratch.GetDocObj(), *m_pActive, nullptr, true, true))
        {
            m_bounds = pClip->GetBounds(0, true, false);
            // A clip scales: its own or its forced lock for scaling keeps the proportions.
            m_bAspectLocked = pClip->GetAspectLock(0) != 0 || pClip->GetAspectLock(2) != 0;
            bOk = true;
        }
        m_pActive = LoadMovieForInsert(strPath);
        bOk = bOk && m_pActive;
    }
    if (bOk)
    {
        TouchComponent(strPath);
        Profile::WriteString(kSection, kActiveEntry, strPath);
    }
    else
    {
        ForgetComponent(strPath);
        Deactivate();
    }
    return bOk;
}

void CComponentTool::ForgetComponent(const QString& strPath)
{
    if (!strPath.isEmpty())
    {
        const auto it = std::find_if(m_aRecent.begin(), m_aRecent.end(),
                                     [&](const SRecent& e)
                                     { return e.strPath.compare(strPath, Qt::CaseInsensitive) == 0; });
        if (it != m_aRecent.end())
        {
            m_aRecent.erase(it);
        }
        if (strPath != m_strActivePath)
        {
            return;
        }
    }
    else if (!m_pActive)
    {
        return;
    }
    Deactivate();
}

void CComponentTool::TouchComponent(const QString& strPath)
{
    const int64_t nNow = int64_t(std::time(nullptr));
    SRecent* pOldest = nullptr;
    bool bFound = false;
    for (SRecent& entry : m_aRecent)
    {
        if (entry.strPath.compare(strPath, Qt::CaseInsensitive) == 0)
        {
            entry.nTime = nNow;
            bFound = true;
            break;
        }
        if (!pOldest || entry.nTime < pOldest->nTime)
        {
            pOldest = &entry;
        }
    }
    if (!bFound)
    {
        if (m_aRecent.size() < size_t(kMaxRecent))
        {
            m_aRecent.push_back({nNow, strPath});
        }
        else if (pOldest)
        {
            *pOldest = {nNow, strPath};
        }
    }
    WriteList(true);
}

void CComponentTool::WriteList(bool bTerminate) const
{
    size_t i = 0;
    for (; i < m_aRecent.size() && i < 10; ++i)
    {
        Profile::WriteString(kSection, PathEntry(i), m_aRecent[i].strPath);
        Profile::WriteBinary(kSection, TimeEntry(i), TimeBytes(m_aRecent[i].nTime));
    }
    if (bTerminate)
    {
        Profile::WriteString(kSection, PathEntry(i), QString());
        Profile::WriteInt(kSection, TimeEntry(i), -1);
    }
}

void CComponentTool::LoadLastActiveComponent()
{
    if (m_pActive || !m_bLoadLastPending)
    {
        return;
    }
    m_bLoadLastPending = false;
    const QString strPath = Profile::GetString(kSection, kActiveEntry);
    if (!strPath.isEmpty())
    {
        SelectComponent(strPath);
    }
}

QString CComponentTool::GetActiveComponentPath()
{
    if (!m_pActive)
    {
        LoadLastActiveComponent();
    }
    return m_strActivePath;
}

void CComponentTool::OnViewClick(CViewWnd* w, unsigned nFlags, int x, int y)
{
    if (!m_pActive)
    {
        LoadLastActiveComponent();
    }
    CDocObj* pDoc = DocObjOf(w);
    CSymbolObj* pTarget = GetTarget(w);
    if (!m_pActive || !pDoc)
    {
        CRectTool::OnViewClick(w, nFlags, x, y);
        return;
    }
    if (!pTarget)
    {
        return;
    }
    const CDoublePoint point = ToTarget(w, pTarget, QPoint(x, y));
    CDocUpdateScope scope(pDoc);
    CWaitCursor wait;
    CSymbolObj* pClip = InsertInto(*pDoc, *m_pActive);
    if (!pClip)
    {
        ForgetComponent(m_strActivePath);
        return;
    }
    // Natural size, with the clip's reference point on the clicked point.
    CMatrix3 m = pClip->GetMatrix();
    m.SetScales(1.0, 1.0);
    m.SetTranslation(CDoublePoint());
    const CDoublePoint anchor = m.TransformPoint(pClip->GetReferenceAnchorPoint());
    m.SetTranslation(point - anchor);
    pClip->SetMatrix(m);
    pClip->OnTransformChanged();
    TouchComponent(m_strActivePath);
    w->InvalidateAll();
}

void CComponentTool::OnViewBeginDrag(CViewWnd* w, unsigned nFlags, int x, int y)
{
    // Without an active component a drag draws nothing.
    if (!m_pActive)
    {
        LoadLastActiveComponent();
    }
    if (m_pActive)
    {
        CRectTool::OnViewBeginDrag(w, nFlags, x, y);
    }
}

void CComponentTool::CreateShape(CViewWnd* w)
{
    CDocObj* pDoc = DocObjOf(w);
    if (!pDoc || IsUnset(m_anchor) || IsUnset(m_endPoint))
    {
        return;
    }
    if (!m_pActive)
    {
        LoadLastActiveComponent();
    }
    if (!m_pActive)
    {
        return;
    }
    CSymbolObj* pClip = InsertInto(*pDoc, *m_pActive);
    if (!pClip)
    {
        ForgetComponent(m_strActivePath);
        return;
    }
    TouchComponent(m_strActivePath);
    if (m_bConstrainedDrag)
    {
        m_endPoint = ConstrainPoint(m_endPoint, m_anchor);
    }
    CDoubleRect rc(m_anchor.x, m_anchor.y, m_endPoint.x, m_endPoint.y);
    rc.Normalize(true);
    // The clip's own bounds (before its matrix) fill the rectangle.
    const CDoubleRect bounds = pClip->GetBounds(0, true, false);
    if (bounds.GetWidth() <= 0.0 || bounds.GetHeight() <= 0.0)
    {
        return;
    }
    CMatrix3 m = pClip->GetMatrix();
    const double sx = rc.GetWidth() / bounds.GetWidth();
    const double sy = m_bConstrainedDrag || m_bAspectLocked ? sx : rc.GetHeight() / bounds.GetHeight();
    m.SetScales(sx, sy);
    m.SetTranslation(CDoublePoint());
    m.SetTranslation(rc.GetTopLeft() - m.TransformPoint(bounds.GetTopLeft()));
    pClip->SetMatrix(m);
    pClip->OnTransformChanged();
}
