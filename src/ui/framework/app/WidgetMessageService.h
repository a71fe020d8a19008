#pragma once

#include "foundation/MessageService.h"
#include "foundation/SwitchableMessage.h"

class QWidget;

// The program's message service: model code's messages appear as message boxes over the main window, the
// warnings the user can switch off in the box with "Do not display this warning again".
class CWidgetMessageService : public IMessageService, public ISwitchableMessages
{
public:
    explicit CWidgetMessageService(QWidget* pOwner = nullptr)
        : m_pOwner(pOwner)
    {
    }
    void SetOwner(QWidget* pOwner) { m_pOwner = pOwner; }
    int ShowMessage(const QString& strText, unsigned nType, unsigned nHelpId) override;
    int ShowTitledMessage(const QString& strText, const QString& strTitle, unsigned nType) override;
    int ShowSwitchableMessage(unsigned nKey, const QString& strText, unsigned nType) override;

private:
    QWidget* m_pOwner;
};
