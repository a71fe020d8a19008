#pragma once

#include <functional>
#include <memory>

#include <QString>
#include <QStringList>

class QFileDialog;
class QWidget;

// Option bits of a file prompt.
enum EFileDialogOption : int
{
    FDO_PREVIEW = 0x01,          // "Show preview" check with a live picture or movie preview
    FDO_FTP = 0x02,              // "Queue for FTP upload" check (export prompts)
    FDO_REMEMBER_FILTER = 0x04,  // the chosen filter is chosen again next time
    FDO_NO_FOLDER_MEMORY = 0x08, // the folder is neither restored nor remembered
    FDO_ENFORCE_EXTENSION = 0x10 // a name with another extension gets the default one appended
};

// The numbers under which the program's prompts keep their state.
enum EFileDialogState : int
{
    FILE_STATE_COMPONENT = 41000,
    FILE_STATE_VIDEO = 41002,
    FILE_STATE_SOUND = 41003,
    FILE_STATE_IMAGE = 41004,
    FILE_STATE_FLV_CONVERT = 41014,
    FILE_STATE_EFFECT_PRESET = 41015,
    FILE_STATE_FTP_LIST = 41016,
    FILE_STATE_FTP_XML = 41017,
    FILE_STATE_EXTERNAL_MEDIA = 41018,
    FILE_STATE_FLV_IMPORT = 41019,
    FILE_STATE_PASSWORD_XML = 41020,
    FILE_STATE_HTML_TEMPLATE = 41021, // the HTML export page's custom template
    FILE_STATE_MOVIE = 41022,
    FILE_STATE_HANDLES_XML = 41023,
    FILE_STATE_KEYWORDS_XML = 41024,
    FILE_STATE_BROWSER_PROGRAM = 41025, // the program of the "Other" browser
    FILE_STATE_LAYOUT = 41026,
    FILE_STATE_DOCUMENT_COMMAND = 41034,
    // The export prompts of the File menu: one per export kind (41100 + the kind of last-used folder).
    FILE_STATE_EXPORT_BASE = 41100
};

// The pane beside the list of a prompt with FDO_PREVIEW, which shows the current file. The program
// installs the maker of its pane (the built-in player's picture, app/ui/FilePrompts.h); without one such
// a prompt has its "Show preview" check and no pane.
class IFilePreviewPane
{
public:
    virtual ~IFilePreviewPane() = default;
    // The pane's window, a child of the prompt.
    virtual QWidget* GetWindow() const = 0;
    virtual void ShowFile(const QString& strPath) = 0;
    virtual void Clear() = 0;
};
using FilePreviewPaneMaker = std::function<std::unique_ptr<IFilePreviewPane>(QWidget* pParent)>;
// Installs the maker of the preview pane (an empty one: no pane).
void SetFilePreviewPaneMaker(FilePreviewPaneMaker fn);

// The program's one file open/save prompt, on QFileDialog. It remembers per state id the folder of the
// last accepted choice, the chosen filter and its check states (settings section "FileDialog"); with
// the preview option it shows a "Show preview" check and a preview of the chosen picture or movie beside
// the list, and it remembers the list's view mode and the prompt's place on the screen. Save prompts ask
// their own overwrite question after the default extension has been applied.
class CFileDialogEx
{
public:
    // strFilter is in Qt's form ("Movies (*.bzm);;All Files (*)"). A default extension may begin with a
    // dot. An initial folder given here wins over the remembered one.
    CFileDialogEx(bool bOpen, const QString& strDefaultExtension, const QString& strFileName,
                  const QString& strFilter, QWidget* pParent, int nOptions = 0,
                  const QString& strInitialFolder = {});
    ~CFileDialogEx();
    CFileDialogEx(const CFileDialogEx&) = delete;
    CFileDialogEx& operator=(const CFileDialogEx&) = delete;

    // Restores what the prompt of this id remembered (0: keep nothing).
    void SetStateId(int nId);
    void SetTitle(const QString& strTitle);
    void SetMultiSelect(bool bMulti);
    // Asks before a save replaces an existing file (on by default for save prompts).
    void SetOverwritePrompt(bool bAsk);
    // What a save prompt asks of a chosen name (the extension applied) before its overwrite question: a
    // name the check refuses (false, having said why) keeps the prompt open for another.
    using NameCheck = std::function<bool(const QString& strPath)>;
    void SetNameCheck(NameCheck check);

    // Runs the prompt: QDialog::Accepted or QDialog::Rejected. The state is stored whatever the answer;
    // the folder only for an accepted choice.
    int DoModal();
    QString GetPathName() const;
    QStringList GetPathNames() const;

    bool IsPreviewOn() const;
    void SetPreviewOn(bool bOn);
    bool IsFtpUpload() const;
    void SetFtpUpload(bool bOn);
    int GetOptions() const { return m_nOptions; }
    QString GetInitialFolder() const { return m_strInitialFolder; }
    // The underlying dialog (tests fill it in as a user would).
    QFileDialog* GetDialog() const;

    // A filter in the string table's form ("Name|*.a;*.b|Other (*.c)|*.c||") in Qt's form
    // ("Name (*.a *.b);;Other (*.c)").
    static QString ConvertFilter(const QString& strFilter);
    // Whether a name needs the default extension, and the name with it.
    static QString ApplyDefaultExtension(const QString& strPath, const QString& strDefaultExtension);

private:
    void StoreState(bool bAccepted);

    std::unique_ptr<class CFileDialogImpl> m_pImpl;
    bool m_bOpen;
    int m_nOptions;
    int m_nStateId = 0;
    QString m_strInitialFolder;
    bool m_bInitialFolderGiven;
};

// The folder a prompt that remembers nothing yet opens in: the user's documents folder, or the home
// folder on an account that has no documents folder.
QString GetDefaultFileDialogFolder();
// The remembered "Location-%d" folder of a prompt (empty when none).
QString GetFileDialogLocation(int nStateId);
