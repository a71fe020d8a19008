#include "MediaPropertiesDlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "document/DocObj.h"
#include "foundation/StringTable.h"
#include "model/DocUpdateScope.h"
#include "model/MediaCore.h"
#include "script/statements/ui/StringIds.h"

CMediaPropertiesDlg::SSettings CMediaPropertiesDlg::SettingsOf(const CMediaCore& media)
{
    SSettings s;
    s.nCompression = media.m_nCompression;
    s.nBitsADPCM = media.m_nBitsADPCM;
    s.nSampleIndex = media.m_nSampleIndex < 0 ? 2 : media.m_nSampleIndex;
    s.bMono = media.m_bMono;
    s.bSound8Bit = media.m_bSound8Bit;
    return s;
}

void CMediaPropertiesDlg::ApplySettings(CMediaCore& media, const SSettings& s)
{
    media.SetCompression(s.nCompression);
    media.SetBitsADPCM(s.nBitsADPCM);
    media.SetSampleIndex(s.nSampleIndex);
    media.SetMono(s.bMono);
    media.SetSound8Bit(s.bSound8Bit);
}

CMediaPropertiesDlg::CMediaPropertiesDlg(QWidget* pParent, const CMediaCore& media)
    : QDialog(pParent)
{
    setObjectName(QStringLiteral("CMediaPropertiesDlg"));
    setWindowTitle(LoadResString(IDS_MEDIA_PROPS_TITLE));
    auto* pColumn = new QVBoxLayout(this);
    m_pSource = new QLabel(this);
    if (media.HasAudio())
    {
        m_pSource->setText(
            FormatResString(IDS_MEDIA_PROPS_SOURCE, {QString::number(media.GetSampleRate(false)),
                                                     QString::number(media.GetChannels(false)),
                                                     QString::number(media.GetAudioDuration(), 'f', 2)}));
    }
    else
    {
        m_pSource->setText(LoadResString(IDS_MEDIA_PROPS_NO_SOURCE));
    }
    pColumn->addWidget(m_pSource);
    auto* pForm = new QFormLayout;
    m_pCompression = new QComboBox(this);
    for (int n : {CMediaCore::COMPRESSION_PCM, CMediaCore::COMPRESSION_ADPCM, CMediaCore::COMPRESSION_MP3})
    {
        m_pCompression->addItem(CMediaCore::GetCompressionName(n), n);
    }
    m_pBits = new QComboBox(this);
    for (int n = 2; n <= 5; ++n)
    {
        m_pBits->addItem(FormatResString(IDS_MEDIA_PROPS_BITS_ITEM, {QString::number(n)}), n);
    }
    m_pRate = new QComboBox(this);
    for (int i = 0; i < 4; ++i)
    {
        m_pRate->addItem(
            FormatResString(IDS_MEDIA_PROPS_RATE_ITEM, {QString::number(CMediaCore::GetRateForIndex(i))}), i);
    }
    pForm->addRow(LoadResString(IDS_MEDIA_PROPS_COMPRESSION), m_pCompression);
    pForm->addRow(LoadResString(IDS_MEDIA_PROPS_ADPCM_BITS), m_pBits);
    pForm->addRow(LoadResString(IDS_MEDIA_PROPS_RATE), m_pRate);
    pColumn->addLayout(pForm);
    m_pMono = new QCheckBox(LoadResString(IDS_MEDIA_PROPS_MONO), this);
    m_pEightBit = new QCheckBox(LoadResString(IDS_MEDIA_PROPS_8BIT), this);
    pColumn->addWidget(m_pMono);
    pColumn->addWidget(m_pEightBit);
    auto* pButtons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    pColumn->addWidget(pButtons);
    connect(pButtons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(pButtons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    const SSettings s = SettingsOf(media);
    m_pCompression->setCurrentIndex(std::max(0, m_pCompression->findData(s.nCompression)));
    m_pBits->setCurrentIndex(std::max(0, m_pBits->findData(s.nBitsADPCM)));
    m_pRate->setCurrentIndex(std::max(0, m_pRate->findData(s.nSampleIndex)));
    m_pMono->setChecked(s.bMono);
    m_pEightBit->setChecked(s.bSound8Bit);
    connect(m_pCompression, &QComboBox::currentIndexChanged, this, [this] { UpdateControls(); });
    UpdateControls();
}

void CMediaPropertiesDlg::UpdateControls()
{
    // The bit count belongs to ADPCM, the sample size to uncompressed sound.
    const int nCompression = m_pCompression->currentData().toInt();
    m_pBits->setEnabled(nCompression == CMediaCore::COMPRESSION_ADPCM);
    m_pEightBit->setEnabled(nCompression == CMediaCore::COMPRESSION_PCM);
}

CMediaPropertiesDlg::SSettings CMediaPropertiesDlg::GetSettings() const
{
    SSettings s;
    s.nCompression = m_pCompression->currentData().toInt();
    s.nBitsADPCM = m_pBits->currentData().toInt();
    s.nSampleIndex = m_pRate->currentData().toInt();
    s.bMono = m_pMono->isChecked();
    s.bSound8Bit = m_pEightBit->isChecked();
    return s;
}

bool EditMediaProperties(QWidget* pParent, const std::vector<MediaHandle>& aMedia, CDocObj* pDoc)
{
    std::vector<CMediaCore*> aCores;
    for (const MediaHandle& h : aMedia)
    {
        if (CMediaCore* p = h.Get())
        {
            aCores.push_back(p);
        }
    }
    if (aCores.empty())
    {
        return false;
    }
    CMediaPropertiesDlg dialog(pParent, *aCores.front());
    if (dialog.exec() != QDialog::Accepted)
    {
        return false;
    }
    const CMediaPropertiesDlg::SSettings settings = dialog.GetSettings();
    bool bAnyDifferent = false;
    for (CMediaCore* p : aCores)
    {
        bAnyDifferent = bAnyDifferent || !(CMediaPropertiesDlg::SettingsOf(*p) == settings);
    }
    if (!bAnyDifferent)
    {
        return false;
    }
    CDocUpdateScope scope(pDoc);
    if (pDoc)
    {
        pDoc->AnnounceChange(LoadResString(IDS_UNDO_MODIFIED_MEDIA_PROPERTIES), false, 0);
    }
    for (CMediaCore* p : aCores)
    {
        CMediaPropertiesDlg::ApplySettings(*p, settings);
    }
    if (pDoc)
    {
        pDoc->OnModified();
    }
    return true;
}
