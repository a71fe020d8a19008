// CSwf: the tags the writer writes itself: placements and removals, the background colour, sound
// start and stop with their envelopes, and the asset linkage records.
#include <algorithm>
#include <cmath>

#include "foundation/Numeric.h"
#include "foundation/StringTable.h"
#include "swf/StringIds.h"
#include "swf/model/HasAssetAttributes.h"
#include "swf/writer/Swf.h"
#include "swf/writer/SwfServices.h"

// ---- Display list ----

uint32_t CSwf::WritePlaceObject2Record(const SSwfPlacement& place)
{
    if (!m_bActive)
    {
        return 0;
    }
    // A move never carries a character id or a name.
    const bool bName = !place.bMove && !place.strName.isEmpty();
    uint8_t nFlags = place.bMove ? 0x01 : 0x02;
    nFlags |= place.bHasMatrix ? 0x04 : 0;
    nFlags |= place.bHasColorTransform ? 0x08 : 0;
    nFlags |= place.nRatio != 0 ? 0x10 : 0;
    nFlags |= bName ? 0x20 : 0;
    nFlags |= place.nClipDepth != 0 ? 0x40 : 0;
    BeginTag(TAG_PLACE_OBJECT2);
    WriteU8(nFlags);
    WriteU16(place.nDepth);
    if (!place.bMove)
    {
        WriteU16(place.nCharacterId);
    }
    if (place.bHasMatrix)
    {
        WriteMatrixRecord(&place.matrix);
    }
    if (place.bHasColorTransform)
    {
        FlushBits();
        WriteCxformWithAlpha(place.aColorTerms);
    }
    if (place.nRatio != 0)
    {
        // 65,535 and above give 65,535; below 1 gives 0 (HasRatio stays set).
        WriteU16(uint32_t(std::clamp<int64_t>(place.nRatio, 0, 0xFFFF)));
    }
    if (bName)
    {
        WriteString(place.strName);
    }
    if (place.nClipDepth != 0)
    {
        WriteU16(place.nClipDepth);
    }
    return EndTag();
}

uint32_t CSwf::WriteRemoveObject2(uint32_t nDepth)
{
    if (!m_bActive)
    {
        return 0;
    }
    BeginTag(TAG_REMOVE_OBJECT2);
    WriteU16(nDepth);
    return EndTag();
}

void CSwf::WriteSetBackgroundColor(uint32_t nArgb)
{
    if (!m_bActive)
    {
        return;
    }
    BeginTag(TAG_SET_BACKGROUND_COLOR);
    WriteRGB(nArgb, false);
    EndTag();
}

// ---- Sounds ----

void CSwf::WriteStopSound(uint16_t nSoundId, bool bInTag)
{
    if (!m_bActive)
    {
        return;
    }
    if (bInTag)
    {
        BeginTag(TAG_START_SOUND);
    }
    WriteU16(nSoundId);
    // SOUNDINFO: reserved 00, SyncStop 1, SyncNoMultiple 0, then no envelope, loops or points.
    WriteU8(0x20);
    if (bInTag)
    {
        EndTag();
    }
}

void CSwf::WriteStartSound(const SSwfSoundSettings& sound)
{
    if (!m_bActive)
    {
        return;
    }
    if (sound.dVolume <= 0)
    {
        WriteStopSound(sound.nSoundId, sound.bInTag);
        return;
    }
    const int32_t nLevel = std::clamp(RoundToInt(sound.dVolume * 32768.0 / 100.0), 0, 32768);
    const bool bShaped = sound.nEffect > 0 || (sound.nLoops > 1 && (sound.bFadeIn || sound.bFadeOut));
    const bool bScaled = nLevel != 32768;
    const bool bEnvelope = bShaped || bScaled;
    const bool bLoops = sound.nLoops > 1 || bShaped;
    if (sound.bInTag)
    {
        BeginTag(TAG_START_SOUND);
    }
    WriteU16(sound.nSoundId);
    WriteBits(sound.bNoMultiple ? 1 : 0, 4, false);
    WriteBits(bEnvelope ? 1 : 0, 1, false);
    WriteBits(bLoops ? 1 : 0, 1, false);
    WriteBits(0, 2, false); // no out point, no in point
    if (bLoops)
    {
        WriteU16(uint32_t(sound.nLoops > 1 ? sound.nLoops : 1));
    }
    if (bShaped)
    {
        WriteSoundEnvelope(sound, nLevel);
    }
    else if (bScaled)
    {
        WriteU8(1);
        WriteU32(0);
        WriteU16(uint32_t(nLevel));
        WriteU16(uint32_t(nLevel));
    }
    if (sound.bInTag)
    {
        EndTag();
    }
}

void CSwf::WriteSoundEnvelope(const SSwfSoundSettings& sound, int32_t nLevel)
{
    // Positions are 44.1 kHz samples.
    const int nRate = sound.nFormat == 2 ? std::max(sound.nRateCode, 1) : sound.nRateCode;
    const int64_t nLoop = int64_t(sound.nSampleCount) << std::clamp(3 - nRate, 0, 3);
    const int64_t nTotal = nLoop * std::max(sound.nLoops, 1);
    const int64_t nFade = sound.nLoops > 1 ? nLoop : nLoop / 2;
    const bool bFadeIn = sound.bFadeIn && sound.nEffect != 2;
    const bool bFadeOut = sound.bFadeOut && sound.nEffect != 3;
    // Start and end levels per channel (left, right).
    int32_t aStart[2] = {nLevel, nLevel};
    int32_t aEnd[2] = {nLevel, nLevel};
    switch (sound.nEffect)
    {
    case 2:
        aStart[0] = aStart[1] = 0;
        break; // fade in over the whole sound
    case 3:
        aEnd[0] = aEnd[1] = 0;
        break; // fade out over the whole sound
    case 4:
        aEnd[0] = 0;
        aStart[1] = 0;
        break; // left to right
    case 5:
        aStart[0] = 0;
        aEnd[1] = 0;
        break; // right to left
    case 6:
        aStart[1] = aEnd[1] = 0;
        break; // left channel only
    case 7:
        aStart[0] = aEnd[0] = 0;
        break; // right channel only
    default:
        break;
    }
    struct SPoint
    {
        int64_t nPosition;
        int32_t nLeft;
        int32_t nRight;
    };
    auto levelAt = [&](int64_t x, int nChannel)
    {
        if (nTotal == 0)
        {
            return aStart[nChannel];
        }
        return RoundToInt(aStart[nChannel] +
                          double(aEnd[nChannel] - aStart[nChannel]) * double(x) / double(nTotal));
    };
    auto pointAt = [&](int64_t x) { return SPoint{x, levelAt(x, 0), levelAt(x, 1)}; };
    auto halfPointAt = [&](int64_t x) {
        return SPoint{x, RoundToInt(levelAt(x, 0) / 2.0), RoundToInt(levelAt(x, 1) / 2.0)};
    };

    std::vector<SPoint> aPoints;
    if (bFadeIn)
    {
        aPoints.push_back({0, 0, 0});
        aPoints.push_back(halfPointAt(RoundToInt(nFade / 2.0)));
    }
    aPoints.push_back(bFadeIn ? pointAt(nFade) : SPoint{0, aStart[0], aStart[1]});
    const int64_t nFadeOutStart = bFadeOut ? nTotal - nFade : nTotal;
    aPoints.push_back(bFadeOut ? pointAt(nFadeOutStart) : SPoint{nTotal, aEnd[0], aEnd[1]});
    if (bFadeOut)
    {
        aPoints.push_back(halfPointAt(RoundToInt((nFadeOutStart + nTotal) / 2.0)));
        aPoints.push_back({nTotal, 0, 0});
    }

    FlushBits();
    const uint32_t nCountAt = GetBytePosition();
    WriteU8(0);
    int nCount = 0;
    const SPoint* pPrevious = nullptr;
    for (size_t i = 0; i < aPoints.size(); ++i)
    {
        const SPoint& p = aPoints[i];
        if (pPrevious != nullptr)
        {
            const bool bLast = i + 1 == aPoints.size();
            const bool bBeyond = p.nPosition > pPrevious->nPosition;
            const bool bKeep =
                bLast ? (bBeyond || pPrevious->nLeft != 0 || pPrevious->nRight != 0)
                      : (bBeyond || p.nLeft != pPrevious->nLeft || p.nRight != pPrevious->nRight);
            if (!bKeep)
            {
                continue;
            }
        }
        WriteU32(uint32_t(p.nPosition));
        WriteU16(uint32_t(p.nLeft));
        WriteU16(uint32_t(p.nRight));
        pPrevious = &p;
        ++nCount;
    }
    const uint32_t nEnd = GetBytePosition();
    SetPosition(nCountAt, 0);
    WriteU8(uint32_t(nCount));
    SetPosition(nEnd, 0);
}

// ---- Assets ----

void CSwf::WriteExportAssets(uint16_t nId, const QString& strName, const QString& strClassName)
{
    if (!m_bActive)
    {
        return;
    }
    const auto it = m_exportedNames.constFind(strName);
    if (it != m_exportedNames.constEnd())
    {
        if (it.value() != nId && GetSwfServices().pfnReportScriptMessage != nullptr)
        {
            GetSwfServices().pfnReportScriptMessage(
                FormatResString(IDS_SWF_DUPLICATE_EXPORT_NAME, {strName}));
        }
        return;
    }
    BeginTag(TAG_EXPORT_ASSETS);
    WriteU16(1);
    WriteU16(nId);
    WriteString(strName);
    EndTag();
    if (!strClassName.isEmpty())
    {
        // Object.registerClass(exportName, Class) in the sprite's init actions.
        BeginSpriteInitSegment(nId);
        PushVariableValue(strClassName);
        PushString(strName);
        EmitCallMethodOn(2, QStringLiteral("Object"), QStringLiteral("registerClass"));
        EmitPop();
        EndSpriteInitSegment(nId);
        EmitDoInitActionFor(nId);
    }
    m_exportedNames.insert(strName, nId);
}

uint16_t CSwf::WriteImportAssets(uint16_t nId, const QString& strUrl, const QString& strImportName)
{
    if (!m_bActive)
    {
        return 0;
    }
    const QString strKey = strUrl + u',' + strImportName;
    const auto it = m_importedAssets.constFind(strKey);
    if (it != m_importedAssets.constEnd())
    {
        return it.value();
    }
    const bool bImportAssets2 = m_nVersion >= 8;
    BeginTag(bImportAssets2 ? TAG_IMPORT_ASSETS2 : TAG_IMPORT_ASSETS);
    WriteString(strUrl);
    if (bImportAssets2)
    {
        WriteU8(1);
        WriteU8(0);
    }
    WriteU16(1);
    WriteU16(nId);
    WriteString(strImportName);
    EndTag();
    m_importedAssets.insert(strKey, nId);
    return nId;
}

uint16_t CSwf::WriteAssetLinkage(uint16_t nId, const CHasAssetAttributes* pAttributes)
{
    if (!m_bActive)
    {
        return 0;
    }
    if (pAttributes == nullptr || !pAttributes->HasAssetAttributes())
    {
        return nId;
    }
    const uint16_t nImported =
        WriteImportAssets(nId, pAttributes->GetLinkageURL(), pAttributes->GetLinkageImportName());
    if (nImported != nId)
    {
        return nImported; // an earlier import of the same asset
    }
    if (pAttributes->GetLinkageExport() && !pAttributes->GetLinkageExportName().isEmpty())
    {
        WriteExportAssets(nId, pAttributes->GetLinkageExportName(), pAttributes->GetLinkageClassName());
    }
    return nId;
}
