#pragma once

#include "media/CodecReview.h"
#include "ui/framework/dialogs/XDialog.h"

class CHyperLink;
class QCheckBox;
class QLabel;
class QPushButton;

// "MP3 Encoder Warning": no MP3 encoder is installed. Closes itself at once when an encoder format was
// ever found or the warning was already closed in this run. Its "Do not show this warning again" box
// stands for the profile value "SuppressWarning"/"6325" (1 ticked, 2 not), kept hidden; "Close" writes
// it back and marks the warning shown for the run.
class CACMWarningDlg : public CXDialog
{
    Q_OBJECT
public:
    enum : int
    {
        IDD = 5974,
        IDC_LINK = 3289,
        IDC_DO_NOT_SHOW = 3290
    };
    explicit CACMWarningDlg(QWidget* pParent = nullptr);
    bool OnInitDialog() override;
    // Whether the dialog closed itself on initialisation.
    bool HasClosedItself() const { return m_bClosedItself; }
    CHyperLink* GetLink() const { return m_pLink; }
    QCheckBox* GetDoNotShow() const { return m_pDoNotShow; }
    QPushButton* GetCloseButton() const { return m_pClose; }

private:
    void OnClose();
    CHyperLink* m_pLink;
    QCheckBox* m_pDoNotShow;
    QPushButton* m_pClose;
    bool m_bClosedItself = false;
};

// "Audio Codecs": some (or one) of a loaded movie's sounds use settings the installed encoders do not
// support; "Yes" (6) changes them, "No" (7) keeps them.
class CAudioCodecWarningDlg : public CXDialog
{
    Q_OBJECT
public:
    enum : int
    {
        IDD = 5945,
        IDC_ICON = 3124,
        IDC_LINK = 3129,
        IDC_TEXT = 3154,
        IDYES_BUTTON = 6,
        IDNO_BUTTON = 7
    };
    CAudioCodecWarningDlg(QWidget* pParent, bool bOneSound);
    QLabel* GetText() const { return m_pText; }
    CHyperLink* GetLink() const { return m_pLink; }

private:
    QLabel* m_pText;
    CHyperLink* m_pLink;
};

// "Importing Video": a video could not be imported because reading it failed part of the way; a link
// leads to a page about such problems. OK closes it.
class CASFReaderErrorDlg : public CXDialog
{
    Q_OBJECT
public:
    enum : int
    {
        IDD = 5944,
        IDC_ICON = 3124,
        IDC_LINK = 3123
    };
    explicit CASFReaderErrorDlg(QWidget* pParent = nullptr);
    bool OnInitDialog() override;
    CHyperLink* GetLink() const { return m_pLink; }
    QLabel* GetIcon() const { return m_pIcon; }

private:
    QLabel* m_pIcon;
    CHyperLink* m_pLink;
};

// The dialogs as the media code asks for them; the program installs one at start.
class CMediaWarningDialogs : public IAudioCodecQuestion, public IMp3EncoderWarning, public IVideoImportError
{
public:
    explicit CMediaWarningDialogs(QWidget* pParent);
    ~CMediaWarningDialogs() override;
    CMediaWarningDialogs(const CMediaWarningDialogs&) = delete;
    CMediaWarningDialogs& operator=(const CMediaWarningDialogs&) = delete;

    bool AskToChangeSettings(int nCount) override;
    void ShowNoEncoderWarning() override;
    void ShowVideoImportError() override;

private:
    QWidget* m_pParent;
    IAudioCodecQuestion* m_pOldQuestion;
    IMp3EncoderWarning* m_pOldWarning;
    IVideoImportError* m_pOldImportError;
};
