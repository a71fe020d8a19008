// An effect preset of an old version whose type the program does not know by its folder's name: adding
// it asks for the type in the "Effect Type" dialog, and the chosen type reads the preset.
#include <QComboBox>
#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include "AppFixture.h"
#include "effects/EffectPresets.h"
#include "effects/WholeObjectEffects.h"
#include "foundation/Archive.h"
#include "model/EffectObj.h"
#include "model/symbol/SymbolObj.h"
#include "panels/dialogs/ui/EffectPromptDlgs.h"

TEST_F(BrivoAppTest, AnOldPresetOfUnknownTypeAsksForItsType)
{
    ASSERT_TRUE(Start());
    ASSERT_TRUE(Frame()->SendCommand(33193)); // Insert > Button: a selected object
    CSymbolObj* pScene = AsSymbol(Active()->GetDocObj()->GetFirstSelectedChild());
    ASSERT_NE(pScene, nullptr);
    auto* pObject = AsSymbol(pScene->GetFirstSelectedChild());
    ASSERT_NE(pObject, nullptr);

    // An old preset: the effect's record without the type name, in a folder no type is called.
    CEffectTransform move(nullptr);
    move.SetFrameCount(6);
    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        move.Serialize(ar);
    }
    ASSERT_TRUE(QDir(m_dir.path()).mkpath(QStringLiteral("Sparkle")));
    const QString strPath = Path("Sparkle/Glide.sfx");
    {
        QFile out(strPath);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(reinterpret_cast<const char*>(file.GetBytes().data()), qsizetype(file.GetBytes().size()));
    }
    const EffectPresetPathFn previous = SetEffectPresetPathProvider([&strPath](int) { return strPath; });

    const struct
    {
        const char* pszName;
        const char* pszChoice; // null: Cancel
        int nEffects;
    } kCases[] = {{"Cancel adds nothing", nullptr, 0}, {"Move", "Move", 1}};
    for (const auto& c : kCases)
    {
        SCOPED_TRACE(c.pszName);
        QString strTitle;
        int nTypes = 0;
        WhenModalOpens(
            [&](QWidget* pModal)
            {
                auto* pDlg = qobject_cast<CPromptForEffectTypeDlg*>(pModal);
                ASSERT_NE(pDlg, nullptr);
                strTitle = pDlg->windowTitle();
                nTypes = pDlg->GetList()->count();
                if (!c.pszChoice)
                {
                    pDlg->reject();
                    return;
                }
                pDlg->GetList()->setCurrentIndex(pDlg->GetList()->findText(QString::fromLatin1(c.pszChoice)));
                pDlg->accept();
            });
        Frame()->SendCommand(35048); // Effect > Browse...
        EXPECT_EQ(strTitle, QStringLiteral("Effect Type"));
        EXPECT_EQ(nTypes, 18);
        ASSERT_EQ(pObject->GetEffectList().GetChildCount(), c.nEffects);
        EXPECT_TRUE(m_messages.m_aMessages.empty());
    }
    auto* pEffect = dynamic_cast<CEffectObj*>(pObject->GetEffectList().GetChildren().GetHead());
    ASSERT_NE(pEffect, nullptr);
    EXPECT_EQ(GetEffectTypeName(*pEffect), QStringLiteral("Move"));
    EXPECT_EQ(pEffect->GetFrameCount(), 6);
    SetEffectPresetPathProvider(previous);
}
