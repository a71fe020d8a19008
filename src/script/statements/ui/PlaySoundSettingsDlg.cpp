#include "PlaySoundSettingsDlg.h"

#include <algorithm>
#include <cmath>

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/BrivoDoc.h"
#include "foundation/StringTable.h"
#include "model/MediaCore.h"
#include "script/statements/ContentStatements.h"
#include "script/statements/ui/MediaPropertiesDlg.h"
#include "script/statements/ui/StringIds.h"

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
{
    setObjectName(QStringLiteral("CPlaySoundSettingsDlg"));
    setWindowTitle(LoadResString(IDS_SOUND_EFFECT_TITLE));
    auto* pColumn = new QVBoxLayout(this);
    m_pNoRepeat = new QCheckBox(LoadResString(IDS_SOUND_EFFECT_NO_REPEAT), this);
    pColumn->addWidget(m_pNoRepeat);
    auto* pForm = new QFormLayout;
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
    pForm->addRow(LoadResString(IDS_PAGE_LOOPS), m_pLoops);
    pForm->addRow(LoadResString(IDS_PAGE_VOLUME), m_pVolume);
    pForm->addRow(LoadResString(IDS_SOUND_EFFECT_EFFECT), m_pEffect);
    pColumn->addLayout(pForm);
    m_pFadeIn = new QCheckBox(LoadResString(IDS_SOUND_EFFECT_FADE_IN_FIRST), this);
    m_pFadeOut = new QCheckBox(LoadResString(IDS_SOUND_EFFECT_FADE_OUT_LAST), this);
    pColumn->addWidget(m_pFadeIn);
    pColumn->addWidget(m_pFadeOut);
    if (const CMediaCore* pCore = media.Get())
    {
        // The size of the sound as the movie will hold it.
        const int nBytes = pCore->EstimateSoundSizeKB() * 1024;
        pColumn->addWidget(new QLabel(LoadResString(IDS_SOUND_EFFECT_SIZE).arg(nBytes), this));
    }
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

bool EditPlaySoundSettings(QWidget* pParent, CActionPlaySound* pStatement)
{
    if (!pStatement)
    {
        return false;
    }
    return pStatement->EditSoundSettings(
        [pParent](CActionPlaySound& statement)
        {
            CPlaySoundSettingsDlg dialog(pParent, statement.GetSoundMedia(), &statement);
            return dialog.exec() == QDialog::Accepted;
        });
}

CActionPlaySoundDlg::CActionPlaySoundDlg(const SFieldPageKind& kind, IScriptAssistantHost* pHost,
                                         QWidget* pParent)
    : CActionFieldsDlg(kind, pHost, pParent)
{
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
    m_pDetails->setEnabled(pPlay && pPlay->GetSoundMedia().Get() != nullptr);
}

void CActionPlaySoundDlg::EditDetails()
{
    auto* pPlay = dynamic_cast<CActionPlaySound*>(GetEditedStatement());
    const MediaHandle media = pPlay ? pPlay->GetSoundMedia() : MediaHandle();
    if (media.Get() == nullptr)
    {
        return;
    }
    CBrivoDoc* pDocument = GetHost() ? GetHost()->GetHostDocument() : nullptr;
    EditMediaProperties(this, {media}, pDocument ? pDocument->GetDocObj() : nullptr);
}

void CActionPlaySoundDlg::EditSoundEffect()
{
    auto* pPlay = dynamic_cast<CActionPlaySound*>(GetEditedStatement());
    if (pPlay && pPlay->HasSoundSettings() && EditPlaySoundSettings(this, pPlay))
    {
        NotifyStatementApplied(1);
        LoadFromObject();
    }
}
