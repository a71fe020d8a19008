#pragma once

#include <vector>

#include <QDialog>

#include "app/ExportSettings.h"

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QFormLayout;
class QStackedWidget;
class QTreeWidget;
class CBrivoDoc;

// The modal "Export Settings" sheet of the active movie: a tree of pages beside the page shown. Its
// SWF and Script pages share one SWF version; OK writes every changed setting into the movie as one undo
// step, Cancel changes nothing. The page shown last is shown again the next time in the same run.
// Opened by an export command, it comes up only while the Export preferences ask for it, and offers a
// check box to stop showing it on export.
class CExportSettingsSheet : public QDialog
{
    Q_OBJECT
public:
    // The pages' indices, as callers name them (the tree lists them in another order).
    enum EPage : int
    {
        PAGE_SWF = 0,
        PAGE_SCRIPT = 1,
        PAGE_HTML = 2,
        PAGE_AVI = 3,
        PAGE_SOUNDTRACK = 4,
        PAGE_GIF = 5,
        PAGE_PNG = 6,
        PAGE_FTP = 7, // only with an FTP plug-in
    };
    // A negative page opens the page used last. The FTP Uploads page is there when the FTP plug-in is
    // bound, or when bFtpPage says so. bBeforeExport: an export command opens the sheet.
    explicit CExportSettingsSheet(CBrivoDoc* pDoc, QWidget* pParent = nullptr, int nPage = -1,
                                  bool bFtpPage = false, bool bBeforeExport = false);

    // The working copies, as the pages have changed them so far.
    const SExportSheetSettings& GetSettings() const { return m_settings; }
    // Runs the sheet; on OK applies the pages. Answers QDialog::Accepted or Rejected. Before an export
    // that the Export preferences do not ask the sheet for, answers Accepted without showing anything.
    int exec() override;
    void accept() override;

    // The pages' controls, for the tests that fill the sheet as a user would.
    QComboBox* GetVersionBox(int nPage) const;
    QCheckBox* FindCheckBox(const QString& strObjectName) const;
    int GetCurrentPage() const;
    void SetCurrentPage(int nPage);

private:
    QWidget* MakeSwfPage();
    // A check box showing a flag of a working copy, enabled for the SWF versions that use it.
    void AddCheck(QFormLayout* pForm, const char* pszName, unsigned nText, bool* pValue, int nMinVersion = 4,
                  int nMaxVersion = 10);
    QWidget* MakeScriptPage();
    // Shows the working copies in the controls and enables what the version allows.
    void LoadControls();
    void ReadControls();
    void UpdateEnabling();
    // The choices of the GIF, PNG and AVI pages that new movies start with, from the pages shown.
    void RememberPictureChoices() const;
    // Opened by an export that the Export preferences do not ask the sheet for.
    bool IsSkipped() const;

    CBrivoDoc* m_pDoc;
    SExportSheetSettings m_settings;
    SSwfPageSettings& m_swf = m_settings.swf;
    SScriptPageSettings& m_script = m_settings.script;
    class CExportHtmlPage* m_pHtmlPage = nullptr;
    class CExportFtpPage* m_pFtpPage = nullptr;
    // The page index of each tree position.
    std::vector<int> m_aPageIndices;
    QTreeWidget* m_pTree = nullptr;
    QStackedWidget* m_pPages = nullptr;
    QComboBox* m_pSwfVersion = nullptr;
    QComboBox* m_pScriptVersion = nullptr;
    QDoubleSpinBox* m_pImageQuality = nullptr;
    QDoubleSpinBox* m_pImageResolution = nullptr;
    QDoubleSpinBox* m_pShapeQuality = nullptr;
    QComboBox* m_pPreload = nullptr;
    QComboBox* m_pShareFonts = nullptr;
    QComboBox* m_pTextDefinedAs = nullptr;
    QComboBox* m_pTextEffectsUse = nullptr;
    QComboBox* m_pClassPerformance = nullptr;
    // Each check box and the working-copy flag it shows, with the lowest and highest SWF version that
    // uses it.
    struct SCheck
    {
        QCheckBox* pBox;
        bool* pValue;
        int nMinVersion;
        int nMaxVersion;
    };
    std::vector<SCheck> m_aChecks;
    // The pages shown so far (a bit per page index): OK keeps their remembered choices.
    unsigned m_nShownPages = 0;
    bool m_bLoading = false;
    bool m_bBeforeExport;
    // Before an export: "Don't show this dialog on export again".
    QCheckBox* m_pDontShowAgain = nullptr;
};
