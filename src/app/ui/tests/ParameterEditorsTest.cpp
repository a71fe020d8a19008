// The parameter value editors the program adds to the component grid: a pop-up text parameter is
// edited in the modal text pop-up.
#include <QPlainTextEdit>

#include "AppFixture.h"
#include "authoring/components/ui/PropEditors.h"
#include "text/ui/TextEntryPopupDialog.h"

using namespace bztest_app;

TEST_F(BrivoAppTest, PopUpTextParametersAreEditedInTheTextPopUp)
{
    struct SCase
    {
        const char* pszName;
        bool bOk;
        bool bExpected;
        QString strExpected;
    };
    const SCase aCases[] = {
        {"OK hands back the edited text", true, true, QStringLiteral("first\rsecond")},
        {"Cancel changes nothing", false, false, QStringLiteral("first")},
    };
    for (const SCase& c : aCases)
    {
        SCOPED_TRACE(c.pszName);
        QString strShown;
        WhenModalOpens(
            [&strShown, bOk = c.bOk](QWidget* pModal)
            {
                auto* pPopup = qobject_cast<TextEntryPopupDialog*>(pModal);
                if (!pPopup)
                {
                    pModal->close();
                    return;
                }
                strShown = pPopup->GetText();
                pPopup->GetEdit()->setPlainText(QStringLiteral("first\nsecond"));
                if (bOk)
                {
                    pPopup->Apply();
                }
                else
                {
                    pPopup->Close();
                }
            });
        QString strText = QStringLiteral("first");
        EXPECT_EQ(PropValueEditors().EditPopupText(nullptr, strText), c.bExpected);
        EXPECT_EQ(strShown, QStringLiteral("first"));
        EXPECT_EQ(strText, c.strExpected);
    }
}
