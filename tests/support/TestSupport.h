#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <QString>

#include <gtest/gtest.h>

#include "foundation/MessageService.h"

namespace bztest
{
using Bytes = std::vector<uint8_t>;

// Bytes from a hex text; spaces and line breaks are ignored ("FF FE 00").
Bytes Hex(const char* text);

// Compares two byte strings and, when they differ, names the first differing offset with a hex window
// around it in both.
::testing::AssertionResult BytesEqual(const Bytes& expected, const Bytes& actual);

// Path of a file under tests/data.
QString DataPath(const QString& relative);

// Records every message that model code shows, answering with a chosen button.
class CRecordingMessageService : public IMessageService
{
public:
    CRecordingMessageService();
    ~CRecordingMessageService() override;
    int ShowMessage(const QString& strText, unsigned nType, unsigned nHelpId) override;

    std::vector<QString> m_aMessages;
    int m_nAnswer = 0; // 0: the default button

private:
    IMessageService* m_pPrevious;
};
} // namespace bztest
