#include "panels/base/ui/PanelFactory.h"

#include <string_view>

#include "panels/base/ui/TextPropPage.h"
#include "panels/object/ui/ObjectPage.h"
#include "panels/timeline/ui/TimelinePage.h"

namespace
{
using PanelMaker = CTextPropPage* (*)(QWidget*);

template <class T>
CTextPropPage* Make(QWidget* pParent)
{
    return new T(pParent);
}

struct SPanelClass
{
    const char* pszClass;
    PanelMaker pfnMake;
};

// The panels by class name; a class not listed keeps the frame's placeholder.
const SPanelClass kPanelClasses[] = {
    {"CObjectPage", &Make<CObjectPage>},
    {"CTimelinePage", &Make<CTimelinePage>},
};
} // namespace

QDockWidget* CreatePanel(const QString& strClass, QWidget* pParent)
{
    for (const SPanelClass& entry : kPanelClasses)
    {
        if (entry.pfnMake && strClass == QLatin1String(entry.pszClass))
        {
            CTextPropPage* pPanel = entry.pfnMake(pParent);
            pPanel->InitPanel();
            return pPanel;
        }
    }
    return nullptr;
}
