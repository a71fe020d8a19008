#pragma once

#include "text/ui/IconChoice.h"

// Templates and control ids of the text flow chooser.
enum : int
{
    IDD_TEXT_FLOW_CHOOSER = 5147,
    IDC_TEXT_FLOW_LRTB = 2652,
    IDC_TEXT_FLOW_RLTB = 2653,
    IDC_TEXT_FLOW_TBLR = 2654,
    IDC_TEXT_FLOW_TBRL = 2655,
};

// The four directions in which text and lines flow: 0 left to right with lines top to bottom, 1 top
// to bottom with lines right to left, 2 right to left, 3 top to bottom with lines left to right.
class CTextFlowDlg : public CIconChoiceDlg
{
    Q_OBJECT
public:
    CTextFlowDlg(int nFlow, QWidget* pParent);
    static const std::vector<SIconChoice>& AllFlows();
};

// The flat drop-down button that shows a text's flow and opens the flow chooser; a value without a
// flow of its own keeps the icon shown.
class CTextFlowButton : public CIconChoiceButton
{
    Q_OBJECT
public:
    explicit CTextFlowButton(QWidget* pParent = nullptr);
};
