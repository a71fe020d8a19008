#include "app/ui/PasteFormatDlg.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

#include "app/ui/StringIds.h"
#include "foundation/StringTable.h"
#include "ui/framework/dialogs/ControlId.h"

namespace
{
constexpr int kListId = 4922;

// The list text of a standard format; empty for one the dialog does not list.
QString FormatText(int nFormat)
{
    switch (nFormat)
    {
    case 14:
        return LoadResString(IDS_PASTE_AS_ENHANCED_METAFILE);
    case 3:
        return LoadResString(IDS_PASTE_AS_WINDOWS_METAFILE);
    case 8:
        return LoadResString(IDS_PASTE_AS_BITMAP);
    case 13:
        return LoadResString(IDS_PASTE_AS_TEXT);
    default:
        return QString();
    }
}
} // namespace

CPasteSpecialDlg::CPasteSpecialDlg(const std::vector<int>& aFormats, QWidget* pParent)
    : QDialog(pParent)
{
    setWindowTitle(LoadResString(IDS_PASTE_SPECIAL_TITLE));
    auto* pLayout = new QVBoxLayout(this);
    pLayout->addWidget(new QLabel(LoadResString(IDS_PASTE_SPECIAL_PROMPT), this));
    m_pList = new QListWidget(this);
    SetControlId(m_pList, kListId);
    for (int nFormat : aFormats)
    {
        const QString strText = FormatText(nFormat);
        if (!strText.isEmpty())
        {
            auto* pItem = new QListWidgetItem(strText, m_pList);
            pItem->setData(Qt::UserRole, nFormat);
        }
    }
    pLayout->addWidget(m_pList);
    auto* pButtons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(pButtons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(pButtons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_pList, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
    pLayout->addWidget(pButtons);
}

void CPasteSpecialDlg::accept()
{
    // The entry the user selected: the one that merely has the focus frame is no choice.
    const QList<QListWidgetItem*> aSelected = m_pList->selectedItems();
    m_nResult = aSelected.isEmpty() ? -1 : aSelected.front()->data(Qt::UserRole).toInt();
    QDialog::accept();
}

int CPasteSpecialDlg::Choose(const std::vector<int>& aFormats)
{
    CPasteSpecialDlg dlg(aFormats, QApplication::activeWindow());
    return dlg.exec() == QDialog::Accepted ? dlg.GetResult() : -1;
}
