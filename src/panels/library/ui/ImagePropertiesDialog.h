#pragma once

#include <vector>

#include <QDialog>

#include "foundation/SmartHandle.h"
#include "images/BitsCore.h"
#include "model/BrivoObj.h"

class CAssetsPage;
class CDocObj;
class CFillStyle;
class ImagePropertiesBaseDlg;
class QCheckBox;
class QLabel;
class QLineEdit;
class QTabWidget;
class QToolButton;

// "Image Details": edits one or several bitmaps at once (export settings, colour adjustments, filter
// effect, crop and, for one bitmap, its linkage). The sheet never edits a movie bitmap directly: each
// bitmap gets a saved copy, a working copy the pages change and a snapshot of its pixels. While
// "Preview on stage" is on the working copies are copied into the movie's bitmaps as they change; the
// caller puts every bitmap back from its saved copy afterwards and applies the working copies on OK
// (libraryedit::EditImages).
class CImagePropertiesDialog : public QDialog
{
    Q_OBJECT
public:
    enum : int
    {
        IDC_PREVIEW_SOURCE = 1841,
        IDC_PREVIEW_RESULT = 1840,
        IDC_SOURCE = 1839,
        IDC_OPEN_IMAGE = 1834,
        IDC_RELOAD = 1846,
        IDC_UPDATE_ORIGINAL = 2705,
        IDC_RESET = 2187,
        IDC_PREVIEW_ON_STAGE = 2707
    };
    // The page shown first: 1 Appearance, 2 Effects, 3 Crop, 4 the linkage page, else Export.
    enum EStartPage : int
    {
        PAGE_EXPORT = 0,
        PAGE_APPEARANCE = 1,
        PAGE_EFFECTS = 2,
        PAGE_CROP = 3,
        PAGE_LINKAGE = 4
    };

    CImagePropertiesDialog(CDocObj* pDoc, int nStartPage = PAGE_EXPORT, QWidget* pParent = nullptr);
    ~CImagePropertiesDialog() override;

    // A bitmap to edit; pObject is the shape whose first fill shows it (its fill keeps its size on the
    // stage while previewing), or null.
    void AddImage(CBrivoObj* pObject, const BitmapHandle& hBitmap);
    void AddBitmap(const BitmapHandle& hBitmap) { AddImage(nullptr, hBitmap); }
    // Builds the pages and runs the sheet: QDialog::Accepted or Rejected. On OK with one bitmap the
    // linkage page's values go to its working copy.
    int DoModal();

    int GetImageCount() const { return int(m_aImages.size()); }
    // By image index; an index past the end gives an empty handle.
    BitmapHandle GetSavedCopy(int n) const;
    BitmapHandle GetWorkingCopy(int n) const;
    BitmapHandle GetMovieBitmap(int n) const;
    BitsObjHandle GetPixelSnapshot(int n) const;
    CBitsCore* GetFirstWorkingCopy() const;
    CDocObj* GetDocument() const { return m_pDoc; }
    // Set whenever a page or a button changed a working copy.
    bool IsChanged() const { return m_bChanged; }
    bool IsPreviewOnStage() const { return m_bPreviewOnStage; }
    ImagePropertiesBaseDlg* GetPage(int nStartPage) const;
    CAssetsPage* GetLinkagePage() const { return m_pLinkage; }

    // After every change of the working copies: marks the sheet changed and, with bRepaint, repaints
    // the previews and, while previewing on stage, copies the working copies into the movie.
    void OnImageChanged(bool bRepaint);
    // Loads (bSave false) or reads (true) the sheet and every page but pSkip.
    void UpdateAllPages(bool bSave, ImagePropertiesBaseDlg* pSkip = nullptr);

    // ---- Buttons ----
    void SetPreviewOnStage(bool bOn);
    void OnReset();
    // Bakes the adjustments into each working copy's pixels after asking once.
    void OnUpdateOriginal();
    // Replaces the pixels of every working copy by those of the file (settings stay). nFileType is the
    // open dialog's filter index (2 BMP, 3 GIF, 4 JPEG, 5 PNG) giving the extension of a bare name.
    bool LoadSourceFile(const QString& strPath, bool bWarn, int nFileType = 0);
    void OnOpenImage();
    void OnSourceEdited();
    // Reads every working copy's pixels again from the file (or SWF character, or frame) they came from.
    void OnReload();

private:
    struct SImage
    {
        BitmapHandle saved;
        BitmapHandle working;
        BitmapHandle movie;
        BitsObjHandle snapshot;
        CFillStyle* pFill = nullptr;
        double dWidth = 0, dHeight = 0;  // decoded size at adding, with a fill
        double dScaleX = 0, dScaleY = 0; // the fill's scales at adding
        CBrivoObj* pObject = nullptr;
    };
    void BuildControls();
    // Copies the working (or saved) copy into the movie bitmap, the fill keeping its size on the stage.
    void CopyIntoMovie(SImage& image, bool bWorking);
    void LoadControls();
    void RepaintPreviews();

    CDocObj* m_pDoc;
    int m_nStartPage;
    bool m_bChanged = false;
    bool m_bPreviewOnStage = false;
    QString m_strSource;
    std::vector<SImage> m_aImages;
    QTabWidget* m_pTabs = nullptr;
    std::vector<ImagePropertiesBaseDlg*> m_aPages; // Export, Appearance, Effects, Crop
    CAssetsPage* m_pLinkage = nullptr;
    QWidget* m_pSourcePreview = nullptr;
    QWidget* m_pResultPreview = nullptr;
    QLineEdit* m_pSource = nullptr;
    QToolButton* m_pOpen = nullptr;
    QCheckBox* m_pPreviewOnStage = nullptr;
};
