#pragma once

#include <QSize>

#include "panels/base/ui/SymbolPage.h"
#include "ui/framework/controls/ObjectPropertiesEditor.h"

class QLabel;
class QMenu;
class QToolButton;
class CLibraryPicker;
class CMediaStreamObj;

// Control ids the sound and video pages share.
enum : int
{
    IDC_MEDIA_IMPORT = 1325,
    IDC_MEDIA_DETAILS = 1328,
    IDC_MEDIA_RELOAD = 1329,
    IDC_MEDIA_ADD_TO_LIBRARY = 1690,
    IDC_MEDIA_PICKER = 2804,
    IDC_MEDIA_TEXT = 2844,
};

// The base of the Object panel's pages for placed sounds and videos: what the object plays (its file,
// or the library item it is linked to, with the media's details), importing another file into it,
// reloading it from its file, the media's detail settings, and linking it to a library item picked
// in the grid. Each change is one undo step.
class CMediaStreamPage : public CSymbolPage, public ObjectPropertiesEditor
{
    Q_OBJECT
public:
    explicit CMediaStreamPage(int nTemplateId);

    void UpdateFromObject() override;
    bool IsModified() const override;
    bool Apply(bool bUndo) override;
    void DoDataExchange(bool bSave) override;
    void CollectControlsByKey(std::vector<QWidget*>& a, const QString& strKey) const override;

    CMediaStreamObj* GetStream() const;
    // Loads a file into the object's media as one undo step; a file that does not load shows why and
    // leaves no step. Answers whether it loaded.
    bool ImportFile(const QString& strPath, bool bReload);
    // "Import...": the file the user chooses in the open-file prompt, or empty when cancelled.
    QString AskImportFile();
    // Reload: the media's own file again, or a message when its source is unknown.
    bool ReloadFromFile();
    // "Details...": the media details of the object's media (and of every other selected object's of
    // the page's kind), or of its library item when it is linked.
    void EditMediaDetails();
    // Links the object to the picked library item, or breaks its link.
    void SetLink(bool bLink);
    // Adds a copy of the object's media to the library under a name the user gives, linking the object
    // to it when the user chooses the link.
    void AddToLibrary();
    // The picker's context menu on the picked item: link to it (not for a linked object), duplicate
    // it, delete it from the library, its details. Each action holds its command id as data.
    void FillPickerMenu(QMenu& menu) const;
    // Runs a command of that menu; false when nothing is picked or the command is not enabled.
    bool RunPickerCommand(int nId);
    // ---- ObjectPropertiesEditor: the items of the page's movie picked in its grid ----
    CLibraryPicker* GetEditorPicker() const override { return m_pPicker; }
    CDocObj* GetEditorDocument() const override { return GetDocObj(); }
    void LinkToPickedItem() override { SetLink(true); }
    void ReloadEditor() override { LoadFromObject(); }
    QLabel* GetMediaText() const { return m_pMediaText; }
    CLibraryPicker* GetPicker() const { return m_pPicker; }

protected:
    void BuildPage(QVBoxLayout* pBody) override;
    // ---- What the sound and video pages tell apart ----
    virtual int GetPickerKind() const = 0;
    virtual QSize GetPickerItemSize() const = 0;
    virtual QString DescribeStream() const = 0;
    // The open-file filter for a new file, from the current one.
    virtual QString GetImportFilter(const QString& strCurrentPath) const = 0;
    // The number under which the open-file prompt of "Import..." keeps its folder.
    virtual int GetImportStateId() const = 0;
    // The media was replaced or its settings changed: what was built from it goes.
    virtual void OnMediaChanged(CMediaStreamObj* pStream) { Q_UNUSED(pStream); }
    // A pick in the library grid: a linked object links to the picked item instead; one that is not
    // takes a copy of the item's media and settings, and the pick stays for the page to apply (which
    // links every selected object to it). Each is one undo step.
    virtual void OnPickerCommand();
    // Writes the page's own values to one selected object of the page's kind (after the link name).
    virtual void ApplyToStream(CMediaStreamObj* pStream) { Q_UNUSED(pStream); }
    virtual bool IsStreamModified() const { return false; }
    CBrivoObj* PickedItem() const;

private:
    // "+" tells whether it changes the link (a linked object, or an item picked) or adds to the library.
    void ShowAddToLibraryTip();

    QLabel* m_pMediaText = nullptr;
    QToolButton* m_pDetails = nullptr;
    QToolButton* m_pImport = nullptr;
    QToolButton* m_pReload = nullptr;
    QToolButton* m_pAddToLibrary = nullptr;
    CLibraryPicker* m_pPicker = nullptr;
};
