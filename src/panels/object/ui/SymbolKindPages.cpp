#include "panels/object/ui/SymbolKindPages.h"

#include <algorithm>

#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "foundation/StringTable.h"
#include "model/button/ButtonObj.h"
#include "model/symbol/SymbolObj.h"
#include "model/timeline/SceneObj.h"
#include "model/timeline/SpriteObj.h"
#include "panels/base/ui/ApplyTriggers.h"
#include "panels/base/ui/TextPropPage.h"
#include "panels/object/StringIds.h"
#include "ui/framework/dialogs/ControlId.h"

namespace
{
using EField = CFieldSymbolPage::EField;
using SField = CFieldSymbolPage::SField;

// Commands of the movie clip page's buttons.
constexpr int ID_EDIT_IN_PLACE = 33054;
constexpr int ID_OPEN_IN_LAYOUT = 33063;
constexpr int ID_CLOSE_SYMBOL_EDITOR = 33583;
constexpr int ID_CLOSE_SPRITE = 33049;
constexpr int ID_COLLAPSE_SPRITE = 33050;
// The main window's movie properties command.
constexpr int ID_MOVIE_PROPERTIES = 33247;
// The browser frames a scene's link can name.
const char* const kTargetFrames[] = {"_self", "_blank", "_parent", "_top"};

// A typed check box field: the getter and setter of a flag of T.
template <class T>
SField Flag(int nId, unsigned nLabel, QStringList aKeys, bool (T::*pfnGet)() const, void (T::*pfnSet)(bool))
{
    return SField{nId,
                  EField::Check,
                  LoadResString(nLabel),
                  std::move(aKeys),
                  [pfnGet](CBrivoObj* p) { return QVariant((static_cast<T*>(p)->*pfnGet)()); },
                  [pfnSet](CBrivoObj* p, const QVariant& v) { (static_cast<T*>(p)->*pfnSet)(v.toBool()); }};
}

SField TrackAsMenu()
{
    return Flag<CSymbolObj>(IDC_TRACK_AS_MENU, IDS_TRACK_AS_MENU, {QStringLiteral("TrackAsMenu")},
                            &CSymbolObj::GetTrackAsMenu, &CSymbolObj::SetTrackAsMenu);
}

// A button state drawn separately is one that is not made automatically.
SField ButtonState(int nId, unsigned nLabel, const char* pszKey, bool (CButtonObj::*pfnGet)() const,
                   bool (CButtonObj::*pfnSet)(bool))
{
    return SField{nId,
                  EField::Check,
                  LoadResString(nLabel),
                  {QLatin1String(pszKey)},
                  [pfnGet](CBrivoObj* p) { return QVariant(!(static_cast<CButtonObj*>(p)->*pfnGet)()); },
                  [pfnSet](CBrivoObj* p, const QVariant& v)
                  { (static_cast<CButtonObj*>(p)->*pfnSet)(!v.toBool()); }};
}

// Gives a field's label an id and puts a text after the field ("by: [n] frames"); returns that text.
QLabel* AddSuffix(QWidget* pPage, QFormLayout* pForm, QWidget* pField, int nLabelId, const QString& strSuffix,
                  int nSuffixId)
{
    int nRow = -1;
    QFormLayout::ItemRole role = QFormLayout::FieldRole;
    pForm->getWidgetPosition(pField, &nRow, &role);
    SetControlId(pForm->labelForField(pField), nLabelId);
    pForm->removeWidget(pField);
    auto* pRow = new QHBoxLayout;
    pRow->addWidget(pField, 1);
    auto* pSuffix = new QLabel(strSuffix, pPage);
    SetControlId(pSuffix, nSuffixId);
    pRow->addWidget(pSuffix);
    pForm->setLayout(nRow, QFormLayout::FieldRole, pRow);
    return pSuffix;
}

bool HandlesMouseEvents(CBrivoObj* pObject)
{
    CSymbolObj* pSymbol = AsSymbol(pObject);
    return pSymbol && pSymbol->HasSelfOrButtonEvents();
}
} // namespace

// ---- CScenePage ----

bool CScenePage::IsValidTarget(const CBrivoObj* pObject) const
{
    return pObject && pObject->IsScene();
}

CScenePage::CScenePage()
    : CFieldSymbolPage(
          5134,
          {
              SField{IDC_SCENE_TINT,
                     EField::Color,
                     LoadResString(IDS_SCENE_BACKGROUND_TINT),
                     {QStringLiteral("BackgroundTint")},
                     [](CBrivoObj* p)
                     { return ColorValue(static_cast<CSceneObj*>(p)->GetBackgroundColor(false)); },
                     [](CBrivoObj* p, const QVariant& v)
                     { static_cast<CSceneObj*>(p)->SetBackgroundColor(ColorOf(v)); }},
              Flag<CSceneObj>(IDC_SCENE_USE_AS_BACKGROUND, IDS_SCENE_USE_AS_BACKGROUND,
                              {QStringLiteral("UseAsBackground"), QStringLiteral("BackgroundTint")},
                              &CSceneObj::IsBackground, &CSceneObj::SetBackground),
              Flag<CSceneObj>(IDC_SCENE_STOP_AT_END, IDS_SCENE_STOP_AT_END, {}, &CSceneObj::GetStopAtEndField,
                              &CSceneObj::SetStopAtEndField),
              Flag<CSceneObj>(IDC_SCENE_LABEL_SCENE, IDS_SCENE_LABEL_SCENE, {QStringLiteral("labelscene")},
                              &CSceneObj::GetLabelScene, &CSceneObj::SetLabelScene),
              Flag<CSceneObj>(IDC_SCENE_USE_AS_ANCHOR, IDS_SCENE_USE_AS_ANCHOR, {QStringLiteral("anchor")},
                              &CSceneObj::GetAnchor, &CSceneObj::SetAnchor),
              SField{IDC_SCENE_OVERLAP,
                     EField::Integer,
                     LoadResString(IDS_SCENE_OVERLAP),
                     {QStringLiteral("overlap")},
                     [](CBrivoObj* p) { return QVariant(static_cast<CSceneObj*>(p)->GetOverlap()); },
                     [](CBrivoObj* p, const QVariant& v)
                     { static_cast<CSceneObj*>(p)->SetOverlap(v.toInt()); }},
              // The click action, the URL and the target frame are written together (ApplyToTarget).
              SField{IDC_SCENE_ON_CLICK,
                     EField::Choice,
                     LoadResString(IDS_SCENE_ON_CLICK),
                     {QStringLiteral("onclick")},
                     [this](CBrivoObj* p) { return QVariant(ShownClickActionOf(p)); },
                     nullptr,
                     {LoadResString(IDS_SCENE_DO_NOTHING), LoadResString(IDS_SCENE_NEXT_SCENE),
                      LoadResString(IDS_SCENE_GO_TO_LINK)}},
              SField{IDC_SCENE_URL,
                     EField::Text,
                     LoadResString(IDS_SCENE_URL),
                     {QStringLiteral("link")},
                     [](CBrivoObj* p) { return QVariant(static_cast<CSceneObj*>(p)->GetClickLinkUrl()); },
                     nullptr},
              SField{IDC_SCENE_TARGET_FRAME,
                     EField::Text,
                     LoadResString(IDS_SCENE_TARGET_FRAME),
                     {QStringLiteral("link"), QStringLiteral("Frame")},
                     [](CBrivoObj* p) { return QVariant(static_cast<CSceneObj*>(p)->GetClickLinkFrame()); },
                     nullptr},
          })
{
}

int CScenePage::ClickActionOf(const CBrivoObj* pScene)
{
    const auto* p = static_cast<const CSceneObj*>(pScene);
    if (p->GetClickAdvance())
    {
        return 1;
    }
    return p->GetClickLinkUrl().isEmpty() ? 0 : 2;
}

int CScenePage::ShownClickActionOf(const CBrivoObj* pScene) const
{
    // A link chosen but not typed yet stays chosen: the scene counts as going to it.
    const int nAction = ClickActionOf(pScene);
    return nAction == 0 && GetValue(IDC_SCENE_ON_CLICK).toInt() == 2 ? 2 : nAction;
}

void CScenePage::BuildPage(QVBoxLayout* pBody)
{
    CFieldSymbolPage::BuildPage(pBody);
    QFormLayout* pForm = GetForm();
    SetControlId(pForm->labelForField(GetField(IDC_SCENE_TINT)), IDC_SCENE_TINT_LABEL);
    SetControlId(pForm->labelForField(GetField(IDC_SCENE_ON_CLICK)), IDC_SCENE_ON_CLICK_LABEL);
    // The overlap reads "Overlap next scene by: [n] frames".
    m_pOverlapFrames = AddSuffix(this, pForm, GetField(IDC_SCENE_OVERLAP), IDC_SCENE_OVERLAP_LABEL,
                                 LoadResString(IDS_SCENE_OVERLAP_FRAMES), IDC_SCENE_OVERLAP_FRAMES);
    int nRow = -1;
    QFormLayout::ItemRole role = QFormLayout::FieldRole;
    // The link of a click: its URL and target frame, with the frame's menu beside its edit, in a group.
    QWidget* pUrl = GetField(IDC_SCENE_URL);
    QWidget* pFrame = GetField(IDC_SCENE_TARGET_FRAME);
    pForm->getWidgetPosition(pUrl, &nRow, &role);
    m_pLinkGroup = new QGroupBox(LoadResString(IDS_SCENE_LINK), this);
    SetControlId(m_pLinkGroup, IDC_SCENE_LINK_GROUP);
    auto* pLinkForm = new QFormLayout(m_pLinkGroup);
    m_pUrlLabel = pForm->labelForField(pUrl);
    m_pFrameLabel = pForm->labelForField(pFrame);
    SetControlId(m_pUrlLabel, IDC_SCENE_URL_LABEL);
    SetControlId(m_pFrameLabel, IDC_SCENE_TARGET_FRAME_LABEL);
    // The two rows leave the form; their widgets stay and move into the group.
    for (int i = 0; i < 2; ++i)
    {
        const QFormLayout::TakeRowResult taken = pForm->takeRow(nRow);
        delete taken.labelItem;
        delete taken.fieldItem;
    }
    m_pTargetMenu = new QToolButton(this);
    SetControlId(m_pTargetMenu, IDC_SCENE_TARGET_FRAME_MENU);
    m_pTargetMenu->setPopupMode(QToolButton::InstantPopup);
    m_pTargetMenu->setArrowType(Qt::DownArrow);
    auto* pMenu = new QMenu(m_pTargetMenu);
    for (const char* psz : kTargetFrames)
    {
        const QString strFrame = QString::fromLatin1(psz);
        pMenu->addAction(strFrame, this, [this, strFrame] { ChooseTargetFrame(strFrame); });
    }
    m_pTargetMenu->setMenu(pMenu);
    CApplyTriggers::SetOwnHandler(m_pTargetMenu);
    auto* pFrameRow = new QHBoxLayout;
    pFrameRow->addWidget(pFrame, 1);
    pFrameRow->addWidget(m_pTargetMenu);
    pLinkForm->addRow(m_pUrlLabel, pUrl);
    pLinkForm->addRow(m_pFrameLabel, pFrameRow);
    pForm->insertRow(nRow, m_pLinkGroup);
    m_pMovieProperties = new QPushButton(LoadResString(IDS_SCENE_MOVIE_PROPERTIES), this);
    SetControlId(m_pMovieProperties, IDC_SCENE_MOVIE_PROPERTIES);
    CApplyTriggers::SetOwnHandler(m_pMovieProperties);
    connect(m_pMovieProperties, &QPushButton::clicked, this, &CScenePage::OpenMovieProperties);
    pBody->addWidget(m_pMovieProperties, 0, Qt::AlignLeft);
}

void CScenePage::ChooseTargetFrame(const QString& strFrame)
{
    DoDataExchange(true);
    SetValue(IDC_SCENE_TARGET_FRAME, strFrame);
    DoDataExchange(false);
    ApplyAndRefresh();
}

void CScenePage::OpenMovieProperties()
{
    ApplyAndRefresh();
    if (IPanelFrame* pFrame = FindBrivoFrame(this))
    {
        pFrame->SendCommand(ID_MOVIE_PROPERTIES);
    }
}

void CScenePage::CollectControlsByKey(std::vector<QWidget*>& a, const QString& strKey) const
{
    CFieldSymbolPage::CollectControlsByKey(a, strKey);
    const auto is = [&strKey](const char* psz)
    { return strKey.compare(QLatin1String(psz), Qt::CaseInsensitive) == 0; };
    const auto add = [&a](QWidget* p)
    {
        if (p && std::find(a.begin(), a.end(), p) == a.end())
        {
            a.push_back(p);
        }
    };
    if (is("link"))
    {
        for (QWidget* p : {m_pUrlLabel, static_cast<QWidget*>(m_pLinkGroup), m_pFrameLabel,
                           static_cast<QWidget*>(m_pTargetMenu)})
        {
            add(p);
        }
    }
    else if (is("onclick"))
    {
        add(FindControl(this, IDC_SCENE_ON_CLICK_LABEL));
    }
    else if (is("BackgroundTint"))
    {
        // The tint's label with the "Use as background" box that the table gives this key.
        add(FindControl(this, IDC_SCENE_TINT_LABEL));
    }
    else if (is("overlap"))
    {
        add(FindControl(this, IDC_SCENE_OVERLAP_LABEL));
        add(m_pOverlapFrames);
    }
    else if (is("LinkLabel"))
    {
        add(m_pUrlLabel);
    }
    else if (is("FrameLabel"))
    {
        add(m_pFrameLabel);
    }
    else if (is("URLFrame"))
    {
        add(m_pLinkGroup);
    }
    else if (is("FrameMenu"))
    {
        add(m_pTargetMenu);
    }
    else if (is("movieprops"))
    {
        add(m_pMovieProperties);
    }
}

void CScenePage::ApplyToTarget(CBrivoObj* pFirst, CBrivoObj* pTarget)
{
    CFieldSymbolPage::ApplyToTarget(pFirst, pTarget);
    const auto* pFirstScene = static_cast<const CSceneObj*>(pFirst);
    auto* pScene = static_cast<CSceneObj*>(pTarget);
    const int nAction = GetValue(IDC_SCENE_ON_CLICK).toInt();
    const QString strUrl = GetValue(IDC_SCENE_URL).toString();
    const QString strFrame = GetValue(IDC_SCENE_TARGET_FRAME).toString();
    if (nAction == ShownClickActionOf(pFirst) && strUrl == pFirstScene->GetClickLinkUrl() &&
        strFrame == pFirstScene->GetClickLinkFrame())
    {
        return;
    }
    pScene->SetClickAdvance(nAction == 1);
    pScene->SetClickLinkUrl(nAction == 2 ? strUrl : QString());
    pScene->SetClickLinkFrame(nAction == 2 ? strFrame : QString());
}

void CScenePage::UpdateOwnControls(bool bLocked)
{
    const bool bBackground = GetValue(IDC_SCENE_USE_AS_BACKGROUND).toBool();
    EnableChild(GetField(IDC_SCENE_STOP_AT_END), !bLocked && !bBackground);
    EnableChild(GetField(IDC_SCENE_OVERLAP), !bLocked && !bBackground);
    EnableChild(GetField(IDC_SCENE_USE_AS_ANCHOR), !bLocked && GetValue(IDC_SCENE_LABEL_SCENE).toBool());
    EnableChild(m_pOverlapFrames, !bLocked && !bBackground);
    EnableChild(FindControl(this, IDC_SCENE_OVERLAP_LABEL), !bLocked && !bBackground);
    const bool bLink = GetValue(IDC_SCENE_ON_CLICK).toInt() == 2;
    EnableChild(m_pLinkGroup, !bLocked && bLink);
    EnableChild(GetField(IDC_SCENE_URL), !bLocked && bLink);
    EnableChild(GetField(IDC_SCENE_TARGET_FRAME), !bLocked && bLink);
    EnableChild(m_pTargetMenu, !bLocked && bLink);
}

// ---- CButtonPage ----

bool CButtonPage::IsValidTarget(const CBrivoObj* pObject) const
{
    return pObject && pObject->IsButton();
}

CButtonPage::CButtonPage()
    : CFieldSymbolPage(5044,
                       {
                           TrackAsMenu(),
                           ButtonState(IDC_BUTTON_OVER_STATE, IDS_BUTTON_OVER_STATE, "HasOverState",
                                       &CButtonObj::GetAutoOverState, &CButtonObj::SetAutoOverState),
                           ButtonState(IDC_BUTTON_DOWN_STATE, IDS_BUTTON_DOWN_STATE, "HasDownState",
                                       &CButtonObj::GetAutoDownState, &CButtonObj::SetAutoDownState),
                           ButtonState(IDC_BUTTON_HIT_STATE, IDS_BUTTON_HIT_STATE, "HasHitState",
                                       &CButtonObj::GetAutoHitState, &CButtonObj::SetAutoHitState),
                           Flag<CButtonObj>(IDC_BUTTON_BOUNDING_BOX, IDS_BUTTON_BOUNDING_BOX,
                                            {QStringLiteral("AlwaysUseBoundingBox")},
                                            &CButtonObj::GetUseBoundingBox, &CButtonObj::SetUseBoundingBox),
                           Flag<CButtonObj>(IDC_BUTTON_SHOW_ALL_STATES, IDS_BUTTON_SHOW_ALL_STATES,
                                            {QStringLiteral("ShowAllStates")}, &CButtonObj::GetShowAllStates,
                                            &CButtonObj::SetShowAllStates),
                       })
{
}

void CButtonPage::UpdateOwnControls(bool bLocked)
{
    ShowChild(GetField(IDC_BUTTON_BOUNDING_BOX), !GetValue(IDC_BUTTON_HIT_STATE).toBool());
    const CBrivoObj* pButton = GetEditedSymbol();
    // A state of its own is a child of the button: whose children are read-only keeps its states.
    const bool bStatesFixed = bLocked || (pButton && pButton->AreChildrenReadonly());
    for (const int nId : {IDC_BUTTON_OVER_STATE, IDC_BUTTON_DOWN_STATE, IDC_BUTTON_HIT_STATE})
    {
        EnableChild(GetField(nId), !bStatesFixed);
    }
    ShowChild(GetField(IDC_BUTTON_SHOW_ALL_STATES), !(pButton && pButton->GetHideInLayout()));
}

// ---- CGroupPage ----

bool CGroupPage::IsValidTarget(const CBrivoObj* pObject) const
{
    return pObject && pObject->IsGroup();
}

CGroupPage::CGroupPage()
    : CFieldSymbolPage(5099, {TrackAsMenu()})
{
}

bool CGroupPage::CanEdit() const
{
    const CBrivoObj* pSymbol = GetEditedSymbol();
    return CFieldSymbolPage::CanEdit() && pSymbol && pSymbol->IsGroup() && !pSymbol->IsButtonState();
}

void CGroupPage::UpdateOwnControls(bool bLocked)
{
    EnableChild(GetField(IDC_TRACK_AS_MENU), !bLocked && HandlesMouseEvents(GetEditedSymbol()));
}

// ---- CSpritePage ----

bool CSpritePage::IsValidTarget(const CBrivoObj* pObject) const
{
    return pObject && pObject->IsSprite();
}

CSpritePage::CSpritePage()
    : CFieldSymbolPage(
          5139,
          {
              Flag<CSpriteObj>(IDC_SPRITE_STOP_AT_END, IDS_SPRITE_STOP_AT_END, {QStringLiteral("StopAtEnd")},
                               &CSpriteObj::IsStopAtEnd, &CSpriteObj::SetStopAtEnd),
              Flag<CSpriteObj>(IDC_SPRITE_MASK, IDS_SPRITE_MASK, {QStringLiteral("Masked")},
                               &CSpriteObj::IsMasked, &CSpriteObj::SetMasked),
              SField{IDC_SPRITE_DISPLAY,
                     EField::Choice,
                     LoadResString(IDS_SPRITE_DISPLAY),
                     {QStringLiteral("display"), QStringLiteral("DisplayClosed")},
                     [](CBrivoObj* p)
                     {
                         const auto* pSprite = static_cast<CSpriteObj*>(p);
                         return QVariant(pSprite->IsShowAsIconWhenEditing()       ? 1
                                         : pSprite->IsShowFirstFrameWhenClosing() ? 2
                                                                                  : 0);
                     },
                     [](CBrivoObj* p, const QVariant& v)
                     {
                         auto* pSprite = static_cast<CSpriteObj*>(p);
                         pSprite->SetShowAsIconWhenEditing(v.toInt() == 1);
                         pSprite->SetShowFirstFrameWhenClosing(v.toInt() == 2);
                     },
                     {LoadResString(IDS_SPRITE_STATIC), LoadResString(IDS_SPRITE_ICON),
                      LoadResString(IDS_SPRITE_FIRST_FRAME)}},
              // The background the clip shows while it is opened in the layout.
              SField{IDC_SPRITE_BACKGROUND,
                     EField::Radio,
                     LoadResString(IDS_SPRITE_BACKGROUND),
                     {QStringLiteral("BackgroundGroup")},
                     [](CBrivoObj* p)
                     { return QVariant(static_cast<CSpriteObj*>(p)->IsCheckerboardBackground() ? 0 : 1); },
                     [](CBrivoObj* p, const QVariant& v)
                     { static_cast<CSpriteObj*>(p)->SetCheckerboardBackground(v.toInt() == 0); },
                     {LoadResString(IDS_SPRITE_CHECKERBOARD), LoadResString(IDS_SPRITE_SINGLE_COLOR)},
                     {IDC_SPRITE_CHECKERBOARD, IDC_SPRITE_SINGLE_COLOR}},
              SField{IDC_SPRITE_BACKGROUND_COLOR,
                     EField::Color,
                     QString(),
                     {QStringLiteral("BackgroundColor")},
                     [](CBrivoObj* p)
                     { return ColorValue(static_cast<CSpriteObj*>(p)->GetBackgroundColor(false)); },
                     [](CBrivoObj* p, const QVariant& v)
                     {
                         CColor c = ColorOf(v);
                         c.m_nAlpha = 255;
                         static_cast<CSpriteObj*>(p)->SetBackgroundColor(c);
                     }},
              TrackAsMenu(),
          })
{
}

void CSpritePage::BuildPage(QVBoxLayout* pBody)
{
    CFieldSymbolPage::BuildPage(pBody);
    // "Display [choice] when closed".
    AddSuffix(this, GetForm(), GetField(IDC_SPRITE_DISPLAY), IDC_SPRITE_DISPLAY_LABEL,
              LoadResString(IDS_SPRITE_DISPLAY_SUFFIX), IDC_SPRITE_DISPLAY_SUFFIX);
    auto* pRow = new QHBoxLayout;
    pBody->addLayout(pRow);
    const auto addButton = [this, pRow](int nId, unsigned nText)
    {
        auto* pButton = new QPushButton(LoadResString(nText), this);
        SetControlId(pButton, nId);
        // The buttons run their command themselves.
        CApplyTriggers::SetOwnHandler(pButton);
        pRow->addWidget(pButton);
        return pButton;
    };
    m_pEditInPlace = addButton(IDC_SPRITE_EDIT_IN_PLACE, IDS_SPRITE_EDIT_IN_PLACE);
    m_pOpenInLayout = addButton(IDC_SPRITE_OPEN_IN_LAYOUT, IDS_SPRITE_OPEN_IN_LAYOUT);
    m_pClose = addButton(IDC_SPRITE_CLOSE, IDS_SPRITE_CLOSE);
    connect(m_pEditInPlace, &QPushButton::clicked, this, [this] { RunClipCommand(ID_EDIT_IN_PLACE, true); });
    connect(m_pOpenInLayout, &QPushButton::clicked, this,
            [this] { RunClipCommand(ID_OPEN_IN_LAYOUT, true); });
    connect(m_pClose, &QPushButton::clicked, this,
            [this]
            {
                const int nId = GetCloseCommand();
                RunClipCommand(nId, nId != ID_CLOSE_SYMBOL_EDITOR);
            });
}

int CSpritePage::GetCloseCommand() const
{
    const CBrivoObj* pObject = GetObject();
    if (pObject && pObject->IsSymbolEditor())
    {
        return ID_CLOSE_SYMBOL_EDITOR;
    }
    const auto* pSprite = DynamicDowncast<CSpriteObj>(pObject);
    return (pSprite && pSprite->IsOpen()) ? ID_CLOSE_SPRITE : ID_COLLAPSE_SPRITE;
}

void CSpritePage::RunClipCommand(int nId, bool bReload)
{
    SelectObject();
    if (IPanelFrame* pFrame = FindBrivoFrame(this))
    {
        pFrame->SendCommand(nId);
    }
    if (bReload)
    {
        LoadFromObject();
    }
}

void CSpritePage::UpdateOwnControls(bool bLocked)
{
    auto* pSprite = DynamicDowncast<CSpriteObj>(GetObject());
    const bool bOpen = pSprite && pSprite->IsOpen();
    const bool bExpanded = pSprite && pSprite->IsExpanded();
    const bool bInEditor = pSprite && (pSprite->IsSymbolEditor() || pSprite->IsInSymbolEditor());
    EnableChild(GetField(IDC_TRACK_AS_MENU), !bLocked && HandlesMouseEvents(pSprite));
    EnableChild(m_pOpenInLayout, !bLocked && !bOpen);
    EnableChild(m_pEditInPlace, !bLocked && !bExpanded && !bInEditor);
    EnableChild(m_pClose, !bLocked && (bExpanded || bOpen));
    // The background shows only while the clip is open in the layout.
    const bool bOpenInLayout = bOpen && bExpanded;
    EnableChild(GetField(IDC_SPRITE_BACKGROUND), !bLocked && bOpenInLayout);
    EnableChild(GetField(IDC_SPRITE_BACKGROUND_COLOR), !bLocked && bOpenInLayout);
}

void CSpritePage::CollectControlsByKey(std::vector<QWidget*>& a, const QString& strKey) const
{
    CFieldSymbolPage::CollectControlsByKey(a, strKey);
    const auto is = [&strKey](const char* psz)
    { return strKey.compare(QLatin1String(psz), Qt::CaseInsensitive) == 0; };
    if (is("OpenSprite"))
    {
        a.push_back(m_pOpenInLayout);
    }
    else if (is("ExpandSprite"))
    {
        a.push_back(m_pEditInPlace);
    }
    else if (is("CloseSprite"))
    {
        a.push_back(m_pClose);
    }
    else if (is("display") || is("DisplayClosedLabel") || is("DisplayClosedSuffix"))
    {
        // The menu's label and the text after it.
        if (!is("DisplayClosedSuffix"))
        {
            a.push_back(FindControl(this, IDC_SPRITE_DISPLAY_LABEL));
        }
        if (!is("DisplayClosedLabel"))
        {
            a.push_back(FindControl(this, IDC_SPRITE_DISPLAY_SUFFIX));
        }
    }
    else if (is("BgndCheckerboard") || is("BgndColor"))
    {
        a.push_back(
            FindControl(this, is("BgndCheckerboard") ? IDC_SPRITE_CHECKERBOARD : IDC_SPRITE_SINGLE_COLOR));
    }
}
