#pragma once

#include "panels/base/ui/SymbolPage.h"
#include "ui/framework/controls/ObjectPropertiesEditor.h"

class QLabel;
class QToolButton;
class CAudioObj;
class CLibraryPicker;

// Control ids of the sound page.
enum : int
{
    IDD_SOUND_PAGE = 5037,
    IDC_SOUND_IMPORT = 1325,
    IDC_SOUND_DETAILS = 1328,
    IDC_SOUND_RELOAD = 1329,
    IDC_SOUND_ADD_TO_LIBRARY = 1690,
    IDC_SOUND_MEDIA_TEXT = 2844,
    IDC_SOUND_PICKER = 2804,
};

// The Object panel's page for a placed sound: what it plays (its file, or the library item it is
// linked to, with the media's details), importing another file into it, reloading it from its file,
// and linking it to a library sound picked in the grid.
class CSoundPage : public CSymbolPage, public ObjectPropertiesEditor
{
    Q_OBJECT
public:
    CSoundPage();
    CSubDlg* CreateSameClass() const override { return new CSoundPage; }

    bool IsValidTarget(const CBrivoObj* pObject) const override;
    void UpdateFromObject() override;
    bool IsModified() const override;
    bool Apply(bool bUndo) override;
    void DoDataExchange(bool bSave) override;
    void CollectControlsByKey(std::vector<QWidget*>& a, const QString& strKey) const override;

    CAudioObj* GetSound() const;
    // Loads a sound file into the sound as one undo step; a file that does not load shows why and
    // leaves no step. Answers whether it loaded.
    bool ImportFile(const QString& strPath, bool bReload);
    // Reload: the media's own file again, or a message when its source is unknown.
    bool ReloadFromFile();
    // Links the sound to the picked library item, or breaks its link.
    // "Details...": the media details of the sound's media (and of every other selected sound's).
    void EditMediaDetails();
    void SetLink(bool bLink);
    // Adds a copy of the sound's media to the library under a name the user gives, linking the sound to
    // it when the user chooses the link.
    void AddToLibrary();
    QLabel* GetMediaText() const { return m_pMediaText; }
    CLibraryPicker* GetPicker() const { return m_pPicker; }

    static QString DescribeMedia(const CAudioObj* pSound);

protected:
    void BuildPage(QVBoxLayout* pBody) override;

private:
    CBrivoObj* PickedItem() const;

    QLabel* m_pMediaText = nullptr;
    QToolButton* m_pDetails = nullptr;
    QToolButton* m_pImport = nullptr;
    QToolButton* m_pReload = nullptr;
    QToolButton* m_pAddToLibrary = nullptr;
    CLibraryPicker* m_pPicker = nullptr;
};
