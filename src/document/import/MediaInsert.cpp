// Sound and video files brought into the movie: an FLV file used as it is by an external media object, a
// video encoded into an external FLV file, or media embedded as a video or sound object or a library
// media item. Every road is one undo step and leaves nothing behind when it fails or is cancelled.
#include "document/import/MediaInsert.h"

#include <algorithm>

#include <QFile>
#include <QFileInfo>

#include "authoring/runtime/KVValue.h"
#include "document/DocObj.h"
#include "document/MovieFolders.h"
#include "document/StringIds.h"
#include "document/import/FileImport.h"
#include "document/import/MovieInsert.h"
#include "foundation/MessageService.h"
#include "foundation/StringTable.h"
#include "media/ExternalObj.h"
#include "media/MediaContentObj.h"
#include "media/MediaImport.h"
#include "media/MediaObj.h"
#include "media/MediaStreamObj.h"
#include "media/StringIds.h"
#include "media/VideoObj.h"
#include "model/ContentList.h"
#include "model/MediaCore.h"
#include "model/ModelServices.h"
#include "model/timeline/SceneObj.h"

namespace
{
VideoInsertChooser& Chooser()
{
    static VideoInsertChooser s_fn;
    return s_fn;
}

// The picture size an external media object gives an FLV file: read from the file for H.263, Screen
// Video and VP6 (320 x 240 when the header does not say), none for other codecs.
void FlvPictureSize(const QString& strPath, int& nWidth, int& nHeight)
{
    const SFlvVideoInfo info = ReadFlvVideoInfo(strPath);
    nWidth = nHeight = 0;
    // A video tag cut before its codec is a picture of a size the file does not give, as one whose
    // header does not say.
    if ((info.nCodec >= 2 && info.nCodec <= 5) || (info.bVideo && info.nCodec == 0))
    {
        const bool bRead = info.nWidth > 0 && info.nHeight > 0;
        nWidth = bRead ? info.nWidth : 320;
        nHeight = bRead ? info.nHeight : 240;
    }
}

// The progress window of one insert: closed on every way out.
class CInsertProgress
{
public:
    explicit CInsertProgress(const QString& strTitle) { Open(strTitle); }
    ~CInsertProgress() { Close(); }
    CInsertProgress(const CInsertProgress&) = delete;
    CInsertProgress& operator=(const CInsertProgress&) = delete;

    void Open(const QString& strTitle)
    {
        Close();
        ProgressWindow().Open(strTitle);
        m_bOpen = true;
    }
    void Close()
    {
        if (m_bOpen)
        {
            ProgressWindow().Close();
            m_bOpen = false;
        }
    }
    // False when the user cancelled.
    bool Update(const QString& strText, double dFraction)
    {
        return ProgressWindow().Update(strText, dFraction);
    }

private:
    bool m_bOpen = false;
};

} // namespace

VideoInsertChooser SetVideoInsertChooser(VideoInsertChooser fn)
{
    VideoInsertChooser previous = std::move(Chooser());
    Chooser() = std::move(fn);
    return previous;
}

int CDocObj::GetTotalFrameCount()
{
    int nFrames = 0;
    for (POSITION pos = GetChildren().GetHeadPosition(); pos;)
    {
        if (auto* pScene = DynamicDowncast<CSceneObj>(GetChildren().GetNext(pos)))
        {
            nFrames += pScene->GetFrameCount();
        }
    }
    return nFrames;
}

CMediaContentObj* CDocObj::CreateMediaLibraryItem(const QString& strPath, int& nError)
{
    nError = 0;
    auto* pItem = new CMediaContentObj;
    if (!pItem->LoadFromFile(ResolveInsertPath(strPath, QString()), 0, 0))
    {
        nError = int(pItem->GetLastError());
        CBrivoObj::DeleteObject(pItem);
        return nullptr;
    }
    return pItem;
}

CMediaContentObj* CDocObj::CreateMediaLibraryItem(const MediaHandle& h)
{
    auto* pItem = new CMediaContentObj;
    pItem->SetMediaCore(h);
    // Named after the media's file (SetMediaCore names an unnamed item after the file it knows).
    if (pItem->GetName().isEmpty() && h && h->GetMediaObj())
    {
        pItem->SetNameRaw(QFileInfo(h->GetMediaObj()->GetFilePath()).completeBaseName());
    }
    return pItem;
}

CMediaContentObj* CDocObj::AddMediaContent(CMediaContentObj* pItem, bool bReplace)
{
    CBrivoObj* pUsed = AddContent(pItem, RUNTIME_CLASS(CMediaContentObj), bReplace);
    if (pItem && pUsed != pItem)
    {
        pItem->SetParent(nullptr);
        CBrivoObj::DeleteObject(pItem);
    }
    return DynamicDowncast<CMediaContentObj>(pUsed);
}

namespace
{
// A new stream of the kind in the target, playing the item's media, named and inserted silently (the
// insert announced its change already).
template <typename TStream>
TStream* PlaceStream(CDocObj& doc, CMediaContentObj* pItem, const QString& strName)
{
    CSymbolObj* pTarget = doc.GetInsertTarget();
    CMediaCore* pCore = pItem ? pItem->GetMediaCore() : nullptr;
    if (!pTarget || !pCore)
    {
        return nullptr;
    }
    auto* pStream = new TStream(pTarget);
    pStream->SetName(strName);
    if (pItem->GetParent() && pItem->GetParent() == doc.GetContentList())
    {
        pStream->SetMediaName(pItem->GetName());
    }
    else
    {
        pStream->AttachMediaCore(pCore);
    }
    if (const CMediaObj* pSource = pCore->GetMediaObj())
    {
        pStream->SetSourceFile(pSource->GetFilePath());
    }
    pTarget->InsertObject(pStream, true);
    return pStream;
}
} // namespace

CVideoObj* CDocObj::CreateVideoObject(CMediaContentObj* pItem, const QString& strName)
{
    const CMediaCore* pCore = pItem ? pItem->GetMediaCore() : nullptr;
    if (!pCore || !pCore->HasVideo())
    {
        return nullptr;
    }
    return PlaceStream<CVideoObj>(*this, pItem, strName);
}

CAudioObj* CDocObj::CreateSoundObject(CMediaContentObj* pItem, const QString& strName)
{
    const CMediaCore* pCore = pItem ? pItem->GetMediaCore() : nullptr;
    if (!pCore || !pCore->HasAudio())
    {
        return nullptr;
    }
    return PlaceStream<CAudioObj>(*this, pItem, strName);
}

CBrivoObj* CDocObj::InsertSoundFile(const QString& strPath, bool& bPlaced, bool bToLibrary, int& nResult)
{
    nResult = IDS_FILE_NOT_SUPPORTED;
    const QString strFull = ResolveInsertPath(strPath, QString());
    if (!GetActiveTimelineContainer() || (!bToLibrary && !GetInsertTarget()))
    {
        return nullptr;
    }
    int nError = 0;
    CMediaContentObj* pItem = CreateMediaLibraryItem(strFull, nError);
    if (!pItem)
    {
        nResult = nError ? nError : int(IDS_FILE_NOT_SUPPORTED);
        return nullptr;
    }
    const QString strFileName = QFileInfo(strFull).fileName();
    if (bToLibrary)
    {
        AnnounceChange(FormatResString(IDS_MEDIA_INSERT_UNDO, {strFileName}), false, 0);
        return AddMediaContent(pItem, false);
    }
    CAudioObj* pSound = nullptr;
    if (pItem->GetMediaCore()->HasAudio())
    {
        AnnounceChange(FormatResString(IDS_MEDIA_INSERT_UNDO, {strFileName}), false, 0);
        pSound = CreateSoundObject(pItem, strFileName);
        bPlaced = pSound != nullptr;
    }
    CBrivoObj::DeleteObject(pItem);
    return pSound;
}

namespace
{
// Sets a property of an inserted component through its script object, as the component's own scripts
// see it.
void SetComponentProperty(CSymbolObj& component, const QString& strName, const CKVValue& value)
{
    if (CKVObjectBase* pObject = component.GetScriptObject().Get())
    {
        pObject->SetProperty(strName, value, false);
    }
}

// Player kind 2: the player component itself plays the file it is given.
CSymbolObj* InsertVideoPlayer(CDocObj& doc, CDocObj& player, const QString& strFlv, int nWidth, int nHeight)
{
    CSymbolObj* pComponent = InsertComponentMovie(doc, player, nullptr, true, false);
    if (!pComponent)
    {
        return nullptr;
    }
    SetComponentProperty(*pComponent, QStringLiteral("url"), CKVValue(strFlv));
    SetComponentProperty(*pComponent, QStringLiteral("width"), CKVValue(nWidth));
    SetComponentProperty(*pComponent, QStringLiteral("height"), CKVValue(nHeight));
    pComponent->RefreshComponent();
    return pComponent;
}

// Player kind 1: a movie clip holding the video, named for the controls to find it, and the control set
// beside it. The clip is the result.
CSymbolObj* InsertVideoWithControls(CDocObj& doc, CDocObj& controls, const QString& strFlv, int nWidth,
                                    int nHeight)
{
    CSymbolObj* pClip = doc.InsertSprite(true);
    if (!pClip)
    {
        return nullptr;
    }
    pClip->SetExpanded(true);
    auto* pVideo = new CExternalObj(pClip);
    pVideo->SetNameRaw(QStringLiteral("VideoPlayer"));
    // The controls reach the video by its name.
    pVideo->SetTargetable(true);
    pVideo->SetSize(nWidth, nHeight);
    // Inside a saved movie's folder the link is kept relative, so that it moves with the movie.
    pVideo->SetUrlRelativeTo(strFlv, GetSavedMovieFolder(doc));
    pClip->InsertObject(pVideo, true);
    if (CSymbolObj* pComponent = InsertComponentMovie(doc, controls, nullptr, true, false))
    {
        pComponent->SetPosition(pVideo->GetAnchorPosition(false));
        SetComponentProperty(*pComponent, QStringLiteral("VideoPlayer"), CKVValue(pVideo->GetScriptObject()));
        pComponent->RefreshComponent();
    }
    pClip->SetExpanded(false);
    return pClip;
}
} // namespace

CBrivoObj* CDocObj::InsertVideoFile(const QString& strPath, bool& bCollect, bool bToLibrary, int& nResult)
{
    nResult = IDS_FILE_NOT_SUPPORTED;
    const QString strFull = ResolveInsertPath(strPath, QString());
    if (!GetActiveTimelineContainer())
    {
        return nullptr;
    }
    const QString strFileName = QFileInfo(strFull).fileName();
    const bool bFlv = QFileInfo(strFull).suffix().compare(QLatin1String("flv"), Qt::CaseInsensitive) == 0;
    MediaHandle hCore(new CMediaCore);
    CInsertProgress progress(LoadResString(IDS_MEDIA_INSERT_IMPORTING));
    int nOpen = int(OpenMediaFile(*hCore.Get(), strFull, true));
    CMediaCore& core = *hCore.Get();
    const CMediaObj* pSource = core.GetMediaObj();
    const bool bOpened = nOpen == 0 && pSource;
    const bool bHasVideo = bOpened && pSource->HasVideoStream();
    const bool bHasSound = bOpened && pSource->HasSoundStream();

    // An FLV file may be played as it is, without encoding it again.
    bool bAsIs = false;
    if (bFlv && !bToLibrary &&
        ((bOpened && (bHasVideo || bHasSound)) || nOpen == int(IDS_FLV_CODEC_QUESTION)))
    {
        const unsigned nQuestion =
            nOpen == int(IDS_FLV_CODEC_QUESTION) ? IDS_FLV_CODEC_QUESTION : IDS_MEDIA_INSERT_FLV_AS_IS;
        bAsIs = BzMessageBox(nQuestion, MB_YESNO | MB_ICONQUESTION) == IDYES;
        if (!bAsIs && nOpen == int(IDS_FLV_CODEC_QUESTION))
        {
            nResult = kInsertHandled;
            return nullptr;
        }
    }
    if (!bAsIs && nOpen != 0)
    {
        // Cancelled, or the reason the file cannot be read, for the import command to show.
        // An FLV in a codec we do not read can only be played as it is, which a library item cannot.
        nResult = nOpen == int(IDS_FLV_CODEC_QUESTION) ? int(IDS_FILE_NOT_SUPPORTED) : nOpen;
        return nullptr;
    }
    if (!bAsIs && !bHasVideo && !bHasSound)
    {
        return nullptr;
    }

    SVideoInsertChoice choice;
    choice.bEmbedded = !bAsIs;
    if (!bAsIs && bHasVideo && Chooser())
    {
        progress.Close();
        if (!Chooser()(core, bToLibrary, choice))
        {
            nResult = IDS_INSERT_CANCELLED;
            return nullptr;
        }
    }
    if (!bHasVideo && !bAsIs)
    {
        choice.bEmbedded = true;
    }
    CSymbolObj* pTarget = GetInsertTarget();
    if (!bToLibrary && !pTarget)
    {
        return nullptr;
    }

    if (!choice.bEmbedded)
    {
        // ---- External FLV: as it is, or encoded first ----
        QString strFlv = strFull;
        if (!bAsIs)
        {
            strFlv = ResolveInsertPath(choice.strOutput, QStringLiteral(".flv"));
            const bool bExisted = QFileInfo::exists(strFlv);
            QFile probe(strFlv);
            if (choice.strOutput.isEmpty() || !probe.open(QIODevice::WriteOnly | QIODevice::Append))
            {
                BzMessageBox(FormatResString(IDS_MEDIA_INSERT_CANNOT_WRITE, {strFlv}),
                             MB_OK | MB_ICONWARNING);
                nResult = kInsertHandled;
                return nullptr;
            }
            probe.close();
            progress.Open(LoadResString(IDS_MEDIA_INSERT_ENCODING_VIDEO));
            const double dFlvRate = choice.dFrameRate > 0       ? choice.dFrameRate
                                    : pSource->m_dFrameRate > 0 ? pSource->m_dFrameRate
                                                                : GetFrameRate();
            const unsigned nEncoded = pSource->ExportFLV(
                strFlv, dFlvRate, core, [&](double d) { return progress.Update(QString(), d); });
            if (nEncoded != IDS_CONVERT_SUCCESS)
            {
                if (!bExisted)
                {
                    QFile::remove(strFlv);
                }
                nResult = nEncoded == IDS_CONVERT_CANCELLED ? int(IDS_INSERT_CANCELLED) : int(nEncoded);
                return nullptr;
            }
        }
        int nWidth = 0, nHeight = 0;
        FlvPictureSize(strFlv, nWidth, nHeight);
        const auto ask = [&]
        {
            // Asked once per insert, before anything changes: the answer is part of this insert's step.
            return GetSwfVersion() < 7 &&
                   BzMessageBox(IDS_MEDIA_INSERT_SWF7_QUESTION, MB_YESNO | MB_ICONQUESTION) == IDYES;
        };
        if (choice.nPlayerKind != 0)
        {
            // The player components come from their movie; without it nothing is inserted.
            InsertSourceMovie player = LoadMovieForInsert(choice.strPlayerMovie);
            if (!player)
            {
                BzMessageBox(FormatResString(IDS_MEDIA_INSERT_NO_PLAYER, {choice.strPlayerMovie, strFlv}),
                             MB_OK | MB_ICONWARNING);
                nResult = kInsertHandled;
                return nullptr;
            }
            const bool bSwf7 = ask();
            AnnounceChange(FormatResString(IDS_MEDIA_INSERT_UNDO, {strFileName}), false, 0);
            if (bSwf7)
            {
                SetSwfVersion(7);
            }
            return choice.nPlayerKind == 1 ? InsertVideoWithControls(*this, *player, strFlv, nWidth, nHeight)
                                           : InsertVideoPlayer(*this, *player, strFlv, nWidth, nHeight);
        }
        const bool bSwf7 = ask();
        AnnounceChange(FormatResString(IDS_MEDIA_INSERT_UNDO, {strFileName}), false, 0);
        if (bSwf7)
        {
            SetSwfVersion(7);
        }
        auto* pExternal = new CExternalObj(pTarget);
        pExternal->SetSize(nWidth, nHeight);
        pExternal->SetUrlRelativeTo(strFlv, GetSavedMovieFolder(*this));
        pTarget->InsertObject(pExternal, true);
        return pExternal;
    }

    // ---- Embedded: a library media item, or a video or sound object ----
    progress.Open(LoadResString(IDS_MEDIA_INSERT_IMPORTING));
    progress.Update(FormatResString(IDS_MEDIA_INSERT_WAVEFORM, {strFileName}), 0.01);
    core.GetMediaObj()->BuildWaveform();
    progress.Open(
        LoadResString(bHasVideo ? IDS_MEDIA_INSERT_ENCODING_VIDEO : IDS_MEDIA_INSERT_ENCODING_AUDIO));
    // Our video and sound objects write their frames at export, so nothing is written frame by frame
    // here: the user's last chance to stop comes before anything changes, and the movie stays as it was.
    if (!bToLibrary && !progress.Update(QString(), 0.0))
    {
        nResult = IDS_INSERT_CANCELLED;
        return nullptr;
    }
    AnnounceChange(FormatResString(IDS_MEDIA_INSERT_UNDO, {strFileName}), false, 0);
    CMediaContentObj* pItem = CreateMediaLibraryItem(hCore);
    if (bToLibrary)
    {
        return AddMediaContent(pItem, false);
    }
    CMediaStreamObj* pStream = nullptr;
    if (bHasVideo)
    {
        pStream = CreateVideoObject(pItem, strFileName);
    }
    else
    {
        pStream = CreateSoundObject(pItem, strFileName);
        bCollect = pStream != nullptr;
    }
    CBrivoObj::DeleteObject(pItem);
    return pStream;
}
