#include "foundation/ServiceSlot.h"

#include <gtest/gtest.h>

#include "foundation/MessageService.h"

namespace
{
struct IGreeter
{
    virtual ~IGreeter() = default;
    virtual int Greet() { return 0; }
};
struct CLoudGreeter : IGreeter
{
    int Greet() override { return 1; }
};
struct CShyGreeter : IGreeter
{
    int Greet() override { return 2; }
};

// Answers the default button and counts what it was asked to show.
struct CCountingMessages : IMessageService
{
    int m_nShown = 0;
    int ShowMessage(const QString&, unsigned nType, unsigned) override
    {
        ++m_nShown;
        return DefaultMessageAnswer(nType);
    }
};
} // namespace

// Nested installs, each undone with the answer of its own install, come back to the fallback.
TEST(CServiceSlot, InstallingThePreviousAnswerRestoresEachLevel)
{
    IGreeter silent;
    CLoudGreeter loud;
    CShyGreeter shy;
    CServiceSlot<IGreeter> slot(&silent);
    EXPECT_EQ(0, slot->Greet()) << "the fallback answers before anything is installed";

    IGreeter* pBeforeLoud = slot.Install(&loud);
    EXPECT_EQ(nullptr, pBeforeLoud) << "the fallback is reported as nothing installed";
    IGreeter* pBeforeShy = slot.Install(&shy);
    EXPECT_EQ(&loud, pBeforeShy);
    EXPECT_EQ(2, slot->Greet());

    EXPECT_EQ(&shy, slot.Install(pBeforeShy));
    EXPECT_EQ(1, slot->Greet());
    EXPECT_EQ(&loud, slot.Install(pBeforeLoud));
    EXPECT_EQ(&silent, slot.Get());
    EXPECT_EQ(nullptr, slot.Install(nullptr)) << "installing null over the fallback keeps it";
    EXPECT_EQ(&silent, slot.Get());
}

TEST(CServiceSlot, WithoutFallbackAnswersNullUntilInstalled)
{
    CLoudGreeter loud;
    CServiceSlot<IGreeter> slot;
    EXPECT_EQ(nullptr, slot.Get());
    EXPECT_EQ(nullptr, slot.Install(&loud));
    EXPECT_EQ(&loud, slot.Get());
    EXPECT_EQ(&loud, slot.Install(nullptr));
    EXPECT_EQ(nullptr, slot.Get());
}

// The message service used to answer its logging service as the previous one; the answer is now null,
// and installing it again still brings the logging service back.
TEST(CServiceSlot, MessageServiceRestoresTheLoggingService)
{
    IMessageService* pInstalled = SetMessageService(nullptr); // this test starts from the logging service
    IMessageService* pLogging = GetMessageService();
    ASSERT_NE(nullptr, pLogging);
    CCountingMessages counting;
    IMessageService* pOld = SetMessageService(&counting);
    EXPECT_EQ(nullptr, pOld);
    EXPECT_EQ(IDOK, BzMessageBox(QStringLiteral("hello"), MB_OK));
    EXPECT_EQ(1, counting.m_nShown);
    EXPECT_EQ(&counting, SetMessageService(pOld));
    EXPECT_EQ(pLogging, GetMessageService());
    SetMessageService(pInstalled);
}
