#include "foundation/SwitchableMessage.h"

#include <QString>

#include "foundation/MessageService.h"
#include "foundation/Profile.h"
#include "foundation/ServiceSlot.h"

namespace
{
class CPlainMessages : public ISwitchableMessages
{
public:
    int ShowSwitchableMessage(unsigned, const QString& strText, unsigned nType) override
    {
        return BzMessageBox(strText, nType);
    }
};

CPlainMessages s_plain;
CServiceSlot<ISwitchableMessages> s_boxes(&s_plain);
} // namespace

ISwitchableMessages* SetSwitchableMessages(ISwitchableMessages* pBoxes)
{
    return s_boxes.Install(pBoxes);
}

int BzSwitchableMessageBox(unsigned nKey, const QString& strText, unsigned nType)
{
    return s_boxes->ShowSwitchableMessage(nKey, strText, nType);
}

bool IsSwitchableMessageOn(unsigned nKey)
{
    // The states of the Warnings page: 0 never recorded, 2 shown; 1, 3 and 4 are not shown.
    const int nState = Profile::GetInt(QStringLiteral("SuppressWarning"), QString::number(nKey), 0);
    return nState == 0 || nState == 2;
}
