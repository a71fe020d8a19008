#pragma once

#include <QString>

#include "ui/framework/sheets/XPropertyPage.h"

class CBrivoObj;
class CHasAssetAttributes;
class QCheckBox;
class QLabel;
class QLineEdit;

// The "Assets" page of the image, media and Object Attributes dialogs: whether objects are exported
// under an asset name from a frame (with an optional class name), and whether they are imported from
// another SWF file under an import name. The hosting dialog loads it, asks whether anything changed
// and applies it inside its own undo step.
class CAssetsPage : public CXPropertyPage
{
    Q_OBJECT
public:
    enum : int
    {
        IDD = 5940,
        IDC_ENABLE_ASSET = 3182,
        IDC_ASSET_NAME = 3183,
        IDC_FRAME = 3184,
        IDC_CLASS_LABEL = 3189,
        IDC_CLASS_NAME = 3187,
        IDC_ENABLE_IMPORT = 3086,
        IDC_IMPORT_NAME = 3186,
        IDC_SWF_LABEL = 3089,
        IDC_SWF_FILE = 3087
    };
    explicit CAssetsPage(QWidget* pParent = nullptr);

    // The values of the attributes; bClassAllowed: the object takes a linkage class (symbols,
    // movie clips and buttons).
    void LoadFrom(const CHasAssetAttributes& attributes, bool bClassAllowed);
    bool DiffersFrom(const CHasAssetAttributes& attributes) const;
    // Sets on the target each value that differs from the first object's.
    void ApplyTo(const CHasAssetAttributes& first, CHasAssetAttributes& target) const;
    // Applies to every selected child of the parent (as its nearest symbol), the first object last.
    void ApplyToSelection(CBrivoObj* pFirst, CBrivoObj* pParent) const;
    bool DoDataExchange(bool bSave) override;
    // Leaving the frame field: a number of 0 or less becomes 1.
    void OnFrameEditDone();
    bool IsModified() const { return m_bModified; }

    bool m_bExportEnabled = false;
    QString m_strAssetName;
    int m_nFrame = 1;
    QString m_strClassName;
    bool m_bImportEnabled = false;
    QString m_strSwfFile;
    QString m_strImportName;
    bool m_bClassAllowed = false;

private:
    void OnChanged();
    void UpdateCheckBoxes();
    bool CanExport() const { return !m_strAssetName.isEmpty() && m_nFrame > 0; }
    bool CanImport() const { return !m_strSwfFile.isEmpty() && !m_strImportName.isEmpty(); }

    QCheckBox* m_pEnableAsset;
    QLineEdit* m_pAssetName;
    QLineEdit* m_pFrame;
    QLabel* m_pClassLabel;
    QLineEdit* m_pClassName;
    QCheckBox* m_pEnableImport;
    QLineEdit* m_pImportName;
    QLineEdit* m_pSwfFile;
    bool m_bLoading = false;
    bool m_bModified = false;
};
