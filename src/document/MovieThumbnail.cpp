// Two uses of the SWF writer outside export: the small picture of the first scene saved beside a movie
// file, and the size report of File > Test > Report.
#include <algorithm>

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPainter>

#include "document/DocObj.h"
#include "document/DocumentOwner.h"
#include "document/DocumentServices.h"
#include "document/StringIds.h"
#include "foundation/StringTable.h"
#include "model/MovieSettings.h"
#include "model/timeline/SceneObj.h"
#include "player/host/FrameRenderer.h"
#include "swf/writer/Swf.h"

bool CDocObj::SaveThumbnail(const QString& strPath, int nMaxWidth, int nMaxHeight, int nQuality)
{
    CBrivoObj* pScene = HasChildren() ? GetChildren().GetHead() : nullptr;
    if (!pScene || nMaxWidth <= 0 || nMaxHeight <= 0)
    {
        return false;
    }
    const int w = int(GetStageWidth());
    const int h = int(GetStageHeight());
    if (w <= 0 || h <= 0)
    {
        return false;
    }
    const double dScale = std::min(double(nMaxWidth) / w, double(nMaxHeight) / h);
    const QSize size(int(w * dScale), int(h * dScale));
    if (size.isEmpty())
    {
        return false;
    }
    // The scene's first frame as a movie of its own (without a file), drawn by the built-in player.
    SSwfOptions options;
    options.pDocument = this;
    options.strBaseFolder = GetPreviewBaseFolder();
    options.pFirstScene = pScene;
    options.nFirstFrame = 0;
    options.nLastFrame = 0;
    CSwf swf(options);
    if (!swf.GetResult())
    {
        return false;
    }
    SFrameRenderRequest request;
    request.dScale = dScale;
    const SFrameRenderResult frame = RenderSwfFrame(swf.GetMovieBytes(), request);
    if (frame.image.isNull())
    {
        return false;
    }
    QImage picture(size, QImage::Format_RGB32);
    auto* pSceneObj = DynamicDowncast<CSceneObj>(pScene);
    const uint32_t bgr =
        pSceneObj ? pSceneObj->GetBackgroundColor() : GetSettings().m_clrBackground.GetColorRef();
    picture.fill(QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF)));
    {
        QPainter painter(&picture);
        painter.drawImage(0, 0, frame.image);
    }
    const QFileInfo file(strPath);
    if (!QDir().mkpath(file.absolutePath()))
    {
        return false;
    }
    return picture.save(file.absoluteFilePath(), "JPEG", std::clamp(nQuality, 0, 100));
}

QString CDocObj::GetTestReportFileName() const
{
    QString strName = m_pOwner ? m_pOwner->GetTitle() : GetName();
    strName = QFileInfo(strName).completeBaseName();
    if (strName.isEmpty())
    {
        strName = LoadResString(IDS_UNTITLED);
    }
    return strName + QStringLiteral(".swf");
}

QString CDocObj::TestReport(int* pnBytes)
{
    SSwfOptions options;
    options.pDocument = this;
    options.strOutputPath = GetTestReportFileName(); // names the movie in the report; nothing is written
    const CMovieSettings& s = GetSettings();
    options.aExportFlags[0] = uint8_t(s.m_nRemoveOffStageObjects != 0);
    options.aExportFlags[1] = uint8_t(s.m_nMaskOffStageObjects != 0);
    options.aExportFlags[2] = uint8_t(s.m_nAllowImportTextAsText != 0);
    options.bCompress = s.m_nCompressSwf != 0;
    if (s.m_nOffsetForMovieClip != 0)
    {
        // Used as a movie clip, the movie's centre is its origin.
        options.bHasOrigin = true;
        options.dOriginX = s.m_stageSize.x * -10.0;
        options.dOriginY = s.m_stageSize.y * -10.0;
    }
    SetPreviewLock(true);
    CSwf swf(options);
    SetPreviewLock(false);
    if (!swf.GetResult())
    {
        return QString();
    }
    if (pnBytes)
    {
        *pnBytes = int(swf.GetFileSize());
    }
    const QString strReport = swf.BuildSizeReport();
    ShowReportText(FormatResString(IDS_SIZE_REPORT_TITLE, {options.strOutputPath}), strReport);
    return strReport;
}
