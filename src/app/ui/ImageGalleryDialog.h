#pragma once

#include <vector>

#include <QStringList>

#include "app/files/TemplateEntry.h"
#include "ui/framework/dialogs/XDialog.h"

class CProp;
class ImageGalleryDialogListCtrl;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// "Image Gallery": edits the files of a file-list parameter (pictures, sounds, videos, animations,
// vector drawings, texts or any files), each with a caption and comments, shown as thumbnails. The
// user adds files, deletes entries, edits the captions and comments of the selected entries and
// reorders entries by dragging; after OK the grid takes GetValue as the parameter's new value.
class ImageGalleryDialog : public CXDialog
{
    Q_OBJECT
public:
    enum
    {
        IDD = 5960,
        IDC_LIST = 3249,
        IDC_COMMENTS = 3250,
        IDC_CAPTION = 3251,
        IDC_ADD = 3252,
        IDC_DELETE = 3253,
        IDC_DELETE_ALL = 2981,
        IDC_TIP = 3260
    };
    static constexpr int kThumbnailSize = 128;

    ImageGalleryDialog(const CProp& prop, QWidget* pParent = nullptr);

    // The parameter value text naming the entries' files in list order, with captions and comments.
    QString GetValue() const;
    // The title of a parameter file kind (13 to 19; any other: other files).
    static QString TitleOfKind(int nKind);

    // What the buttons do. "Add..." asks for files with the kind's prompt and then adds them.
    void OnAdd();
    // Adds the files that exist as entries of the parameter's kind, selected.
    void AddFiles(const QStringList& aPaths);
    void OnDelete();
    void OnDeleteAll();
    // Moves the selected entries to nPosition (an index in the list as it stands).
    void MoveSelected(int nPosition);
    // Ctrl+Tab in a box: applies its text and selects the next (bBack: the previous) entry.
    bool Advance(QWidget* pBox, bool bBack);

    const std::vector<TemplateEntry>& GetEntries() const { return m_aEntries; }
    ImageGalleryDialogListCtrl* GetList() const { return m_pList; }
    QLineEdit* GetCaptionEdit() const { return m_pCaption; }
    QPlainTextEdit* GetCommentsEdit() const { return m_pComments; }
    QPushButton* GetAddButton() const { return m_pAdd; }
    QPushButton* GetDeleteButton() const { return m_pDelete; }
    QPushButton* GetDeleteAllButton() const { return m_pDeleteAll; }
    QLabel* GetTip() const { return m_pTip; }

protected:
    bool eventFilter(QObject* pObj, QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    void BuildControls();
    void FillList();
    void OnSelectionChanged();
    void ReadSelection();
    void LoadControls();
    void UpdateTip();
    void ApplyCaption(const QString& strCaption);
    void ApplyComments(const QString& strComments);
    void ApplyTypedTexts();
    void OnLabelEdited(int nRow);
    void OnDrop(int nPosition);

    int m_nKind;
    QString m_strFilter, m_strPromptTitle;
    int m_nStateId = 0, m_nSecondaryId = 0;
    std::vector<TemplateEntry> m_aEntries;
    std::vector<int> m_aSelected;
    std::vector<int> m_aDragged;
    QString m_strLoadedCaption, m_strLoadedComments;
    bool m_bFilling = false;
    bool m_bApplying = false;

    ImageGalleryDialogListCtrl* m_pList = nullptr;
    QLineEdit* m_pCaption = nullptr;
    QPlainTextEdit* m_pComments = nullptr;
    QPushButton* m_pAdd = nullptr;
    QPushButton* m_pDelete = nullptr;
    QPushButton* m_pDeleteAll = nullptr;
    QLabel* m_pTip = nullptr;
};
