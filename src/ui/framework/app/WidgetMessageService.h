#pragma once

#include "foundation/MessageService.h"

class QWidget;

// The program's message service: model code's messages appear as message boxes over the main window.
class CWidgetMessageService : public IMessageService
{
public:
    explicit CWidgetMessageService(QWidget* pOwner = nullptr)
        : m_pOwner(pOwner)
    {
    }
    void SetOwner(QWidget* pOwner) { m_pOwner = pOwner; }
    int ShowMessage(const QString& strText, unsigned nType, unsigned nHelpId) override;
    int ShowTitledMessage(const QString& strText, const QString& strTitle, unsigned nType) override;

private:
    QWidget* m_pOwner;
};
