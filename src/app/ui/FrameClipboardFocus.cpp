#include "app/ui/FrameClipboardFocus.h"

#include <QApplication>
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

bool ListsScenes(const QWidget* pFocus)
{
    for (const QWidget* p = pFocus; p; p = p->parentWidget())
    {
        const QString& strName = p->objectName();
        if (strName == QLatin1String("COutlinePage") || strName == QLatin1String("CTimelinePage"))
        {
            return true;
        }
    }
    return false;
}

void TrackClipboardListFocus(CBrivoFrame* pFrame)
{
    QObject::connect(qApp, &QApplication::focusChanged, pFrame,
                     [](QWidget*, QWidget* pNow)
                     {
                         SetClipboardListFocus(ClipboardListOf(pNow));
                         SetSceneListFocus(ListsScenes(pNow));
                     });
}
