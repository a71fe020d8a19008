#include "panels/dialogs/ui/CustomLineDlg.h"

#include <algorithm>

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "foundation/ScopedFlag.h"
#include "foundation/StringTable.h"
#include "panels/dialogs/StringIds.h"
#include "ui/framework/colour/LineStyle.h"
#include "ui/framework/dialogs/ControlId.h"

namespace
{
constexpr int IDD_CUSTOM_LINE = 5116;
constexpr int IDC_PATTERN = 2590;
constexpr int IDC_PREVIEW = 2141;
const QString kEmptyPattern = QStringLiteral("- ");
} // namespace

CCustomLineDlg::CCustomLineDlg(QWidget* pParent)
    : CXDialog(IDD_CUSTOM_LINE, pParent)
{
    setWindowTitle(LoadResString(IDS_CUSTOM_STROKE_TITLE));
    auto* pLayout = new QVBoxLayout(this);
    pLayout->addWidget(new QLabel(LoadResString(IDS_CUSTOM_STROKE_HINT), this));
    m_pEdit = new CLineStyleEdit(this);
    m_pEdit->setText(m_strPattern);
    SetControlId(m_pEdit, IDC_PATTERN);
    pLayout->addWidget(m_pEdit);
    m_pPreview = new CLinePreview(this);
    m_pPreview->setMinimumHeight(24);
    SetControlId(m_pPreview, IDC_PREVIEW);
    m_pPreview->SetPattern(m_strPattern);
    pLayout->addWidget(m_pPreview);
    // Everything stretches with the width; nothing follows a change of height.
    pLayout->addStretch(1);
    auto* pButtons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    SetControlId(pButtons->button(QDialogButtonBox::Ok), IDC_OK);
    SetControlId(pButtons->button(QDialogButtonBox::Cancel), IDC_CANCEL);
    connect(pButtons, &QDialogButtonBox::accepted, this, &CCustomLineDlg::accept);
    connect(pButtons, &QDialogButtonBox::rejected, this, &CCustomLineDlg::reject);
    pLayout->addWidget(pButtons);
    connect(m_pEdit, &QLineEdit::textChanged, this, &CCustomLineDlg::OnPatternChanged);
}

QString CCustomLineDlg::PatternOf(const std::vector<uint32_t>& aDashes)
{
    if (aDashes.size() <= 1)
    {
        return kEmptyPattern;
    }
    QString str;
    for (size_t i = 0; i < aDashes.size(); ++i)
    {
        str +=
            QString(int(std::max<uint32_t>(aDashes[i], 1)), i % 2 == 0 ? QLatin1Char('-') : QLatin1Char(' '));
    }
    return str;
}

std::vector<uint32_t> CCustomLineDlg::DashesOf(const QString& strPattern)
{
    std::vector<uint32_t> a{0};
    for (const QChar c : strPattern)
    {
        const QChar kind = (a.size() - 1) % 2 == 0 ? QLatin1Char('-') : QLatin1Char(' ');
        if (c == kind)
        {
            ++a.back();
        }
        else
        {
            a.push_back(1);
        }
    }
    return a;
}

void CCustomLineDlg::SetDashArray(const std::vector<uint32_t>& aDashes)
{
    m_strPattern = PatternOf(aDashes);
    m_pEdit->setText(m_strPattern);
}

void CCustomLineDlg::GetDashArray(std::vector<uint32_t>& aDashes) const
{
    aDashes = DashesOf(m_strPattern);
}

void CCustomLineDlg::OnPatternChanged()
{
    if (m_bFixing)
    {
        return;
    }
    QString str = m_pEdit->text();
    int nCaret = m_pEdit->cursorPosition();
    if (str.isEmpty())
    {
        str = kEmptyPattern;
        nCaret = 1;
    }
    else
    {
        if (!str.startsWith(QLatin1Char('-')))
        {
            const int nBefore = int(str.size());
            while (!str.isEmpty() && str.front().isSpace())
            {
                str.remove(0, 1);
            }
            nCaret = std::max(0, nCaret - (nBefore - int(str.size())));
        }
        if (str.isEmpty())
        {
            str = kEmptyPattern;
            nCaret = 1;
        }
        else if (!str.endsWith(QLatin1Char(' ')))
        {
            str += QLatin1Char(' ');
            nCaret = int(str.size()) - 1;
        }
    }
    if (str != m_pEdit->text())
    {
        const CScopedFlag guard(m_bFixing);
        m_pEdit->setText(str);
        m_pEdit->setCursorPosition(nCaret);
    }
    m_pEdit->repaint();
    m_strPattern = str;
    m_pPreview->SetPattern(m_strPattern);
}
