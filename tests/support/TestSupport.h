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

// While it lives, no file that this process writes can grow past nBytes, as on a full disk: a write
// past the limit fails (EFBIG) instead of raising SIGXFSZ. Works for root too, unlike a read-only folder.
class CFileSizeLimit
{
public:
    explicit CFileSizeLimit(uint64_t nBytes);
    ~CFileSizeLimit();
    CFileSizeLimit(const CFileSizeLimit&) = delete;
    CFileSizeLimit& operator=(const CFileSizeLimit&) = delete;

private:
    uint64_t m_nPreviousLimit = 0;
    void (*m_pfnPreviousHandler)(int) = nullptr;
};

// Records every message that model code shows, answering with a chosen button.
class CRecordingMessageService : public IMessageService
{
public:
    CRecordingMessageService();
    ~CRecordingMessageService() override;
    int ShowMessage(const QString& strText, unsigned nType, unsigned nHelpId) override;
    int ShowTitledMessage(const QString& strText, const QString& strTitle, unsigned nType) override;

    std::vector<QString> m_aMessages;
    std::vector<QString> m_aTitles; // of the titled messages, in their order
    int m_nAnswer = 0;              // 0: the default button

private:
    IMessageService* m_pPrevious;
};
} // namespace bztest
