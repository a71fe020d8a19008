#include "SymbolEditor.h"

#include "foundation/Archive.h"
#include "foundation/CachedOptions.h"
#include "foundation/LoadFailObjs.h"
#include "foundation/StringTable.h"
#include "model/StringIds.h"

IMPLEMENT_SERIAL(CSymbolEditor, CSpriteObj, VERSIONABLE_SCHEMA | 1)

void CSymbolEditor::Serialize(CArchive& ar)
{
    if (ar.IsLoading())
    {
        ResetContents(true, false);
    }
    CSpriteObj::Serialize(ar);
    CLoadFailObjs guard(ar, this);
    ExchangeSchemaByte(ar, 1);
}

QString CSymbolEditor::GetInstanceName() const
{
    static const QString s_strName = LoadResString(IDS_SYMBOL_EDITOR);
    return s_strName;
}

CColor CSymbolEditor::GetBackgroundColor(bool) const
{
    // The option holds a colour reference (0x00BBGGRR); the editor's background is always opaque.
    const uint32_t n = uint32_t(GetOption(OPT_BACKGROUND_COLOR));
    return CColor(n & 0xFFFFFF, 255);
}

const CMatrix3& CSymbolEditor::GetEditorContentMatrix() const
{
    const CSpriteObj* pFirst = HasChildren() ? DynamicDowncast<CSpriteObj>(GetChildren().GetHead()) : nullptr;
    return pFirst ? pFirst->GetContentMatrix() : GetContentMatrix();
}
