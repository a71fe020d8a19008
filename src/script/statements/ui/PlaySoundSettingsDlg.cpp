#include "PlaySoundSettingsDlg.h"

#include <algorithm>
#include <cmath>

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/BrivoDoc.h"
#include "document/DocObj.h"
#include "foundation/StringTable.h"
#include "model/LibrarySound.h"
#include "model/MediaCore.h"
#include "script/statements/ContentStatements.h"
#include "script/statements/ui/MediaPropertiesDlg.h"
#include "script/statements/ui/StringIds.h"
#include "swf/model/CharacterIdRestore.h"
#include "swf/writer/Swf.h"
#include "ui/framework/colour/ColorButton.h"
#include "ui/framework/controls/LibraryPicker.h"
#include "ui/framework/dialogs/ControlId.h"
#include "ui/framework/progress/WaitCursor.h"

namespace
{
// The effect list in the order of the effect codes: the code 1 ("Custom") has no item of its own and
// stands as a separator, so an item's position is its code.
const unsigned s_anEffectTexts[] = {IDS_SOUND_EFFECT_NONE,      0,
                                    IDS_SOUND_EFFECT_FADE_IN,   IDS_SOUND_EFFECT_FADE_OUT,
                                    IDS_SOUND_EFFECT_PAN_RIGHT, IDS_SOUND_EFFECT_PAN_LEFT,
                                    IDS_SOUND_EFFECT_LEFT_ONLY, IDS_SOUND_EFFECT_RIGHT_ONLY};
} // namespace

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
    m_pEffect = new QComboBox(this);
    for (unsigned nText : s_anEffectTexts)
    {
        if (nText == 0)
        {
            m_pEffect->insertSeparator(m_pEffect->count());
        }
        else
        {
            m_pEffect->addItem(LoadResString(nText));
        }
    }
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
    // The size of the sound as the movie will hold it; "bytes" while it is not known.
    m_pSize = new QLabel(LoadResString(IDS_SOUND_EFFECT_SIZE), this);
    pColumn->addWidget(m_pSize);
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
        m_pEffect->setCurrentIndex(nEffect >= 2 && nEffect < m_pEffect->count() ? nEffect : 0);
        m_pFadeIn->setChecked(m_pStatement->IsFadeInFirstLoop());
        m_pFadeOut->setChecked(m_pStatement->IsFadeOutLastLoop());
    }
    UpdateSizeText();
}

CPlaySoundSettingsDlg::~CPlaySoundSettingsDlg() = default;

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

void CPlaySoundSettingsDlg::accept()
{
    if (m_pStatement)
    {
        m_pStatement->SetNoRepeat(m_pNoRepeat->isChecked());
        m_pStatement->SetLoopCount(LimitLoops(m_pLoops->text()));
        m_pStatement->SetVolume(LimitVolume(m_pVolume->text()));
        m_pStatement->SetEffect(m_pEffect->currentIndex());
        m_pStatement->SetFadeInFirstLoop(m_pFadeIn->isChecked());
        m_pStatement->SetFadeOutLastLoop(m_pFadeOut->isChecked());
    }
    QDialog::accept();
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
    m_pDetails = new QPushButton(LoadResString(IDS_PAGE_DETAILS_BUTTON), this);
    m_pDetails->setToolTip(LoadResString(IDS_PAGE_DETAILS_TIP));
    if (layout())
    {
        layout()->addWidget(m_pDetails);
    }
    connect(m_pDetails, &QPushButton::clicked, this, [this] { EditDetails(); });
}

void CActionPlaySoundDlg::LoadFields()
{
    CActionFieldsDlg::LoadFields();
    auto* pPlay = dynamic_cast<CActionPlaySound*>(GetEditedStatement());
    m_pSoundEffect->setEnabled(pPlay && pPlay->HasSoundSettings());
    m_pDetails->setEnabled(GetSoundMedia().Get() != nullptr);
    CDocObj* pDoc = GetHostDocObj();
    m_pPicker->Rebuild(pDoc, CLibraryPicker::KIND_SOUND, QSize(16, 16), false);
    m_pPicker->SetSelection(nullptr, false);
    if (pPlay && pDoc)
    {
        m_pPicker->Select(FindLibrarySoundItem(pDoc, pPlay->GetContentName()));
    }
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
