#pragma once

#include <QPointer>
#include <QStringList>

#include "panels/base/ui/SymbolPage.h"
#include "panels/object/ui/TextPageControls.h"
#include "text/FontCodePage.h"
#include "text/TextPageValues.h"
#include "text/ui/TextEntryPopupDialog.h"

class CTextObj;

// The Object panel's page for texts: the kind (static, dynamic, input), the font, size, colour and
// style of the selection, the paragraph and box settings, the field options and the embedding
// options. A change applies to the selected characters while the text is edited on the stage,
// otherwise to the whole text, and reaches every selected text as one undo step; a value the user did
// not touch stays as each text has it. With the text tool current and nothing selected, the page edits
// the look of the tool's next text.
class CTextPage : public CSymbolPage, public ITextPopupHost
{
    Q_OBJECT
public:
    CTextPage();
    ~CTextPage() override;
    CSubDlg* CreateSameClass() const override { return new CTextPage; }

    bool IsValidTarget(const CBrivoObj* pObject) const override;
    CBrivoObj* GetTextToolSettings() const override;
    void UpdateFromObject() override;
    bool IsModified() const override;
    bool Apply(bool bUndo) override;
    void CopyFrom(const CSubDlg* pOther) override;
    void DoDataExchange(bool bSave) override;
    void CollectControlsByKey(std::vector<QWidget*>& a, const QString& strKey) const override;
    bool AppendPanelMenuItems(QMenu* pMenu) override;
    bool OnPanelMenuCommand(int nId) override;

    // ---- The pop-up editor ----
    void SetTextFromPopup(const QString& strText) override;
    void OnTextPopupClosed() override;
    // "Edit...": opens the pop-up editor on the page's text (and remembers that it is open).
    void OpenPopupEditor();
    TextEntryPopupDialog* GetPopup() const { return m_pPopup; }

    // ---- Actions of the page's own buttons ----
    void ToggleDeviceFonts();
    void ToggleAdvancedAntiAliasing();
    // A double click on the anti-aliasing button: it is checked, then the Flash Type settings open.
    void EditFlashTypeSettings();
    void EditCharacterOptions();
    void InsertCharacter(int nChar);

    // The text the page shows: the selected text, or the text tool's settings.
    CTextObj* GetPageText() const;
    const STextPageValues& GetValues() const { return m_values; }
    const STextPageControls& GetControls() const { return m_c; }
    bool IsEditedInPlace() const { return m_bInPlace; }
    // The code page the inserted characters' codes are read in: the current font's.
    int GetCodePage() const { return m_nCodePage; }

protected:
    void BuildPage(QVBoxLayout* pBody) override;
    bool eventFilter(QObject* pObj, QEvent* e) override;

private:
    struct SRules; // the enabling rules of one load
    SRules ComputeRules() const;
    void LoadControls(const SRules& r);
    void EnableControls(const SRules& r);
    STextPageValues ReadControls() const;
    void OnSizeEdited(const QString& strText);
    void ApplyNow();
    int GetSwfVersion() const;

    STextPageControls m_c;
    STextPageValues m_values; // the page's values: the text's as loaded, with the user's changes
    STextPageValues m_shown;  // what the controls showed at the last load
    QStringList m_aRecentFonts;
    QString m_strLastSize; // the size box's last valid text
    bool m_bInPlace = false;
    int m_nCodePage = CODE_PAGE_ANSI; // the character map's codes are read in the current font's
    QPointer<TextEntryPopupDialog> m_pPopup;
};
