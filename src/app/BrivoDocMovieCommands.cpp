// The movie commands of the Modify and File menus that open a dialog or a view: Object Attributes,
// Movie Properties, Author Component and Author Wizard, Goto Frame, Convert Video to FLV and View
// Change Report.
#include <algorithm>

#include <QFileInfo>

#include "BrivoDoc.h"
#include "BrivoDocCommands.h"
#include "app/DocumentDialogs.h"
#include "app/StringIds.h"
#include "app/files/LastUsedFolders.h"
#include "document/DocObj.h"
#include "document/commands/ComponentAuthoring.h"
#include "foundation/MessageService.h"
#include "foundation/StringTable.h"
#include "media/MediaObj.h"
#include "media/StringIds.h"
#include "model/MediaCore.h"
#include "model/ModelServices.h"
#include "model/timeline/SpriteObj.h"
#include "panels/object/StringIds.h"

namespace
{
enum : int
{
    kObjectAttributes = 33076,
    kMovieProperties = 33247,
    kAuthorComponent = 33048,
    kAuthorWizard = 35920,
    kGotoFrame = 33684,
    kConvertVideoToFlv = 33037,
    kViewChangeReport = 33670
};

IDocumentDialogs*& InstalledDialogs()
{
    static IDocumentDialogs* s_pDialogs = nullptr;
    return s_pDialogs;
}

bool Always(CBrivoDoc&, CDocObj*, int)
{
    return true;
}

bool CanEditObjectAttributes(CBrivoDoc&, CDocObj* pDoc, int)
{
    CBrivoObj* p = pDoc->GetCurrentSymbol();
    return p && !p->IsScene();
}

// The movie's settings are not offered while a movie clip is open as the current symbol.
bool CanEditMovieProperties(CBrivoDoc&, CDocObj* pDoc, int)
{
    if (!pDoc->HasChildren())
    {
        return true;
    }
    auto* pClip = DynamicDowncast<CSpriteObj>(pDoc->GetCurrentSymbol());
    return !(pClip && pClip->AcceptsActiveTimeline() && pClip->IsExpanded());
}

bool CanAuthorComponent(CBrivoDoc&, CDocObj* pDoc, int)
{
    return doccmd::CanAuthorSelection(pDoc, true);
}

bool CanAuthorWizard(CBrivoDoc&, CDocObj* pDoc, int)
{
    return doccmd::GetAllowComponentAuthoringOption() && pDoc->HasChildren();
}

void EditObjectAttributes(CBrivoDoc& doc, CDocObj* pDoc, int)
{
    DocumentDialogs().EditObjectAttributes(&doc, pDoc->GetCurrentSymbol());
}

void EditMovieProperties(CBrivoDoc& doc, CDocObj*, int)
{
    DocumentDialogs().RunMovieProperties(&doc);
}

void AuthorComponent(CBrivoDoc& doc, CDocObj* pDoc, int)
{
    if (CBrivoObj* pTarget = doccmd::AuthorTarget(pDoc))
    {
        DocumentDialogs().AuthorObject(&doc, pTarget);
        DocumentFrame().ShowPropertiesPanel(&doc, true);
    }
}

void AuthorWizard(CBrivoDoc& doc, CDocObj* pDoc, int)
{
    DocumentDialogs().AuthorObject(&doc, pDoc);
    DocumentFrame().ShowPropertiesPanel(&doc, true);
}

// The chosen frame becomes the open timeline's current frame; a number beyond either end goes to the
// first or the last frame.
void GotoFrame(CBrivoDoc& doc, CDocObj* pDoc, int)
{
    auto* pTimeline = DynamicDowncast<CSceneObj>(pDoc->GetOpenTimelineContainer());
    const int nCount = pTimeline ? pTimeline->GetFrameCount() : 0;
    const int nCurrent = pTimeline ? pTimeline->GetCurrentFrame() : 0;
    int nNumber = 0;
    if (!DocumentDialogs().ChooseGotoFrame(nCount, nCurrent, nNumber) || !pTimeline || nCount <= 0)
    {
        return;
    }
    const int nFrame = std::clamp(nNumber, 1, nCount) - 1; // brought into range before any arithmetic
    DocumentDialogs().ShowTimelineFrame(&doc, nFrame, nCurrent);
    pTimeline->SetCurrentFrame(nFrame, true);
}

// Encodes a video file into an FLV file; the movie itself is not changed.
void ConvertVideoToFlv(CBrivoDoc&, CDocObj*, int)
{
    const QStringList aFiles = DocumentFrame().ChooseFilesToOpen(
        LoadResString(IDS_CONVERT_VIDEO_TITLE), LoadResString(IDS_IMPORT_FILTER_VIDEO),
        GetLastUsedFolder(FILE_KIND_FLV, true), false, 41014);
    if (aFiles.isEmpty())
    {
        return;
    }
    CMediaCore core;
    core.ResetMediaObj();
    CMediaObj* pMedia = core.GetMediaObj();
    const int nResult = pMedia->Open(aFiles.front(), true);
    if (nResult != 0)
    {
        // The media reader tells nobody itself, an aborted read included: the user learns why here.
        BzMessageBox(FormatResString(IDS_SOUND_ERROR_READING, {QFileInfo(aFiles.front()).fileName(),
                                                               LoadResString(unsigned(nResult))}),
                     MB_OK | MB_ICONWARNING);
        return;
    }
    QString strOutput;
    double dFrameRate = 0;
    if (!DocumentDialogs().ChooseVideoConversion(core, strOutput, dFrameRate))
    {
        return;
    }
    // Encoding a long video takes a while: the progress window shows how far it is and lets the user
    // stop it (the partly written file is then deleted).
    const bool bVideo = (core.m_nStreams & 2) && pMedia->HasVideoStream();
    IProgressWindow& progress = ProgressWindow();
    progress.Open(LoadResString(bVideo ? IDS_MEDIA_INSERT_ENCODING_VIDEO : IDS_MEDIA_INSERT_ENCODING_AUDIO));
    const unsigned nWritten = pMedia->ExportFLV(
        strOutput, dFrameRate, core, [&progress](double d) { return progress.Update(QString(), d); });
    progress.Close();
    if (nWritten != IDS_CONVERT_SUCCESS && nWritten != IDS_CONVERT_CANCELLED)
    {
        BzMessageBox(FormatResString(IDS_CANNOT_WRITE_FILE, {strOutput}), MB_OK | MB_ICONWARNING);
    }
}

// What changed when the movie was brought up to date as it was opened, in the report window.
bool HasChangeReport(CBrivoDoc&, CDocObj* pDoc, int)
{
    return !pDoc->GetChangeReport().isEmpty();
}

void ViewChangeReport(CBrivoDoc&, CDocObj* pDoc, int)
{
    pDoc->ShowChangeReport();
}

constexpr doccommands::SCommandRow kRows[] = {
    {kObjectAttributes, CanEditObjectAttributes, EditObjectAttributes, 0, nullptr, false},
    {kMovieProperties, CanEditMovieProperties, EditMovieProperties, 0, nullptr, false},
    {kAuthorComponent, CanAuthorComponent, AuthorComponent},
    {kAuthorWizard, CanAuthorWizard, AuthorWizard},
    {kGotoFrame, Always, GotoFrame},
    {kConvertVideoToFlv, Always, ConvertVideoToFlv, 0, nullptr, false},
    {kViewChangeReport, HasChangeReport, ViewChangeReport, 0, nullptr, false},
};
} // namespace

IDocumentDialogs* SetDocumentDialogs(IDocumentDialogs* p)
{
    IDocumentDialogs* pOld = InstalledDialogs();
    InstalledDialogs() = p;
    return pOld;
}

IDocumentDialogs& DocumentDialogs()
{
    static IDocumentDialogs s_none;
    IDocumentDialogs* p = InstalledDialogs();
    return p ? *p : s_none;
}

std::span<const doccommands::SCommandRow> doccommands::MovieCommandRows()
{
    return kRows;
}
