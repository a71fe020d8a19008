#include "ui/framework/frame/Customize.h"

#include <algorithm>

#include <QAction>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QKeySequenceEdit>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QToolBar>
#include <QUuid>
#include <QVBoxLayout>

#include "document/CommandIds.h"
#include "foundation/MessageService.h"
#include "foundation/Profile.h"
#include "foundation/StringTable.h"
#include "ui/framework/docking/StringIds.h"
#include "ui/framework/frame/XMainFrame.h"

namespace
{
const QString kSection = QStringLiteral("Customization");
const QString kKeys = QStringLiteral("Keys");
const char* const kDefaultButtons = "bzDefaultButtons";
const char* const kUserToolbarId = "bzUserToolbarId";
const QString kUserToolbars = QStringLiteral("UserToolbars");

QString UserToolbarEntry(int nId)
{
    return QStringLiteral("UserToolbar%1").arg(nId);
}

QString ToolbarEntry(const QToolBar* pBar)
{
    return QStringLiteral("ToolBar") + pBar->objectName();
}

QString ButtonsText(const QList<int>& aButtons)
{
    QStringList a;
    for (int n : aButtons)
    {
        a.append(QString::number(n));
    }
    return a.join(u',');
}

QList<int> ParseButtons(const QString& strText)
{
    QList<int> a;
    for (const QString& s : strText.split(u',', Qt::SkipEmptyParts))
    {
        bool bNumber = false;
        const int nId = s.toInt(&bNumber);
        if (bNumber && nId >= 0)
        {
            a.append(nId);
        }
    }
    return a;
}

// A toolbar the customisation may show: the program's hidden toolbar is left out.
bool IsListedToolbar(const QToolBar* pBar)
{
    return pBar->windowTitle() != LoadResString(IDS_TOOLBAR_HIDDEN);
}

QList<QToolBar*> FrameToolbars(CXMainFrame* pFrame)
{
    return pFrame->findChildren<QToolBar*>(Qt::FindDirectChildrenOnly);
}

QPushButton* AddPushButton(QVBoxLayout* pLayout, unsigned nText, const std::function<void()>& fn)
{
    auto* pButton = new QPushButton(LoadResString(nText));
    QObject::connect(pButton, &QPushButton::clicked, pButton, fn);
    pLayout->addWidget(pButton);
    return pButton;
}
} // namespace

bool IsDynamicCommand(int nId, bool bCustomizing)
{
    if ((nId >= ID_OPEN_MOVIE_FIRST && nId <= ID_LAYOUT_FILE_LAST) || (nId >= 36000 && nId <= 37899) ||
        (nId >= 38000 && nId <= 39999))
    {
        return true;
    }
    return bCustomizing && nId == 33592;
}

QString GetCommandDisplayText(const QAction* pAction)
{
    QString str = pAction->text();
    str.remove(u'&');
    if (str.endsWith(QLatin1String("...")))
    {
        str.chop(3);
    }
    return str;
}

QList<SCommandCategory> GetMenuCommands(const QMenuBar* pBar, bool bCustomizing)
{
    QList<SCommandCategory> aCategories;
    std::function<void(QMenu*, SCommandCategory&)> walk = [&](QMenu* pMenu, SCommandCategory& category)
    {
        for (QAction* pAction : pMenu->actions())
        {
            if (QMenu* pSub = pAction->menu())
            {
                walk(pSub, category);
            }
            else if (const int nId = pAction->data().toInt(); nId > 0 && !pAction->isSeparator() &&
                                                              !IsDynamicCommand(nId, bCustomizing) &&
                                                              !category.aCommands.contains(pAction))
            {
                category.aCommands.append(pAction);
            }
        }
    };
    for (QAction* pTop : pBar->actions())
    {
        if (!pTop->menu())
        {
            continue;
        }
        SCommandCategory category;
        category.strName = pTop->text().remove(u'&');
        walk(pTop->menu(), category);
        aCategories.append(category);
    }
    return aCategories;
}

// ---- The user's own toolbars ----

int GetUserToolbarId(const QToolBar* pBar)
{
    return pBar ? pBar->property(kUserToolbarId).toInt() : 0;
}

QList<QToolBar*> GetUserToolbars(const CXMainFrame* pFrame)
{
    QList<QToolBar*> a;
    for (QToolBar* pBar : pFrame->findChildren<QToolBar*>(Qt::FindDirectChildrenOnly))
    {
        if (GetUserToolbarId(pBar) != 0)
        {
            a.append(pBar);
        }
    }
    std::sort(a.begin(), a.end(),
              [](const QToolBar* p, const QToolBar* q) { return GetUserToolbarId(p) < GetUserToolbarId(q); });
    return a;
}

QToolBar* FindUserToolbarByCommand(const CXMainFrame* pFrame, int nCommand)
{
    const int nIndex = nCommand - ID_FIRST_USER_TOOLBAR_COMMAND;
    if (nIndex < 0 || nIndex >= USER_TOOLBAR_COUNT)
    {
        return nullptr;
    }
    for (QToolBar* pBar : GetUserToolbars(pFrame))
    {
        if (GetUserToolbarId(pBar) == ID_FIRST_USER_TOOLBAR + nIndex)
        {
            return pBar;
        }
    }
    return nullptr;
}

QString CheckToolbarName(const CXMainFrame* pFrame, const QString& strName, const QToolBar* pExcept)
{
    const QString strTrimmed = strName.trimmed();
    if (strTrimmed.isEmpty())
    {
        return LoadResString(IDS_CUSTOMIZE_TOOLBAR_NAME_EMPTY);
    }
    for (const QToolBar* pBar : pFrame->findChildren<QToolBar*>(Qt::FindDirectChildrenOnly))
    {
        if (pBar != pExcept && pBar->windowTitle().compare(strTrimmed, Qt::CaseInsensitive) == 0)
        {
            return FormatResString(IDS_CUSTOMIZE_TOOLBAR_NAME_TAKEN, {strTrimmed});
        }
    }
    return QString();
}

namespace
{
// Makes the toolbar of a given id; the caller has checked that the id is free.
QToolBar* MakeUserToolbar(CXMainFrame* pFrame, int nId, const QString& strName)
{
    auto* pBar = new QToolBar(strName, pFrame);
    pBar->setObjectName(UserToolbarEntry(nId));
    pBar->setProperty(kUserToolbarId, nId);
    pBar->setProperty(kDefaultButtons, QString());
    QAction* pShow = pBar->toggleViewAction();
    pShow->setData(ID_FIRST_USER_TOOLBAR_COMMAND + (nId - ID_FIRST_USER_TOOLBAR));
    pFrame->addToolBar(Qt::TopToolBarArea, pBar);
    pBar->hide();
    return pBar;
}
} // namespace

QToolBar* CreateUserToolbar(CXMainFrame* pFrame, const QString& strName)
{
    if (!CheckToolbarName(pFrame, strName).isEmpty())
    {
        return nullptr;
    }
    QList<int> aUsed;
    for (const QToolBar* pBar : GetUserToolbars(pFrame))
    {
        aUsed.append(GetUserToolbarId(pBar));
    }
    for (int nId = ID_FIRST_USER_TOOLBAR; nId < ID_FIRST_USER_TOOLBAR + USER_TOOLBAR_COUNT; ++nId)
    {
        if (!aUsed.contains(nId))
        {
            return MakeUserToolbar(pFrame, nId, strName.trimmed());
        }
    }
    return nullptr;
}

QString NextUserToolbarName(const CXMainFrame* pFrame)
{
    for (int n = 1;; ++n)
    {
        const QString strName = FormatResString(IDS_CUSTOMIZE_USER_TOOLBAR_DEFAULT, {QString::number(n)});
        if (CheckToolbarName(pFrame, strName).isEmpty())
        {
            return strName;
        }
    }
}

void DeleteUserToolbar(QToolBar* pBar)
{
    const int nId = GetUserToolbarId(pBar);
    if (nId == 0)
    {
        return;
    }
    Profile::Remove(kSection, UserToolbarEntry(nId));
    Profile::Remove(kSection, ToolbarEntry(pBar));
    if (auto* pFrame = qobject_cast<QMainWindow*>(pBar->parentWidget()))
    {
        pFrame->removeToolBar(pBar);
    }
    delete pBar;
}

// ---- Toolbars and keys in the profile ----

QList<int> GetToolbarButtons(const QToolBar* pBar)
{
    QList<int> a;
    for (QAction* pAction : pBar->actions())
    {
        if (pAction->isSeparator())
        {
            a.append(0);
        }
        else if (const int nId = pAction->data().toInt(); nId > 0)
        {
            a.append(nId);
        }
    }
    return a;
}

void SetToolbarButtons(CXMainFrame* pFrame, QToolBar* pBar, const QList<int>& aButtons)
{
    pBar->clear();
    for (int nId : aButtons)
    {
        if (nId == 0)
        {
            pBar->addSeparator();
        }
        else if (QAction* pAction = pFrame->FindCommandAction(nId))
        {
            pBar->addAction(pAction);
        }
    }
}

QList<int> GetDefaultToolbarButtons(const QToolBar* pBar)
{
    const QVariant v = pBar->property(kDefaultButtons);
    return v.isValid() ? ParseButtons(v.toString()) : GetToolbarButtons(pBar);
}

std::map<int, QKeySequence> GetCustomizedKeys()
{
    std::map<int, QKeySequence> aKeys;
    for (const QString& strPair : Profile::GetString(kSection, kKeys).split(u';', Qt::SkipEmptyParts))
    {
        const int nEq = strPair.indexOf(u'=');
        if (nEq > 0)
        {
            aKeys[strPair.left(nEq).toInt()] = QKeySequence(strPair.mid(nEq + 1), QKeySequence::PortableText);
        }
    }
    return aKeys;
}

void SaveCustomization(CXMainFrame* pFrame, const std::map<int, QKeySequence>& aChangedKeys)
{
    QStringList aIds;
    for (QToolBar* pBar : GetUserToolbars(pFrame))
    {
        aIds.append(QString::number(GetUserToolbarId(pBar)));
        Profile::WriteString(kSection, UserToolbarEntry(GetUserToolbarId(pBar)), pBar->windowTitle());
    }
    Profile::WriteString(kSection, kUserToolbars, aIds.join(u','));
    for (QToolBar* pBar : FrameToolbars(pFrame))
    {
        const QList<int> aButtons = GetToolbarButtons(pBar);
        // A toolbar as built needs no entry: a later version's buttons then reach the user.
        Profile::WriteString(kSection, ToolbarEntry(pBar),
                             aButtons == GetDefaultToolbarButtons(pBar) ? QString() : ButtonsText(aButtons));
    }
    std::map<int, QKeySequence> aKeys = GetCustomizedKeys();
    for (const auto& [nId, keys] : aChangedKeys)
    {
        aKeys[nId] = keys;
    }
    QStringList aPairs;
    for (const auto& [nId, keys] : aKeys)
    {
        aPairs.append(QStringLiteral("%1=%2").arg(nId).arg(keys.toString(QKeySequence::PortableText)));
    }
    Profile::WriteString(kSection, kKeys, aPairs.join(u';'));
}

void LoadCustomization(CXMainFrame* pFrame)
{
    if (GetUserToolbars(pFrame).isEmpty())
    {
        for (int nId : ParseButtons(Profile::GetString(kSection, kUserToolbars)))
        {
            // Ids outside the range, repeated ids and names no toolbar may have are passed over.
            const QString strName = Profile::GetString(kSection, UserToolbarEntry(nId)).trimmed();
            const QList<QToolBar*> aMade = GetUserToolbars(pFrame);
            const bool bFree = std::none_of(aMade.cbegin(), aMade.cend(),
                                            [nId](const QToolBar* p) { return GetUserToolbarId(p) == nId; });
            if (nId >= ID_FIRST_USER_TOOLBAR && nId < ID_FIRST_USER_TOOLBAR + USER_TOOLBAR_COUNT && bFree &&
                CheckToolbarName(pFrame, strName).isEmpty())
            {
                MakeUserToolbar(pFrame, nId, strName)->show();
            }
        }
    }
    for (QToolBar* pBar : FrameToolbars(pFrame))
    {
        if (!pBar->property(kDefaultButtons).isValid())
        {
            pBar->setProperty(kDefaultButtons, ButtonsText(GetToolbarButtons(pBar)));
        }
        const QString strButtons = Profile::GetString(kSection, ToolbarEntry(pBar));
        if (!strButtons.isEmpty())
        {
            SetToolbarButtons(pFrame, pBar, ParseButtons(strButtons));
        }
    }
    for (const auto& [nId, keys] : GetCustomizedKeys())
    {
        if (QAction* pAction = pFrame->FindCommandAction(nId))
        {
            pAction->setShortcut(keys);
        }
    }
}

// ---- The keyboard map ----

XKeyMapDlg::XKeyMapDlg(CXMainFrame* pFrame)
    : QDialog(pFrame)
    , m_aCategories(GetMenuCommands(pFrame->menuBar(), false))
    , m_pCategory(new QComboBox(this))
    , m_pTable(new QTableWidget(0, 3, this))
{
    setWindowTitle(LoadResString(IDS_KEYMAP_TITLE));
    auto* pLayout = new QVBoxLayout(this);
    auto* pRow = new QHBoxLayout;
    pRow->addWidget(new QLabel(LoadResString(IDS_CUSTOMIZE_CATEGORY)));
    pRow->addWidget(m_pCategory, 1);
    pLayout->addLayout(pRow);
    m_pTable->setHorizontalHeaderLabels({LoadResString(IDS_KEYMAP_COMMAND), LoadResString(IDS_KEYMAP_KEYS),
                                         LoadResString(IDS_KEYMAP_DESCRIPTION)});
    m_pTable->horizontalHeader()->setStretchLastSection(true);
    m_pTable->verticalHeader()->hide();
    m_pTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_pTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    pLayout->addWidget(m_pTable, 1);
    auto* pButtons = new QDialogButtonBox(QDialogButtonBox::Close);
    connect(pButtons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    pLayout->addWidget(pButtons);
    for (const SCommandCategory& c : m_aCategories)
    {
        m_pCategory->addItem(c.strName);
    }
    connect(m_pCategory, &QComboBox::currentIndexChanged, this, &XKeyMapDlg::SelectCategory);
    SelectCategory(0);
    resize(560, 420);
}

void XKeyMapDlg::SelectCategory(int nIndex)
{
    m_pTable->setRowCount(0);
    if (nIndex < 0 || nIndex >= m_aCategories.size())
    {
        return;
    }
    for (QAction* pAction : m_aCategories[nIndex].aCommands)
    {
        const int nRow = m_pTable->rowCount();
        m_pTable->insertRow(nRow);
        m_pTable->setItem(nRow, 0, new QTableWidgetItem(GetCommandDisplayText(pAction)));
        m_pTable->setItem(nRow, 1,
                          new QTableWidgetItem(pAction->shortcut().toString(QKeySequence::NativeText)));
        m_pTable->setItem(nRow, 2, new QTableWidgetItem(pAction->statusTip()));
        m_pTable->item(nRow, 0)->setData(Qt::UserRole, pAction->data());
    }
    m_pTable->resizeColumnsToContents();
}

// ---- The customisation sheet ----

XToolbarCustomize::XToolbarCustomize(CXMainFrame* pFrame)
    : QDialog(pFrame)
    , m_pFrame(pFrame)
    , m_aCategories(GetMenuCommands(pFrame->menuBar(), true))
{
    setWindowTitle(LoadResString(IDS_CUSTOMIZE_TITLE));
    for (QToolBar* pBar : FrameToolbars(pFrame))
    {
        if (!IsListedToolbar(pBar))
        {
            continue;
        }
        m_aBars.append(pBar);
        m_aButtons[pBar] = GetToolbarButtons(pBar);
        m_aShown[pBar] = !pBar->isHidden();
    }
    auto* pLayout = new QVBoxLayout(this);
    auto* pTabs = new QTabWidget(this);
    pTabs->addTab(CreateCommandsPage(), LoadResString(IDS_CUSTOMIZE_COMMANDS));
    pTabs->addTab(CreateToolbarsPage(), LoadResString(IDS_CUSTOMIZE_TOOLBARS));
    pTabs->addTab(CreateKeyboardPage(), LoadResString(IDS_CUSTOMIZE_KEYBOARD));
    pLayout->addWidget(pTabs, 1);
    auto* pButtons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    connect(pButtons, &QDialogButtonBox::accepted, this, &XToolbarCustomize::accept);
    connect(pButtons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    pLayout->addWidget(pButtons);
    if (!m_aBars.isEmpty())
    {
        SelectToolbar(m_aBars.first());
    }
    resize(640, 460);
}

QAction* XToolbarCustomize::FindAction(int nId) const
{
    return m_pFrame->FindCommandAction(nId);
}

QWidget* XToolbarCustomize::CreateCommandsPage()
{
    auto* pPage = new QWidget;
    auto* pLayout = new QHBoxLayout(pPage);
    // Left: the commands of a menu; right: the buttons of the chosen toolbar.
    auto* pLeft = new QVBoxLayout;
    m_pCategory = new QComboBox;
    for (const SCommandCategory& c : m_aCategories)
    {
        m_pCategory->addItem(c.strName);
    }
    m_pCommandList = new QListWidget;
    auto fillCommands = [this](int nIndex)
    {
        m_pCommandList->clear();
        if (nIndex < 0 || nIndex >= m_aCategories.size())
        {
            return;
        }
        for (QAction* pAction : m_aCategories[nIndex].aCommands)
        {
            auto* pItem = new QListWidgetItem(GetCommandDisplayText(pAction), m_pCommandList);
            pItem->setData(Qt::UserRole, pAction->data());
        }
    };
    connect(m_pCategory, &QComboBox::currentIndexChanged, this, fillCommands);
    fillCommands(0);
    pLeft->addWidget(new QLabel(LoadResString(IDS_CUSTOMIZE_CATEGORY)));
    pLeft->addWidget(m_pCategory);
    pLeft->addWidget(m_pCommandList, 1);
    pLayout->addLayout(pLeft, 1);

    auto* pMiddle = new QVBoxLayout;
    AddPushButton(pMiddle, IDS_CUSTOMIZE_ADD,
                  [this]
                  {
                      if (QListWidgetItem* pItem = m_pCommandList->currentItem())
                      {
                          AddButton(pItem->data(Qt::UserRole).toInt());
                      }
                  });
    AddPushButton(pMiddle, IDS_CUSTOMIZE_SEPARATOR, [this] { AddSeparator(); });
    AddPushButton(pMiddle, IDS_CUSTOMIZE_REMOVE, [this] { RemoveSelectedButton(); });
    AddPushButton(pMiddle, IDS_CUSTOMIZE_UP, [this] { MoveSelectedButton(-1); });
    AddPushButton(pMiddle, IDS_CUSTOMIZE_DOWN, [this] { MoveSelectedButton(1); });
    AddPushButton(pMiddle, IDS_CUSTOMIZE_RESET, [this] { ResetToolbar(); });
    pMiddle->addStretch(1);
    pLayout->addLayout(pMiddle);

    auto* pRight = new QVBoxLayout;
    m_pBarCombo = new QComboBox;
    for (QToolBar* pBar : m_aBars)
    {
        m_pBarCombo->addItem(pBar->windowTitle());
    }
    connect(m_pBarCombo, &QComboBox::currentIndexChanged, this,
            [this](int n)
            {
                if (n >= 0 && n < m_aBars.size())
                {
                    SelectToolbar(m_aBars[n]);
                }
            });
    m_pButtonList = new QListWidget;
    pRight->addWidget(new QLabel(LoadResString(IDS_CUSTOMIZE_TOOLBAR)));
    pRight->addWidget(m_pBarCombo);
    pRight->addWidget(m_pButtonList, 1);
    pLayout->addLayout(pRight, 1);
    return pPage;
}

QWidget* XToolbarCustomize::CreateToolbarsPage()
{
    auto* pPage = new QWidget;
    auto* pLayout = new QVBoxLayout(pPage);
    m_pBarList = new QListWidget;
    for (QToolBar* pBar : m_aBars)
    {
        auto* pItem = new QListWidgetItem(pBar->windowTitle(), m_pBarList);
        pItem->setFlags(pItem->flags() | Qt::ItemIsUserCheckable);
        pItem->setCheckState(m_aShown[pBar] ? Qt::Checked : Qt::Unchecked);
    }
    connect(m_pBarList, &QListWidget::itemChanged, this,
            [this](QListWidgetItem* pItem)
            {
                const int nRow = m_pBarList->row(pItem);
                if (nRow >= 0 && nRow < m_aBars.size())
                {
                    m_aShown[m_aBars[nRow]] = pItem->checkState() == Qt::Checked;
                }
            });
    auto* pRow = new QHBoxLayout;
    pRow->addWidget(m_pBarList, 1);
    auto* pButtons = new QVBoxLayout;
    AddPushButton(pButtons, IDS_CUSTOMIZE_NEW_TOOLBAR,
                  [this]
                  {
                      const QString strName = AskToolbarName(NextUserToolbarName(m_pFrame));
                      if (!strName.isEmpty())
                      {
                          NewToolbar(strName);
                      }
                  });
    auto current = [this]
    {
        const int nRow = m_pBarList->currentRow();
        return nRow >= 0 && nRow < m_aBars.size() ? m_aBars[nRow] : nullptr;
    };
    m_pRename = AddPushButton(pButtons, IDS_CUSTOMIZE_RENAME_TOOLBAR,
                              [this, current]
                              {
                                  QToolBar* pBar = current();
                                  const QString strName =
                                      pBar ? AskToolbarName(GetEditedName(pBar)) : QString();
                                  if (!strName.isEmpty())
                                  {
                                      RenameToolbar(pBar, strName);
                                  }
                              });
    m_pDelete =
        AddPushButton(pButtons, IDS_CUSTOMIZE_DELETE_TOOLBAR, [this, current] { DeleteToolbar(current()); });
    pButtons->addStretch(1);
    pRow->addLayout(pButtons);
    connect(m_pBarList, &QListWidget::currentRowChanged, this, &XToolbarCustomize::UpdateToolbarButtons);
    pLayout->addWidget(new QLabel(LoadResString(IDS_CUSTOMIZE_TOOLBARS)));
    pLayout->addLayout(pRow, 1);
    UpdateToolbarButtons();
    return pPage;
}

// Only the user's own toolbars can be renamed or deleted.
void XToolbarCustomize::UpdateToolbarButtons()
{
    const int nRow = m_pBarList->currentRow();
    const bool bUser = nRow >= 0 && nRow < m_aBars.size() && GetUserToolbarId(m_aBars[nRow]) != 0;
    m_pRename->setEnabled(bUser);
    m_pDelete->setEnabled(bUser);
}

QString XToolbarCustomize::AskToolbarName(const QString& strName)
{
    bool bOk = false;
    const QString strText =
        QInputDialog::getText(this, LoadResString(IDS_CUSTOMIZE_TITLE),
                              LoadResString(IDS_CUSTOMIZE_TOOLBAR_NAME), QLineEdit::Normal, strName, &bOk);
    // An empty answer reaches the name check, which says what is wrong with it.
    return bOk ? (strText.trimmed().isEmpty() ? QStringLiteral(" ") : strText) : QString();
}

QString XToolbarCustomize::GetEditedName(QToolBar* pBar) const
{
    const auto it = m_aNames.find(pBar);
    return it != m_aNames.end() ? it->second : pBar->windowTitle();
}

bool XToolbarCustomize::IsNameFree(const QString& strName, const QToolBar* pExcept) const
{
    QString strError =
        strName.trimmed().isEmpty() ? LoadResString(IDS_CUSTOMIZE_TOOLBAR_NAME_EMPTY) : QString();
    for (QToolBar* pBar : FrameToolbars(m_pFrame))
    {
        // Toolbars deleted in this sheet give their names up; renamed ones hold their new names.
        if (!strError.isEmpty() || pBar == pExcept || m_aDeleted.contains(pBar))
        {
            continue;
        }
        const QString strOther = m_aBars.contains(pBar) ? GetEditedName(pBar) : pBar->windowTitle();
        if (strOther.compare(strName.trimmed(), Qt::CaseInsensitive) == 0)
        {
            strError = FormatResString(IDS_CUSTOMIZE_TOOLBAR_NAME_TAKEN, {strName.trimmed()});
        }
    }
    if (!strError.isEmpty())
    {
        BzMessageBox(strError, MB_OK | MB_ICONWARNING);
    }
    return strError.isEmpty();
}

QToolBar* XToolbarCustomize::NewToolbar(const QString& strName)
{
    if (!IsNameFree(strName, nullptr))
    {
        return nullptr;
    }
    // The frame's check would refuse a name that a rename in this sheet has freed: the new toolbar is
    // made under a placeholder and named afterwards.
    QToolBar* pBar = CreateUserToolbar(m_pFrame, QUuid::createUuid().toString());
    if (!pBar)
    {
        BzMessageBox(IDS_CUSTOMIZE_TOOLBAR_LIMIT, MB_OK | MB_ICONWARNING);
        return nullptr;
    }
    pBar->setWindowTitle(strName.trimmed());
    m_aCreated.append(pBar);
    m_aBars.append(pBar);
    m_aButtons[pBar] = {};
    m_aShown[pBar] = true;
    auto* pItem = new QListWidgetItem(pBar->windowTitle(), m_pBarList);
    pItem->setFlags(pItem->flags() | Qt::ItemIsUserCheckable);
    pItem->setCheckState(Qt::Checked);
    m_pBarList->setCurrentItem(pItem);
    m_pBarCombo->addItem(pBar->windowTitle());
    SelectToolbar(pBar);
    return pBar;
}

bool XToolbarCustomize::RenameToolbar(QToolBar* pBar, const QString& strName)
{
    const int nRow = int(m_aBars.indexOf(pBar));
    if (nRow < 0 || GetUserToolbarId(pBar) == 0 || !IsNameFree(strName, pBar))
    {
        return false;
    }
    m_aNames[pBar] = strName.trimmed();
    m_pBarList->item(nRow)->setText(strName.trimmed());
    m_pBarCombo->setItemText(nRow, strName.trimmed());
    return true;
}

bool XToolbarCustomize::DeleteToolbar(QToolBar* pBar)
{
    const int nRow = int(m_aBars.indexOf(pBar));
    if (nRow < 0 || GetUserToolbarId(pBar) == 0)
    {
        return false;
    }
    m_aBars.removeAt(nRow);
    m_aButtons.erase(pBar);
    m_aShown.erase(pBar);
    m_aNames.erase(pBar);
    delete m_pBarList->takeItem(nRow);
    if (m_pSelectedBar == pBar)
    {
        m_pSelectedBar = nullptr;
    }
    m_pBarCombo->removeItem(nRow);
    if (m_aCreated.removeOne(pBar))
    {
        DeleteUserToolbar(pBar);
    }
    else
    {
        m_aDeleted.append(pBar);
    }
    if (!m_pSelectedBar && !m_aBars.isEmpty())
    {
        SelectToolbar(m_aBars.first());
    }
    FillButtonList();
    UpdateToolbarButtons();
    return true;
}

QWidget* XToolbarCustomize::CreateKeyboardPage()
{
    auto* pPage = new QWidget;
    auto* pLayout = new QVBoxLayout(pPage);
    m_pKeyCommands = new QListWidget;
    for (const SCommandCategory& c : m_aCategories)
    {
        for (QAction* pAction : c.aCommands)
        {
            auto* pItem = new QListWidgetItem(
                c.strName + QStringLiteral(": ") + GetCommandDisplayText(pAction), m_pKeyCommands);
            pItem->setData(Qt::UserRole, pAction->data());
        }
    }
    m_pKeyEdit = new QKeySequenceEdit;
    auto* pRow = new QHBoxLayout;
    pRow->addWidget(new QLabel(LoadResString(IDS_CUSTOMIZE_NEW_KEYS)));
    pRow->addWidget(m_pKeyEdit, 1);
    auto selected = [this]
    { return m_pKeyCommands->currentItem() ? m_pKeyCommands->currentItem()->data(Qt::UserRole).toInt() : 0; };
    auto* pAssign = new QPushButton(LoadResString(IDS_CUSTOMIZE_ASSIGN));
    connect(pAssign, &QPushButton::clicked, this,
            [this, selected]
            {
                if (selected() > 0 && !m_pKeyEdit->keySequence().isEmpty())
                {
                    AssignKeys(selected(), m_pKeyEdit->keySequence());
                }
            });
    auto* pRemove = new QPushButton(LoadResString(IDS_CUSTOMIZE_REMOVE));
    connect(pRemove, &QPushButton::clicked, this,
            [this, selected]
            {
                if (selected() > 0)
                {
                    AssignKeys(selected(), QKeySequence());
                }
            });
    connect(m_pKeyCommands, &QListWidget::currentRowChanged, this,
            [this, selected] { m_pKeyEdit->setKeySequence(GetEditedKeys(selected())); });
    pRow->addWidget(pAssign);
    pRow->addWidget(pRemove);
    pLayout->addWidget(m_pKeyCommands, 1);
    pLayout->addLayout(pRow);
    return pPage;
}

void XToolbarCustomize::SetToolbarShown(QToolBar* pBar, bool bShow)
{
    const int nRow = int(m_aBars.indexOf(pBar));
    if (nRow < 0)
    {
        return;
    }
    m_aShown[pBar] = bShow;
    m_pBarList->item(nRow)->setCheckState(bShow ? Qt::Checked : Qt::Unchecked);
}

void XToolbarCustomize::SelectToolbar(QToolBar* pBar)
{
    if (!m_aButtons.count(pBar))
    {
        return;
    }
    m_pSelectedBar = pBar;
    const int nIndex = int(m_aBars.indexOf(pBar));
    if (m_pBarCombo->currentIndex() != nIndex)
    {
        m_pBarCombo->setCurrentIndex(nIndex);
    }
    FillButtonList();
}

QList<int> XToolbarCustomize::GetEditedButtons(QToolBar* pBar) const
{
    const auto it = m_aButtons.find(pBar);
    return it == m_aButtons.end() ? QList<int>() : it->second;
}

void XToolbarCustomize::FillButtonList()
{
    const int nRow = m_pButtonList->currentRow();
    m_pButtonList->clear();
    if (!m_pSelectedBar)
    {
        return;
    }
    for (int nId : m_aButtons[m_pSelectedBar])
    {
        const QAction* pAction = nId ? FindAction(nId) : nullptr;
        new QListWidgetItem(pAction ? GetCommandDisplayText(pAction)
                                    : LoadResString(IDS_CUSTOMIZE_SEPARATOR_ITEM),
                            m_pButtonList);
    }
    m_pButtonList->setCurrentRow(std::min(nRow, m_pButtonList->count() - 1));
}

void XToolbarCustomize::SelectButton(int nRow)
{
    m_pButtonList->setCurrentRow(nRow);
}

void XToolbarCustomize::AddButton(int nId)
{
    if (!m_pSelectedBar || (nId != 0 && !FindAction(nId)))
    {
        return;
    }
    QList<int>& a = m_aButtons[m_pSelectedBar];
    const int nRow = m_pButtonList->currentRow();
    const int nAt = nRow < 0 ? int(a.size()) : nRow + 1;
    a.insert(nAt, nId);
    FillButtonList();
    m_pButtonList->setCurrentRow(nAt);
}

void XToolbarCustomize::AddSeparator()
{
    AddButton(0);
}

void XToolbarCustomize::RemoveSelectedButton()
{
    const int nRow = m_pButtonList->currentRow();
    if (!m_pSelectedBar || nRow < 0)
    {
        return;
    }
    m_aButtons[m_pSelectedBar].removeAt(nRow);
    FillButtonList();
}

void XToolbarCustomize::MoveSelectedButton(int nBy)
{
    const int nRow = m_pButtonList->currentRow();
    if (!m_pSelectedBar || nRow < 0)
    {
        return;
    }
    QList<int>& a = m_aButtons[m_pSelectedBar];
    const int nTo = nRow + nBy;
    if (nTo < 0 || nTo >= a.size())
    {
        return;
    }
    a.move(nRow, nTo);
    FillButtonList();
    m_pButtonList->setCurrentRow(nTo);
}

void XToolbarCustomize::ResetToolbar()
{
    if (!m_pSelectedBar)
    {
        return;
    }
    m_aButtons[m_pSelectedBar] = GetDefaultToolbarButtons(m_pSelectedBar);
    FillButtonList();
}

QKeySequence XToolbarCustomize::GetEditedKeys(int nId) const
{
    const auto it = m_aKeys.find(nId);
    if (it != m_aKeys.end())
    {
        return it->second;
    }
    const QAction* pAction = FindAction(nId);
    return pAction ? pAction->shortcut() : QKeySequence();
}

void XToolbarCustomize::AssignKeys(int nId, const QKeySequence& keys)
{
    if (!keys.isEmpty())
    {
        // One shortcut, one command: another command holding the keys gives them up.
        for (const SCommandCategory& c : m_aCategories)
        {
            for (QAction* pAction : c.aCommands)
            {
                if (const int nOther = pAction->data().toInt();
                    nOther != nId && GetEditedKeys(nOther) == keys)
                {
                    m_aKeys[nOther] = QKeySequence();
                }
            }
        }
    }
    m_aKeys[nId] = keys;
}

void XToolbarCustomize::accept()
{
    for (QToolBar* pBar : m_aDeleted)
    {
        DeleteUserToolbar(pBar);
    }
    m_aDeleted.clear();
    m_aCreated.clear();
    for (const auto& [pBar, strName] : m_aNames)
    {
        pBar->setWindowTitle(strName);
    }
    m_aNames.clear();
    for (QToolBar* pBar : m_aBars)
    {
        if (m_aButtons[pBar] != GetToolbarButtons(pBar))
        {
            SetToolbarButtons(m_pFrame, pBar, m_aButtons[pBar]);
        }
        pBar->setVisible(m_aShown[pBar]);
    }
    for (const auto& [nId, keys] : m_aKeys)
    {
        if (QAction* pAction = FindAction(nId))
        {
            pAction->setShortcut(keys);
        }
    }
    SaveCustomization(m_pFrame, m_aKeys);
    QDialog::accept();
}

void XToolbarCustomize::reject()
{
    // The toolbars made in this sheet go again; deleted and renamed ones stay as they were.
    for (QToolBar* pBar : m_aCreated)
    {
        DeleteUserToolbar(pBar);
    }
    m_aCreated.clear();
    m_aDeleted.clear();
    m_aNames.clear();
    QDialog::reject();
}
