#include "authoring/components/ui/AuthorComponentPages.h"

#include <algorithm>
#include <limits>
#include <map>
#include <utility>

#include <QComboBox>
#include <QFile>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScopedValueRollback>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

#include "authoring/components/ComponentXmlWords.h"
#include "authoring/components/XMLTag.h"
#include "authoring/components/ui/StringIds.h"
#include "authoring/runtime/KVObjectBase.h"
#include "authoring/runtime/KVValue.h"
#include "document/XmlTextReader.h"
#include "foundation/Profile.h"
#include "foundation/StringTable.h"
#include "model/BrivoObj.h"
#include "model/symbol/SymbolObj.h"
#include "ui/framework/dialogs/ControlId.h"
#include "ui/framework/dialogs/DoNotDisplayAgain.h"
#include "ui/framework/dialogs/FileDialogEx.h"

namespace
{
constexpr unsigned kEventCaptionBase = 764100;
constexpr unsigned kTypeTextBase = 764200;
constexpr unsigned kControlTextBase = 764300;
constexpr unsigned kHandleKindBase = 764400;
constexpr unsigned kHandlePositionBase = 764600;
constexpr unsigned kHandleCentre = 764609;
constexpr unsigned kCounterDisable = 764610;
constexpr unsigned kCounterEnable = 764611;
// The do-not-display-again key of the display/control parameter count warning.
constexpr unsigned kParamsMismatchKey = 7740;
constexpr int kNoCounter = -2147483647 - 1;
constexpr int kNewHandleCode = -116;

// Column indices of the parameters page.
enum : int
{
    kParName,
    kParDisplayName,
    kParPrompt,
    kParType,
    kParControl,
    kParControlParams,
    kParDisplayParams,
    kParAssoc,
    kParExport
};
// Column indices of the constants page.
enum : int
{
    kConName,
    kConType,
    kConValue,
    kConExport,
    kConComment
};

QString Text(unsigned nId)
{
    return LoadResString(nId);
}

QStringList Texts(std::initializer_list<unsigned> aIds)
{
    QStringList a;
    for (unsigned n : aIds)
    {
        a << Text(n);
    }
    return a;
}

QStringList TypeTexts(std::initializer_list<int> aTypes)
{
    QStringList a;
    for (int n : aTypes)
    {
        a << PropertyTypeDisplayText(n);
    }
    return a;
}

QStringList ControlTexts(std::initializer_list<int> aControls)
{
    QStringList a;
    for (int n : aControls)
    {
        a << ControlTypeDisplayText(n);
    }
    return a;
}

// Splits control or display parameters at ';': the text after the last ';' counts only when not empty.
QStringList SplitList(const QString& str)
{
    if (str.isEmpty())
    {
        return {};
    }
    QStringList a = str.split(u';');
    if (a.size() > 1 && a.back().isEmpty())
    {
        a.removeLast();
    }
    return a;
}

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

template <typename T>
bool SameColumn(const std::vector<T>& a, const std::vector<T>& b, int nRows, T missing)
{
    for (int i = 0; i < nRows; ++i)
    {
        if (CComponentDefinition::At(a, i, missing) != CComponentDefinition::At(b, i, missing))
        {
            return false;
        }
    }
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

// ---- CAuthorComponentParameters ----

CAuthorComponentParameters::CAuthorComponentParameters(CBrivoObj* pObject, QWidget* pParent)
    : CAuthorComponentMCBase(pParent)
{
    setObjectName(QStringLiteral("CAuthorComponentParameters"));
    SetObject(pObject);
}

QString CAuthorComponentParameters::GetCaption() const
{
    return Text(IDS_AUTHOR_PAGE_PARAMETERS);
}

std::vector<CAuthorComponentMCBase::SColumn> CAuthorComponentParameters::GetColumns() const
{
    return {{IDS_AUTHOR_COL_NAME, 50},
            {IDS_AUTHOR_COL_DISPLAY_NAME, 50},
            {IDS_AUTHOR_COL_PROMPT, 150},
            {IDS_AUTHOR_COL_TYPE, 90},
            {IDS_AUTHOR_COL_CONTROL, 90},
            {IDS_AUTHOR_COL_CONTROL_PARAMS, 180},
            {IDS_AUTHOR_COL_DISPLAY_PARAMS, 180},
            {IDS_AUTHOR_COL_ASSOC_PROPERTY, 270},
            {IDS_AUTHOR_COL_EXPORT, 20}};
}

bool CAuthorComponentParameters::IsCellDisabled(int nRow, int nColumn) const
{
    const int nType = PropertyTypeFromDisplayText(CellText(nRow, kParType));
    const int nControl = ControlTypeFromDisplayText(CellText(nRow, kParControl));
    const bool bListOrCombo = nControl == 2 || nControl == 3;
    switch (nColumn)
    {
    case kParControlParams:
        if (nType < 0)
        {
            return true;
        }
        if (nType == ptGroup || nType == ptString || nType == ptColor || nType == ptFolder)
        {
            return !(bListOrCombo || nControl == 4 || nControl == 12);
        }
        return false;
    case kParDisplayParams:
        if (nType < 0 || nType == ptBoolean)
        {
            return true;
        }
        return nType != ptFileList && nType != ptFile && !bListOrCombo;
    case kParAssoc:
        return nType < 0 || nType == ptGroup || nType == ptDocumentation;
    default:
        return false;
    }
}

bool CAuthorComponentParameters::IsEditCell(int nRow, int nColumn) const
{
    if (nColumn == kParName)
    {
        return true;
    }
    if (IsCellDisabled(nRow, nColumn) || nColumn == kParType || nColumn == kParControl ||
        nColumn == kParExport)
    {
        return false;
    }
    if (nColumn == kParDisplayParams)
    {
        const int nType = PropertyTypeFromDisplayText(CellText(nRow, kParType));
        return ControlTypeFromDisplayText(CellText(nRow, kParControl)) == 2 || nType == ptFile ||
               nType == ptFileList || nType == ptObjectProperties;
    }
    return true;
}

QStringList CAuthorComponentParameters::GetDropDownItems(int nRow, int nColumn) const
{
    if (CellText(nRow, kParName).isEmpty() || IsCellDisabled(nRow, nColumn))
    {
        return {};
    }
    if (nColumn == kParType)
    {
        return TypeTexts({ptString, ptNumber, ptInt, ptBoolean, ptColor, ptGroup, ptDocumentation, ptFileList,
                          ptFile, ptFolder, ptObjectProperties});
    }
    if (nColumn == kParExport)
    {
        return {YesNoText(false), YesNoText(true)};
    }
    if (nColumn != kParControl)
    {
        return {};
    }
    switch (PropertyTypeFromDisplayText(CellText(nRow, kParType)))
    {
    case ptFileList:
    case ptFile:
        return ControlTexts({16, 14, 15, 17, 18, 19, 13});
    case ptFolder:
        return ControlTexts({23});
    case ptColor:
        return ControlTexts({5, 6});
    case ptBoolean:
        return ControlTexts({2, 20, 21});
    case ptString:
        return ControlTexts({1, 8, 22, 2, 3});
    case ptInt:
        return ControlTexts({1, 4, 2, 3});
    case ptNumber:
        return ControlTexts({1, 2, 3});
    case ptGroup:
        return ControlTexts({0});
    case ptDocumentation:
        return ControlTexts({9, 10, 11});
    case ptObjectProperties:
        return ControlTexts({12});
    default:
        return {};
    }
}

void CAuthorComponentParameters::OnCellCommitted(int nRow, int nColumn)
{
    if (nColumn == kParControlParams || nColumn == kParDisplayParams)
    {
        const int nType = PropertyTypeFromDisplayText(CellText(nRow, kParType));
        const QStringList aDisplay = SplitList(CellText(nRow, kParDisplayParams));
        if (nType != ptFile && nType != ptFileList && !aDisplay.isEmpty() &&
            aDisplay.size() != SplitList(CellText(nRow, kParControlParams)).size())
        {
            DoNotDisplayAgainDlg dlg(kParamsMismatchKey, Text(IDS_AUTHOR_PARAMS_MISMATCH), this);
            dlg.DoModal();
        }
        return;
    }
    if (nColumn != kParType)
    {
        return;
    }
    // The author has just chosen a type: the control follows it.
    QString strType = CellText(nRow, kParType);
    const int nType = strType.isEmpty() ? ptString : PropertyTypeFromDisplayText(strType);
    const QString strControl = CellText(nRow, kParControl);
    int nControl = strControl.isEmpty() ? 1 : ControlTypeFromDisplayText(strControl);
    const auto among = [&nControl](std::initializer_list<int> a)
    { return std::find(a.begin(), a.end(), nControl) != a.end(); };
    if (nType != ptColor && among({5, 6}))
    {
        nControl = 1;
    }
    const std::pair<bool, int> kRules[] = {
        {nType == ptBoolean && !among({2, 3}), 2},
        {nType == ptColor && !among({5, 6}), 5},
        {nType == ptString && !among({1, 8, 2, 3}), 1},
        {nType == ptInt && !among({1, 4, 2, 3}), 1},
        {nType == ptNumber && !among({1, 2, 3}), 1},
        {nType == ptDocumentation && !among({9, 10, 11}), 10},
        {nType == ptGroup && !among({0}), 0},
        {nType == ptObjectProperties && !among({12}), 12},
        {(nType == ptFileList || nType == ptFile) && !among({13, 14, 15, 16, 17, 18, 19}), 13},
        {nType == ptFolder && !among({23}), 23},
    };
    for (const auto& [bApplies, nNew] : kRules)
    {
        if (bApplies)
        {
            nControl = nNew;
            break;
        }
    }
    if (QTableWidgetItem* p = GetListCtrl()->item(nRow, kParControl))
    {
        p->setText(ControlTypeDisplayText(nControl));
    }
}

void CAuthorComponentParameters::LoadTable(const CComponentDefinition& from)
{
    m_data.m_aParameterNames = from.m_aParameterNames;
    const int n = from.GetParameterCount();
    const auto strings = [n](const std::vector<QString>& a)
    {
        std::vector<QString> r;
        for (int i = 0; i < n; ++i)
        {
            r.push_back(CComponentDefinition::At(a, i, QString()));
        }
        return r;
    };
    const auto ints = [n](const std::vector<int32_t>& a)
    {
        std::vector<int32_t> r;
        for (int i = 0; i < n; ++i)
        {
            r.push_back(CComponentDefinition::At(a, i, -1));
        }
        return r;
    };
    m_data.m_aParameterDisplayNames = strings(from.m_aParameterDisplayNames);
    m_data.m_aParameterPrompts = strings(from.m_aParameterPrompts);
    m_data.m_aParameterTypes = ints(from.m_aParameterTypes);
    m_data.m_aParameterControls = ints(from.m_aParameterControls);
    m_data.m_aParameterControlParams = strings(from.m_aParameterControlParams);
    m_data.m_aParameterDisplayParams = strings(from.m_aParameterDisplayParams);
    m_data.m_aParameterAssocProperties = strings(from.m_aParameterAssocProperties);
    m_data.m_aParameterExported.clear();
    for (int i = 0; i < n; ++i)
    {
        m_data.m_aParameterExported.push_back(CComponentDefinition::At(from.m_aParameterExported, i, false));
    }
}

void CAuthorComponentParameters::StoreTable(CComponentDefinition& to) const
{
    // The display flags stay with their positions.
    const std::vector<bool> aFlags = to.m_aParameterRowStates;
    to.ClearParameters();
    for (int i = 0; i < m_data.GetParameterCount(); ++i)
    {
        const int nType = CComponentDefinition::At(m_data.m_aParameterTypes, i, -1);
        const int nControl = CComponentDefinition::At(m_data.m_aParameterControls, i, -1);
        if (m_data.m_aParameterNames[size_t(i)].isEmpty() || nType < 0 || nControl < 0)
        {
            continue;
        }
        const int p = to.GetParameterCount();
        to.AddParameter(m_data.m_aParameterNames[size_t(i)],
                        CComponentDefinition::At(m_data.m_aParameterDisplayNames, i, QString()),
                        CComponentDefinition::At(m_data.m_aParameterPrompts, i, QString()), nType, nControl,
                        CComponentDefinition::At(m_data.m_aParameterAssocProperties, i, QString()),
                        CComponentDefinition::At(m_data.m_aParameterExported, i, false));
        to.m_aParameterControlParams[size_t(p)] =
            CComponentDefinition::At(m_data.m_aParameterControlParams, i, QString());
        to.m_aParameterDisplayParams[size_t(p)] =
            CComponentDefinition::At(m_data.m_aParameterDisplayParams, i, QString());
        to.m_aParameterRowStates[size_t(p)] = CComponentDefinition::At(aFlags, p, false);
    }
}

bool CAuthorComponentParameters::SameTable(const CComponentDefinition& a, const CComponentDefinition& b) const
{
    const int n = std::max(a.GetParameterCount(), b.GetParameterCount());
    return a.GetParameterCount() == b.GetParameterCount() &&
           SameColumn(a.m_aParameterNames, b.m_aParameterNames, n, QString()) &&
           SameColumn(a.m_aParameterDisplayNames, b.m_aParameterDisplayNames, n, QString()) &&
           SameColumn(a.m_aParameterPrompts, b.m_aParameterPrompts, n, QString()) &&
           SameColumn(a.m_aParameterTypes, b.m_aParameterTypes, n, -1) &&
           SameColumn(a.m_aParameterControls, b.m_aParameterControls, n, -1) &&
           SameColumn(a.m_aParameterControlParams, b.m_aParameterControlParams, n, QString()) &&
           SameColumn(a.m_aParameterDisplayParams, b.m_aParameterDisplayParams, n, QString()) &&
           SameColumn(a.m_aParameterAssocProperties, b.m_aParameterAssocProperties, n, QString()) &&
           SameColumn(a.m_aParameterExported, b.m_aParameterExported, n, false);
}

QStringList CAuthorComponentParameters::RowTexts(int i) const
{
    const CComponentDefinition& d = m_data;
    return {CComponentDefinition::At(d.m_aParameterNames, i, QString()),
            CComponentDefinition::At(d.m_aParameterDisplayNames, i, QString()),
            CComponentDefinition::At(d.m_aParameterPrompts, i, QString()),
            PropertyTypeDisplayText(CComponentDefinition::At(d.m_aParameterTypes, i, -1)),
            ControlTypeDisplayText(CComponentDefinition::At(d.m_aParameterControls, i, -1)),
            CComponentDefinition::At(d.m_aParameterControlParams, i, QString()),
            CComponentDefinition::At(d.m_aParameterDisplayParams, i, QString()),
            CComponentDefinition::At(d.m_aParameterAssocProperties, i, QString()),
            YesNoText(CComponentDefinition::At(d.m_aParameterExported, i, false))};
}

void CAuthorComponentParameters::AppendRow(const QStringList& a)
{
    // An empty type stands for a string, an empty control for an edit box.
    const QString strType = a.value(kParType);
    const QString strControl = a.value(kParControl);
    const int p = m_data.GetParameterCount();
    m_data.AddParameter(a.value(kParName), a.value(kParDisplayName), a.value(kParPrompt),
                        strType.isEmpty() ? ptString : PropertyTypeFromDisplayText(strType),
                        strControl.isEmpty() ? 1 : ControlTypeFromDisplayText(strControl), a.value(kParAssoc),
                        YesNoFromText(a.value(kParExport)));
    m_data.m_aParameterControlParams[size_t(p)] = a.value(kParControlParams);
    m_data.m_aParameterDisplayParams[size_t(p)] = a.value(kParDisplayParams);
}

namespace
{
// The spin range of control parameters "min;max;step": each part optional, the bounds swapped when
// reversed, and an empty range widened by one.
std::pair<int, int> ParseSpinRange(const QString& str)
{
    const QStringList a = str.split(u';');
    bool bMin = false, bMax = false;
    int nMin = a.value(0).trimmed().toInt(&bMin);
    int nMax = a.value(1).trimmed().toInt(&bMax);
    nMin = bMin ? nMin : std::numeric_limits<int>::min();
    nMax = bMax ? nMax : std::numeric_limits<int>::max();
    if (nMax < nMin)
    {
        std::swap(nMin, nMax);
    }
    if (nMax == nMin)
    {
        nMax = nMin + 1;
    }
    return {nMin, nMax};
}

// Optional sign and leading decimal digits, 0 when there are none.
int LeadingInteger(const QString& str)
{
    const QString s = str.trimmed();
    int i = 0;
    if (i < s.size() && (s[i] == u'-' || s[i] == u'+'))
    {
        ++i;
    }
    while (i < s.size() && s[i].isDigit())
    {
        ++i;
    }
    return s.left(i).toInt();
}

// A parameter's value brought to its (possibly new) type and control.
CKVValue ConvertParameterValue(CKVValue v, int nType, int nOldType, int nControl,
                               const QString& strControlParams)
{
    if ((nType == ptInt || nType == ptNumber) && nOldType == ptColor)
    {
        v = CKVValue(0);
    }
    switch (nType)
    {
    case ptBoolean:
        if (nOldType != ptBoolean && !v.IsBoolean())
        {
            v = CKVValue(false);
        }
        break;
    case ptString:
    case ptFileList:
    case ptFile:
    case ptFolder:
        if (nType != nOldType && !v.IsString())
        {
            return CKVValue(QString());
        }
        break;
    case ptInt:
        if (nOldType != ptInt && !v.IsInteger())
        {
            if (v.IsNumber())
            {
                const double d = v.ToNumber();
                v = CKVValue(int(d >= 0 ? d + 0.5 : d - 0.5));
            }
            else
            {
                v = CKVValue(0);
            }
        }
        else if (nControl == 4)
        {
            const auto [nMin, nMax] = ParseSpinRange(strControlParams);
            v = CKVValue(std::clamp(v.ToInteger(), nMin, nMax));
        }
        else if (nControl == 2)
        {
            const QStringList aItems = SplitList(strControlParams);
            if (!aItems.isEmpty() && !aItems.contains(v.ToString()))
            {
                v = CKVValue(LeadingInteger(aItems[0]));
            }
        }
        break;
    case ptNumber:
        if (nOldType != ptNumber && !v.IsNumber())
        {
            v = v.IsInteger() ? CKVValue(double(v.ToInteger())) : CKVValue(0.0);
        }
        break;
    case ptColor:
        if (!v.IsInteger() && nOldType != ptColor)
        {
            v = CKVValue(int(0xFF7ABAFFu));
        }
        else if (nControl == 6)
        {
            v = CKVValue(int(uint32_t(v.ToInteger()) | 0xFF000000u));
        }
        break;
    default:
        break;
    }
    if (nType == ptString && nControl == 1)
    {
        const QString str = v.IsString() ? v.ToString() : QString();
        const qsizetype n = str.indexOf(QStringLiteral("\r\n"));
        if (n > 0)
        {
            v = CKVValue(str.left(n));
        }
    }
    if ((nType == ptFileList || nType == ptFile) && !(v.IsString() && nType == nOldType))
    {
        v = CKVValue(QString());
    }
    return v;
}
} // namespace

void CAuthorComponentParameters::ApplyToObject(CBrivoObj* pObject)
{
    if (!pObject)
    {
        return;
    }
    ReadListIntoData();
    // The values the component's scope holds follow the parameters: converted to their new types,
    // kept under a new name, dropped with a parameter that is gone.
    const CComponentDefinition& old = pObject->GetComponentDefinition();
    CKVObjectBase* pScope = pObject->GetComponentScope().Get();
    std::vector<std::pair<QString, CKVValue>> aValues;
    for (int i = 0; i < m_data.GetParameterCount(); ++i)
    {
        const QString& strName = m_data.m_aParameterNames[size_t(i)];
        const int nType = CComponentDefinition::At(m_data.m_aParameterTypes, i, -1);
        const int nControl = CComponentDefinition::At(m_data.m_aParameterControls, i, -1);
        if (strName.isEmpty() || nType < 0 || nType == ptGroup || nType == ptDocumentation || nControl < 0)
        {
            continue;
        }
        CKVValue value = pScope->GetPropertyValue(strName, true);
        int nOldType = -1;
        const auto it = std::find(old.m_aParameterNames.begin(), old.m_aParameterNames.end(), strName);
        if (it != old.m_aParameterNames.end())
        {
            nOldType =
                CComponentDefinition::At(old.m_aParameterTypes, int(it - old.m_aParameterNames.begin()), -1);
        }
        else
        {
            // A renamed parameter keeps the value of the one at its place.
            if (i < old.GetParameterCount())
            {
                value = pScope->GetPropertyValue(old.m_aParameterNames[size_t(i)], true);
            }
            nOldType = value.IsUndefined() ? -1 : nType;
        }
        aValues.emplace_back(
            strName,
            ConvertParameterValue(value, nType, nOldType, nControl,
                                  CComponentDefinition::At(m_data.m_aParameterControlParams, i, QString())));
    }
    pScope->Clear();
    for (const auto& [strName, value] : aValues)
    {
        pScope->SetProperty(strName, value, false);
    }
    CAuthorComponentMCBase::ApplyToObject(pObject);
}

void CAuthorComponentParameters::ExportToXml(CXMLTag& root)
{
    ReadListIntoData();
    CComponentDefinition stored;
    StoreTable(stored);
    ExportParametersXml(stored, root);
}

void CAuthorComponentParameters::ImportFromXml(const CXMLTag& root)
{
    ReadListIntoData();
    ImportParametersXml(root, m_data);
    FillListFromData();
}

// ---- CAuthorComponentConstants ----

CAuthorComponentConstants::CAuthorComponentConstants(CBrivoObj* pObject, QWidget* pParent)
    : CAuthorComponentMCBase(pParent)
{
    setObjectName(QStringLiteral("CAuthorComponentConstants"));
    SetObject(pObject);
}

QString CAuthorComponentConstants::GetCaption() const
{
    return Text(IDS_AUTHOR_PAGE_CONSTANTS);
}

std::vector<CAuthorComponentMCBase::SColumn> CAuthorComponentConstants::GetColumns() const
{
    return {{IDS_AUTHOR_COL_NAME, 50},
            {IDS_AUTHOR_COL_TYPE, 90},
            {IDS_AUTHOR_COL_VALUE, 200},
            {IDS_AUTHOR_COL_EXPORT, 20},
            {IDS_AUTHOR_COL_COMMENT, 100}};
}

bool CAuthorComponentConstants::IsEditCell(int nRow, int nColumn) const
{
    return nColumn == kConName ||
           ((nColumn == kConValue || nColumn == kConComment) && !CellText(nRow, 0).isEmpty());
}

QStringList CAuthorComponentConstants::GetDropDownItems(int nRow, int nColumn) const
{
    if (CellText(nRow, kConName).isEmpty())
    {
        return {};
    }
    if (nColumn == kConType)
    {
        return TypeTexts({ptString, ptNumber, ptInt, ptBoolean, ptColor, ptFileList, ptFile, ptFolder});
    }
    if (nColumn == kConExport)
    {
        return {YesNoText(false), YesNoText(true)};
    }
    return {};
}

void CAuthorComponentConstants::LoadTable(const CComponentDefinition& from)
{
    const int n = static_cast<int>(from.m_aConstantNames.size());
    for (int i = 0; i < n; ++i)
    {
        m_data.m_aConstantNames.push_back(from.m_aConstantNames[size_t(i)]);
        m_data.m_aConstantTypes.push_back(CComponentDefinition::At(from.m_aConstantTypes, i, -1));
        m_data.m_aConstantValues.push_back(CComponentDefinition::At(from.m_aConstantValues, i, QString()));
        m_data.m_aConstantExported.push_back(CComponentDefinition::At(from.m_aConstantExported, i, false));
        m_data.m_aConstantComments.push_back(
            CComponentDefinition::At(from.m_aConstantComments, i, QString()));
    }
}

void CAuthorComponentConstants::StoreTable(CComponentDefinition& to) const
{
    to.ClearConstants();
    for (size_t i = 0; i < m_data.m_aConstantNames.size(); ++i)
    {
        if (m_data.m_aConstantNames[i].isEmpty() || m_data.m_aConstantTypes[i] < 0)
        {
            continue;
        }
        to.m_aConstantNames.push_back(m_data.m_aConstantNames[i]);
        to.m_aConstantTypes.push_back(m_data.m_aConstantTypes[i]);
        to.m_aConstantValues.push_back(m_data.m_aConstantValues[i]);
        to.m_aConstantExported.push_back(m_data.m_aConstantExported[i]);
        to.m_aConstantComments.push_back(m_data.m_aConstantComments[i]);
    }
}

bool CAuthorComponentConstants::SameTable(const CComponentDefinition& a, const CComponentDefinition& b) const
{
    const int n = int(std::max(a.m_aConstantNames.size(), b.m_aConstantNames.size()));
    return a.m_aConstantNames.size() == b.m_aConstantNames.size() &&
           SameColumn(a.m_aConstantNames, b.m_aConstantNames, n, QString()) &&
           SameColumn(a.m_aConstantTypes, b.m_aConstantTypes, n, -1) &&
           SameColumn(a.m_aConstantValues, b.m_aConstantValues, n, QString()) &&
           SameColumn(a.m_aConstantExported, b.m_aConstantExported, n, false) &&
           SameColumn(a.m_aConstantComments, b.m_aConstantComments, n, QString());
}

QStringList CAuthorComponentConstants::RowTexts(int i) const
{
    const CComponentDefinition& d = m_data;
    return {CComponentDefinition::At(d.m_aConstantNames, i, QString()),
            PropertyTypeDisplayText(CComponentDefinition::At(d.m_aConstantTypes, i, -1)),
            CComponentDefinition::At(d.m_aConstantValues, i, QString()),
            YesNoText(CComponentDefinition::At(d.m_aConstantExported, i, false)),
            CComponentDefinition::At(d.m_aConstantComments, i, QString())};
}

void CAuthorComponentConstants::AppendRow(const QStringList& a)
{
    const QString strType = a.value(kConType);
    m_data.m_aConstantNames.push_back(a.value(kConName));
    m_data.m_aConstantTypes.push_back(strType.isEmpty() ? ptString : PropertyTypeFromDisplayText(strType));
    m_data.m_aConstantValues.push_back(a.value(kConValue));
    m_data.m_aConstantExported.push_back(YesNoFromText(a.value(kConExport)));
    m_data.m_aConstantComments.push_back(a.value(kConComment));
}

void CAuthorComponentConstants::ExportToXml(CXMLTag& root)
{
    ReadListIntoData();
    ExportConstantsXml(m_data, root);
}

void CAuthorComponentConstants::ImportFromXml(const CXMLTag& root)
{
    ReadListIntoData();
    ImportConstantsXml(root, m_data);
    FillListFromData();
}

// ---- CAuthorComponentWizardFiles ----

CAuthorComponentWizardFiles::CAuthorComponentWizardFiles(CBrivoObj* pObject, QWidget* pParent)
    : CAuthorComponentMCBase(pParent)
{
    setObjectName(QStringLiteral("CAuthorComponentWizardFiles"));
    SetObject(pObject);
}

QString CAuthorComponentWizardFiles::GetCaption() const
{
    return Text(IDS_AUTHOR_PAGE_FILES);
}

std::vector<CAuthorComponentMCBase::SColumn> CAuthorComponentWizardFiles::GetColumns() const
{
    return {{IDS_AUTHOR_COL_NAME, 200}, {IDS_AUTHOR_COL_TYPE, 90}, {IDS_AUTHOR_COL_EXPORT, 20}};
}

bool CAuthorComponentWizardFiles::IsEditCell(int, int nColumn) const
{
    return nColumn == 0;
}

QStringList CAuthorComponentWizardFiles::GetDropDownItems(int nRow, int nColumn) const
{
    if (CellText(nRow, 0).isEmpty())
    {
        return {};
    }
    if (nColumn == 1)
    {
        QStringList a;
        for (int n = 1; n <= 8; ++n)
        {
            a << WizardFileTypeDisplayText(n);
        }
        return a;
    }
    if (nColumn == 2)
    {
        return {YesNoText(false), YesNoText(true)};
    }
    return {};
}

void CAuthorComponentWizardFiles::LoadTable(const CComponentDefinition& from)
{
    for (size_t i = 0; i < from.m_aWizardFileNames.size(); ++i)
    {
        m_data.m_aWizardFileNames.push_back(from.m_aWizardFileNames[i]);
        m_data.m_aWizardFileTypes.push_back(CComponentDefinition::At(from.m_aWizardFileTypes, int(i), -1));
        m_data.m_aWizardFileExported.push_back(
            CComponentDefinition::At(from.m_aWizardFileExported, int(i), false));
    }
}

void CAuthorComponentWizardFiles::StoreTable(CComponentDefinition& to) const
{
    to.ClearWizardFiles();
    for (size_t i = 0; i < m_data.m_aWizardFileNames.size(); ++i)
    {
        if (m_data.m_aWizardFileNames[i].isEmpty() || m_data.m_aWizardFileTypes[i] < 0)
        {
            continue;
        }
        to.m_aWizardFileNames.push_back(m_data.m_aWizardFileNames[i]);
        to.m_aWizardFileTypes.push_back(m_data.m_aWizardFileTypes[i]);
        to.m_aWizardFileExported.push_back(m_data.m_aWizardFileExported[i]);
    }
}

bool CAuthorComponentWizardFiles::SameTable(const CComponentDefinition& a,
                                            const CComponentDefinition& b) const
{
    const int n = int(std::max(a.m_aWizardFileNames.size(), b.m_aWizardFileNames.size()));
    return a.m_aWizardFileNames.size() == b.m_aWizardFileNames.size() &&
           SameColumn(a.m_aWizardFileNames, b.m_aWizardFileNames, n, QString()) &&
           SameColumn(a.m_aWizardFileTypes, b.m_aWizardFileTypes, n, -1) &&
           SameColumn(a.m_aWizardFileExported, b.m_aWizardFileExported, n, false);
}

QStringList CAuthorComponentWizardFiles::RowTexts(int i) const
{
    return {CComponentDefinition::At(m_data.m_aWizardFileNames, i, QString()),
            WizardFileTypeDisplayText(CComponentDefinition::At(m_data.m_aWizardFileTypes, i, -1)),
            YesNoText(CComponentDefinition::At(m_data.m_aWizardFileExported, i, false))};
}

void CAuthorComponentWizardFiles::AppendRow(const QStringList& a)
{
    // A file without a kind is an image file.
    const QString strType = a.value(1);
    m_data.m_aWizardFileNames.push_back(a.value(0));
    m_data.m_aWizardFileTypes.push_back(strType.isEmpty() ? 2 : WizardFileTypeFromDisplayText(strType));
    m_data.m_aWizardFileExported.push_back(YesNoFromText(a.value(2)));
}

void CAuthorComponentWizardFiles::ExportToXml(CXMLTag& root)
{
    ReadListIntoData();
    ExportWizardFilesXml(m_data, root);
}

void CAuthorComponentWizardFiles::ImportFromXml(const CXMLTag& root)
{
    ReadListIntoData();
    ImportWizardFilesXml(root, m_data);
    FillListFromData();
}

// ---- CAuthorComponentScript ----

namespace
{
int ScriptTemplateId(eComponentEvent nEvent)
{
    constexpr int kTemplates[kComponentEventCount] = {5041, 5039, 5038, 5964, 5965, 5966, 5967,
                                                      5968, 5969, 5970, 5971, 5977, 5978, 5979};
    return kTemplates[nEvent];
}

unsigned ScriptLabel(eComponentEvent nEvent)
{
    switch (nEvent)
    {
    case ceUpdate:
        return IDS_AUTHOR_SCRIPT_LABEL_UPDATE;
    case ceApplyBefore:
        return IDS_AUTHOR_SCRIPT_LABEL_APPLY_BEFORE;
    case ceApplyAfter:
        return IDS_AUTHOR_SCRIPT_LABEL_APPLY_AFTER;
    case ceIdle:
        return IDS_AUTHOR_SCRIPT_LABEL_IDLE;
    default:
        return IDS_AUTHOR_SCRIPT_LABEL;
    }
}
} // namespace

CAuthorComponentScript::CAuthorComponentScript(eComponentEvent nEvent, CBrivoObj* pObject, QWidget* pParent)
    : CAuthorComponentBase(ScriptTemplateId(nEvent), pParent)
    , m_nEvent(nEvent)
    , m_pEditor(new QPlainTextEdit(this))
{
    setObjectName(ComponentScriptElementName(nEvent));
    auto* pLayout = new QVBoxLayout(this);
    pLayout->addWidget(new QLabel(Text(ScriptLabel(nEvent)), this));
    SetControlId(m_pEditor, IDC_SCRIPT);
    m_pEditor->setLineWrapMode(QPlainTextEdit::NoWrap);
    pLayout->addWidget(m_pEditor, 1);
    connect(m_pEditor, &QPlainTextEdit::textChanged, this,
            [this]
            {
                if (m_pEditor->toPlainText() != m_strScript)
                {
                    NotifyItemChange();
                }
            });
    SetObject(pObject);
}

QString CAuthorComponentScript::GetCaption() const
{
    return Text(kEventCaptionBase + unsigned(m_nEvent));
}

void CAuthorComponentScript::SetObject(CBrivoObj* pObject)
{
    m_strScript = pObject ? pObject->GetEventScript(m_nEvent) : QString();
    CAuthorComponentBase::SetObject(pObject);
}

void CAuthorComponentScript::ApplyToObject(CBrivoObj* pObject)
{
    if (pObject)
    {
        UpdateData(true);
        pObject->SetEventScript(m_nEvent, m_strScript);
        pObject->OnComponentDefinitionEdited();
    }
}

bool CAuthorComponentScript::IsModified(CBrivoObj* pObject)
{
    UpdateData(true);
    return pObject && pObject->GetEventScript(m_nEvent) != m_strScript;
}

void CAuthorComponentScript::DeleteAll()
{
    m_strScript.clear();
    UpdateData(false);
    NotifyItemChange();
}

void CAuthorComponentScript::ExportToXml(CXMLTag& root)
{
    UpdateData(true);
    CComponentDefinition definition;
    definition.m_aEventScripts[m_nEvent] = m_strScript;
    ExportEventScriptXml(definition, m_nEvent, root);
}

void CAuthorComponentScript::ImportFromXml(const CXMLTag& root)
{
    CComponentDefinition definition;
    definition.m_aEventScripts[m_nEvent] = m_strScript;
    ImportEventScriptXml(root, m_nEvent, definition);
    m_strScript = definition.m_aEventScripts[m_nEvent];
    UpdateData(false);
}

void CAuthorComponentScript::UpdateData(bool bSave)
{
    if (bSave)
    {
        const QString strOld = m_strScript;
        m_strScript = m_pEditor->toPlainText();
        if (m_strScript != strOld)
        {
            NotifyItemChange();
        }
    }
    else if (m_pEditor->toPlainText() != m_strScript)
    {
        const QSignalBlocker block(m_pEditor);
        m_pEditor->setPlainText(m_strScript);
    }
    CAuthorComponentBase::UpdateData(bSave);
}

// ---- CAuthorComponentHandles ----

namespace
{
constexpr int kHandleKinds[] = {112, 16, 48, 32, 64, 80, 96};

QString HandleKindText(int nCode)
{
    int nKind = (-nCode) & 0xF0;
    if (nKind < 16 || nKind > 112)
    {
        nKind = 112;
    }
    return Text(kHandleKindBase + unsigned(nKind));
}

QString HandlePositionText(int nCode)
{
    int nPosition = (-nCode) & 0x0F;
    if (nPosition > 8)
    {
        nPosition = 4;
    }
    const int nKind = (-nCode) & 0xF0;
    if (nPosition == 4 && (nKind == 112 || nKind == 96 || nKind < 16 || nKind > 112))
    {
        return Text(kHandleCentre);
    }
    return Text(kHandlePositionBase + unsigned(nPosition));
}

int HandleCodeFromTexts(const QString& strKind, const QString& strPosition)
{
    int nKind = 112;
    for (int n : kHandleKinds)
    {
        if (strKind.compare(Text(kHandleKindBase + unsigned(n)), Qt::CaseInsensitive) == 0)
        {
            nKind = n;
        }
    }
    int nPosition = 4;
    for (int n = 0; n <= 8; ++n)
    {
        if (strPosition.compare(Text(kHandlePositionBase + unsigned(n)), Qt::CaseInsensitive) == 0)
        {
            nPosition = n;
        }
    }
    return -(nKind + nPosition);
}
} // namespace

CAuthorComponentHandles::CAuthorComponentHandles(CBrivoObj* pObject, QWidget* pParent)
    : CAuthorComponentMCBase(pParent)
{
    setObjectName(QStringLiteral("CAuthorComponentHandles"));
    SetObject(pObject);
}

QString CAuthorComponentHandles::GetCaption() const
{
    return Text(IDS_AUTHOR_PAGE_HANDLES);
}

std::vector<CAuthorComponentMCBase::SColumn> CAuthorComponentHandles::GetColumns() const
{
    return {{IDS_AUTHOR_COL_NAME, 50},
            {IDS_AUTHOR_COL_TYPE, 90},
            {IDS_AUTHOR_COL_BOUNDARY, 90},
            {IDS_AUTHOR_COL_COUNTER, 60}};
}

bool CAuthorComponentHandles::IsEditCell(int, int nColumn) const
{
    return nColumn == 0;
}

QStringList CAuthorComponentHandles::GetDropDownItems(int nRow, int nColumn) const
{
    if (CellText(nRow, nColumn).isEmpty())
    {
        return {};
    }
    if (nColumn == 1)
    {
        QStringList a;
        for (int n : kHandleKinds)
        {
            a << Text(kHandleKindBase + unsigned(n));
        }
        return a;
    }
    if (nColumn == 2)
    {
        const int nCode = HandleCodeFromTexts(CellText(nRow, 1), QString());
        QStringList a;
        for (int n = 0; n <= 8; ++n)
        {
            a << HandlePositionText(nCode / 16 * 16 - n);
        }
        return a;
    }
    if (nColumn == 3)
    {
        return Texts({kCounterDisable, kCounterEnable});
    }
    return {};
}

void CAuthorComponentHandles::SetObject(CBrivoObj* pObject)
{
    if (auto* pSymbol = dynamic_cast<CSymbolObj*>(pObject))
    {
        m_aHandles.clear();
        for (int i = 0; i < pSymbol->GetHandleCount(); ++i)
        {
            m_aHandles.push_back(
                {pSymbol->GetHandleName(i), pSymbol->GetHandleCode(i), pSymbol->GetHandleCounter(i) >= 0});
        }
    }
    CAuthorComponentBase::SetObject(pObject);
}

void CAuthorComponentHandles::ApplyToObject(CBrivoObj* pObject)
{
    auto* pSymbol = dynamic_cast<CSymbolObj*>(pObject);
    if (!pSymbol)
    {
        return;
    }
    ReadListIntoData();
    // The table is rebuilt from the rows. A handle that keeps its name keeps its point and, while its
    // counter stays on, its count; a renamed handle starts again at (0, 0).
    struct SKept
    {
        CDoublePoint pt;
        int nCounter;
    };
    std::map<QString, SKept> kept;
    for (const SComponentHandleRow& row : m_aHandles)
    {
        const int i = row.strName.isEmpty() ? -1 : pSymbol->FindHandle(row.strName);
        if (i >= 0)
        {
            kept[row.strName] = {pSymbol->GetHandlePoint(i, false), pSymbol->GetHandleCounter(i)};
        }
    }
    pSymbol->ClearHandles();
    for (const SComponentHandleRow& row : m_aHandles)
    {
        if (row.strName.isEmpty())
        {
            continue;
        }
        const auto it = kept.find(row.strName);
        const bool bKept = it != kept.end();
        int nCounter = kNoCounter;
        if (row.bCounter)
        {
            nCounter = bKept && it->second.nCounter >= 0 ? it->second.nCounter : 0;
        }
        pSymbol->AddHandle(row.strName, bKept ? it->second.pt : CDoublePoint(0, 0), row.nCode, nCounter);
    }
}

void CAuthorComponentHandles::OnCellCommitted(int nRow, int nColumn)
{
    if (nColumn != 0)
    {
        return;
    }
    QTableWidget* pList = GetListCtrl();
    auto setRow = [pList](int nAt, const QStringList& aTexts)
    {
        for (int c = 0; c < pList->columnCount(); ++c)
        {
            if (QTableWidgetItem* p = pList->item(nAt, c))
            {
                p->setText(aTexts.value(c));
            }
        }
    };
    if (!CellText(nRow, 0).isEmpty())
    {
        // A row that just got its first name shows the new handle's kind, position and counter.
        if (CellText(nRow, 1).isEmpty())
        {
            setRow(nRow, {CellText(nRow, 0), HandleKindText(kNewHandleCode),
                          HandlePositionText(kNewHandleCode), Text(kCounterDisable)});
        }
        return;
    }
    // An emptied name leaves the handle as it was: the row takes back the entry it showed.
    int nNamed = 0;
    int nBefore = 0;
    for (int r = 0; r < pList->rowCount(); ++r)
    {
        if (!CellText(r, 0).isEmpty())
        {
            ++nNamed;
            nBefore += r < nRow ? 1 : 0;
        }
    }
    if (size_t(nNamed) < m_aHandles.size())
    {
        const SComponentHandleRow& row = m_aHandles[size_t(nBefore)];
        setRow(nRow, {row.strName, HandleKindText(row.nCode), HandlePositionText(row.nCode),
                      Text(row.bCounter ? kCounterEnable : kCounterDisable)});
    }
}

bool CAuthorComponentHandles::IsModified(CBrivoObj* pObject)
{
    auto* pSymbol = dynamic_cast<CSymbolObj*>(pObject);
    if (!pSymbol)
    {
        return false;
    }
    ReadListIntoData();
    int i = 0;
    for (const SComponentHandleRow& row : m_aHandles)
    {
        if (row.strName.isEmpty())
        {
            continue;
        }
        if (i >= pSymbol->GetHandleCount() || row.strName != pSymbol->GetHandleName(i) ||
            row.nCode != pSymbol->GetHandleCode(i) || row.bCounter != (pSymbol->GetHandleCounter(i) >= 0))
        {
            return true;
        }
        ++i;
    }
    return i != pSymbol->GetHandleCount();
}

QStringList CAuthorComponentHandles::RowTexts(int nRow) const
{
    const SComponentHandleRow& row = m_aHandles[size_t(nRow)];
    if (row.strName.isEmpty())
    {
        return {QString()};
    }
    return {row.strName, HandleKindText(row.nCode), HandlePositionText(row.nCode),
            Text(row.bCounter ? kCounterEnable : kCounterDisable)};
}

void CAuthorComponentHandles::AppendRow(const QStringList& a)
{
    m_aHandles.push_back({a.value(0),
                          a.value(1).isEmpty() ? kNewHandleCode : HandleCodeFromTexts(a.value(1), a.value(2)),
                          a.value(3).compare(Text(kCounterEnable), Qt::CaseInsensitive) == 0});
}

void CAuthorComponentHandles::ExportToXml(CXMLTag& root)
{
    ReadListIntoData();
    ExportHandlesXml(m_aHandles, root);
}

void CAuthorComponentHandles::ImportFromXml(const CXMLTag& root)
{
    ReadListIntoData();
    ImportHandlesXml(root, m_aHandles);
    FillListFromData();
}
