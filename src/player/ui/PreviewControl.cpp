#include "player/ui/PreviewControl.h"

#include <QFileInfo>
#include <QPainter>

#include "foundation/StringTable.h"
#include "images/EMFObj.h"
#include "player/StringIds.h"
#include "player/preview/SwfPreview.h"

QBrush CreateCheckerBrush()
{
    static const QImage checker = []
    {
        QImage img(12, 12, QImage::Format_RGB32);
        for (int y = 0; y < 12; ++y)
            for (int x = 0; x < 12; ++x)
                img.setPixel(x, y, ((x < 6) == (y < 6)) ? qRgb(232, 232, 232) : qRgb(255, 255, 255));
        return img;
    }();
    return QBrush(checker);
}

CPicture::CPicture(bool bStatusText, QWidget* pParent)
    : QWidget(pParent)
    , m_bStatusText(bStatusText)
{
    QObject::connect(&m_frameTimer, &QTimer::timeout, this,
                     [this]()
                     {
                         if (m_pPlayer)
                             m_pPlayer->OnFrameTimer();
                     });
}

CPicture::~CPicture()
{
    Clear();
}

void CPicture::Clear()
{
    m_frameTimer.stop();
    m_pPlayer.reset();
    m_pImage.reset();
    m_pMetafile.reset();
    m_pSwf.reset();
    m_frame = QImage();
    m_nStatus = STATUS_NONE;
    update();
}

void CPicture::SetStretch(bool bStretch)
{
    m_bStretch = bStretch;
    update();
}

bool CPicture::SetFile(const QString& strPath)
{
    Clear();
    const QFileInfo info(strPath);
    if (strPath.isEmpty() || !info.exists() || info.size() == 0)
        return true;
    if (!IsPreviewableExtension(strPath))
    {
        m_nStatus = STATUS_UNSUPPORTED;
        return true;
    }
    const QString strSuffix = info.suffix().toLower();
    bool bOk = false;
    if (strSuffix == "wmf" || strSuffix == "emf")
    {
        m_pMetafile = std::make_unique<CEMFObj>();
        bOk = (strSuffix == "wmf" ? m_pMetafile->LoadWindowsMetafile(strPath)
                                  : m_pMetafile->LoadEnhancedMetafile(strPath)) != nullptr;
    }
    else if (strSuffix == "swf" || strSuffix == "exe")
    {
        m_pSwf = std::make_unique<CSwfPreview>();
        bOk = (strSuffix == "swf" ? m_pSwf->LoadSwfFile(strPath) : m_pSwf->LoadProjector(strPath)) != 0;
    }
    else if (strSuffix == "bzm" || strSuffix == "wav" || strSuffix == "mp3" || strSuffix == "flv" ||
             strSuffix == "mov" || strSuffix == "moov" || strSuffix == "qt" || strSuffix == "avi")
    {
        m_nStatus = STATUS_UNSUPPORTED;
        return true;
    }
    else
    {
        m_pImage = std::make_unique<QImage>(strPath);
        bOk = !m_pImage->isNull();
    }
    if (!bOk)
    {
        m_pImage.reset();
        m_pMetafile.reset();
        m_pSwf.reset();
        m_nStatus = STATUS_FAILED;
    }
    else
    {
        m_nStatus = STATUS_LOADED;
        if (m_pSwf)
            StartMovie();
    }
    update();
    return true;
}

void CPicture::SetSWF(const CSwfPreview* pPreview)
{
    Clear();
    if (!pPreview)
        return;
    m_pSwf = std::make_unique<CSwfPreview>();
    m_pSwf->CopyFrom(*pPreview);
    m_nStatus = STATUS_LOADED;
    StartMovie();
}

void CPicture::StartMovie()
{
    if (!m_pSwf || !m_pSwf->UsesPlayer())
        return;
    m_rcMovie = m_pSwf->PlacementIn(rect());
    m_pPlayer = std::make_unique<NativePlayerWnd>();
    m_pPlayer->m_bStageOutline = false;
    m_pPlayer->SetScriptOutput(m_pScriptOutput);
    m_pPlayer->Attach(this);
    const QByteArray& bytes = m_pSwf->Bytes();
    if (!m_pPlayer->PlayFromMemory(reinterpret_cast<const uint8_t*>(bytes.constData()), bytes.size()))
    {
        m_pPlayer.reset();
        m_nStatus = STATUS_FAILED;
    }
    update();
}

bool CPicture::StartTimers(int nFrameMs, int)
{
    m_frameTimer.start(std::max(nFrameMs, 1));
    return true;
}

void CPicture::StopTimers()
{
    m_frameTimer.stop();
}

SRect CPicture::GetClientRect()
{
    if (m_rcMovie.isEmpty())
        return SRect::Make(0, 0, 0, 0);
    return SRect::Make(0, m_rcMovie.width(), 0, m_rcMovie.height());
}

void CPicture::CopyToScreen(const QImage& image, const SRect&)
{
    m_frame = image.copy();
    update(m_rcMovie);
}

void CPicture::resizeEvent(QResizeEvent*)
{
    if (m_pPlayer && m_pSwf)
    {
        m_rcMovie = m_pSwf->PlacementIn(rect());
        m_pPlayer->OnSize();
    }
}

void CPicture::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRect rc = rect();
    bool bDrawn = false;
    if (m_pImage || m_pSwf || m_pMetafile)
        painter.fillRect(rc, CreateCheckerBrush());
    else
        painter.fillRect(rc, palette().color(QPalette::Base));
    if (m_pImage && !m_pImage->isNull())
    {
        QRect target(QPoint(0, 0), m_pImage->size());
        if (m_bStretch || target.width() > rc.width() || target.height() > rc.height())
            target.setSize(m_pImage->size().scaled(rc.size(), Qt::KeepAspectRatio));
        target.moveCenter(rc.center());
        painter.drawImage(target, *m_pImage);
        bDrawn = true;
    }
    else if (m_pMetafile)
        bDrawn = m_pMetafile->Draw(painter, rc, !m_bStretch);
    else if (m_pPlayer && !m_frame.isNull())
    {
        painter.drawImage(m_rcMovie.topLeft(), m_frame);
        bDrawn = true;
    }
    if (bDrawn || !m_bStatusText)
        return;
    static const unsigned kTexts[] = {IDS_PREVIEW_NO_SELECTION, IDS_PREVIEW_NOT_SUPPORTED, IDS_PREVIEW_FAILED,
                                      IDS_PREVIEW_LOADING};
    if (m_nStatus >= 0 && m_nStatus < 4)
    {
        painter.setPen(Qt::black);
        painter.drawText(rc, Qt::AlignCenter | Qt::TextSingleLine, LoadResString(kTexts[m_nStatus]));
    }
}
