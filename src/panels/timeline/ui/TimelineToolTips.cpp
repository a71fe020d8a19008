// The timeline control's tooltip areas: the toggle columns, frame scripts, effect bars and names.
#include <QHelpEvent>
#include <QTextDocument>
#include <QToolTip>

#include "foundation/StringTable.h"
#include "model/EffectObj.h"
#include "model/symbol/SymbolObj.h"
#include "model/timeline/SceneObj.h"
#include "panels/timeline/StringIds.h"
#include "panels/timeline/TimelineEffects.h"
#include "panels/timeline/ui/TimelineCtrl.h"
#include "ui/framework/controls/ScriptEdit.h"

QString CTimelineCtrl::ToolTipText(const QString& strScript)
{
    QString str = strScript;
    while (str.endsWith(QLatin1Char('\n')) || str.endsWith(QLatin1Char('\r')))
    {
        str.chop(1);
    }
    // Tabs take the script editor's indentation.
    str.replace(QLatin1Char('\t'), QString(CXNoColourEditForScript::GetIndentWidth(), QLatin1Char(' ')));
    if (str.size() > 256)
    {
        str = str.left(256) + QStringLiteral("...");
    }
    return str;
}

void CTimelineCtrl::RebuildToolTips()
{
    m_aTools.clear();
    RefreshClientRect();
    CSceneObj* pContainer = GetContainer();
    if (!pContainer)
    {
        return;
    }
    const int nLastRow = GetChildCount();
    const int nBottom = std::min(YFromRow(nLastRow) + m_nRowHeight, m_rcClient.y() + m_rcClient.height());
    const unsigned aTexts[] = {IDS_TL_TOGGLE_OUTLINE, IDS_TL_LOCK_UNLOCK, IDS_TL_SHOW_HIDE};
    for (int k = 1; k <= 3; ++k)
    {
        QRect rc = GetToggleColumn(k);
        rc.setTop(GetRowsTop());
        rc.setBottom(nBottom - 1);
        m_aTools.push_back({rc, LoadResString(aTexts[k - 1])});
    }
    const QRect rcFrames = GetFramesRect();
    auto add = [this, &rcFrames](const QRect& rc, const QString& strText)
    {
        const QString str = ToolTipText(strText);
        const QRect rcVisible = rc.intersected(rcFrames);
        if (!str.isEmpty() && !rcVisible.isEmpty())
        {
            m_aTools.push_back({rcVisible, str});
        }
    };
    auto nameTool = [this](int nRow, const QString& strText)
    {
        QRect rc = GetRowNameRect(nRow);
        rc.setRight(GetToggleColumn(3).x() - 1);
        const QString str = ToolTipText(strText);
        if (!str.isEmpty() && !rc.isEmpty())
        {
            m_aTools.push_back({rc, str});
        }
    };
    if (!pContainer->IsScriptConcealed())
    {
        const CEventList& list = pContainer->GetEventList();
        for (POSITION pos = list.GetChildren().GetHeadPosition(); pos;)
        {
            const CEventObj* e = list.GetNextItem(pos);
            if (e->IsFrameEvent() && e->GetFrame() >= 0)
            {
                add(GetCellsRect(0, e->GetFrame(), 1), e->GetText());
            }
        }
        nameTool(0, pContainer->GetScriptText());
    }
    for (int nRow = GetFirstVisibleRow() + 1; nRow <= nLastRow; ++nRow)
    {
        if (YFromRow(nRow) >= rcFrames.y() + rcFrames.height())
        {
            break;
        }
        CSymbolObj* pSymbol = AsSymbol(GetRowObject(nRow));
        if (!pSymbol)
        {
            continue;
        }
        const CEffectList& list = pSymbol->GetEffectList();
        for (POSITION pos = list.GetChildren().GetHeadPosition(); pos;)
        {
            const CEffectObj* e = list.GetNextItem(pos);
            // The bar's tooltip names the effect as its undo steps do.
            add(GetCellsRect(nRow, e->GetStartFrame(), e->GetFrameCount()), EffectDisplayName(*e));
        }
        if (!pSymbol->IsScriptConcealed())
        {
            nameTool(nRow, pSymbol->GetScriptText());
        }
    }
}

bool CTimelineCtrl::viewportEvent(QEvent* e)
{
    if (e->type() == QEvent::ToolTip)
    {
        const QPoint pt = static_cast<QHelpEvent*>(e)->pos();
        for (const STool& tool : m_aTools)
        {
            if (tool.rc.contains(pt))
            {
                // The tooltip takes a text that looks like markup as markup: a script that starts with
                // a tag in a string would lose its line breaks and show the tag as formatting.
                const QString str = Qt::mightBeRichText(tool.strText)
                                        ? QStringLiteral("<p style='white-space:pre'>%1</p>")
                                              .arg(tool.strText.toHtmlEscaped())
                                        : tool.strText;
                QToolTip::showText(static_cast<QHelpEvent*>(e)->globalPos(), str, viewport(), tool.rc);
                return true;
            }
        }
        QToolTip::hideText();
        e->ignore();
        return true;
    }
    return QAbstractScrollArea::viewportEvent(e);
}
