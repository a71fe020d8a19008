#include "StatementPages.h"

#include <algorithm>
#include <initializer_list>
#include <iterator>
#include <map>
#include <vector>

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "foundation/StringTable.h"
#include "model/EventObj.h"
#include "model/symbol/SymbolObj.h"
#include "model/timeline/SceneObj.h"
#include "script/statements/BlockStatements.h"
#include "script/statements/DeclarationStatements.h"
#include "script/statements/Statements.h"
#include "script/statements/events/EventKinds.h"
#include "script/statements/ui/EventPages.h"
#include "script/statements/ui/ExpressionEditDialog.h"
#include "script/statements/ui/PlaySoundSettingsDlg.h"
#include "script/statements/ui/StatementFieldPages.h"
#include "script/statements/ui/StringIds.h"
#include "text/TextObj.h"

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

// ---- Target list ----

namespace
{
// The timeline a target path starts from at the object: its symbol, when that is a clip, a scene or
// another named instance; none in a group or a button state, nor, walking up, in a button.
CBrivoObj* FindTargetTimeline(CBrivoObj* pObject, bool bWalkingUp)
{
    CBrivoObj* p = pObject ? pObject->FindSymbolAncestor() : nullptr;
    if (!p || p->IsGroup() || p->IsButtonState() || (bWalkingUp && p->IsButton()))
    {
        return nullptr;
    }
    return p->IsTimelineContainer() || p->NeedsInstance(0) ? p : nullptr;
}

// The named instances of the timeline with the prefix, each clip followed by its own; the excluded
// branch is the one listed already.
void AddTimelineTargets(QStringList& aTargets, CBrivoObj* pTimeline, const QString& strPrefix,
                        const CBrivoObj* pExcluded, bool bNonSprites)
{
    if (!pTimeline)
    {
        return;
    }
    std::vector<CBrivoObj*> aNamed;
    for (POSITION pos = pTimeline->GetChildren().GetHeadPosition(); pos;)
    {
        CBrivoObj* pChild = pTimeline->GetChildren().GetNext(pos);
        auto* pSymbol = dynamic_cast<CSymbolObj*>(pChild);
        if (pChild == pExcluded || !pSymbol || !pSymbol->IsNamedInstance(nullptr, true) ||
            (!pChild->IsSprite() && !bNonSprites))
        {
            continue;
        }
        aNamed.push_back(pChild);
        const QString strEntry = (strPrefix + pChild->GetPathName()).trimmed();
        if (!strEntry.isEmpty())
        {
            aTargets.append(strEntry);
        }
    }
    for (CBrivoObj* pChild : aNamed)
    {
        if (pChild->IsSprite())
        {
            AddTimelineTargets(aTargets, pChild, strPrefix + pChild->GetPathName() + u'.', pExcluded,
                               bNonSprites);
        }
    }
}
} // namespace

QStringList CollectTargetPaths(CBrivoObj* pStart, bool bNonSprites)
{
    QStringList aTargets;
    if (!pStart)
    {
        return aTargets;
    }
    aTargets << QString() << QStringLiteral("this");
    CBrivoObj* pTimeline = FindTargetTimeline(pStart, false);
    AddTimelineTargets(aTargets, pTimeline, QString(), nullptr, bNonSprites);
    // The levels above, through _parent, each without the branch listed below it.
    QString strPrefix;
    while (pTimeline)
    {
        CBrivoObj* pUp = pTimeline->GetParent() ? pTimeline->GetParent()->FindSymbolAncestor() : nullptr;
        CBrivoObj* pLevel = pUp ? FindTargetTimeline(pUp, true) : nullptr;
        if (!pLevel)
        {
            break;
        }
        const QString strLevel = strPrefix + QStringLiteral("_parent");
        strPrefix = strLevel + u'.';
        if (pLevel->NeedsInstance(0) && (pLevel->IsTimelineContainer() || bNonSprites))
        {
            aTargets.append(strLevel);
        }
        AddTimelineTargets(aTargets, pLevel, strPrefix, pTimeline, bNonSprites);
        pTimeline = pLevel;
    }
    // The root: the named instances of the background scene the current scene is shown over.
    if (auto* pScene = dynamic_cast<CSceneObj*>(pStart->FindSceneAncestor()))
    {
        aTargets.append(QStringLiteral("_root"));
        CBrivoObj* pBackground = nullptr;
        if (!pScene->IsBackground() && pScene->GetParent())
        {
            const CObjectList& aScenes = pScene->GetParent()->GetChildren();
            for (POSITION pos = aScenes.GetHeadPosition(); pos;)
            {
                CBrivoObj* p = aScenes.GetNext(pos);
                if (p == pScene)
                {
                    break;
                }
                if (auto* pOther = dynamic_cast<CSceneObj*>(p); pOther && pOther->IsBackground())
                {
                    pBackground = pOther;
                }
            }
        }
        AddTimelineTargets(aTargets, pBackground, QStringLiteral("_root."), nullptr, bNonSprites);
    }
    aTargets.removeDuplicates();
    std::stable_sort(aTargets.begin(), aTargets.end(),
                     [](const QString& a, const QString& b)
                     { return a.compare(b, Qt::CaseInsensitive) < 0; });
    return aTargets;
}

CBrivoObj* TargetListStart(CBrivoObj* pObject, const CEventObj* pEvent)
{
    if (!pObject)
    {
        return nullptr;
    }
    // A button's handler runs in the timeline the button stands in.
    if (pEvent && pEvent->IsButtonEvent() && pObject->GetParentSymbol())
    {
        pObject = pObject->GetParentSymbol();
    }
    CBrivoObj* p = pObject->FindSymbolAncestor();
    if (pEvent && pEvent->IsFrameEvent())
    {
        while (p && !(dynamic_cast<CSymbolObj*>(p) && static_cast<CSymbolObj*>(p)->HasTimeline()))
        {
            p = p->GetParentSymbol();
        }
    }
    else if (pEvent && pEvent->IsMouseEvent())
    {
        while (p && !p->IsTimelineContainer() && !p->NeedsInstance(0))
        {
            p = p->GetParentSymbol();
        }
    }
    return p;
}

// ---- Assignment page ----

namespace
{
const unsigned kOperatorItems[] = {IDS_PAGE_OP_SET,
                                   IDS_PAGE_OP_ADD,
                                   IDS_PAGE_OP_SUBTRACT,
                                   IDS_PAGE_OP_MULTIPLY,
                                   IDS_PAGE_OP_DIVIDE,
                                   IDS_PAGE_OP_MOD,
                                   IDS_PAGE_OP_INCREMENT,
                                   IDS_PAGE_OP_DECREMENT,
                                   IDS_PAGE_OP_OR,
                                   IDS_PAGE_OP_AND,
                                   IDS_PAGE_OP_XOR,
                                   IDS_PAGE_OP_SHIFT_LEFT,
                                   IDS_PAGE_OP_SHIFT_RIGHT,
                                   IDS_PAGE_OP_UNSIGNED_SHIFT_RIGHT,
                                   IDS_PAGE_OP_PRE_INCREMENT,
                                   IDS_PAGE_OP_PRE_DECREMENT};

// A menu of properties; every item's text is the property's name.
QMenu* AddProperties(QMenu* pMenu, std::initializer_list<const char*> aNames)
{
    for (const char* psz : aNames)
    {
        pMenu->addAction(QString::fromLatin1(psz));
    }
    return pMenu;
}

QLabel* AddLabel(QWidget* pPage, QHBoxLayout* pRow, unsigned nText)
{
    auto* pLabel = new QLabel(LoadResString(nText), pPage);
    pRow->addWidget(pLabel);
    return pLabel;
}
} // namespace

CActionAssignDlg::CActionAssignDlg(IScriptAssistantHost* pHost, QWidget* pParent)
    : CActionSubDlg(pHost, pParent)
{
    setObjectName(QStringLiteral("CActionAssignDlg"));
    QVBoxLayout* pColumn = PageColumn(this);

    auto* pTargetRow = new QHBoxLayout;
    AddLabel(this, pTargetRow, IDS_PAGE_TARGET);
    m_pTarget = new CXComboBoxForScript(this);
    m_pTarget->setObjectName(QStringLiteral("TargetBox"));
    m_pTarget->SetScriptMode(true);
    m_pTarget->setInsertPolicy(QComboBox::NoInsert);
    m_pTarget->setToolTip(LoadResString(IDS_PAGE_TARGET_TIP));
    pTargetRow->addWidget(m_pTarget, 1);
    pColumn->addLayout(pTargetRow);
    connect(m_pTarget, &QComboBox::activated, this, [this] { ApplyAndRefresh(); });
    connect(m_pTarget->lineEdit(), &QLineEdit::editingFinished, this, [this] { ApplyAndRefresh(); });

    auto* pNameRow = new QHBoxLayout;
    AddLabel(this, pNameRow, IDS_PAGE_NAME);
    m_pVariable = CreateScriptBox(CActionScriptBox::CHECK_NONE);
    m_pVariable->setToolTip(LoadResString(IDS_PAGE_ASSIGN_NAME_TIP));
    pNameRow->addWidget(m_pVariable, 1);
    m_pProperty = new QToolButton(this);
    m_pProperty->setObjectName(QStringLiteral("PropertyButton"));
    m_pProperty->setArrowType(Qt::DownArrow);
    m_pProperty->setPopupMode(QToolButton::InstantPopup);
    m_pProperty->setToolTip(LoadResString(IDS_PAGE_PROPERTY_TIP));
    pNameRow->addWidget(m_pProperty);
    pColumn->addLayout(pNameRow);

    auto* pOperatorRow = new QHBoxLayout;
    AddLabel(this, pOperatorRow, IDS_PAGE_OPERATOR);
    m_pOperator = new QToolButton(this);
    m_pOperator->setObjectName(QStringLiteral("OperatorButton"));
    m_pOperator->setPopupMode(QToolButton::InstantPopup);
    m_pOperator->setToolButtonStyle(Qt::ToolButtonTextOnly);
    m_pOperator->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_pOperator->setToolTip(LoadResString(IDS_PAGE_OPERATOR_TIP));
    auto* pOperators = new QMenu(m_pOperator);
    for (size_t i = 0; i < std::size(kOperatorItems); ++i)
    {
        const int nCode = OperatorForMenuPosition(int(i));
        connect(pOperators->addAction(LoadResString(kOperatorItems[i])), &QAction::triggered, this,
                [this, nCode] { ChooseOperator(nCode); });
    }
    m_pOperator->setMenu(pOperators);
    pOperatorRow->addWidget(m_pOperator, 1);
    pColumn->addLayout(pOperatorRow);

    auto* pValueRow = new QHBoxLayout;
    m_pValueLabel = AddLabel(this, pValueRow, IDS_PAGE_ASSIGN_EXPRESSION);
    m_pValue = CreateScriptBox(CActionScriptBox::CHECK_EXPRESSION);
    m_pValue->setToolTip(LoadResString(IDS_PAGE_ASSIGN_EXPRESSION_TIP));
    pValueRow->addWidget(m_pValue, 1);
    auto* pMore = new QToolButton(this);
    pMore->setObjectName(QStringLiteral("MultiLineButton"));
    pMore->setText(LoadResString(IDS_PAGE_MULTILINE));
    pMore->setToolTip(LoadResString(IDS_PAGE_MULTILINE_TIP));
    pValueRow->addWidget(pMore);
    connect(pMore, &QToolButton::clicked, this, [this] { OpenExpressionDialog(); });
    pColumn->addLayout(pValueRow);
    pColumn->addStretch(1);
    BuildPropertyMenu(false);
    ShowOperator();
}

void CActionAssignDlg::BuildPropertyMenu(bool bText)
{
    if (m_bHasMenu && bText == m_bTextMenu)
    {
        return;
    }
    m_bHasMenu = true;
    m_bTextMenu = bText;
    delete m_pProperty->menu();
    auto* pMenu = new QMenu(m_pProperty);
    AddProperties(pMenu, {"_x", "_y", "_xscale", "_yscale", "_rotation", "_alpha", "_visible", "_name"});
    QMenu* pPhysics =
        AddProperties(pMenu->addMenu(LoadResString(IDS_PAGE_PROPERTIES_PHYSICS)), {"_delta", "_age"});
    AddProperties(pPhysics->addMenu(LoadResString(IDS_PAGE_PROPERTIES_VELOCITY)),
                  {"_vx", "_vy", "_vxscale", "_vyscale", "_vrotation", "_valpha"});
    AddProperties(pPhysics->addMenu(LoadResString(IDS_PAGE_PROPERTIES_ACCELERATION)),
                  {"_ax", "_ay", "_axscale", "_ayscale", "_arotation", "_aalpha"});
    AddProperties(pPhysics->addMenu(LoadResString(IDS_PAGE_PROPERTIES_FRICTION)),
                  {"_fx", "_fy", "_fxscale", "_fyscale", "_frotation", "_falpha"});
    if (bText)
    {
        AddProperties(pMenu->addMenu(LoadResString(IDS_PAGE_PROPERTIES_TEXT)), {"text", "scroll"});
    }
    AddProperties(pMenu->addMenu(LoadResString(IDS_PAGE_PROPERTIES_OTHER)),
                  {"_highquality", "_soundbuftime", "_focusrect"});
    connect(pMenu, &QMenu::triggered, this, [this](QAction* pAction) { ChooseProperty(pAction->text()); });
    m_pProperty->setMenu(pMenu);
}

void CActionAssignDlg::ShowOperator()
{
    const int nPosition =
        std::clamp(OperatorMenuPosition(m_nOperator), 0, int(std::size(kOperatorItems)) - 1);
    QString strText = LoadResString(kOperatorItems[nPosition]);
    strText.replace(QStringLiteral("&&"), QStringLiteral("&"));
    m_pOperator->setText(strText);
    const bool bExpression = TakesExpression(m_nOperator);
    m_pValue->setEnabled(bExpression);
    m_pValueLabel->setEnabled(bExpression);
}

bool CActionAssignDlg::CanEdit() const
{
    return dynamic_cast<CActionAssign*>(GetEditedStatement()) != nullptr;
}

void CActionAssignDlg::LoadFields()
{
    auto* p = dynamic_cast<CActionAssign*>(GetEditedStatement());
    if (!p)
    {
        return;
    }
    IScriptAssistantHost* pHost = GetHost();
    CBrivoObj* pStart = pHost ? TargetListStart(pHost->GetHostSymbol(), pHost->GetCaretEvent()) : nullptr;
    QStringList aTargets = CollectTargetPaths(pStart, true);
    aTargets.prepend(QStringLiteral("_global"));
    {
        const QSignalBlocker block(m_pTarget);
        m_pTarget->clear();
        m_pTarget->addItems(aTargets);
        m_pTarget->setEditText(p->GetTargetPath());
    }
    m_pVariable->setText(p->GetVariableName());
    m_nOperator = p->GetOperator();
    m_pValue->setText(p->GetExpression());
    ShowOperator();
    // The text properties are offered when the statement acts on a dynamic or input text field.
    CBrivoObj* pContainer = pStart;
    if (pContainer && !p->GetTargetPath().isEmpty())
    {
        pContainer = pContainer->ResolveTargetPath(p->GetTargetPath());
    }
    auto* pText = dynamic_cast<CTextObj*>(pContainer);
    BuildPropertyMenu(pText && pText->IsDynamicOrInputText());
}

void CActionAssignDlg::ChooseProperty(const QString& strProperty)
{
    m_pVariable->setText(strProperty);
    ApplyAndRefresh();
}

void CActionAssignDlg::ChooseOperator(int nCode)
{
    m_nOperator = nCode;
    ShowOperator();
    ApplyAndRefresh();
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
    const QString strTarget = m_pTarget->currentText();
    if (m_pVariable->text() == p->GetVariableName() && !bValueChanged && m_nOperator == p->GetOperator() &&
        strTarget == p->GetTargetPath())
    {
        return false;
    }
    p->SetVariableName(m_pVariable->text());
    p->SetOperator(m_nOperator);
    if (bValueChanged)
    {
        p->SetExpression(m_pValue->text());
    }
    p->SetTargetPath(strTarget);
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
