#include "foundation/DrawingToolsMode.h"

#include <QCoreApplication>

#include "foundation/Profile.h"

namespace
{
int s_nCached = 0;
bool s_bRead = false;
PFN_TOOL_SWITCHING s_pfnToolSwitching = nullptr;

const QString kSection = QStringLiteral("Options");
const QString kEntry = QStringLiteral("DrawingToolsMode");
} // namespace

bool IsDrawingToolsMode()
{
    if (!s_bRead && QCoreApplication::instance())
    {
        s_nCached = Profile::GetInt(kSection, kEntry, s_nCached);
        s_bRead = true;
    }
    return s_nCached == 1;
}

void SetDrawingToolsMode(bool bOn)
{
    if (bOn == IsDrawingToolsMode())
    {
        return;
    }
    s_nCached = bOn ? 1 : 0;
    if (QCoreApplication::instance())
    {
        Profile::WriteInt(kSection, kEntry, s_nCached);
    }
    if (s_pfnToolSwitching)
    {
        s_pfnToolSwitching(!bOn);
    }
}

void SetToolSwitchingHandler(PFN_TOOL_SWITCHING pfn)
{
    s_pfnToolSwitching = pfn;
}

void ResetDrawingToolsModeCache()
{
    s_nCached = 0;
    s_bRead = false;
}
