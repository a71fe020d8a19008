#include "CustomScriptKeywordDialog.h"

#include <QAbstractItemDelegate>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "foundation/MessageService.h"
#include "foundation/ScopedFlag.h"
#include "foundation/StringTable.h"
#include "script/statements/editor/ScriptKeywordFile.h"
#include "script/statements/editor/StringIds.h"
#include "ui/framework/dialogs/FileDialogEx.h"

CustomScriptKeywordDialog::CustomScriptKeywordDialog(QWidget* pParent, const ScriptEditorSettings& settings)
    : QDialog(pParent)
    , m_settings(settings)
{
    setObjectName(QStringLiteral("CustomScriptKeywordDialog"));
    setWindowTitle(LoadResString(IDS_KEYWORDS_TITLE));
    auto* pColumn = new QVBoxLayout(this);
    auto* pRow = new QHBoxLayout;
    auto button = [&](unsigned nText, void (CustomScriptKeywordDialog::*pfn)())
    {
        auto* p = new QPushButton(LoadResString(nText), this);
        connect(p, &QPushButton::clicked, this, pfn);
        pRow->addWidget(p);
        return p;
    };
    button(IDS_KEYWORDS_ADD, &CustomScriptKeywordDialog::AddKeyword);
    m_pDelete = button(IDS_KEYWORDS_DELETE, &CustomScriptKeywordDialog::DeleteKeyword);
    m_pDeleteAll = button(IDS_KEYWORDS_DELETE_ALL, &CustomScriptKeywordDialog::DeleteAll);
    m_pSort = button(IDS_KEYWORDS_SORT, &CustomScriptKeywordDialog::Sort);
    auto* pImport = new QPushButton(LoadResString(IDS_KEYWORDS_IMPORT), this);
    m_pExport = new QPushButton(LoadResString(IDS_KEYWORDS_EXPORT), this);
    pRow->addStretch(1);
    pRow->addWidget(pImport);
    pRow->addWidget(m_pExport);
    pColumn->addLayout(pRow);
    m_pList = new QListWidget(this);
    pColumn->addWidget(m_pList, 1);
    auto* pButtons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    pColumn->addWidget(pButtons);
    connect(pButtons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(pButtons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(pImport, &QPushButton::clicked, this,
            [this]
            {
                CFileDialogEx dialog(true, QStringLiteral("xml"), QString(),
                                     LoadResString(IDS_KEYWORDS_FILTER), this);
                dialog.SetStateId(FILE_STATE_KEYWORDS_XML);
                if (dialog.DoModal() == QDialog::Accepted)
                {
                    ImportFile(dialog.GetPathName());
                }
            });
    connect(m_pExport, &QPushButton::clicked, this,
            [this]
            {
                CFileDialogEx dialog(false, QStringLiteral("xml"), QString(),
                                     LoadResString(IDS_KEYWORDS_FILTER), this);
                dialog.SetStateId(FILE_STATE_KEYWORDS_XML);
                if (dialog.DoModal() == QDialog::Accepted)
                {
                    QString strPath = dialog.GetPathName();
                    if (!QFileInfo(strPath).fileName().contains(u'.'))
                    {
                        strPath += QStringLiteral(".xml");
                    }
                    ExportFile(strPath);
                }
            });
    connect(m_pList, &QListWidget::itemChanged, this, [this](QListWidgetItem* p) { OnItemEdited(p); });
    connect(m_pList, &QListWidget::currentRowChanged, this, [this] { UpdateButtons(); });
    // An edit ended without a change (Escape on a new row, or a click elsewhere) reports no changed
    // item: a row left empty goes all the same.
    connect(
        m_pList->itemDelegate(), &QAbstractItemDelegate::closeEditor, this, [this] { RemoveEmptyRows(); },
        Qt::QueuedConnection);
    QStringList aSorted = m_settings.aUserKeywords;
    SortKeywords(aSorted);
    FillList(aSorted);
    resize(320, 360);
}

QStringList CustomScriptKeywordDialog::Rows() const
{
    QStringList a;
    for (int i = 0; i < m_pList->count(); ++i)
    {
        a << m_pList->item(i)->text();
    }
    return a;
}

void CustomScriptKeywordDialog::FillList(const QStringList& aKeywords)
{
    m_bFilling = true;
    m_pList->clear();
    for (const QString& str : aKeywords)
    {
        auto* pItem = new QListWidgetItem(str, m_pList);
        pItem->setFlags(pItem->flags() | Qt::ItemIsEditable);
    }
    m_bFilling = false;
    m_pList->setCurrentRow(m_pList->count() - 1);
    UpdateButtons();
}

void CustomScriptKeywordDialog::UpdateButtons()
{
    const int n = m_pList->count();
    m_pDeleteAll->setEnabled(n > 0);
    m_pSort->setEnabled(n >= 2);
    m_pDelete->setEnabled(m_pList->currentRow() >= 0);
    m_pExport->setEnabled(n > 0);
}

void CustomScriptKeywordDialog::AddKeyword()
{
    // An edit still open ends first (leaving its row takes what was typed); a row it leaves empty goes.
    m_pList->setCurrentRow(-1);
    RemoveEmptyRows();
    QListWidgetItem* pItem = nullptr;
    {
        const CScopedFlag filling(m_bFilling);
        pItem = new QListWidgetItem(QString(), m_pList);
        pItem->setFlags(pItem->flags() | Qt::ItemIsEditable);
    }
    m_pList->setCurrentItem(pItem);
    m_pList->scrollToItem(pItem);
    m_pList->editItem(pItem);
    UpdateButtons();
}

void CustomScriptKeywordDialog::OnItemEdited(QListWidgetItem* pItem)
{
    if (m_bFilling)
    {
        return;
    }
    const QString strText = pItem->text();
    bool bDuplicate = false;
    for (int i = 0; i < m_pList->count(); ++i)
    {
        bDuplicate = bDuplicate || (m_pList->item(i) != pItem && m_pList->item(i)->text() == strText);
    }
    if (strText.isEmpty() || bDuplicate)
    {
        delete m_pList->takeItem(m_pList->row(pItem));
        if (bDuplicate)
        {
            BzMessageBox(IDS_KEYWORDS_DUPLICATE);
        }
    }
    UpdateButtons();
}

void CustomScriptKeywordDialog::RemoveEmptyRows()
{
    for (int i = m_pList->count() - 1; i >= 0; --i)
    {
        // A new row whose editing has begun since stays.
        const bool bEditing = m_pList->indexWidget(m_pList->model()->index(i, 0)) != nullptr;
        if (m_pList->item(i)->text().isEmpty() && !bEditing)
        {
            delete m_pList->takeItem(i);
        }
    }
    UpdateButtons();
}

void CustomScriptKeywordDialog::DeleteKeyword()
{
    const int nRow = m_pList->currentRow();
    if (nRow < 0)
    {
        return;
    }
    delete m_pList->takeItem(nRow);
    m_pList->setCurrentRow(std::min(nRow, m_pList->count() - 1));
    UpdateButtons();
}

void CustomScriptKeywordDialog::DeleteAll()
{
    m_pList->clear();
    UpdateButtons();
}

void CustomScriptKeywordDialog::Sort()
{
    QStringList a = Rows();
    a.removeAll(QString());
    SortKeywords(a);
    FillList(a);
}

bool CustomScriptKeywordDialog::ImportFile(const QString& strPath)
{
    QFile file(strPath);
    if (!file.open(QIODevice::ReadOnly))
    {
        return false;
    }
    bool bOk = false;
    const QStringList aRead = ReadKeywordFile(file.readAll(), &bOk);
    QStringList aRows = Rows();
    for (const QString& str : aRead)
    {
        if (!aRows.contains(str))
        {
            aRows << str;
        }
    }
    FillList(aRows);
    return bOk;
}

bool CustomScriptKeywordDialog::ExportFile(const QString& strPath) const
{
    QStringList aRows = Rows();
    aRows.removeAll(QString());
    if (aRows.isEmpty())
    {
        return false;
    }
    QFile file(strPath);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(WriteKeywordFile(aRows)) >= 0;
}

void CustomScriptKeywordDialog::accept()
{
    QStringList aRows = Rows();
    aRows.removeAll(QString());
    m_settings.aUserKeywords = aRows;
    QDialog::accept();
}
