#include "PlaySoundSettingsDlg.h"

#include <algorithm>
#include <cmath>

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/BrivoDoc.h"
#include "document/DocObj.h"
#include "foundation/StringTable.h"
#include "media/MediaContentObj.h"
#include "media/MediaSwfFormat.h"
#include "model/LibrarySound.h"
#include "model/MediaCore.h"
#include "panels/base/ui/PanelFrame.h"
#include "panels/base/ui/TextPropPage.h"
#include "script/statements/ContentStatements.h"
#include "script/statements/ui/MediaPropertiesDlg.h"
#include "script/statements/ui/StringIds.h"
#include "swf/model/CharacterIdRestore.h"
#include "swf/model/SwfCodes.h"
#include "swf/writer/Swf.h"
#include "ui/framework/colour/ColorButton.h"
#include "ui/framework/controls/LibraryPicker.h"
#include "ui/framework/dialogs/ControlId.h"
#include "ui/framework/menus/MenuButton.h"
#include "ui/framework/menus/MenuUtil.h"
#include "ui/framework/progress/WaitCursor.h"

namespace
{
// The effect menu in the order of the effect codes: the code 1 ("Custom") has no item of its own and
// stands as a separator, so an item's position is its code.
struct SEffectItem
{
    int nCommand; // 0: the separator
    unsigned nText;
};
const SEffectItem s_aEffectItems[] = {
    {34133, IDS_SOUND_EFFECT_NONE},      {0, 0},
    {34090, IDS_SOUND_EFFECT_FADE_IN},   {34091, IDS_SOUND_EFFECT_FADE_OUT},
    {34143, IDS_SOUND_EFFECT_PAN_RIGHT}, {34144, IDS_SOUND_EFFECT_PAN_LEFT},
    {34110, IDS_SOUND_EFFECT_LEFT_ONLY}, {34156, IDS_SOUND_EFFECT_RIGHT_ONLY}};
SoundPreviewFactory& PreviewFactory()
{
    static SoundPreviewFactory s_factory;
    return s_factory;
}
} // namespace

void SetSoundPreviewFactory(SoundPreviewFactory fn)
{
    PreviewFactory() = std::move(fn);
}

CPlaySoundSettingsDlg::CPlaySoundSettingsDlg(QWidget* pParent, const MediaHandle& media,
                                             CActionPlaySound* pStatement)
    : QDialog(pParent)
    , m_pStatement(pStatement)
    , m_media(media)
{
    setObjectName(QStringLiteral("CPlaySoundSettingsDlg"));
    setWindowTitle(LoadResString(IDS_SOUND_EFFECT_TITLE));
    auto* pColumn = new QVBoxLayout(this);
    m_pNoRepeat = new QCheckBox(LoadResString(IDS_SOUND_EFFECT_NO_REPEAT), this);
    pColumn->addWidget(m_pNoRepeat);
    auto* pGrid = new QGridLayout;
    m_pLoops = new QLineEdit(this);
    m_pVolume = new QLineEdit(this);
    m_pEffect = new CComboboxButton(false, this);
    m_pEffect->SetCaptionLeft(true);
    for (const SEffectItem& item : s_aEffectItems)
    {
        if (item.nCommand == 0)
        {
            m_pEffect->GetPopup()->addSeparator();
        }
        else
        {
            m_pEffect->AddItem(LoadResString(item.nText), item.nCommand);
        }
    }
    m_pEffect->SetCurSel(0);
    // A label that names its box, and the unit after the box.
    const auto addRow = [this, pGrid](unsigned nLabel, QWidget* pBox, unsigned nUnit)
    {
        const int nRow = pGrid->rowCount();
        auto* pLabel = new QLabel(LoadResString(nLabel), this);
        pLabel->setBuddy(pBox);
        pGrid->addWidget(pLabel, nRow, 0);
        pGrid->addWidget(pBox, nRow, 1, 1, nUnit ? 1 : 2);
        if (nUnit)
        {
            pGrid->addWidget(new QLabel(LoadResString(nUnit), this), nRow, 2);
        }
    };
    addRow(IDS_SOUND_EFFECT_EFFECT, m_pEffect, 0);
    addRow(IDS_SOUND_EFFECT_LOOPS, m_pLoops, IDS_SOUND_EFFECT_TIMES);
    addRow(IDS_SOUND_EFFECT_VOLUME, m_pVolume, IDS_SOUND_EFFECT_PERCENT);
    pColumn->addLayout(pGrid);
    m_pFadeIn = new QCheckBox(LoadResString(IDS_SOUND_EFFECT_FADE_IN_FIRST), this);
    m_pFadeOut = new QCheckBox(LoadResString(IDS_SOUND_EFFECT_FADE_OUT_LAST), this);
    pColumn->addWidget(m_pFadeIn);
    pColumn->addWidget(m_pFadeOut);
    // The preview and the size of the sound as the movie will hold it ("bytes" while it is not known).
    auto* pPreviewRow = new QHBoxLayout;
    m_pPlay = new QPushButton(LoadResString(IDS_SOUND_EFFECT_PLAY), this);
    m_pStop = new QPushButton(LoadResString(IDS_SOUND_EFFECT_STOP), this);
    m_pSize = new QLabel(LoadResString(IDS_SOUND_EFFECT_SIZE), this);
    m_pPlayerArea = new QWidget(this);
    m_pPlayerArea->setFixedSize(1, 1);
    auto* pPlayerLayout = new QVBoxLayout(m_pPlayerArea);
    pPlayerLayout->setContentsMargins(0, 0, 0, 0);
    pPreviewRow->addWidget(m_pPlay);
    pPreviewRow->addWidget(m_pStop);
    pPreviewRow->addWidget(m_pSize, 1);
    pPreviewRow->addWidget(m_pPlayerArea);
    pColumn->addLayout(pPreviewRow);
    connect(m_pPlay, &QPushButton::clicked, this, [this] { Play(); });
    connect(m_pStop, &QPushButton::clicked, this, [this] { Stop(); });
    auto* pButtons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(pButtons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(pButtons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    pColumn->addWidget(pButtons);

    // Each number is kept in its range as soon as the box is left.
    connect(m_pLoops, &QLineEdit::editingFinished, this,
            [this] { m_pLoops->setText(QString::number(LimitLoops(m_pLoops->text()))); });
    connect(m_pVolume, &QLineEdit::editingFinished, this,
            [this] { m_pVolume->setText(QString::number(LimitVolume(m_pVolume->text()))); });
    if (m_pStatement)
    {
        m_pNoRepeat->setChecked(m_pStatement->IsNoRepeat());
        m_pLoops->setText(QString::number(m_pStatement->GetLoopCount()));
        m_pVolume->setText(QString::number(LimitVolume(QString::number(m_pStatement->GetVolume()))));
        const int nEffect = m_pStatement->GetEffect();
        m_pEffect->SetCurSel(nEffect >= 2 && nEffect < m_pEffect->GetItemCount() ? nEffect : 0);
        m_pFadeIn->setChecked(m_pStatement->IsFadeInFirstLoop());
        m_pFadeOut->setChecked(m_pStatement->IsFadeOutLastLoop());
    }
    UpdateSizeText();
}

CPlaySoundSettingsDlg::~CPlaySoundSettingsDlg()
{
    Stop();
}

bool CPlaySoundSettingsDlg::HasUsableSound() const
{
    const CMediaCore* pCore = m_media.Get();
    return pCore && pCore->GetMediaObj() && pCore->HasAudio() && !pCore->HasVideo();
}

uint32_t CPlaySoundSettingsDlg::MeasureSoundBytes(CMediaCore& sound)
{
    CSwf scratch;
    const uint32_t nBefore = scratch.GetPosition();
    KeepCharacterId(&scratch, &sound); // the library sound keeps the id it has in the movie
    scratch.WriteCharacterTag(&sound, 0xFFFF, nullptr);
    return scratch.GetPosition() - nBefore;
}

void CPlaySoundSettingsDlg::UpdateSizeText()
{
    const bool bUsable = HasUsableSound();
    m_pSize->setEnabled(bUsable);
    m_pPlay->setEnabled(bUsable);
    m_pStop->setEnabled(bUsable);
    if (bUsable)
    {
        const CWaitCursor wait;
        m_pSize->setText(QString::number(MeasureSoundBytes(*m_media.Get())));
    }
}

int CPlaySoundSettingsDlg::LimitLoops(const QString& strText)
{
    return std::clamp(strText.trimmed().toInt(), 1, CActionPlaySound::kMaxLoops);
}

double CPlaySoundSettingsDlg::LimitVolume(const QString& strText)
{
    const double d = strText.trimmed().toDouble();
    return std::isfinite(d) ? std::clamp(d, 0.0, 100.0) : 100.0;
}

void CPlaySoundSettingsDlg::WriteSettings()
{
    if (m_pStatement)
    {
        m_pStatement->SetNoRepeat(m_pNoRepeat->isChecked());
        m_pStatement->SetLoopCount(LimitLoops(m_pLoops->text()));
        m_pStatement->SetVolume(LimitVolume(m_pVolume->text()));
        m_pStatement->SetEffect(std::max(m_pEffect->GetCurSel(), 0));
        m_pStatement->SetFadeInFirstLoop(m_pFadeIn->isChecked());
        m_pStatement->SetFadeOutLastLoop(m_pFadeOut->isChecked());
    }
}

void CPlaySoundSettingsDlg::accept()
{
    Stop();
    WriteSettings();
    QDialog::accept();
}

void CPlaySoundSettingsDlg::Play()
{
    Stop();
    if (!HasUsableSound() || !m_pStatement)
    {
        return;
    }
    WriteSettings();
    if (!PreviewFactory())
    {
        return;
    }
    QByteArray swf;
    {
        const CWaitCursor wait;
        swf = BuildPreviewMovie(*m_media.Get(), *m_pStatement);
    }
    m_pPlayer = PreviewFactory()(m_pPlayerArea, swf);
    if (m_pPlayer)
    {
        m_pPlayerArea->layout()->addWidget(m_pPlayer);
    }
}

void CPlaySoundSettingsDlg::Stop()
{
    delete m_pPlayer; // the player stops with its window
    m_pPlayer = nullptr;
}

QByteArray CPlaySoundSettingsDlg::BuildPreviewMovie(CMediaCore& sound, const CActionPlaySound& statement)
{
    CSwf swf;
    swf.SetVersion(6);
    swf.WriteHeader();
    swf.WriteRect(0, 0, 20, 20);
    swf.WriteU16(12 << 8); // 12 frames a second
    swf.WriteU16(1);       // one frame
    swf.MarkBodyStart();
    swf.WriteSetBackgroundColor(0xFFFFFFFF);
    KeepCharacterId(&swf, &sound);
    SSwfSoundSettings start;
    start.nSoundId = swf.WriteCharacterTag(&sound, 0xFFFF, nullptr);
    GetSwfSoundFormat(sound, &start.nFormat, &start.nRateCode);
    start.nSampleCount = uint32_t(std::max(sound.m_nSampleCount, 0));
    start.bNoMultiple = statement.IsNoRepeat();
    start.dVolume = statement.GetVolume();
    start.nLoops = statement.GetLoopCount();
    start.bFadeIn = statement.IsFadeInFirstLoop();
    start.bFadeOut = statement.IsFadeOutLastLoop();
    start.nEffect = statement.GetEffect();
    swf.WriteStartSound(start);
    // The movie stops in its frame, so that the sound starts once.
    swf.BeginTag(TAG_DO_ACTION);
    swf.WriteU8(0x07); // Stop
    swf.WriteU8(0x00);
    swf.EndTag();
    swf.ShowFrame();
    swf.WriteEndTag();
    swf.MergeSegments();
    return swf.GetFileBytes(false);
}

bool EditPlaySoundSettings(QWidget* pParent, CActionPlaySound* pStatement, const MediaHandle& media)
{
    if (!pStatement)
    {
        return false;
    }
    return pStatement->EditSoundSettings(
        [pParent, &media](CActionPlaySound& statement)
        {
            CPlaySoundSettingsDlg dialog(pParent, media, &statement);
            return dialog.exec() == QDialog::Accepted;
        });
}

CActionPlaySoundDlg::CActionPlaySoundDlg(const SFieldPageKind& kind, IScriptAssistantHost* pHost,
                                         QWidget* pParent)
    : CActionFieldsDlg(kind, pHost, pParent)
{
    // The movie's library sounds: a pick names the sound the statement plays.
    m_pPicker = new CLibraryPicker(this);
    SetControlId(m_pPicker, IDC_PLAY_SOUND_PICKER);
    m_pPicker->setMinimumHeight(60);
    if (layout())
    {
        layout()->addWidget(m_pPicker);
    }
    connect(m_pPicker, &CLibraryPicker::Command, this, [this](int, int) { PickSound(); });
    m_pSoundEffect = new QPushButton(LoadResString(IDS_PAGE_SOUND_EFFECT_BUTTON), this);
    if (layout())
    {
        layout()->addWidget(m_pSoundEffect);
    }
    connect(m_pSoundEffect, &QPushButton::clicked, this, [this] { EditSoundEffect(); });
    const auto button = [this](int nId, unsigned nText, unsigned nTip, int nCommand)
    {
        auto* p = new QPushButton(LoadResString(nText), this);
        SetControlId(p, nId);
        p->setToolTip(LoadResString(nTip));
        if (layout())
        {
            layout()->addWidget(p);
        }
        connect(p, &QPushButton::clicked, this, [this, nCommand] { RunPickerCommand(nCommand); });
        return p;
    };
    m_pImport = button(IDC_PLAY_SOUND_IMPORT, IDS_PAGE_IMPORT_BUTTON, IDS_PAGE_IMPORT_TIP,
                       ID_PLAY_SOUND_IMPORT_COMMAND);
    m_pReload =
        button(IDC_PLAY_SOUND_RELOAD, IDS_PAGE_RELOAD_BUTTON, IDS_PAGE_RELOAD_TIP, ID_PLAY_SOUND_MENU_RELOAD);
    m_pDelete =
        button(IDC_PLAY_SOUND_DELETE, IDS_PAGE_DELETE_BUTTON, IDS_PAGE_DELETE_TIP, ID_PLAY_SOUND_MENU_DELETE);
    m_pDetails = button(IDC_PLAY_SOUND_DETAILS, IDS_PAGE_DETAILS_BUTTON, IDS_PAGE_DETAILS_TIP,
                        ID_PLAY_SOUND_MENU_DETAILS);
    m_pPicker->SetItemMenu([this](QMenu& menu) { FillPickerMenu(menu); },
                           [this](int nId) { RunPickerCommand(nId); });
}

QPushButton* CActionPlaySoundDlg::GetButton(int nId) const
{
    for (QPushButton* p : {m_pImport, m_pReload, m_pDelete, m_pDetails})
    {
        if (GetControlId(p) == nId)
        {
            return p;
        }
    }
    return nullptr;
}

void CActionPlaySoundDlg::FillPickerMenu(QMenu& menu) const
{
    AddMenuCommand(&menu, LoadResString(IDS_SOUND_MENU_RELOAD), ID_PLAY_SOUND_MENU_RELOAD)
        ->setEnabled(CanReload(m_pPicker->GetSelectedItem()));
    AddMenuCommand(&menu, LoadResString(IDS_SOUND_MENU_DELETE), ID_PLAY_SOUND_MENU_DELETE);
    menu.addSeparator();
    AddMenuCommand(&menu, LoadResString(IDS_SOUND_MENU_DETAILS), ID_PLAY_SOUND_MENU_DETAILS);
}

bool CActionPlaySoundDlg::RunPickerCommand(int nId)
{
    if (nId == ID_PLAY_SOUND_IMPORT_COMMAND)
    {
        // The movie's own import, once the page's click has been handled.
        IPanelFrame* pFrame = FindBrivoFrame(this);
        if (pFrame)
        {
            pFrame->PostCommand(nId);
        }
        return pFrame != nullptr;
    }
    CBrivoObj* pItem = m_pPicker->GetSelectedItem();
    QMenu menu;
    FillPickerMenu(menu);
    if (!pItem || !IsMenuCommandEnabled(menu, nId))
    {
        return false;
    }
    switch (nId)
    {
    case ID_PLAY_SOUND_MENU_RELOAD:
    {
        CWaitCursor wait;
        ReloadMedia(pItem);
        break;
    }
    case ID_PLAY_SOUND_MENU_DELETE:
        DeleteLibraryItems(pItem);
        LoadFromObject();
        break;
    default: // ID_PLAY_SOUND_MENU_DETAILS
        EditDetails();
        break;
    }
    return true;
}

void CActionPlaySoundDlg::LoadFields()
{
    CActionFieldsDlg::LoadFields();
    auto* pPlay = dynamic_cast<CActionPlaySound*>(GetEditedStatement());
    CDocObj* pDoc = GetHostDocObj();
    m_pPicker->Rebuild(pDoc, CLibraryPicker::KIND_SOUND, QSize(16, 16), false);
    m_pPicker->SetSelection(nullptr, false);
    if (pPlay && pDoc)
    {
        m_pPicker->Select(FindLibrarySoundItem(pDoc, pPlay->GetContentName()));
    }
    CBrivoObj* pPicked = m_pPicker->GetSelectedItem();
    m_pSoundEffect->setEnabled(pPicked && pPlay && pPlay->HasSoundSettings());
    m_pReload->setEnabled(CanReload(pPicked));
    for (QPushButton* p : {m_pDelete, m_pDetails})
    {
        p->setEnabled(pPicked != nullptr);
    }
}

bool CActionPlaySoundDlg::CanReload(const CBrivoObj* pItem)
{
    // Only a sound read from a file is read again; an audio symbol has none to go back to.
    return dynamic_cast<const CMediaContentObj*>(pItem) != nullptr;
}

CDocObj* CActionPlaySoundDlg::GetHostDocObj() const
{
    CBrivoDoc* pDocument = GetHost() ? GetHost()->GetHostDocument() : nullptr;
    return pDocument ? pDocument->GetDocObj() : nullptr;
}

void CActionPlaySoundDlg::PickSound()
{
    auto* pPlay = dynamic_cast<CActionPlaySound*>(GetEditedStatement());
    CBrivoObj* pItem = m_pPicker->GetSelectedItem();
    // The sound the statement already plays changes nothing.
    if (!pPlay || !pItem || pItem->GetName() == pPlay->GetContentName())
    {
        return;
    }
    pPlay->SetContentName(pItem->GetName());
    NotifyStatementApplied(1);
    LoadFromObject();
}

MediaHandle CActionPlaySoundDlg::GetSoundMedia() const
{
    auto* pPlay = dynamic_cast<CActionPlaySound*>(GetEditedStatement());
    if (!pPlay)
    {
        return MediaHandle();
    }
    if (pPlay->GetDocObj())
    {
        return pPlay->GetSoundMedia();
    }
    // A statement read from the script text belongs to no movie: its sound is the edited movie's.
    return FindLibrarySound(GetHostDocObj(), pPlay->GetContentName());
}

void CActionPlaySoundDlg::EditDetails()
{
    const MediaHandle media = GetSoundMedia();
    if (media.Get() == nullptr)
    {
        return;
    }
    EditMediaProperties(this, {media}, GetHostDocObj());
}

void CActionPlaySoundDlg::EditSoundEffect()
{
    auto* pPlay = dynamic_cast<CActionPlaySound*>(GetEditedStatement());
    if (pPlay && pPlay->HasSoundSettings() && EditPlaySoundSettings(this, pPlay, GetSoundMedia()))
    {
        NotifyStatementApplied(1);
        LoadFromObject();
    }
}
