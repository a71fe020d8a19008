#include "app/ui/FrameClipboardFocus.h"

#include <algorithm>
#include <initializer_list>

#include <QApplication>
#include <QString>
#include <QWidget>

#include "app/EditClipboard.h"
#include "app/ui/BrivoFrame.h"

EClipboardList ClipboardListOf(const QWidget* pFocus)
{
    // Panels carry their class name as their object name.
    for (const QWidget* p = pFocus; p; p = p->parentWidget())
    {
        const QString& strName = p->objectName();
        if (strName == QLatin1String("CEffectSheetDlg"))
        {
            return EClipboardList::Effects;
        }
        if (strName == QLatin1String("CActionPage"))
        {
            return EClipboardList::Events;
        }
    }
    return EClipboardList::Objects;
}

namespace
{
// Whether the window lies in one of the named panel pages.
bool LiesInPage(const QWidget* pFocus, std::initializer_list<QLatin1String> aPages)
{
    for (const QWidget* p = pFocus; p; p = p->parentWidget())
    {
        if (std::find(aPages.begin(), aPages.end(), p->objectName()) != aPages.end())
        {
            return true;
        }
    }
    return false;
}
} // namespace

bool ListsScenes(const QWidget* pFocus)
{
    return LiesInPage(pFocus, {QLatin1String("COutlinePage"), QLatin1String("CTimelinePage")});
}

bool DeletesScenes(const QWidget* pFocus)
{
    return LiesInPage(pFocus, {QLatin1String("COutlinePage")});
}

void TrackClipboardListFocus(CBrivoFrame* pFrame)
{
    QObject::connect(qApp, &QApplication::focusChanged, pFrame,
                     [](QWidget*, QWidget* pNow)
                     {
                         SetClipboardListFocus(ClipboardListOf(pNow));
                         SetSceneListFocus(ListsScenes(pNow));
                         SetSceneDeletionFocus(DeletesScenes(pNow));
                     });
}
