#include "StatementPages.h"

#include <map>

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "foundation/StringTable.h"
#include "script/statements/BlockStatements.h"
#include "script/statements/DeclarationStatements.h"
#include "script/statements/Statements.h"
#include "script/statements/events/EventKinds.h"
#include "script/statements/ui/EventPages.h"
#include "script/statements/ui/ExpressionEditDialog.h"
#include "script/statements/ui/PlaySoundSettingsDlg.h"
#include "script/statements/ui/StatementFieldPages.h"
#include "script/statements/ui/StringIds.h"

namespace
{
// The one-expression kinds: the getter and setter of the one field of each.
#define BZ_FIELD(T, get, set)                                                                                \
    [](CActionObj* p) { return static_cast<T*>(p)->get(); },                                                 \
        [](CActionObj* p, const QString& s) { static_cast<T*>(p)->set(s); }

const std::vector<SOneExpressionKind>& OneExpressionKinds()
{
    static const std::vector<SOneExpressionKind> s_aKinds = {
        {"CActionCaseDlg", RUNTIME_CLASS(CActionCase), IDS_PAGE_CASE, IDS_PAGE_CASE_AFTER,
         BZ_FIELD(CActionCase, GetValue, SetValue)},
        {"CActionSwitchDlg", RUNTIME_CLASS(CActionSwitch), IDS_PAGE_SWITCH, 0,
         BZ_FIELD(CActionSwitch, GetValue, SetValue)},
        {"CActionIfDlg", RUNTIME_CLASS(CActionIf), IDS_PAGE_IF, 0,
         BZ_FIELD(CActionIf, GetCondition, SetCondition)},
        {"CActionIfRandomDlg", RUNTIME_CLASS(CActionIfRandom), IDS_PAGE_IF_RANDOM, IDS_PAGE_IF_RANDOM_AFTER,
         BZ_FIELD(CActionIfRandom, GetChance, SetChance)},
        {"CActionWhileDlg", RUNTIME_CLASS(CActionWhile), IDS_PAGE_WHILE, 0,
         BZ_FIELD(CActionWhile, GetCondition, SetCondition)},
        {"CActionWithDlg", RUNTIME_CLASS(CActionWith), IDS_PAGE_WITH, 0,
         BZ_FIELD(CActionWith, GetObject, SetObject), true},
        {"CActionReturnDlg", RUNTIME_CLASS(CActionReturn), IDS_PAGE_RETURN, 0,
         BZ_FIELD(CActionReturn, GetValue, SetValue)},
        {"CActionThrowDlg", RUNTIME_CLASS(CActionThrow), IDS_PAGE_THROW, 0,
         BZ_FIELD(CActionThrow, GetValue, SetValue)},
        {"CActionTraceDlg", RUNTIME_CLASS(CActionTrace), IDS_PAGE_TRACE, 0,
         BZ_FIELD(CActionTrace, GetMessage, SetMessage)},
    };
    return s_aKinds;
}
#undef BZ_FIELD

// A row of a label, a stretching box and an optional trailing label.
void AddBoxRow(QWidget* pPage, QVBoxLayout* pColumn, const QString& strLabel, QWidget* pBox,
               const QString& strAfter)
{
    auto* pRow = new QHBoxLayout;
    pRow->addWidget(new QLabel(strLabel, pPage));
    pRow->addWidget(pBox, 1);
    if (!strAfter.isEmpty())
    {
        pRow->addWidget(new QLabel(strAfter, pPage));
    }
    pColumn->addLayout(pRow);
}

QVBoxLayout* PageColumn(QWidget* pPage)
{
    auto* pColumn = new QVBoxLayout(pPage);
    pColumn->setContentsMargins(4, 2, 4, 2);
    return pColumn;
}
} // namespace

// ---- One-expression pages ----

CActionOneExpressionDlg::CActionOneExpressionDlg(const SOneExpressionKind& kind, IScriptAssistantHost* pHost,
                                                 QWidget* pParent)
    : CActionSubDlg(pHost, pParent)
    , m_kind(kind)
{
    setObjectName(QString::fromLatin1(kind.pszPageClass));
    QVBoxLayout* pColumn = PageColumn(this);
    m_pEdit = CreateScriptBox(CActionScriptBox::CHECK_EXPRESSION);
    AddBoxRow(this, pColumn, LoadResString(kind.nLabel), m_pEdit,
              kind.nAfter ? LoadResString(kind.nAfter) : QString());
    pColumn->addStretch(1);
}

QString CActionOneExpressionDlg::ToOneLine(const QString& strText)
{
    QString str = strText;
    str.remove(u'\r');
    str.remove(u'\n');
    str.replace(u'\t', u' ');
    return str;
}

bool CActionOneExpressionDlg::CanEdit() const
{
    CActionObj* p = GetEditedStatement();
    return p && p->GetRuntimeClass() == m_kind.pStatement;
}

void CActionOneExpressionDlg::LoadFields()
{
    if (CanEdit())
    {
        const QString str = m_kind.fnGet(GetEditedStatement());
        if (m_kind.bPlainText)
        {
            m_pEdit->SetWindowText(str);
        }
        else
        {
            m_pEdit->setText(str);
        }
    }
}

bool CActionOneExpressionDlg::Apply(int nFlags)
{
    if (!CanEdit())
    {
        return false;
    }
    CActionObj* pStatement = GetEditedStatement();
    const QString strText = m_pEdit->text();
    if (strText == m_kind.fnGet(pStatement))
    {
        return false;
    }
    m_kind.fnSet(pStatement, strText);
    NotifyStatementApplied(nFlags);
    return true;
}

// ---- Comment page ----

CActionCommentDlg::CActionCommentDlg(IScriptAssistantHost* pHost, QWidget* pParent)
    : CActionSubDlg(pHost, pParent)
{
    setObjectName(QStringLiteral("CActionCommentDlg"));
    QVBoxLayout* pColumn = PageColumn(this);
    auto* pForms = new QHBoxLayout;
    m_pBlockForm = new QRadioButton(LoadResString(IDS_PAGE_COMMENT_BLOCK), this);
    m_pLineForm = new QRadioButton(LoadResString(IDS_PAGE_COMMENT_LINE), this);
    pForms->addWidget(m_pBlockForm);
    pForms->addWidget(m_pLineForm);
    pForms->addStretch(1);
    pColumn->addLayout(pForms);
    connect(m_pBlockForm, &QRadioButton::clicked, this, [this] { OnForm(true); });
    connect(m_pLineForm, &QRadioButton::clicked, this, [this] { OnForm(false); });

    m_pBlockRow = new QWidget(this);
    auto* pBlock = new QHBoxLayout(m_pBlockRow);
    pBlock->setContentsMargins(0, 0, 0, 0);
    pBlock->addWidget(new QLabel(LoadResString(IDS_PAGE_COMMENT_OPEN), m_pBlockRow), 0, Qt::AlignTop);
    m_pBlockEdit = new QPlainTextEdit(m_pBlockRow);
    m_pBlockEdit->setToolTip(LoadResString(IDS_PAGE_COMMENT_TIP));
    m_pBlockEdit->setTabChangesFocus(true);
    m_pBlockEdit->installEventFilter(this);
    pBlock->addWidget(m_pBlockEdit, 1);
    pBlock->addWidget(new QLabel(LoadResString(IDS_PAGE_COMMENT_CLOSE), m_pBlockRow), 0, Qt::AlignBottom);
    pColumn->addWidget(m_pBlockRow, 1);

    m_pLineRow = new QWidget(this);
    auto* pLine = new QHBoxLayout(m_pLineRow);
    pLine->setContentsMargins(0, 0, 0, 0);
    pLine->addWidget(new QLabel(LoadResString(IDS_PAGE_COMMENT_EOL), m_pLineRow));
    m_pLineEdit = new QLineEdit(m_pLineRow);
    m_pLineEdit->setToolTip(LoadResString(IDS_PAGE_COMMENT_TIP));
    pLine->addWidget(m_pLineEdit, 1);
    pColumn->addWidget(m_pLineRow);
    pColumn->addStretch(1);
    ConnectApply(m_pLineEdit);
    ShowControls();
}

// The page edits a comment statement, or a comment that stands on its own between the handlers.
CEventComment* CActionCommentDlg::GetEditedComment() const
{
    return GetEditedStatement() ? nullptr : dynamic_cast<CEventComment*>(GetEditedEvent());
}

bool CActionCommentDlg::CanEdit() const
{
    return dynamic_cast<CActionComment*>(GetEditedStatement()) != nullptr || GetEditedComment() != nullptr;
}

void CActionCommentDlg::LoadFields()
{
    m_strBlock.clear();
    m_strLine.clear();
    if (auto* p = dynamic_cast<CActionComment*>(GetEditedStatement()))
    {
        m_strBlock = p->GetCommentText();
        m_bBlock = p->IsBlockComment();
    }
    else if (const CEventComment* pComment = GetEditedComment())
    {
        m_strBlock = pComment->GetCommentText();
        m_bBlock = pComment->IsBlockComment();
    }
    m_strBlock.remove(u'\r');
    m_strLine = m_strBlock;
    m_strLineShown = m_strLine;
    m_strLineShown.replace(u'\n', u' ');
    const QSignalBlocker blockText(m_pBlockEdit);
    if (m_pBlockEdit->toPlainText() != m_strBlock)
    {
        m_pBlockEdit->setPlainText(m_strBlock);
    }
    m_pLineEdit->setText(m_strLineShown);
    ShowControls();
}

void CActionCommentDlg::ShowControls()
{
    m_pBlockForm->setChecked(m_bBlock);
    m_pLineForm->setChecked(!m_bBlock);
    m_pBlockRow->setVisible(m_bBlock);
    m_pLineRow->setVisible(!m_bBlock);
}

void CActionCommentDlg::ReadControls()
{
    m_strBlock = m_pBlockEdit->toPlainText();
    m_strBlock.remove(u'\r');
    if (m_pLineEdit->text() != m_strLineShown)
    {
        m_strLine = m_pLineEdit->text();
        m_strLineShown = m_strLine;
    }
}

void CActionCommentDlg::OnForm(bool bBlock)
{
    if (bBlock == m_bBlock)
    {
        return;
    }
    ReadControls();
    if (bBlock)
    {
        m_strBlock = m_strLine;
    }
    else
    {
        // Every further line of the comment starts a comment of its own.
        m_strLine = m_strBlock;
        m_strLine.replace(u'\n', QStringLiteral("\n//"));
    }
    m_bBlock = bBlock;
    m_strLineShown = m_strLine;
    m_strLineShown.replace(u'\n', u' ');
    {
        const QSignalBlocker blockText(m_pBlockEdit);
        m_pBlockEdit->setPlainText(m_strBlock);
    }
    m_pLineEdit->setText(m_strLineShown);
    ShowControls();
    ApplyAndRefresh();
}

bool CActionCommentDlg::eventFilter(QObject* pObject, QEvent* pEvent)
{
    // The inline text applies when the user leaves its box.
    if (pObject == m_pBlockEdit && pEvent->type() == QEvent::FocusOut &&
        m_pBlockEdit->toPlainText() != m_strBlock)
    {
        QMetaObject::invokeMethod(
            this, [this] { ApplyAndRefresh(); }, Qt::QueuedConnection);
    }
    return CActionSubDlg::eventFilter(pObject, pEvent);
}

bool CActionCommentDlg::Apply(int nFlags)
{
    auto* p = dynamic_cast<CActionComment*>(GetEditedStatement());
    CEventComment* pComment = p ? nullptr : GetEditedComment();
    if (!p && (!pComment || !GetHost()))
    {
        return false;
    }
    ReadControls();
    QString strStored = p ? p->GetCommentText() : pComment->GetCommentText();
    strStored.remove(u'\r');
    const bool bStoredBlock = p ? p->IsBlockComment() : pComment->IsBlockComment();
    const QString strNew = m_bBlock ? m_strBlock : m_strLine;
    if (strNew == strStored && m_bBlock == bStoredBlock)
    {
        return false;
    }
    if (!p)
    {
        pComment->SetComment(m_bBlock, strNew);
        return GetHost()->ApplyAssistantEvent(pComment, nFlags);
    }
    p->SetBlockComment(m_bBlock);
    p->SetCommentText(strNew);
    NotifyStatementApplied(nFlags);
    return true;
}

// ---- Assignment page ----

CActionAssignDlg::CActionAssignDlg(IScriptAssistantHost* pHost, QWidget* pParent)
    : CActionSubDlg(pHost, pParent)
{
    setObjectName(QStringLiteral("CActionAssignDlg"));
    QVBoxLayout* pColumn = PageColumn(this);
    m_pVariable = CreateScriptBox(CActionScriptBox::CHECK_NONE);
    AddBoxRow(this, pColumn, LoadResString(IDS_PAGE_ASSIGN_VARIABLE), m_pVariable, QString());
    m_pValue = CreateScriptBox(CActionScriptBox::CHECK_EXPRESSION);
    AddBoxRow(this, pColumn, LoadResString(IDS_PAGE_ASSIGN_VALUE), m_pValue, QString());
    auto* pMore = new QToolButton(this);
    pMore->setObjectName(QStringLiteral("MultiLineButton"));
    pMore->setText(LoadResString(IDS_PAGE_MULTILINE));
    pMore->setToolTip(LoadResString(IDS_PAGE_MULTILINE_TIP));
    static_cast<QHBoxLayout*>(pColumn->itemAt(pColumn->count() - 1)->layout())->addWidget(pMore);
    connect(pMore, &QToolButton::clicked, this, [this] { OpenExpressionDialog(); });
    pColumn->addStretch(1);
}

bool CActionAssignDlg::CanEdit() const
{
    return dynamic_cast<CActionAssign*>(GetEditedStatement()) != nullptr;
}

void CActionAssignDlg::LoadFields()
{
    if (auto* p = dynamic_cast<CActionAssign*>(GetEditedStatement()))
    {
        m_pVariable->setText(p->GetVariableName());
        m_pValue->setText(p->GetExpression());
    }
}

bool CActionAssignDlg::Apply(int nFlags)
{
    auto* p = dynamic_cast<CActionAssign*>(GetEditedStatement());
    if (!p)
    {
        return false;
    }
    // A value over several lines shows on one: while the box still shows it, it keeps its line breaks.
    const bool bValueChanged = m_pValue->text() != p->GetExpression() &&
                               m_pValue->text() != CActionOneExpressionDlg::ToOneLine(p->GetExpression());
    if (m_pVariable->text() == p->GetVariableName() && !bValueChanged)
    {
        return false;
    }
    p->SetVariableName(m_pVariable->text());
    if (bValueChanged)
    {
        p->SetExpression(m_pValue->text());
    }
    NotifyStatementApplied(nFlags);
    return true;
}

ExpressionEditDialog* CActionAssignDlg::OpenExpressionDialog()
{
    auto* p = dynamic_cast<CActionAssign*>(GetEditedStatement());
    if (!p)
    {
        return nullptr;
    }
    return CActionSubDlg::OpenExpressionDialog(m_pValue, p->GetExpression(),
                                               [this](const QString& strExpression)
                                               {
                                                   if (auto* pStatement =
                                                           dynamic_cast<CActionAssign*>(GetEditedStatement()))
                                                   {
                                                       pStatement->SetExpression(strExpression);
                                                       NotifyStatementApplied(1);
                                                       LoadFromObject();
                                                   }
                                               });
}

// ---- Page map ----

namespace
{
using PageFactory = std::function<CActionSubDlg*(IScriptAssistantHost*, QWidget*)>;
struct SPageEntry
{
    QString strPageClass;
    PageFactory fnCreate;
};

const std::map<QString, SPageEntry>& PageMap()
{
    static const std::map<QString, SPageEntry> s_map = []
    {
        std::map<QString, SPageEntry> map;
        for (const SOneExpressionKind& kind : OneExpressionKinds())
        {
            map[QString::fromLatin1(kind.pStatement->m_lpszClassName)] = {
                QString::fromLatin1(kind.pszPageClass), [&kind](IScriptAssistantHost* pHost, QWidget* pParent)
                { return new CActionOneExpressionDlg(kind, pHost, pParent); }};
        }
        const PageFactory fnNoOptions = [](IScriptAssistantHost* pHost, QWidget* pParent)
        {
            auto* p = new CActionNoOptionsDlg(pHost, pParent);
            p->setObjectName(QStringLiteral("CActionNoOptionsDlg"));
            return p;
        };
        for (const char* psz :
             {"CActionBreak", "CActionCloseBlock", "CActionContinue", "CActionDefault", "CActionDo",
              "CActionFinally", "CActionStopDrag", "CActionStopSounds", "CActionTry", "CEventLoad"})
        {
            map[QString::fromLatin1(psz)] = {QStringLiteral("CActionNoOptionsDlg"), fnNoOptions};
        }
        const PageFactory fnComment = [](IScriptAssistantHost* pHost, QWidget* pParent)
        { return new CActionCommentDlg(pHost, pParent); };
        map[QStringLiteral("CActionComment")] = {QStringLiteral("CActionCommentDlg"), fnComment};
        map[QStringLiteral("CEventComment")] = {QStringLiteral("CActionCommentDlg"), fnComment};
        map[QStringLiteral("CActionAssign")] = {QStringLiteral("CActionAssignDlg"),
                                                [](IScriptAssistantHost* pHost, QWidget* pParent)
                                                { return new CActionAssignDlg(pHost, pParent); }};
        for (const SFieldPageKind& kind : FieldPageKinds())
        {
            for (const char* psz : kind.aClasses)
            {
                map[QString::fromLatin1(psz)] = {QString::fromLatin1(kind.pszPageClass),
                                                 [&kind](IScriptAssistantHost* pHost, QWidget* pParent)
                                                 { return new CActionFieldsDlg(kind, pHost, pParent); }};
            }
        }
        for (const SFieldPageKind& kind : FieldPageKinds())
        {
            if (QLatin1String(kind.pszPageClass) == QLatin1String("CActionPlaySoundDlg"))
            {
                map[QStringLiteral("CActionPlaySound")].fnCreate =
                    [&kind](IScriptAssistantHost* pHost, QWidget* pParent)
                { return new CActionPlaySoundDlg(kind, pHost, pParent); };
            }
        }
        map[QStringLiteral("CEventFunction")] = {QStringLiteral("CEventFunctionDlg"),
                                                 [](IScriptAssistantHost* pHost, QWidget* pParent)
                                                 { return new CEventFunctionDlg(pHost, pParent); }};
        map[QStringLiteral("CEventObj")] = {QStringLiteral("CEventDlg"),
                                            [](IScriptAssistantHost* pHost, QWidget* pParent)
                                            { return new CEventDlg(pHost, pParent); }};
        return map;
    }();
    return s_map;
}
} // namespace

QString GetAssistantPageClass(const QString& strStatementClass)
{
    auto it = PageMap().find(strStatementClass);
    return it == PageMap().end() ? QString() : it->second.strPageClass;
}

CActionSubDlg* CreateAssistantPage(const QString& strStatementClass, IScriptAssistantHost* pHost,
                                   QWidget* pParent)
{
    auto it = PageMap().find(strStatementClass);
    return it == PageMap().end() ? nullptr : it->second.fnCreate(pHost, pParent);
}
