#include "TestSupport.h"

#include <cctype>
#include <csignal>
#include <cstdio>

#include <sys/resource.h>

namespace bztest
{
Bytes Hex(const char* text)
{
    Bytes out;
    int hi = -1;
    for (const char* p = text; *p; ++p)
    {
        if (!std::isxdigit(static_cast<unsigned char>(*p)))
        {
            continue;
        }
        int v = std::isdigit(static_cast<unsigned char>(*p)) ? *p - '0' : (std::tolower(*p) - 'a' + 10);
        if (hi < 0)
        {
            hi = v;
        }
        else
        {
            out.push_back(static_cast<uint8_t>(hi * 16 + v));
            hi = -1;
        }
    }
    return out;
}

CFileSizeLimit::CFileSizeLimit(uint64_t nBytes)
{
    m_pfnPreviousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit = {};
    getrlimit(RLIMIT_FSIZE, &limit);
    m_nPreviousLimit = limit.rlim_cur;
    limit.rlim_cur = nBytes;
    setrlimit(RLIMIT_FSIZE, &limit);
}

CFileSizeLimit::~CFileSizeLimit()
{
    rlimit limit = {};
    getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = m_nPreviousLimit;
    setrlimit(RLIMIT_FSIZE, &limit);
    std::signal(SIGXFSZ, m_pfnPreviousHandler);
}

namespace
{
std::string Window(const Bytes& b, size_t at)
{
    std::string s;
    size_t from = at > 8 ? at - 8 : 0;
    size_t to = std::min(b.size(), at + 9);
    char buf[8];
    for (size_t i = from; i < to; ++i)
    {
        std::snprintf(buf, sizeof buf, i == at ? "[%02X]" : " %02X ", b[i]);
        s += buf;
    }
    return s;
}
} // namespace

::testing::AssertionResult BytesEqual(const Bytes& expected, const Bytes& actual)
{
    size_t n = std::min(expected.size(), actual.size());
    for (size_t i = 0; i < n; ++i)
    {
        if (expected[i] != actual[i])
        {
            return ::testing::AssertionFailure()
                   << "first difference at offset " << i << "\n  expected: " << Window(expected, i)
                   << "\n  actual:   " << Window(actual, i);
        }
    }
    if (expected.size() != actual.size())
    {
        return ::testing::AssertionFailure()
               << "sizes differ: expected " << expected.size() << " bytes, got " << actual.size()
               << "; first extra bytes at offset " << n << ":\n  expected: " << Window(expected, n)
               << "\n  actual:   " << Window(actual, n);
    }
    return ::testing::AssertionSuccess();
}

QString DataPath(const QString& relative)
{
    return QStringLiteral(BZ_TEST_DATA_DIR "/") + relative;
}

CRecordingMessageService::CRecordingMessageService()
    : m_pPrevious(SetMessageService(this))
{
}

CRecordingMessageService::~CRecordingMessageService()
{
    SetMessageService(m_pPrevious);
}

int CRecordingMessageService::ShowMessage(const QString& strText, unsigned nType, unsigned)
{
    m_aMessages.push_back(strText);
    return m_nAnswer ? m_nAnswer : DefaultMessageAnswer(nType);
}

int CRecordingMessageService::ShowTitledMessage(const QString& strText, const QString& strTitle,
                                                unsigned nType)
{
    m_aTitles.push_back(strTitle);
    return ShowMessage(strText, nType, 0);
}
} // namespace bztest
