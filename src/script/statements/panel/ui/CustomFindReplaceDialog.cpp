#include "CustomFindReplaceDialog.h"

#include <climits>

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

#include "foundation/Profile.h"
#include "foundation/StringTable.h"
#include "script/statements/panel/StringIds.h"

namespace
{
const QString kSection = QStringLiteral("Settings");
constexpr int kNoPosition = INT_MIN; // 0x80000000: no place remembered
} // namespace

CustomFindReplaceDialog::CustomFindReplaceDialog(bool bFindOnly, const QString& strFind,
                                                 const QString& strReplace, int nFlags,
                                                 bool bCurrentScriptAllowed, QWidget* pOwner)
    : QDialog(pOwner)
    , m_bFindOnly(bFindOnly)
{
    setObjectName(QStringLiteral("CustomFindReplaceDialog"));
    setWindowTitle(LoadResString(bFindOnly ? IDS_FIND_TITLE : IDS_REPLACE_TITLE));
    setModal(false);
    setAttribute(Qt::WA_DeleteOnClose);
    const bool bHideWholeWord = (nFlags & FR_HIDE_WHOLE_WORD) != 0;
    const bool bWholeWord =
        Profile::GetInt(kSection, QStringLiteral("FindWd"), !bHideWholeWord && (nFlags & FR_WHOLE_WORD)) != 0;
    const bool bMatchCase =
        Profile::GetInt(kSection, QStringLiteral("FindMc"), (nFlags & FR_MATCH_CASE) != 0) != 0;
    const bool bDown = Profile::GetInt(kSection, QStringLiteral("FindUD"), (nFlags & FR_DOWN) != 0) != 0;
    int nScope = Profile::GetInt(kSection, QStringLiteral("FindIn"), SCOPE_DOCUMENT);
    if (nScope < SCOPE_LAYOUT || nScope > SCOPE_CURRENT_SCRIPT ||
        (nScope == SCOPE_CURRENT_SCRIPT && !bCurrentScriptAllowed))
    {
        nScope = SCOPE_DOCUMENT;
    }

    auto* pRow = new QHBoxLayout(this);
    auto* pLeft = new QVBoxLayout;
    auto* pTexts = new QGridLayout;
    m_pFind = new QLineEdit(strFind, this);
    m_pReplaceEdit = new QLineEdit(strReplace, this);
    auto* pFindLabel = new QLabel(LoadResString(IDS_FIND_WHAT), this);
    auto* pReplaceLabel = new QLabel(LoadResString(IDS_REPLACE_WITH), this);
    pFindLabel->setBuddy(m_pFind);
    pReplaceLabel->setBuddy(m_pReplaceEdit);
    pTexts->addWidget(pFindLabel, 0, 0);
    pTexts->addWidget(m_pFind, 0, 1);
    pTexts->addWidget(pReplaceLabel, 1, 0);
    pTexts->addWidget(m_pReplaceEdit, 1, 1);
    pLeft->addLayout(pTexts);
    auto* pOptions = new QHBoxLayout;
    auto* pChecks = new QVBoxLayout;
    m_pWholeWord = new QCheckBox(LoadResString(IDS_FIND_WHOLE_WORD), this);
    m_pMatchCase = new QCheckBox(LoadResString(IDS_FIND_MATCH_CASE), this);
    m_pWholeWord->setChecked(bWholeWord);
    m_pMatchCase->setChecked(bMatchCase);
    pChecks->addWidget(m_pWholeWord);
    pChecks->addWidget(m_pMatchCase);
    pOptions->addLayout(pChecks);
    auto* pDirection = new QGroupBox(LoadResString(IDS_FIND_DIRECTION), this);
    auto* pDirectionRow = new QHBoxLayout(pDirection);
    m_pUp = new QRadioButton(LoadResString(IDS_FIND_UP), pDirection);
    m_pDown = new QRadioButton(LoadResString(IDS_FIND_DOWN), pDirection);
    (bDown ? m_pDown : m_pUp)->setChecked(true);
    pDirectionRow->addWidget(m_pUp);
    pDirectionRow->addWidget(m_pDown);
    pOptions->addWidget(pDirection);
    pLeft->addLayout(pOptions);
    auto* pScopeBox = new QGroupBox(LoadResString(IDS_FIND_SEARCH_IN), this);
    auto* pScopeRow = new QHBoxLayout(pScopeBox);
    const unsigned anScopes[] = {IDS_FIND_SCOPE_LAYOUT, IDS_FIND_SCOPE_SCRIPT, IDS_FIND_SCOPE_DOCUMENT,
                                 IDS_FIND_SCOPE_CURRENT};
    for (int i = 0; i < 4; ++i)
    {
        m_apScopes[i] = new QRadioButton(LoadResString(anScopes[i]), pScopeBox);
        pScopeRow->addWidget(m_apScopes[i]);
    }
    m_apScopes[SCOPE_CURRENT_SCRIPT]->setEnabled(bCurrentScriptAllowed);
    m_apScopes[nScope]->setChecked(true);
    pLeft->addWidget(pScopeBox);
    pRow->addLayout(pLeft, 1);

    auto* pButtons = new QVBoxLayout;
    m_pFindNext = new QPushButton(LoadResString(IDS_FIND_NEXT), this);
    m_pReplace = new QPushButton(LoadResString(IDS_FIND_REPLACE), this);
    m_pReplaceAll = new QPushButton(LoadResString(IDS_FIND_REPLACE_ALL), this);
    auto* pClose = new QPushButton(LoadResString(IDS_FIND_CLOSE), this);
    for (QPushButton* p : {m_pFindNext, m_pReplace, m_pReplaceAll, pClose})
    {
        p->setAutoDefault(false);
        pButtons->addWidget(p);
    }
    m_pFindNext->setDefault(bFindOnly);
    pButtons->addStretch(1);
    pRow->addLayout(pButtons);

    if (bFindOnly)
    {
        for (QWidget* p : {static_cast<QWidget*>(pReplaceLabel), static_cast<QWidget*>(m_pReplaceEdit),
                           static_cast<QWidget*>(m_pReplace), static_cast<QWidget*>(m_pReplaceAll)})
        {
            p->hide();
            p->setEnabled(false);
        }
    }
    if (bHideWholeWord)
    {
        m_pWholeWord->hide();
        m_pWholeWord->setEnabled(false);
    }
    connect(m_pFind, &QLineEdit::textChanged, this, [this] { UpdateButtons(); });
    connect(m_pFindNext, &QPushButton::clicked, this, [this] { Request(ACTION_FIND_NEXT); });
    connect(m_pReplace, &QPushButton::clicked, this, [this] { Request(ACTION_REPLACE); });
    connect(m_pReplaceAll, &QPushButton::clicked, this, [this] { Request(ACTION_REPLACE_ALL); });
    connect(pClose, &QPushButton::clicked, this, [this] { reject(); });
    UpdateButtons();
}

QString CustomFindReplaceDialog::GetFindText() const
{
    return m_pFind->text();
}

QString CustomFindReplaceDialog::GetReplaceText() const
{
    return m_pReplaceEdit->text();
}

bool CustomFindReplaceDialog::IsWholeWord() const
{
    return m_pWholeWord->isEnabled() && m_pWholeWord->isChecked();
}

bool CustomFindReplaceDialog::IsMatchCase() const
{
    return m_pMatchCase->isChecked();
}

bool CustomFindReplaceDialog::IsSearchDown() const
{
    return m_pDown->isChecked();
}

int CustomFindReplaceDialog::GetScope() const
{
    for (int i = 0; i < 4; ++i)
    {
        if (m_apScopes[i]->isChecked())
        {
            return i;
        }
    }
    return SCOPE_DOCUMENT;
}

void CustomFindReplaceDialog::UpdateButtons()
{
    const bool bText = !m_pFind->text().isEmpty();
    m_pFindNext->setEnabled(bText);
    if (!m_bFindOnly)
    {
        m_pReplace->setEnabled(bText);
        m_pReplaceAll->setEnabled(bText);
    }
}

void CustomFindReplaceDialog::Request(int nAction)
{
    m_nAction = nAction;
    QPointer<QWidget> pFocus = QApplication::focusWidget();
    Q_EMIT FindReplaceRequested();
    if (pFocus)
    {
        pFocus->setFocus();
    }
}

void CustomFindReplaceDialog::MakeActive()
{
    // After the events already queued, so that the activation is not undone by them.
    QTimer::singleShot(0, this,
                       [this]
                       {
                           show();
                           raise();
                           activateWindow();
                           m_pFind->setFocus();
                       });
}

void CustomFindReplaceDialog::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    if (!m_bPlaced)
    {
        m_bPlaced = true;
        PlaceWindow();
    }
}

void CustomFindReplaceDialog::PlaceWindow()
{
    const int nX = Profile::GetInt(kSection, QStringLiteral("FindXPos"), kNoPosition);
    const int nY = Profile::GetInt(kSection, QStringLiteral("FindYPos"), kNoPosition);
    QScreen* pScreen = screen() ? screen() : QGuiApplication::primaryScreen();
    const QRect work = pScreen ? pScreen->availableGeometry() : QRect();
    if (nX == kNoPosition || nY == kNoPosition || nX > work.right() || nY > work.bottom())
    {
        // Centred over the main window (or the owner).
        QWidget* pOver = parentWidget() ? parentWidget()->window() : nullptr;
        const QRect over = pOver ? pOver->frameGeometry() : work;
        move(over.center() - QPoint(width() / 2, height() / 2));
        return;
    }
    move(std::max(nX, work.left()), std::max(nY, work.top()));
}

void CustomFindReplaceDialog::reject()
{
    Profile::WriteInt(kSection, QStringLiteral("FindWd"), m_pWholeWord->isChecked() ? 1 : 0);
    Profile::WriteInt(kSection, QStringLiteral("FindMc"), IsMatchCase() ? 1 : 0);
    Profile::WriteInt(kSection, QStringLiteral("FindUD"), IsSearchDown() ? 1 : 0);
    Profile::WriteInt(kSection, QStringLiteral("FindIn"), GetScope());
    Profile::WriteInt(kSection, QStringLiteral("FindXPos"), pos().x());
    Profile::WriteInt(kSection, QStringLiteral("FindYPos"), pos().y());
    m_nAction = ACTION_CLOSING;
    Q_EMIT FindReplaceRequested();
    QDialog::reject();
}
