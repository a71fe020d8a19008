#include "app/ui/PanelFactory.h"

#include <string_view>

#include "app/ui/ExportPage.h"
#include "authoring/components/ui/AuthorComponentPanel.h"
#include "authoring/components/ui/ProjectWizardPage.h"
#include "effects_ui/ui/EffectSheetDlg.h"
#include "panels/base/ui/TextPropPage.h"
#include "panels/library/ui/ContentPage.h"
#include "panels/object/ui/ObjectPage.h"
#include "panels/object/ui/PropListPage.h"
#include "panels/placement/ui/AlignPage.h"
#include "panels/placement/ui/GuidePage.h"
#include "panels/placement/ui/ReshapePage.h"
#include "panels/placement/ui/TintPage.h"
#include "panels/placement/ui/TransformPage.h"
#include "panels/timeline/ui/TimelinePage.h"
#include "panels/tools/ui/LayoutPage.h"
#include "panels/trees/ui/ComponentsPage.h"
#include "panels/trees/ui/EffectsBrowserPage.h"
#include "panels/trees/ui/OutlinePage.h"
#include "script/statements/panel/ui/ActionPage.h"
#include "script/statements/panel/ui/DebugPage.h"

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
    {"CActionPage", &Make<CActionPage>},
    {"CDebugPage", &Make<CDebugPage>},
    {"COutlinePage", &Make<COutlinePage>},
    {"CContentPage", &Make<CContentPage>},
    {"CTransformPage", &Make<CTransformPage>},
    {"CColorXformPage", &Make<CColorXformPage>},
    {"CAlignPage", &Make<CAlignPage>},
    {"CEffectSheetDlg", &Make<CEffectSheetDlg>},
    {"CReshapePage", &Make<CReshapePage>},
    {"CTimelinePage", &Make<CTimelinePage>},
    {"CGuidePage", &Make<CGuidePage>},
    {"CPropListPage", &Make<CPropListPage>},
    {"CExportPage", &Make<CExportPage>},
    {"CLayoutPage", &Make<CLayoutPage>},
    {"CProjectWizardPage", &Make<CProjectWizardPage>},
    {"CEffectsBrowserPage", &Make<CEffectsBrowserPage>},
    {"CComponentsPage", &Make<CComponentsPage>},
    {"CAuthorComponentPanel", &Make<CAuthorComponentPanel>},
    {"CAuthorWizardPanel", &Make<CAuthorWizardPanel>},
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
