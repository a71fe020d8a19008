#pragma once

#include <vector>

#include "ui/framework/controls/DropdownPickers.h"

// One value of an icon chooser: the value, its button's control id, its icon and its tooltip's string.
struct SIconChoice
{
    int nValue;
    int nId;
    int nIcon;
    unsigned nTipId;
};

// A column of icon radio buttons that drops down under its button: the button of the current value
// has the focus on opening, and a click on any button takes its value and ends the chooser with OK
// (a click outside closes it with nothing chosen).
class CIconChoiceDlg : public DropdownButtonDlg
{
    Q_OBJECT
public:
    // The choices offered, top to bottom; the chooser is as high as their buttons.
    CIconChoiceDlg(int nTemplateId, const std::vector<SIconChoice>& aOffered, int nValue, QWidget* pParent);
    int GetValue() const { return m_nValue; }
    CRadioboxButton* GetChoice(int nValue) const;
    int GetChoiceCount() const { return int(m_aButtons.size()); }
    bool OnInitDialog() override;

    // The side of a choice button (15 dialog units), in pixels.
    static constexpr int kChoiceSize = 24;

protected:
    void OnChildCommand(int nId) override;

private:
    std::vector<SIconChoice> m_aOffered;
    std::vector<CRadioboxButton*> m_aButtons;
    int m_nValue;
};

// The flat drop-down button that shows the icon of its current value and opens a CIconChoiceDlg of the
// values it offers; a choice is stored as its selection.
class CIconChoiceButton : public CChooserButton
{
    Q_OBJECT
public:
    // nUnknownIcon: the icon of a value without a choice (0: the icon shown stays).
    CIconChoiceButton(int nTemplateId, std::vector<SIconChoice> aChoices, int nUnknownIcon, QWidget* pParent);

    void SetSelection(int nValue);
    int GetSelection() const { return m_nValue; }

Q_SIGNALS:
    // The user chose a value in the chooser.
    void Chosen(int nValue);

protected:
    void OpenDropdown() override;
    // The choices the chooser offers now (all by default).
    virtual std::vector<SIconChoice> OfferedChoices() const { return m_aChoices; }
    const std::vector<SIconChoice>& GetChoices() const { return m_aChoices; }

private:
    int m_nTemplateId;
    std::vector<SIconChoice> m_aChoices;
    int m_nUnknownIcon;
    int m_nValue = 0;
};
