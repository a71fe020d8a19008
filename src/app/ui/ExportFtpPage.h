#pragma once

#include <functional>
#include <vector>

#include <QComboBox>
#include <QLineEdit>
#include <QStringList>
#include <QWidget>

#include "model/MovieSettings.h"
#include "ui/framework/controls/XListCtrl.h"

// The list of the FTP Uploads page: one row an entry, the columns "File Spec", "Mode", "Recurse" and
// "Folder". The file and the folder are edited in place or chosen through the "..." button at the right
// of their cells (when the cell is wide enough); a folder chosen outside the file's folder clears the
// file, a file chosen outside the folder clears the folder. Mode and recurse are picked from lists.
class CExportFtpListCtrl : public CXListCtrl
{
    Q_OBJECT
public:
    enum : int
    {
        COLUMN_FILE = 0,
        COLUMN_MODE = 1,
        COLUMN_RECURSE = 2,
        COLUMN_FOLDER = 3,
        kButtonMargin = 20
    };
    // How the choosers ask for a folder or a file (start: the cell's folder); empty when cancelled.
    // Tests replace them.
    using Chooser = std::function<QString(bool bFolder, const QString& strStart)>;
    static void SetChooser(Chooser fn);

    explicit CExportFtpListCtrl(QWidget* pParent = nullptr);
    // Keeps the column widths for the next time.
    ~CExportFtpListCtrl() override;
    int GetLastEditColumn() const override { return COLUMN_FOLDER; }
    bool IsEditBoxCell(int, int nColumn) const override;
    bool IsComboCell(int, int nColumn) const override;
    void FillCellCombo(int, int nColumn, QComboBox* pCombo) override;
    void AdjustEditRect(QRect& rc, int nRow, int nColumn) const override;
    bool BeginCustomEdit(int nRow, int nColumn, const QString& strText, const QRect& rc,
                         Qt::KeyboardModifiers keys, const QPoint* pPoint) override;
    // The "..." button of a cell (empty when the cell is too narrow for one).
    QRect GetBrowseButtonRect(int nRow, int nColumn) const;
    // What a chooser does with its answer for a row.
    void ApplyChosenPath(int nRow, int nColumn, const QString& strPath);

Q_SIGNALS:
    // A chooser changed a cell.
    void ItemChangedByChooser();

protected:
    void paintEvent(QPaintEvent* e) override;

private:
    int m_nPushedRow = -1, m_nPushedColumn = -1;
};

// "FTP Uploads" of the export settings sheet (only with an FTP plug-in): the files and folders the
// plug-in uploads after an export. Add, Delete, Up, Down and Clear All edit the list; Import merges an
// upload list file into it and Export writes it as one.
class CExportFtpPage : public QWidget
{
    Q_OBJECT
public:
    // How the page asks for files: several to add (bSave false, bMany true), an upload list to import
    // (bSave false) or a file to export to (bSave true). Tests replace it.
    using FileChooser = std::function<QStringList(bool bSave, bool bMany)>;
    static void SetFileChooser(FileChooser fn);

    CExportFtpPage(std::vector<SFtpUpload>* pUploads, QWidget* pParent);
    // Fills the list from the working copy.
    void Load();
    // Reads the list into the working copy; answers whether any entry changed.
    bool ReadControls();

    CExportFtpListCtrl* GetList() const { return m_pList; }
    int GetSelectedRow() const;
    void SelectRow(int nRow);
    QWidget* GetButton(int nId) const;

    void OnAdd();
    void OnDelete();
    void OnMove(int nStep);
    void OnClearAll();
    void OnImport();
    void OnExport();

    enum : int
    {
        IDC_ADD = 3105,
        IDC_DELETE = 3106,
        IDC_UP = 3107,
        IDC_DOWN = 3108,
        IDC_IMPORT = 3109,
        IDC_EXPORT = 3110,
        IDC_CLEAR_ALL = 3111,
        IDC_LIST = 3112
    };

private:
    void UpdateButtons();

    std::vector<SFtpUpload>* m_pUploads;
    CExportFtpListCtrl* m_pList;
    std::vector<QWidget*> m_aButtons;
};
