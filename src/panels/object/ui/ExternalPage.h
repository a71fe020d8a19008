#pragma once

#include "panels/base/ui/SymbolPage.h"

class QCheckBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QToolButton;
class CExternalObj;

// Control ids of the external media page.
enum : int
{
    IDD_EXTERNAL_PAGE = 5095,
    IDC_EXTERNAL_AUTO_PLAY = 1681,
    IDC_EXTERNAL_HEIGHT = 1682,
    IDC_EXTERNAL_URL = 1683,
    IDC_EXTERNAL_WIDTH = 1684,
    IDC_EXTERNAL_HEIGHT_LABEL = 1813,
    IDC_EXTERNAL_WIDTH_LABEL = 2775,
    IDC_EXTERNAL_BROWSE = 2847,
    IDC_EXTERNAL_AUTOMATIC = 2876,
    IDC_EXTERNAL_URL_LABEL = 3325,
    IDC_EXTERNAL_WIDTH_PIXELS = 3327,
    IDC_EXTERNAL_HEIGHT_PIXELS = 3329,
};

// The Object panel's page for an external media object: the FLV file or URL the exported movie plays,
// whether the program writes the scripts that start it (and whether it starts by itself), and the size
// of its display in pixels. A change reaches every selected external media object; only the values the
// user changed, except the automatic scripting, which every one of them takes.
class CExternalPage : public CSymbolPage
{
    Q_OBJECT
public:
    CExternalPage();
    CSubDlg* CreateSameClass() const override { return new CExternalPage; }

    bool IsValidTarget(const CBrivoObj* pObject) const override;
    bool CanLinkName(const QString&) const override { return false; }
    void UpdateFromObject() override;
    bool IsModified() const override;
    bool Apply(bool bUndo) override;
    void CopyFrom(const CSubDlg* pOther) override;
    void DoDataExchange(bool bSave) override;
    void CollectControlsByKey(std::vector<QWidget*>& a, const QString& strKey) const override;

    // "...": a file chosen in the file dialog becomes the URL, stored relative to the movie's folder
    // when it is inside it.
    void OnBrowse();
    // Takes a chosen file as the browse button does.
    void TakeChosenFile(const QString& strPath);
    CExternalObj* GetExternal() const;
    // Writes the page's values to a target, comparing with the values of pSource (the page's object).
    using CSymbolPage::ApplyToObject;
    void ApplyToObject(CExternalObj* pSource, CExternalObj* pTarget);

protected:
    void BuildPage(QVBoxLayout* pBody) override;

private:
    QString m_strUrl;
    double m_dWidth = 0, m_dHeight = 0; // pixels, as displayed
    bool m_bAutoPlay = true;
    bool m_bAutomatic = true;

    QCheckBox* m_pAutomatic = nullptr;
    QLabel* m_pUrlLabel = nullptr;
    QLineEdit* m_pUrl = nullptr;
    QToolButton* m_pBrowse = nullptr;
    QCheckBox* m_pAutoPlay = nullptr;
    QLabel* m_pWidthLabel = nullptr;
    QDoubleSpinBox* m_pWidth = nullptr;
    QLabel* m_pWidthPixels = nullptr;
    QLabel* m_pHeightLabel = nullptr;
    QDoubleSpinBox* m_pHeight = nullptr;
    QLabel* m_pHeightPixels = nullptr;
};
