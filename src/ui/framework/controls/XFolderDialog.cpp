#include "ui/framework/controls/XFolderDialog.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QTimer>

#include "foundation/MessageService.h"
#include "foundation/StringTable.h"
#include "ui/framework/controls/StringIds.h"

namespace
{
// The browser: a name typed for a folder that is not there goes to the picker (which may offer to create
// it) instead of being refused by the file dialog itself.
class CFolderBrowser : public QFileDialog
{
public:
    CFolderBrowser(QWidget* pOwner, const QString& strTitle, const QString& strRoot, CXFolderDialog* pPicker)
        : QFileDialog(pOwner, strTitle, strRoot)
        , m_pPicker(pPicker)
    {
    }

    void accept() override
    {
        const QStringList aChosen = selectedFiles();
        if (!aChosen.isEmpty() && !QFileInfo(aChosen.first()).isDir() &&
            m_pPicker->OnValidateFailed(QDir::toNativeSeparators(aChosen.first())) != 0)
        {
            return;
        }
        QFileDialog::accept();
    }

private:
    CXFolderDialog* m_pPicker;
};
} // namespace

CXFolderDialog::CXFolderDialog(QWidget* pOwner, const QString& strTitle, unsigned nFlags,
                               const QString& strRoot)
    : m_pOwner(pOwner)
    , m_strTitle(strTitle)
    , m_strRoot(QFileInfo(strRoot).isDir() ? strRoot : QString())
    , m_nFlags(nFlags)
{
}

CXFolderDialog::~CXFolderDialog() = default;

void CXFolderDialog::SetShowNewFolderButton(bool b)
{
    m_bNewFolder = b;
    m_nFlags = b ? (m_nFlags & ~BIF_NONEWFOLDERBUTTON) : (m_nFlags | BIF_NONEWFOLDERBUTTON);
}

QString CXFolderDialog::GetDisplayName() const
{
    return QFileInfo(m_strFolderPath).fileName();
}

void CXFolderDialog::SetStatusText(const QString& str)
{
    m_strStatus = str;
    if (m_pBrowser)
    {
        m_pBrowser->setLabelText(QFileDialog::LookIn, str);
    }
}

void CXFolderDialog::SetSelectionPath(const QString& strPath)
{
    if (m_pBrowser && QFileInfo(strPath).isDir())
    {
        m_pBrowser->setDirectory(strPath);
        // The folder shown is the one chosen: a name typed before must not be taken inside it.
        if (auto* pName = m_pBrowser->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
        {
            pName->clear();
            // The dialog's own handling of the key that entered the name goes on after this and puts the
            // typed text back: the box is emptied again once that is done.
            QTimer::singleShot(0, pName, [pName] { pName->clear(); });
        }
    }
    OnSelChangedPath(strPath);
}

void CXFolderDialog::OnInitialized()
{
    if (!m_strFolderPath.isEmpty())
    {
        SetSelectionPath(m_strFolderPath);
    }
}

int CXFolderDialog::OnValidateFailed(const QString& strName)
{
    if (!m_bNewFolder || QFileInfo::exists(strName))
    {
        return 1;
    }
    if (BzMessageBox(FormatResString(IDS_FOLDER_CREATE_ASK, {strName}), MB_YESNO | MB_ICONQUESTION) != IDYES)
    {
        return 1;
    }
    if (!QDir().mkpath(strName))
    {
        BzMessageBox(FormatResString(IDS_FOLDER_CREATE_FAILED, {strName}), MB_OK | MB_ICONERROR);
        return 1;
    }
    m_strFolderPath = strName;
    SetSelectionPath(m_strFolderPath);
    return 1;
}

int CXFolderDialog::DoModal()
{
    QWidget* pOwner = m_pOwner ? m_pOwner : QApplication::activeWindow();
    CFolderBrowser browser(pOwner, m_strTitle, m_strRoot, this);
    browser.setFileMode(QFileDialog::Directory);
    browser.setOptions(QFileDialog::ShowDirsOnly | QFileDialog::DontUseNativeDialog |
                       (m_bNewFolder ? QFileDialog::Options() : QFileDialog::ReadOnly));
    m_pBrowser = &browser;
    QObject::connect(&browser, &QFileDialog::currentChanged, &browser,
                     [this](const QString& str)
                     {
                         if (QFileInfo(str).isDir())
                         {
                             OnSelChangedPath(QDir::toNativeSeparators(str));
                         }
                     });
    OnInitialized();
    const int nResult = browser.exec();
    m_pBrowser = nullptr;
    if (nResult != QDialog::Accepted || browser.selectedFiles().isEmpty())
    {
        return -1;
    }
    m_strFolderPath = browser.selectedFiles().first();
    return 1;
}
