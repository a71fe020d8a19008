#include "authoring/components/ui/AuthorComponentPages.h"

#include <algorithm>
#include <utility>

#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPainter>
#include <QScopedValueRollback>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "authoring/components/ComponentXmlWords.h"
#include "authoring/components/XMLTag.h"
#include "authoring/components/ui/AuthorPageShared.h"
#include "authoring/components/ui/StringIds.h"
#include "document/XmlTextReader.h"
#include "foundation/Profile.h"
#include "model/BrivoObj.h"
#include "ui/framework/dialogs/ControlId.h"
#include "ui/framework/dialogs/FileDialogEx.h"

using namespace authorpage;

namespace
{

// The in-place editors of an authoring grid: an edit box or a drop-down list, as the page's cell rules
// say, and the "Unused" text in a disabled cell.
class CAuthorCellDelegate : public QStyledItemDelegate
{
public:
    explicit CAuthorCellDelegate(CAuthorComponentMCBase* pPage)
        : QStyledItemDelegate(pPage)
        , m_pPage(pPage)
    {
    }

    QWidget* createEditor(QWidget* pParent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override
    {
        const QStringList aItems = m_pPage->GetDropDownItems(index.row(), index.column());
        if (!aItems.isEmpty())
        {
            auto* pCombo = new QComboBox(pParent);
            pCombo->addItems(aItems);
            connect(pCombo, &QComboBox::activated, this,
                    [this, pCombo]
                    {
                        auto* pSelf = const_cast<CAuthorCellDelegate*>(this);
                        Q_EMIT pSelf->commitData(pCombo);
                        Q_EMIT pSelf->closeEditor(pCombo);
                    });
            return pCombo;
        }
        if (m_pPage->IsEditCell(index.row(), index.column()))
        {
            return QStyledItemDelegate::createEditor(pParent, option, index);
        }
        return nullptr;
    }

    void setEditorData(QWidget* pEditor, const QModelIndex& index) const override
    {
        if (auto* pCombo = qobject_cast<QComboBox*>(pEditor))
        {
            pCombo->setCurrentIndex(std::max(0, pCombo->findText(index.data().toString())));
            return;
        }
        QStyledItemDelegate::setEditorData(pEditor, index);
    }

    void setModelData(QWidget* pEditor, QAbstractItemModel*, const QModelIndex& index) const override
    {
        QString strText;
        if (auto* pCombo = qobject_cast<QComboBox*>(pEditor))
        {
            strText = pCombo->currentText();
        }
        else
        {
            strText = pEditor->property("text").toString();
        }
        m_pPage->SetCellText(index.row(), index.column(), strText);
    }

    void paint(QPainter* pPainter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override
    {
        if (!m_pPage->IsCellDisabled(index.row(), index.column()))
        {
            QStyledItemDelegate::paint(pPainter, option, index);
            return;
        }
        const QPalette& pal = option.palette;
        const bool bCurrent = index.row() == m_pPage->GetListCtrl()->currentRow();
        const bool bFocus = m_pPage->GetListCtrl()->hasFocus();
        pPainter->fillRect(option.rect, bCurrent ? (bFocus ? pal.highlight() : pal.button()) : pal.base());
        pPainter->setPen(pal.color(QPalette::Disabled, QPalette::Text));
        const QString strText =
            option.fontMetrics.elidedText(Text(IDS_AUTHOR_UNUSED), Qt::ElideRight, option.rect.width() - 4);
        pPainter->drawText(option.rect.adjusted(2, 0, -2, 0), Qt::AlignVCenter | Qt::AlignLeft, strText);
    }

private:
    CAuthorComponentMCBase* m_pPage;
};

// Reads a definition document as the import commands do: by its byte-order mark.
bool ReadDefinitionFile(const QString& strPath, QString& strText)
{
    QFile file(strPath);
    if (!file.open(QIODevice::ReadOnly))
    {
        return false;
    }
    strText = DecodeDefinitionDocument(file.readAll());
    return true;
}

// Writes the elements one page appends under a root "parameters", with line ends as on disk.
bool WriteDefinitionFile(const QString& strPath, const std::function<void(CXMLTag&)>& fnAppend)
{
    QFile file(strPath);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text))
    {
        return false;
    }
    CXMLTag root(QStringLiteral("parameters"));
    fnAppend(root);
    file.write(EncodeDefinitionDocument(root.ToText(QString())));
    return true;
}

} // namespace

// ---- Display texts ----

QString PropertyTypeDisplayText(int nType)
{
    return nType >= ptGroup && nType <= ptFolder ? Text(kTypeTextBase + unsigned(nType)) : QString();
}

int PropertyTypeFromDisplayText(const QString& strText)
{
    for (int n = ptGroup; n <= ptFolder; ++n)
    {
        if (strText.compare(PropertyTypeDisplayText(n), Qt::CaseInsensitive) == 0)
        {
            return n;
        }
    }
    return -1;
}

QString ControlTypeDisplayText(int nControl)
{
    // Control 7 has no text.
    return nControl >= 0 && nControl <= 23 && nControl != 7 ? Text(kControlTextBase + unsigned(nControl))
                                                            : QString();
}

int ControlTypeFromDisplayText(const QString& strText)
{
    for (int n = 0; n <= 23; ++n)
    {
        if (n != 7 && strText.compare(ControlTypeDisplayText(n), Qt::CaseInsensitive) == 0)
        {
            return n;
        }
    }
    return -1;
}

bool YesNoFromText(const QString& strText)
{
    return strText.compare(QStringLiteral("Yes"), Qt::CaseInsensitive) == 0 ||
           strText.compare(QStringLiteral("true"), Qt::CaseInsensitive) == 0 ||
           strText == QStringLiteral("1");
}

// ---- CAuthorComponentBase ----

CAuthorComponentBase::CAuthorComponentBase(int nTemplateId, QWidget* pParent)
    : QWidget(pParent)
    , m_nTemplateId(nTemplateId)
{
}

void CAuthorComponentBase::SetObject(CBrivoObj* pObject)
{
    m_nKey = pObject ? pObject->GetKey() : 0;
    UpdateData(false);
}

CBrivoObj* CAuthorComponentBase::GetAuthoredObject() const
{
    return m_nKey ? CBrivoObj::LookupObjectByKey(uint32_t(m_nKey), uint32_t(m_nKey >> 32)) : nullptr;
}

bool CAuthorComponentBase::ImportFromXmlText(const QString& strText)
{
    const std::unique_ptr<CXMLTag> pRoot = ParseXmlText(strText, QStringLiteral("parameters"));
    if (!pRoot)
    {
        return false;
    }
    ImportFromXml(*pRoot);
    return true;
}

void CAuthorComponentBase::UpdateData(bool)
{
    EnableControls();
}

void CAuthorComponentBase::EnableControls()
{
    for (QWidget* p : findChildren<QWidget*>())
    {
        p->setEnabled(IsPageEnabled());
    }
}

// ---- CAuthorComponentMCBase ----

CAuthorComponentMCBase::CAuthorComponentMCBase(QWidget* pParent)
    : CAuthorComponentBase(IDD, pParent)
    , m_pList(new QTableWidget(this))
{
    auto* pLayout = new QVBoxLayout(this);
    auto* pButtons = new QHBoxLayout;
    pLayout->addLayout(pButtons);
    struct SButton
    {
        int nId;
        unsigned nText;
        unsigned nTip;
        void (CAuthorComponentMCBase::*pfn)();
    };
    const SButton kButtons[] = {
        {IDC_ADD, IDS_AUTHOR_ADD, IDS_AUTHOR_ADD_TIP, &CAuthorComponentMCBase::AddRow},
        {IDC_DELETE, IDS_AUTHOR_DELETE, IDS_AUTHOR_DELETE_TIP, &CAuthorComponentMCBase::DeleteRow},
        {IDC_UP, IDS_AUTHOR_UP, IDS_AUTHOR_UP_TIP, &CAuthorComponentMCBase::MoveRowUp},
        {IDC_DOWN, IDS_AUTHOR_DOWN, IDS_AUTHOR_DOWN_TIP, &CAuthorComponentMCBase::MoveRowDown},
        {IDC_DELETE_ALL, IDS_AUTHOR_DELETE_ALL, IDS_AUTHOR_DELETE_ALL_TIP,
         &CAuthorComponentMCBase::DeleteAll},
        {IDC_IMPORT, IDS_AUTHOR_IMPORT, IDS_AUTHOR_IMPORT_TIP, &CAuthorComponentMCBase::OnImport},
        {IDC_EXPORT, IDS_AUTHOR_EXPORT, IDS_AUTHOR_EXPORT_TIP, &CAuthorComponentMCBase::OnExport},
    };
    for (const SButton& button : kButtons)
    {
        auto* p = new QToolButton(this);
        p->setText(Text(button.nText));
        p->setToolTip(Text(button.nTip));
        p->setAutoRaise(button.nId != IDC_DELETE_ALL);
        SetControlId(p, button.nId);
        connect(p, &QToolButton::clicked, this, button.pfn);
        pButtons->addWidget(p);
        m_aButtons.push_back(p);
    }
    pButtons->addStretch();
    SetControlId(m_pList, IDC_LIST);
    m_pList->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_pList->setSelectionMode(QAbstractItemView::SingleSelection);
    m_pList->verticalHeader()->hide();
    m_pList->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked |
                             QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    m_pList->setItemDelegate(new CAuthorCellDelegate(this));
    // Column widths the author sets come back in later sessions.
    connect(m_pList->horizontalHeader(), &QHeaderView::sectionResized, this,
            [this](int nColumn, int, int nWidth)
            {
                const QTableWidgetItem* pTitle = m_pList->horizontalHeaderItem(nColumn);
                if (!m_bFilling && pTitle && nWidth > 0)
                {
                    Profile::WriteInt(objectName(), pTitle->text(), nWidth);
                }
            });
    connect(m_pList, &QTableWidget::currentCellChanged, this, [this] { EnableButtons(); });
    pLayout->addWidget(m_pList, 1);
}

QToolButton* CAuthorComponentMCBase::GetButton(int nId) const
{
    for (QToolButton* p : m_aButtons)
    {
        if (GetControlId(p) == nId)
        {
            return p;
        }
    }
    return nullptr;
}

void CAuthorComponentMCBase::SetObject(CBrivoObj* pObject)
{
    ClearTable();
    if (pObject)
    {
        LoadTable(pObject->GetComponentDefinition());
    }
    CAuthorComponentBase::SetObject(pObject);
}

void CAuthorComponentMCBase::ApplyToObject(CBrivoObj* pObject)
{
    if (!pObject)
    {
        return;
    }
    ReadListIntoData();
    StoreTable(pObject->EditComponentDefinition());
    pObject->OnComponentDefinitionEdited();
}

bool CAuthorComponentMCBase::IsModified(CBrivoObj* pObject)
{
    if (!pObject)
    {
        return false;
    }
    ReadListIntoData();
    const CComponentDefinition& current = pObject->GetComponentDefinition();
    CComponentDefinition applied = current;
    StoreTable(applied);
    return !SameTable(applied, current);
}

void CAuthorComponentMCBase::DeleteAll()
{
    // A page whose grid was never shown still empties its table.
    ClearTable();
    FillListFromData();
    EnableButtons();
    NotifyItemChange();
}

void CAuthorComponentMCBase::UpdateData(bool bSave)
{
    if (bSave)
    {
        ReadListIntoData();
    }
    else
    {
        const std::vector<SColumn> aColumns = GetColumns();
        if (IsPageEnabled() && m_pList->columnCount() == 0)
        {
            QScopedValueRollback<bool> filling(m_bFilling, true);
            m_pList->setColumnCount(int(aColumns.size()));
            const QString strSection = objectName();
            for (int i = 0; i < int(aColumns.size()); ++i)
            {
                const QString strTitle = Text(aColumns[size_t(i)].nTitle);
                m_pList->setHorizontalHeaderItem(i, new QTableWidgetItem(strTitle));
                const int nDefault = std::max(aColumns[size_t(i)].nWidth,
                                              m_pList->fontMetrics().horizontalAdvance(strTitle) + 12);
                m_pList->setColumnWidth(i, Profile::GetInt(strSection, strTitle, nDefault));
            }
        }
        else if (!IsPageEnabled())
        {
            m_pList->setColumnCount(0);
        }
        FillListFromData();
    }
    CAuthorComponentBase::UpdateData(bSave);
    EnableButtons();
}

void CAuthorComponentMCBase::EnableButtons()
{
    const bool bEnabled = IsPageEnabled();
    const int n = m_pList->rowCount();
    const int s = m_pList->currentRow();
    const std::pair<int, bool> kStates[] = {
        {IDC_ADD, bEnabled},
        {IDC_IMPORT, bEnabled},
        {IDC_DELETE_ALL, bEnabled && n > 0},
        {IDC_UP, bEnabled && s > 0 && n > 1},
        {IDC_DOWN, bEnabled && s >= 0 && s < n - 1},
        {IDC_DELETE, bEnabled && s >= 0 && s < n},
        {IDC_EXPORT, bEnabled && n > 0},
    };
    for (const auto& [nId, bOn] : kStates)
    {
        if (QToolButton* p = GetButton(nId))
        {
            p->setEnabled(bOn);
        }
    }
    m_pList->setEnabled(bEnabled);
}

QString CAuthorComponentMCBase::CellText(int nRow, int nColumn) const
{
    const QTableWidgetItem* p = m_pList->item(nRow, nColumn);
    return p ? p->text() : QString();
}

void CAuthorComponentMCBase::SetCellText(int nRow, int nColumn, const QString& strText)
{
    if (nRow < 0 || nRow >= m_pList->rowCount() || nColumn < 0 || nColumn >= m_pList->columnCount())
    {
        return;
    }
    {
        QScopedValueRollback<bool> filling(m_bFilling, true);
        if (QTableWidgetItem* p = m_pList->item(nRow, nColumn))
        {
            p->setText(strText);
        }
        else
        {
            m_pList->setItem(nRow, nColumn, new QTableWidgetItem(strText));
        }
    }
    OnCellCommitted(nRow, nColumn);
    ReadListIntoData();
    EnableButtons();
    NotifyItemChange();
}

bool CAuthorComponentMCBase::IsEditCell(int nRow, int nColumn) const
{
    return nColumn == 0 || !CellText(nRow, 0).isEmpty();
}

QStringList CAuthorComponentMCBase::GetDropDownItems(int, int) const
{
    return {};
}

void CAuthorComponentMCBase::ReadListIntoData()
{
    // Without columns the grid shows nothing of the table, which then stays as it is.
    if (m_bFilling || m_pList->columnCount() == 0)
    {
        return;
    }
    ClearTable();
    for (int nRow = 0; nRow < m_pList->rowCount(); ++nRow)
    {
        QStringList aCells;
        for (int nColumn = 0; nColumn < m_pList->columnCount(); ++nColumn)
        {
            aCells << CellText(nRow, nColumn);
        }
        if (!aCells.value(0).isEmpty())
        {
            AppendRow(aCells);
        }
    }
}

void CAuthorComponentMCBase::FillListFromData()
{
    QScopedValueRollback<bool> filling(m_bFilling, true);
    // An editor still open is dropped, not committed.
    if (QWidget* pEditor = m_pList->indexWidget(m_pList->currentIndex()))
    {
        pEditor->hide();
    }
    m_pList->setRowCount(0);
    if (m_pList->columnCount() == 0)
    {
        return;
    }
    for (int nRow = 0; nRow < GetRowCount(); ++nRow)
    {
        const QStringList aCells = RowTexts(nRow);
        m_pList->insertRow(nRow);
        for (int nColumn = 0; nColumn < m_pList->columnCount(); ++nColumn)
        {
            m_pList->setItem(nRow, nColumn, new QTableWidgetItem(aCells.value(nColumn)));
        }
    }
    if (m_pList->rowCount() > 0)
    {
        m_pList->setCurrentCell(0, 0);
    }
}

void CAuthorComponentMCBase::SelectRow(int nRow)
{
    if (nRow >= 0 && nRow < m_pList->rowCount())
    {
        m_pList->setCurrentCell(nRow, std::max(0, m_pList->currentColumn()));
        m_pList->scrollToItem(m_pList->item(nRow, 0));
    }
    else
    {
        m_pList->setCurrentCell(-1, -1);
    }
}

void CAuthorComponentMCBase::AddRow()
{
    if (m_pList->columnCount() == 0)
    {
        return;
    }
    const int nRow = m_pList->rowCount() == 0 ? 0 : m_pList->currentRow() + 1;
    {
        QScopedValueRollback<bool> filling(m_bFilling, true);
        m_pList->insertRow(nRow);
        for (int nColumn = 0; nColumn < m_pList->columnCount(); ++nColumn)
        {
            m_pList->setItem(nRow, nColumn, new QTableWidgetItem);
        }
    }
    m_pList->setCurrentCell(nRow, 0);
    m_pList->scrollToItem(m_pList->item(nRow, 0));
    EnableButtons();
    // The row is kept once it has a name.
    m_pList->editItem(m_pList->item(nRow, 0));
}

void CAuthorComponentMCBase::DeleteRow()
{
    const int s = m_pList->currentRow();
    if (m_pList->rowCount() == 0 || s < 0)
    {
        return;
    }
    {
        QScopedValueRollback<bool> filling(m_bFilling, true);
        m_pList->removeRow(s);
    }
    SelectRow(std::min(s, m_pList->rowCount() - 1));
    ReadListIntoData();
    EnableButtons();
    NotifyItemChange();
}

void CAuthorComponentMCBase::MoveRowUp()
{
    const int s = m_pList->currentRow();
    if (s <= 0 || s >= m_pList->rowCount())
    {
        return;
    }
    {
        QScopedValueRollback<bool> filling(m_bFilling, true);
        for (int nColumn = 0; nColumn < m_pList->columnCount(); ++nColumn)
        {
            QTableWidgetItem* pAbove = m_pList->takeItem(s - 1, nColumn);
            m_pList->setItem(s - 1, nColumn, m_pList->takeItem(s, nColumn));
            m_pList->setItem(s, nColumn, pAbove);
        }
    }
    SelectRow(s - 1);
    ReadListIntoData();
    EnableButtons();
    NotifyItemChange();
}

void CAuthorComponentMCBase::MoveRowDown()
{
    const int s = m_pList->currentRow();
    if (s < 0 || s >= m_pList->rowCount() - 1)
    {
        return;
    }
    m_pList->setCurrentCell(s + 1, std::max(0, m_pList->currentColumn()));
    MoveRowUp();
    SelectRow(s + 1);
}

bool CAuthorComponentMCBase::ImportFromFile(const QString& strPath)
{
    QString strText;
    if (!ReadDefinitionFile(strPath, strText))
    {
        return false;
    }
    ImportFromXmlText(strText);
    if (m_pList->rowCount() > 0)
    {
        m_pList->setCurrentCell(0, 0);
    }
    ReadListIntoData();
    EnableButtons();
    return true;
}

bool CAuthorComponentMCBase::ExportToFile(const QString& strPath)
{
    return WriteDefinitionFile(strPath, [this](CXMLTag& root) { ExportToXml(root); });
}

void CAuthorComponentMCBase::OnImport()
{
    CFileDialogEx dlg(true, QStringLiteral("xml"), QString(), Text(IDS_AUTHOR_XML_FILTER), this);
    dlg.SetStateId(FILE_STATE_COMPONENT);
    if (dlg.DoModal() == QDialog::Accepted)
    {
        ImportFromFile(dlg.GetPathName());
    }
    NotifyItemChange();
}

void CAuthorComponentMCBase::OnExport()
{
    CFileDialogEx dlg(false, QStringLiteral("xml"), QString(), Text(IDS_AUTHOR_XML_FILTER), this);
    dlg.SetStateId(FILE_STATE_COMPONENT);
    if (dlg.DoModal() == QDialog::Accepted)
    {
        ExportToFile(dlg.GetPathName());
    }
}
