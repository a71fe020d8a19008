#pragma once

#include <functional>
#include <vector>

#include "ui/framework/dialogs/XDialog.h"

class CBrivoDoc;
class QRadioButton;

// The one question asked before the program closes all movies or exits with more than one movie
// changed: save them all now, discard all their changes, or ask for each one as usual. Without a Cancel
// button of its own, closing the dialog cancels the close or exit.
class SaveMultipleOpenDocsDlg : public CXDialog
{
    Q_OBJECT
public:
    enum EChoice : int
    {
        CHOICE_SAVE_ALL = 0,
        CHOICE_DISCARD_ALL = 1,
        CHOICE_PROMPT_EACH = 2
    };
    enum : int
    {
        IDD = 5973,
        IDC_SAVE_ALL = 3284,
        IDC_DISCARD_ALL = 3285,
        IDC_PROMPT_EACH = 3286
    };
    // How a movie is saved (its normal save, which may ask for a name); false when it was not saved.
    using SaveFn = std::function<bool(CBrivoDoc*)>;

    SaveMultipleOpenDocsDlg(std::vector<CBrivoDoc*> aDocuments, SaveFn fnSave, QWidget* pParent = nullptr);

    // More than one of the movies is modified.
    static bool HasSeveralModified(const std::vector<CBrivoDoc*>& aDocuments);
    // IDOK to go on closing (any movie still modified is then asked about as usual), IDCANCEL to stop:
    // the dialog was closed, or a save of "Save all" failed (the movies saved before it stay saved).
    int DoModal();

    int GetChoice() const { return m_nChoice; }
    void SetChoice(int nChoice);
    bool HasFailed() const { return m_bFailed; }

protected:
    void accept() override;

private:
    std::vector<CBrivoDoc*> m_aDocuments;
    SaveFn m_fnSave;
    int m_nChoice = CHOICE_PROMPT_EACH;
    bool m_bFailed = false;
    QRadioButton* m_apChoices[3] = {};
};
