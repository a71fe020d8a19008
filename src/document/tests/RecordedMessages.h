#pragma once

// A message service for tests: keeps the text of every message shown and answers each with one
// button (the message's default button unless told otherwise).

#include <vector>

#include <QString>

#include "foundation/MessageService.h"

class CRecordedMessages : public IMessageService
{
public:
    // nAnswer 0: the default button of each message.
    explicit CRecordedMessages(int nAnswer = 0)
        : m_nAnswer(nAnswer)
    {
        m_pPrevious = SetMessageService(this);
    }
    ~CRecordedMessages() override { SetMessageService(m_pPrevious); }
    CRecordedMessages(const CRecordedMessages&) = delete;
    CRecordedMessages& operator=(const CRecordedMessages&) = delete;

    int ShowMessage(const QString& strText, unsigned nType, unsigned) override
    {
        m_aTexts.push_back(strText);
        return m_nAnswer != 0 ? m_nAnswer : DefaultMessageAnswer(nType);
    }
    int ShowTitledMessage(const QString& strText, const QString& strTitle, unsigned nType) override
    {
        m_aTitles.push_back(strTitle);
        return ShowMessage(strText, nType, 0);
    }

    std::vector<QString> m_aTexts;
    // The titles of the boxes that had one of their own.
    std::vector<QString> m_aTitles;

private:
    int m_nAnswer;
    IMessageService* m_pPrevious = nullptr;
};
