// getURL, FSCommand, loadMovie and loadVariables: the requests a movie makes, traced to the debug output,
// and what comes back, turned into variables or a movie in a level.
#include <algorithm>
#include <cstring>

#include <QDir>

#include "foundation/StringTable.h"
#include "player/StringIds.h"
#include "player/core/JpegMovie.h"
#include "player/core/Player.h"
#include "player/host/HeadlessPlayer.h"
#include "player/script/ScriptMessages.h"
#include "player/script/ScriptValue.h"

namespace
{
bool StartsWithNoCase(const std::string& s, const char* pPrefix, std::string* pRest)
{
    const size_t n = std::strlen(pPrefix);
    if (s.size() < n ||
        QString::fromLatin1(s.data(), int(n)).compare(QLatin1String(pPrefix), Qt::CaseInsensitive))
    {
        return false;
    }
    *pRest = s.substr(n);
    return true;
}

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
    {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f')
    {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F')
    {
        return c - 'A' + 10;
    }
    return -1;
}

// "+" is a space and "%" with two hexadecimal digits that byte; a bad first digit drops the "%" and the
// next character, a bad second digit all three.
std::string UnescapeForm(const std::string& s)
{
    std::string out;
    for (size_t i = 0; i < s.size(); ++i)
    {
        if (s[i] == '+')
        {
            out += ' ';
        }
        else if (s[i] == '%')
        {
            const int hi = i + 1 < s.size() ? HexDigit(s[i + 1]) : -1;
            if (hi < 0)
            {
                ++i;
                continue;
            }
            const int lo = i + 2 < s.size() ? HexDigit(s[i + 2]) : -1;
            if (lo >= 0)
            {
                out += char(hi * 16 + lo);
            }
            i += 2;
        }
        else
        {
            out += s[i];
        }
    }
    return out;
}
} // namespace

QString MakeAbsolutePath(const QString& strPath, const QString& strFolderIn)
{
    if (strPath.contains(QLatin1Char(':')) || strPath.startsWith(QLatin1Char('/')) ||
        strPath.startsWith(QLatin1Char('\\')))
    {
        return strPath;
    }
    QString strFolder = strFolderIn;
    if (strFolder.endsWith(QLatin1Char('/')) || strFolder.endsWith(QLatin1Char('\\')))
    {
        strFolder.chop(1);
    }
    if (strPath.startsWith(QLatin1String("./")) || strPath.startsWith(QLatin1String(".\\")))
    {
        return strFolder + strPath.mid(1);
    }
    return strFolder + QLatin1Char('/') + strPath;
}

// URL-encoded pairs (name=value joined by "&") become variables of the clip.
void DecodeVariables(SClip* pClip, const std::string& strText)
{
    if (!pClip)
    {
        return;
    }
    size_t i = 0;
    while (i < strText.size())
    {
        size_t nEnd = strText.find('&', i);
        if (nEnd == std::string::npos)
        {
            nEnd = strText.size();
        }
        const std::string pair = strText.substr(i, nEnd - i);
        const size_t nEq = pair.find('=');
        const std::string strName = UnescapeForm(pair.substr(0, nEq));
        const std::string strValue =
            nEq == std::string::npos ? std::string() : UnescapeForm(pair.substr(nEq + 1));
        if (!strName.empty())
        {
            pClip->SetVariable(strName.c_str(), strValue.c_str(), 0, true);
        }
        i = nEnd + 1;
    }
}

// The part of a URL after its first "?" holds variables for the movie it loads.
void DecodeQueryVariables(SClip* pClip, const std::string& strUrl)
{
    const size_t nQuery = strUrl.find('?');
    if (nQuery != std::string::npos)
    {
        DecodeVariables(pClip, strUrl.substr(nQuery + 1));
    }
}

// Text with a byte-order mark becomes UTF-8 for movies from version 6; a compressed movie is expanded;
// a plain JPEG image becomes a movie of one frame that shows it. *pWarning gets the id of the warning
// a refused image gives, or 0.
QByteArray DecodeLoadedData(QByteArray data, bool bVersion6, unsigned* pWarning)
{
    *pWarning = 0;
    if (bVersion6 && data.size() >= 2)
    {
        const uint8_t b0 = uint8_t(data[0]), b1 = uint8_t(data[1]);
        if ((b0 == 0xFE && b1 == 0xFF) || (b0 == 0xFF && b1 == 0xFE))
        {
            QString str;
            const int n = (int(data.size()) - 2) / 2;
            for (int k = 0; k < n; ++k)
            {
                const uint8_t a = uint8_t(data[2 + 2 * k]), b = uint8_t(data[3 + 2 * k]);
                str.append(QChar(b0 == 0xFE ? char16_t(a << 8 | b) : char16_t(b << 8 | a)));
            }
            return str.toUtf8();
        }
        if (data.size() >= 3 && b0 == 0xEF && b1 == 0xBB && uint8_t(data[2]) == 0xBF)
        {
            return data.mid(3);
        }
    }
    if (data.startsWith("CWS"))
    {
        SSwfInput in = OpenSwfInput(data);
        if (in.strError.isEmpty())
        {
            return in.swf;
        }
    }
    if (data.startsWith("FWS"))
    {
        return data;
    }
    const SJpegInfo jpeg = InspectJpeg(data);
    if (jpeg.kind == EJpegKind::Refused)
    {
        *pWarning = IDS_PLAYER_JPEG_REFUSED;
    }
    else if (jpeg.kind == EJpegKind::Baseline && !bVersion6)
    {
        *pWarning = IDS_PLAYER_JPEG_NEEDS_VERSION6;
    }
    else if (jpeg.kind == EJpegKind::Baseline)
    {
        return WrapJpegInMovie(data, jpeg.nWidth, jpeg.nHeight);
    }
    return data;
}

void SPlayer::PostDebugLine(const QString& strText)
{
    PostDebugOutput(strText, false, this, false);
}

void SPlayer::GetURL(const std::string& strUrl, const std::string& strWindow, const std::string& strPost,
                     int nFlags)
{
    const bool bUtf8 = IsUtf8();
    auto W = [&](const std::string& s) { return MovieTextToWide(s, bUtf8); };
    std::string strRest;
    if (StartsWithNoCase(strUrl, "FSCommand:", &strRest))
    {
        PostDebugLine(FormatResString(IDS_PLAYER_TRACE_FSCOMMAND, {W(strRest), W(strWindow)}));
        FSCommand(strRest.c_str(), strWindow.c_str());
        return;
    }
    if (StartsWithNoCase(strUrl, "javascript:", &strRest))
    {
        return PostDebugLine(FormatResString(IDS_PLAYER_TRACE_JAVASCRIPT, {W(strRest)}));
    }
    if (StartsWithNoCase(strUrl, "print:", &strRest))
    {
        return PostDebugLine(FormatResString(IDS_PLAYER_TRACE_PRINT, {W(strRest)}));
    }
    if (StartsWithNoCase(strUrl, "printAsBitmap:", &strRest))
    {
        return PostDebugLine(FormatResString(IDS_PLAYER_TRACE_PRINT_BITMAP, {W(strRest)}));
    }
    std::string strTrimmed = strUrl;
    while (!strTrimmed.empty() && strTrimmed.back() == ' ')
    {
        strTrimmed.pop_back();
    }
    const int nLevel = LevelNumberOf(strWindow.c_str());
    if (nLevel >= 0)
    {
        return LoadRequest(strTrimmed, nLevel, strPost, (nFlags & 0x40) ? strWindow : std::string(), nFlags);
    }
    if (!(nFlags & 0x40))
    {
        return OpenURL(strTrimmed, strWindow, strPost);
    }
    LoadRequest(strTrimmed, -1, strPost, strWindow, nFlags);
}

// A page for the browser. Only the active stage window's player (with the option on) traces and opens
// it; a request with data is first sent, its answer dropped, and a failure opens nothing.
void SPlayer::OpenURL(const std::string& strUrl, const std::string& strWindowIn, const std::string& strPost)
{
    const std::string strWindow = strWindowIn.empty() ? "_self" : strWindowIn;
    if (strUrl.empty())
    {
        return;
    }
    const bool bUtf8 = IsUtf8();
    const QString strWide = MovieTextToWide(strUrl, bUtf8);
    if (uint8_t(strUrl[0]) <= 32)
    {
        ReportScriptMessage(this, nullptr, IDS_SCRIPT_LEADING_SPACES, strWide, true);
    }
    if (!IsActiveStagePlayer())
    {
        return;
    }
    const QString strAddress = MakeAbsolutePath(strWide, QDir::currentPath());
    if (!strPost.empty())
    {
        LoadURLRequest(strUrl, strPost, nullptr, strWindow,
                       [this, strAddress] { OpenInBrowser(strAddress); });
        return;
    }
    PostDebugLine(
        FormatResString(IDS_PLAYER_TRACE_BROWSER_GET, {strWide, MovieTextToWide(strWindow, bUtf8)}));
    OpenInBrowser(strAddress);
}

void SPlayer::LoadRequest(const std::string& strUrl, int nLevel, const std::string& strPost,
                          const std::string& strTarget, int nFlags)
{
    const bool bVariables = (nFlags & 0x80) != 0;
    SLoadRecord record;
    record.bVariables = bVariables;
    record.nLevel = nLevel;
    if (nFlags & 0x40)
    {
        const int nTargetLevel = LevelNumberOf(strTarget.c_str());
        if (nTargetLevel >= 0)
        {
            record.nLevel = nTargetLevel;
        }
        else
        {
            // A target clip that cannot be found makes the load do nothing.
            SClip* pTarget = FindClip(m_root.m_pObject, strTarget.c_str());
            if (!pTarget)
            {
                return;
            }
            if (IsLevelClip(pTarget))
            {
                record.nLevel = pTarget->m_nLevel; // "_root" and the like name a level
            }
            else
            {
                record.nLevel = -1;
                record.strTarget = strTarget;
                // A movie load empties the target at once, keeping its place, name and transform.
                if (!bVariables && pTarget->m_pObject && pTarget->m_pObject->m_pParent->m_pClip)
                {
                    pTarget->m_pObject->m_pParent->m_pClip->EmptyObject(pTarget, true);
                }
            }
        }
    }
    if (strUrl.empty() && !bVariables && record.nLevel >= 0)
    {
        RemoveLevel(record.nLevel); // unloadMovie
        return;
    }
    if (!bVariables && record.nLevel > 0)
    {
        RemoveLevel(record.nLevel);
    }
    LoadURLRequest(strUrl, strPost, &record);
}

bool SPlayer::LoadURLRequest(const std::string& strUrl, const std::string& strPost,
                             const SLoadRecord* pRecord, const std::string& strWindow,
                             const std::function<void()>& fnAnswered)
{
    if (strUrl.empty())
    {
        return true;
    }
    const bool bUtf8 = IsUtf8();
    const QString strWide = MovieTextToWide(strUrl, bUtf8);
    if (uint8_t(strUrl[0]) <= 32)
    {
        ReportScriptMessage(this, nullptr, IDS_SCRIPT_LEADING_SPACES, strWide, true);
        return false;
    }
    bool bOk;
    if (!strPost.empty())
    {
        PostDebugLine(FormatResString(IDS_PLAYER_TRACE_LOAD_POST, {strWide, MovieTextToWide(strWindow, bUtf8),
                                                                   MovieTextToWide(strPost, bUtf8)}));
        bOk = LoadURL(strUrl, strPost, pRecord, fnAnswered);
    }
    else
    {
        PostDebugLine(
            FormatResString(IDS_PLAYER_TRACE_LOAD_GET, {strWide, MovieTextToWide(strWindow, bUtf8)}));
        bOk = LoadFile(strUrl, pRecord);
    }
    if (!bOk)
    {
        ReportScriptMessage(this, nullptr, IDS_SCRIPT_CANNOT_LOAD_MOVIE, strWide, true);
    }
    return bOk;
}

void SPlayer::DeliverLoad(const SLoadRecord& record, const std::string& strUrl, QByteArray data)
{
    unsigned nWarning = 0;
    data = DecodeLoadedData(std::move(data), IsUtf8(), &nWarning);
    if (nWarning)
    {
        ReportScriptMessage(this, nullptr, nWarning, QString(), false);
    }
    if (record.bVariables)
    {
        SClip* pClip = nullptr;
        if (!record.strTarget.empty())
        {
            pClip = FindClip(m_root.m_pObject, record.strTarget.c_str());
        }
        if (!pClip)
        {
            pClip = GetLevel(std::max(record.nLevel, 0), true);
        }
        DecodeVariables(pClip, std::string(data.constData(), size_t(data.size())));
        DoActions();
        return;
    }
    SClip* pClip = nullptr;
    if (record.nLevel < 0)
    {
        // The target is searched again: scripts may have removed it while the data was on its way.
        SClip* pTarget = FindClip(m_root.m_pObject, record.strTarget.c_str());
        if (!pTarget || IsLevelClip(pTarget) || data.isEmpty())
        {
            return;
        }
        pClip = ReplaceSpriteWithMovie(pTarget);
    }
    else if (!data.isEmpty())
    {
        pClip = GetLevel(record.nLevel, false);
    }
    if (!pClip)
    {
        return;
    }
    int nStream = 0; // only its address marks the stream as open
    pClip->m_pStreamRecord = &nStream;
    pClip->m_strUrl = strUrl;
    pClip->PushData(reinterpret_cast<const uint8_t*>(data.constData()), int32_t(data.size()));
    pClip->StartCheck();
    pClip->m_pStreamRecord = nullptr;
    DecodeQueryVariables(pClip, strUrl);
    if (pClip->m_bHeaderParsed && pClip->m_nVersion > GetSwfVersion())
    {
        PostDebugOutput(FormatResString(IDS_PLAYER_LOADED_NEWER,
                                        {MovieTextToWide(strUrl, IsUtf8()), QString::number(GetSwfVersion()),
                                         QString::number(pClip->m_nVersion)}),
                        true, this, true);
    }
}

bool SPlayer::IsLevelClip(const SClip* pClip) const
{
    return pClip->m_pObject && pClip->m_pObject->m_pParent == &m_display.m_root;
}

// A movie loaded into a clip takes the clip's place: a new timeline of its own, with its own
// characters, under the same parent at the same depth, with the same name, transform and clip depth.
SClip* SPlayer::ReplaceSpriteWithMovie(SClip* pTarget)
{
    SDisplayObject* pOld = pTarget->m_pObject;
    if (!pOld || !pOld->m_pParent || !pOld->m_pChar || !pOld->m_pChar->m_pClip)
    {
        return nullptr;
    }
    // The private character lives in the table of the level that owned the old one; it is retired at
    // once so that each loaded movie has its own, and goes with that level's characters.
    SClip* pTable = pOld->m_pChar->m_pClip;
    SCharacter* pChar = pTable->CreateCharacter(CHARID_LOADED_MOVIE);
    if (!pChar)
    {
        return nullptr;
    }
    pTable->FreeCharacter(CHARID_LOADED_MOVIE);
    pChar->m_nType = CHAR_LOADED_MOVIE;
    pChar->m_rcBounds = pOld->m_pChar->m_rcBounds;
    auto* pClip = new (std::nothrow) SClip;
    if (!pClip)
    {
        return nullptr;
    }
    pClip->m_pPlayer = this;
    pClip->m_nLevel = pOld->m_nDepth;
    pChar->m_pMovieClip = pClip;

    SPlaceInfo info;
    info.m_nFlags = PLACE_CHARACTER | PLACE_MATRIX | PLACE_CXFORM | PLACE_RATIO;
    info.m_pChar = pChar;
    info.m_place = pOld->m_place;
    info.m_nDepth = pOld->m_nDepth;
    info.m_nRatio = pOld->m_nRatio;
    info.m_bScriptMoved = pOld->m_bScriptMoved;
    const std::string strName = pOld->m_strName;
    if (!strName.empty())
    {
        info.m_nFlags |= PLACE_NAME;
        info.m_pName = strName.c_str();
    }
    if (pOld->m_nClipDepth)
    {
        info.m_nFlags |= PLACE_CLIP_DEPTH;
        info.m_nClipDepth = pOld->m_nClipDepth;
    }
    SDisplayObject* pParent = pOld->m_pParent;
    m_display.RemoveObject(pParent, pOld->m_nDepth);
    SDisplayObject* pObject = m_display.PlaceObject(pParent, info);
    if (!pObject || pObject->m_pClip != pClip)
    {
        pChar->m_pMovieClip = nullptr;
        delete pClip;
        return nullptr;
    }
    return pClip;
}
