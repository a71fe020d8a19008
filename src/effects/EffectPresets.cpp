#include "effects/EffectPresets.h"

#include <memory>
#include <utility>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "effects/BlurEffect.h"
#include "effects/LetterEffects.h"
#include "effects/RepeatFramesEffect.h"
#include "effects/SlideEffect.h"
#include "effects/SnakeEffect.h"
#include "effects/StringIds.h"
#include "effects/TextCameraEffect.h"
#include "effects/WholeObjectEffects.h"
#include "foundation/Archive.h"
#include "foundation/Exceptions.h"
#include "foundation/File.h"
#include "foundation/FileWrite.h"
#include "foundation/MessageService.h"
#include "foundation/StringTable.h"
#include "foundation/TextUtil.h"
#include "model/symbol/SymbolObj.h"

namespace
{
constexpr uint8_t kPresetMarker = 0xFF;

// The type names in the order a preset's type is looked up; the first match is created.
constexpr unsigned kTypeIds[] = {
    IDS_EFFECT_TYPE_3D_SPIN,    IDS_EFFECT_TYPE_ALTERNATE,     IDS_EFFECT_TYPE_BLUR,
    IDS_EFFECT_TYPE_VORTEX,     IDS_EFFECT_TYPE_EXPLODE,       IDS_EFFECT_TYPE_FADE,
    IDS_EFFECT_TYPE_REMOVE,     IDS_EFFECT_TYPE_REPEAT_FRAMES, IDS_EFFECT_TYPE_REVERT,
    IDS_EFFECT_TYPE_TRANSFORM,  IDS_EFFECT_TYPE_PLACE,         IDS_EFFECT_TYPE_SLIDE,
    IDS_EFFECT_TYPE_SNAKE,      IDS_EFFECT_TYPE_SQUEEZE,       IDS_EFFECT_TYPE_MOVE,
    IDS_EFFECT_TYPE_TYPEWRITER, IDS_EFFECT_TYPE_WAVE,          IDS_EFFECT_TYPE_ZOOM,
    IDS_EFFECT_TYPE_3D_WAVE,
};

} // namespace

CEffectObj* CreateEffectOfTypeId(unsigned nId, CBrivoObj* pOwner)
{
    switch (nId)
    {
    case IDS_EFFECT_TYPE_FADE:
        return new CEffectFade(false, pOwner);
    case IDS_EFFECT_TYPE_ZOOM:
        return new CEffectZoom(false, pOwner);
    case IDS_EFFECT_TYPE_REMOVE:
        return new CEffectHide(pOwner);
    case IDS_EFFECT_TYPE_PLACE:
        return new CEffectShow(pOwner);
    case IDS_EFFECT_TYPE_MOVE:
        return new CEffectTransform(pOwner);
    case IDS_EFFECT_TYPE_BLUR:
        return new CEffectBlur(pOwner);
    case IDS_EFFECT_TYPE_REPEAT_FRAMES:
        return new CEffectRepeatFrames(pOwner);
    case IDS_EFFECT_TYPE_SLIDE:
        return new CEffectSlide(false, CEffectSlide::SIDE_LEFT, pOwner);
    case IDS_EFFECT_TYPE_TRANSFORM:
        return new CEffectScaleLetter(pOwner);
    case IDS_EFFECT_TYPE_ALTERNATE:
        return new CEffectAlternate(pOwner);
    case IDS_EFFECT_TYPE_SQUEEZE:
        return new CEffectSqueeze(pOwner);
    case IDS_EFFECT_TYPE_WAVE:
        return new CEffectWave(pOwner);
    case IDS_EFFECT_TYPE_VORTEX:
        return new CEffectCartwheel(pOwner);
    case IDS_EFFECT_TYPE_EXPLODE:
        return new CEffectExplode(pOwner);
    case IDS_EFFECT_TYPE_TYPEWRITER:
        return new CEffectTypewriter(pOwner);
    case IDS_EFFECT_TYPE_SNAKE:
        return new CEffectSnake(pOwner);
    case IDS_EFFECT_TYPE_REVERT:
        return new CEffectRevertText(pOwner);
    case IDS_EFFECT_TYPE_3D_SPIN:
        return new CEffect3dSpin(pOwner);
    case IDS_EFFECT_TYPE_3D_WAVE:
        return new CEffect3dWave(pOwner);
    default:
        return nullptr;
    }
}

namespace
{
QString FileTitle(const QString& strPath)
{
    return QFileInfo(strPath).completeBaseName();
}

EffectPresetPathFn& PresetPathProvider()
{
    static EffectPresetPathFn s_fn;
    return s_fn;
}

EffectTypeChooserFn& TypeChooser()
{
    static EffectTypeChooserFn s_fn;
    return s_fn;
}
} // namespace

EffectTypeChooserFn SetEffectTypeChooser(EffectTypeChooserFn fn)
{
    return std::exchange(TypeChooser(), std::move(fn));
}

EffectPresetPathFn SetEffectPresetPathProvider(EffectPresetPathFn fn)
{
    return std::exchange(PresetPathProvider(), std::move(fn));
}

QString GetEffectPresetPath(int nCommand)
{
    return PresetPathProvider() ? PresetPathProvider()(nCommand) : QString();
}

QString GetEffectTypeName(const CEffectObj& effect)
{
    return LoadResString(effect.GetTypeNameId());
}

CEffectObj* CreateEffectOfType(const QString& strTypeName, CBrivoObj* pOwner)
{
    for (unsigned nId : kTypeIds)
    {
        if (LoadResString(nId).compare(strTypeName, Qt::CaseInsensitive) == 0)
        {
            return CreateEffectOfTypeId(nId, pOwner);
        }
    }
    return nullptr;
}

bool WriteEffectPreset(CEffectObj& effect, const QString& strPath, QString* pstrReason)
{
    const QString strOldName = effect.GetName();
    effect.SetName(FileTitle(strPath));
    CMemFile file;
    CArchive ar(&file, CArchive::store);
    ar << kPresetMarker << GetEffectTypeName(effect);
    effect.Serialize(ar);
    ar.Close();
    const std::vector<uint8_t>& bytes = file.GetBytes();
    if (WriteWholeFile(strPath, QByteArrayView(bytes.data(), qsizetype(bytes.size())), pstrReason))
    {
        return true;
    }
    // Nothing was saved: the effect keeps the name it had.
    effect.SetNameRaw(strOldName);
    return false;
}

CEffectObj* LoadEffectPreset(CSymbolObj* pTarget, const QString& strPath, bool* pbDeclined)
{
    if (pbDeclined)
    {
        *pbDeclined = false;
    }
    if (!pTarget)
    {
        return nullptr;
    }
    QFile in(strPath);
    if (!in.open(QIODevice::ReadOnly))
    {
        return nullptr;
    }
    const QByteArray data = in.readAll();
    const std::vector<uint8_t> bytes(data.begin(), data.end());
    const bool bMarked = !bytes.empty() && bytes[0] == kPresetMarker;
    CMemFile file(bytes);
    CArchive ar(&file, CArchive::load);
    QString strType;
    if (bMarked)
    {
        uint8_t nMarker = 0;
        ar >> nMarker >> strType;
    }
    else
    {
        // Old presets start with the effect's record; the folder they sit in names their type.
        strType = QFileInfo(strPath).absoluteDir().dirName().trimmed();
    }
    std::unique_ptr<CEffectObj> pEffect(CreateEffectOfType(strType, &pTarget->GetEffectList()));
    if (!pEffect && TypeChooser())
    {
        // A type this program does not know by that name: the user says which it is.
        const QString strChosen = TypeChooser()();
        pEffect.reset(strChosen.isEmpty() ? nullptr
                                          : CreateEffectOfType(strChosen, &pTarget->GetEffectList()));
        if (!pEffect && pbDeclined)
        {
            *pbDeclined = true;
        }
    }
    if (!pEffect)
    {
        return nullptr;
    }
    pEffect->Serialize(ar);
    if (MakeValidFileName(pEffect->GetName()) != FileTitle(strPath))
    {
        pEffect->SetName(FileTitle(strPath));
    }
    return pEffect.release();
}

CEffectObj* LoadEffectPresetOrWarn(CSymbolObj* pTarget, const QString& strPath)
{
    CEffectObj* pEffect = nullptr;
    bool bDeclined = false;
    try
    {
        pEffect = LoadEffectPreset(pTarget, strPath, &bDeclined);
    }
    catch (const CException&)
    {
        pEffect = nullptr;
        bDeclined = false;
    }
    if (!pEffect && !bDeclined)
    {
        BzMessageBox(LoadResString(IDS_EFFECT_PRESET_UNREADABLE).arg(QDir::toNativeSeparators(strPath)),
                     MB_OK | MB_ICONWARNING);
    }
    return pEffect;
}
