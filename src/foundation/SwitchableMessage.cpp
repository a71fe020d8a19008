#include "foundation/SwitchableMessage.h"

#include <QString>

#include "foundation/MessageService.h"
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
