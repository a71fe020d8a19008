#pragma once
// The program on a fresh settings file with the Preferences sheet at hand: every option the pages edit
// is read again from that file, folders the pages browse to are answered for the user, and the stand-alone
// players and browsers are looked for in folders of the test's own.

#include <QAbstractButton>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QSettings>

#include "AppFixture.h"
#include "app/Browsers.h"
#include "app/ProgramLauncher.h"
#include "app/TestPlayers.h"
#include "app/ui/ToolsOptionsDialog.h"
#include "foundation/CachedOptions.h"
#include "foundation/DrawingToolsMode.h"
#include "model/MediaCore.h"
#include "panels/timeline/WaveformColours.h"
#include "ui/framework/colour/RecentColours.h"
#include "ui/framework/dialogs/ControlId.h"
#include "ui/framework/sheets/FolderChoice.h"
#include "ui/framework/sheets/XPropertyPage.h"

namespace bztest_app
{
class PrefsTest : public BrivoAppTest
{
public:
    template <class TControl>
    static TControl* Control(const CXPropertyPage* pPage, int nId)
    {
        auto* p = qobject_cast<TControl*>(FindControl(pPage, nId));
        EXPECT_NE(p, nullptr) << "no control " << nId;
        return p;
    }
    static void Click(const CXPropertyPage* pPage, int nId)
    {
        if (auto* p = Control<QAbstractButton>(pPage, nId))
        {
            p->click();
        }
    }

protected:
    void SetUp() override
    {
        BrivoAppTest::SetUp();
        ForgetCachedOptions();
        SetFolderPrompt([this](const QString&, const QString&) { return m_strNextFolder; });
        SetProgramStarter(
            [this](const QString& strProgram, const QStringList& aArgs, const QString&)
            {
                m_aStarted.append(QStringList{strProgram} + aArgs);
                return true;
            });
        SetPlayerFolder(Folder("players"));
        const SBrowserSources none;
        ResetBrowserList(&none);
    }
    void TearDown() override
    {
        m_pSheet.reset();
        BrivoAppTest::TearDown();
        SetFolderPrompt({});
        SetProgramStarter({});
        SetPlayerFolder({});
        ResetBrowserList();
        ForgetCachedOptions();
    }
    // Every option kept in memory is read from the settings file again at its next use.
    static void ForgetCachedOptions()
    {
        ResetOptionCache();
        ResetDrawingToolsModeCache();
        ForgetResetFrameOnCollapseSprite();
        ResetRecentColours();
        ForgetWaveformColours();
    }
    // A folder of the test's scratch space, made on first use.
    QString Folder(const char* pszName)
    {
        const QString strPath = Path(pszName);
        QDir().mkpath(strPath);
        return strPath;
    }
    // The sheet, built and initialised as it is when it opens (not run: the test presses its buttons).
    CToolsOptionsDialog& OpenSheet()
    {
        m_pSheet = std::make_unique<CToolsOptionsDialog>(QString(), Frame());
        m_pSheet->OnInitDialog();
        return *m_pSheet;
    }
    template <class TPage = CXPropertyPage>
    TPage* Page(const char* pszClass)
    {
        for (int i = 0; i < m_pSheet->GetPageCount(); ++i)
        {
            if (m_pSheet->GetPage(i)->inherits(pszClass))
            {
                return static_cast<TPage*>(m_pSheet->GetPage(i));
            }
        }
        ADD_FAILURE() << "no page " << pszClass;
        return nullptr;
    }
    // "..." of a page: the folder the user picks is strFolder.
    void Browse(const CXPropertyPage* pPage, int nId, const QString& strFolder)
    {
        m_strNextFolder = strFolder;
        Click(pPage, nId);
        m_strNextFolder.clear();
    }
    void PressOk() { m_pSheet->GetButton(IDC_OK)->click(); }
    void PressCancel() { m_pSheet->GetButton(IDC_CANCEL)->click(); }
    // A value as the settings file holds it now.
    QVariant Stored(const QString& strSection, const QString& strKey) const
    {
        return QSettings(Profile::GetFile(), QSettings::IniFormat).value(strSection + u'/' + strKey);
    }
    void StoreRaw(const QString& strSection, const QString& strKey, const QVariant& value) const
    {
        QSettings(Profile::GetFile(), QSettings::IniFormat).setValue(strSection + u'/' + strKey, value);
    }
    // A program the player or browser lists can find.
    static QString MakeProgram(const QString& strPath)
    {
        QFile file(strPath);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("#!/bin/sh\n");
        file.close();
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        return strPath;
    }

    std::unique_ptr<CToolsOptionsDialog> m_pSheet;
    QString m_strNextFolder;
    QList<QStringList> m_aStarted; // each program started, with its arguments
};
} // namespace bztest_app
using bztest_app::PrefsTest;
