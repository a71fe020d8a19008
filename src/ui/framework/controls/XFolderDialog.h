#pragma once

#include <QFileDialog>
#include <QPointer>
#include <QString>

class QWidget;

// Asks the user for a folder: preselects a given folder, shows the selected folder's path as status text,
// and offers to create a typed folder that does not exist.
class CXFolderDialog
{
public:
    enum : unsigned
    {
        BIF_RETURNONLYFSDIRS = 0x1,
        BIF_STATUSTEXT = 0x4,
        BIF_VALIDATE = 0x20,
        BIF_NEWDIALOGSTYLE = 0x40,
        BIF_NONEWFOLDERBUTTON = 0x200
    };
    CXFolderDialog(QWidget* pOwner, const QString& strTitle, unsigned nFlags = 0x65,
                   const QString& strRoot = {});
    virtual ~CXFolderDialog();

    virtual void SetFolderPath(const QString& str) { m_strFolderPath = str; }
    virtual void SetShowNewFolderButton(bool b);
    virtual bool IsShowNewFolderButton() const { return m_bNewFolder; }
    // 1 with a folder chosen, -1 on Cancel.
    virtual int DoModal();
    virtual QString GetFolderPath() const { return m_strFolderPath; }
    virtual QString GetDisplayName() const;
    unsigned GetFlags() const { return m_nFlags; }
    QString GetStatusText() const { return m_strStatus; }

    // The browser's steps, called while it runs.
    virtual void OnInitialized();
    virtual void OnSelChangedPath(const QString& strPath) { SetStatusText(strPath); }
    // A typed name that is not a folder: offers to create it. Non-zero keeps the browser open.
    virtual int OnValidateFailed(const QString& strName);
    virtual void SetSelectionPath(const QString& strPath);
    virtual void SetStatusText(const QString& str);

    // The browser while it runs (tests answer it).
    QFileDialog* GetBrowser() const { return m_pBrowser; }

private:
    QWidget* m_pOwner;
    QString m_strTitle;
    QString m_strRoot;
    unsigned m_nFlags;
    QString m_strFolderPath;
    QString m_strStatus;
    bool m_bNewFolder = true;
    QPointer<QFileDialog> m_pBrowser;
};
