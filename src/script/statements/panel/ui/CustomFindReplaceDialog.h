#pragma once

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

// The modeless Find / Replace dialog. It holds the search options, remembers them and its place in the
// profile (section "Settings"), and asks its owner to search through FindReplaceRequested; the owner
// reads the action, the texts and the options from the dialog. Closing it sends the close action first.
class CustomFindReplaceDialog : public QDialog
{
    Q_OBJECT
public:
    enum EAction
    {
        ACTION_NONE = 0,
        ACTION_CLOSING = 1,
        ACTION_FIND_NEXT = 2,
        ACTION_REPLACE = 3,
        ACTION_REPLACE_ALL = 4
    };
    enum EScope
    {
        SCOPE_LAYOUT = 0,
        SCOPE_SCRIPT = 1,
        SCOPE_DOCUMENT = 2,
        SCOPE_CURRENT_SCRIPT = 3
    };
    // The creator's flags: the standard find and replace bits.
    enum : int
    {
        FR_DOWN = 1,
        FR_WHOLE_WORD = 2,
        FR_MATCH_CASE = 4,
        FR_HIDE_WHOLE_WORD = 0x10000
    };

    // Reads the remembered options (the flags give their defaults); bCurrentScriptAllowed tells whether
    // the current script can be searched (a remembered scope of it becomes the entire document when not).
    CustomFindReplaceDialog(bool bFindOnly, const QString& strFind, const QString& strReplace, int nFlags,
                            bool bCurrentScriptAllowed, QWidget* pOwner);

    int GetAction() const { return m_nAction; }
    QString GetFindText() const;
    QString GetReplaceText() const;
    bool IsWholeWord() const;
    bool IsMatchCase() const;
    bool IsSearchDown() const;
    int GetScope() const;
    bool IsFindOnly() const { return m_bFindOnly; }

    // Brings the dialog to the front with the focus in the find box.
    void MakeActive();
    // Close and Escape: the options and the place are remembered, the owner told.
    void reject() override;

    QPushButton* GetFindNextButton() const { return m_pFindNext; }
    QPushButton* GetReplaceButton() const { return m_pReplace; }
    QPushButton* GetReplaceAllButton() const { return m_pReplaceAll; }
    QLineEdit* GetFindEdit() const { return m_pFind; }
    QLineEdit* GetReplaceEdit() const { return m_pReplaceEdit; }
    QRadioButton* GetScopeButton(int nScope) const { return m_apScopes[nScope]; }

Q_SIGNALS:
    void FindReplaceRequested();

protected:
    void showEvent(QShowEvent* e) override;

private:
    void UpdateButtons();
    void Request(int nAction);
    void PlaceWindow();

    bool m_bFindOnly;
    bool m_bPlaced = false;
    int m_nAction = ACTION_NONE;
    QLineEdit* m_pFind = nullptr;
    QLineEdit* m_pReplaceEdit = nullptr;
    QCheckBox* m_pWholeWord = nullptr;
    QCheckBox* m_pMatchCase = nullptr;
    QRadioButton* m_pUp = nullptr;
    QRadioButton* m_pDown = nullptr;
    QPushButton* m_pFindNext = nullptr;
    QPushButton* m_pReplace = nullptr;
    QPushButton* m_pReplaceAll = nullptr;
    QRadioButton* m_apScopes[4] = {};
};
