#include "panels/base/ui/PageTools.h"

#include "foundation/ServiceSlot.h"

namespace
{
IPageTools s_noTools;
CServiceSlot<IPageTools> s_tools(&s_noTools);
} // namespace

IPageTools* SetPageTools(IPageTools* p)
{
    return s_tools.Install(p);
}

IPageTools& PageTools()
{
    return *s_tools;
}
