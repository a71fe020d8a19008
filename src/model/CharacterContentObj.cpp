#include "model/CharacterContentObj.h"

// Each attribute passes through to the character: a getter answers the shared default without one.
#define BZ_CHARACTER_LINKAGE(GetType, SetType, Name)                                                         \
    GetType CCharacterContentObj::Get##Name() const                                                          \
    {                                                                                                        \
        const CHasAssetAttributes* pCharacter = GetLinkedCharacter();                                        \
        return pCharacter ? pCharacter->Get##Name() : CHasAssetAttributes::Get##Name();                      \
    }                                                                                                        \
    void CCharacterContentObj::Set##Name(SetType value)                                                      \
    {                                                                                                        \
        if (CHasAssetAttributes* pCharacter = GetLinkedCharacter())                                          \
        {                                                                                                    \
            pCharacter->Set##Name(value);                                                                    \
        }                                                                                                    \
    }

BZ_CHARACTER_LINKAGE(bool, bool, LinkageExport)
BZ_CHARACTER_LINKAGE(QString, const QString&, LinkageExportName)
BZ_CHARACTER_LINKAGE(int, int, LinkageExportFrame)
BZ_CHARACTER_LINKAGE(QString, const QString&, LinkageClassName)
BZ_CHARACTER_LINKAGE(bool, bool, LinkageImportForRS)
BZ_CHARACTER_LINKAGE(QString, const QString&, LinkageURL)
BZ_CHARACTER_LINKAGE(QString, const QString&, LinkageImportName)
#undef BZ_CHARACTER_LINKAGE
