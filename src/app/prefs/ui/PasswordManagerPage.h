#pragma once

#include <functional>
#include <vector>

#include <QComboBox>
#include <QLineEdit>

#include "app/prefs/KnownPasswords.h"
#include "ui/framework/controls/XListCtrl.h"
#include "ui/framework/sheets/XPropertyPage.h"

class CFlatButton;
class QPushButton;

// The list of the Passwords page: a password and a description a row, each cell edited in place.
// A password cell shows dots for a password the row holds, never its text; typing in it gives the
// row a new password (an empty entry keeps the old one).
class CKnownPasswordsListCtrl : public CXListCtrl
{
    Q_OBJECT
public:
    explicit CKnownPasswordsListCtrl(QWidget* pParent = nullptr);

    int GetLastEditColumn() const override { return 2; }
    bool IsEditBoxCell(int, int) const override { return true; }
    bool IsComboCell(int, int) const override { return false; }
    void FillCellCombo(int, int, QComboBox*) override {}
    void EditCell(int nRow, int nColumn, Qt::KeyboardModifiers keys = {},
                  const QPoint* pPoint = nullptr) override;
    void CommitInPlaceEdit() override;

    // A row's password and description, and a new row (at nRow) holding them.
    SKnownPassword GetRow(int nRow) const;
    void InsertRow(int nRow, const SKnownPassword& entry);
    // What a password cell shows of a password.
    static QString Mask();

private:
    void SetRowPassword(int nRow, const SKnownPassword& entry);
};

// "Passwords" of the Preferences: the known-password store in an editable list (Add, Delete, Up,
// Down, Clear All), imported from and exported to password list files. The store takes the page's
// list on OK or Apply; Cancel leaves it as it was.
class CPasswordManagerPage : public CXPropertyPage
{
    Q_OBJECT
public:
    enum : int
    {
        IDD = 5925,
        IDC_DELETE = 2969,
        IDC_UP = 2970,
        IDC_DOWN = 2971,
        IDC_CLEAR_ALL = 2972,
        IDC_LIST = 2973,
        IDC_ADD = 2974,
        IDC_IMPORT = 3066,
        IDC_EXPORT = 3067
    };
    CPasswordManagerPage();

    int GetDefaultTemplateId() const override { return IDD; }
    bool OnInitDialog() override;
    bool DoDataExchange(bool bSave) override;
    bool OnApply() override;

    void OnAdd();
    void OnDelete();
    void OnMove(int nStep);
    void OnClearAll();
    void OnImport();
    void OnExport();

    // How the page asks for a password list to import (bSave false) or to export to: the path, or
    // empty when cancelled. Tests answer it.
    using FileChooser = std::function<QString(QWidget* pParent, bool bSave)>;
    static void SetFileChooser(FileChooser fn);

    CKnownPasswordsListCtrl* GetList() const { return m_pList; }
    QWidget* GetButton(int nId) const;
    int GetSelectedRow() const;
    const std::vector<SKnownPassword>& GetRows() const { return m_aRows; }
    bool IsModified() const { return m_bModified; }

private:
    void Fill();
    void SelectRow(int nRow);
    void OnColumnResized(int nColumn, int nWidth);

    std::vector<SKnownPassword> m_aRows; // the list's rows as last read
    CKnownPasswordsListCtrl* m_pList = nullptr;
    bool m_bFirstInit = true;
    bool m_bModified = false;
    bool m_bFilling = false;
};
