#include "text/ui/TextFlowChooser.h"

#include "text/ui/StringIds.h"

const std::vector<SIconChoice>& CTextFlowDlg::AllFlows()
{
    static const std::vector<SIconChoice> s_flows = {
        {0, IDC_TEXT_FLOW_LRTB, 672, IDS_TEXT_FLOW_LRTB},
        {1, IDC_TEXT_FLOW_TBRL, 675, IDS_TEXT_FLOW_TBRL},
        {2, IDC_TEXT_FLOW_RLTB, 673, IDS_TEXT_FLOW_RLTB},
        {3, IDC_TEXT_FLOW_TBLR, 674, IDS_TEXT_FLOW_TBLR},
    };
    return s_flows;
}

CTextFlowDlg::CTextFlowDlg(int nFlow, QWidget* pParent)
    : CIconChoiceDlg(IDD_TEXT_FLOW_CHOOSER, AllFlows(), nFlow, pParent)
{
}

CTextFlowButton::CTextFlowButton(QWidget* pParent)
    : CIconChoiceButton(IDD_TEXT_FLOW_CHOOSER, CTextFlowDlg::AllFlows(), 0, pParent)
{
}
