// The tag classes of the SWF records themselves, known to the tag factory from the start. Shapes and
// bitmaps register their own classes where they are defined.
#include "swf/model/ActionTags.h"
#include "swf/model/AssetTags.h"
#include "swf/model/ButtonTags.h"
#include "swf/model/DefineSprite.h"
#include "swf/model/DisplayList.h"
#include "swf/model/EditTextTag.h"
#include "swf/model/FontTags.h"
#include "swf/model/SolidColor.h"
#include "swf/model/SwfCodes.h"

namespace
{
template <typename T>
CTag* Create(uint16_t /*nCode*/, CSwfArchive& /*ar*/)
{
    return new T;
}

template <typename T>
CTag* CreateWithCode(uint16_t nCode, CSwfArchive& /*ar*/)
{
    return new T(nCode);
}

struct SRegisterSwfTagClasses
{
    SRegisterSwfTagClasses()
    {
        RegisterSwfTagClass(TAG_FREE_CHARACTER, Create<CFreeCharacter>);
        RegisterSwfTagClass(TAG_PLACE_OBJECT, Create<CPlaceObject>);
        RegisterSwfTagClass(TAG_REMOVE_OBJECT, Create<CRemoveObject>);
        RegisterSwfTagClass(TAG_DEFINE_BUTTON, Create<CDefineButton>);
        RegisterSwfTagClass(TAG_JPEG_TABLES, Create<CJPEGTables>);
        RegisterSwfTagClass(TAG_SET_BACKGROUND_COLOR, Create<CSetBackgroundColor>);
        RegisterSwfTagClass(TAG_DEFINE_FONT, CreateWithCode<CDefineFont>);
        RegisterSwfTagClass(TAG_DEFINE_TEXT, CreateWithCode<CDefineText>);
        RegisterSwfTagClass(TAG_DO_ACTION, Create<CDoAction>);
        RegisterSwfTagClass(TAG_DEFINE_FONT_INFO, CreateWithCode<CDefineFontInfo>);
        RegisterSwfTagClass(TAG_DEFINE_BUTTON_CXFORM, Create<CDefineButtonCxform>);
        RegisterSwfTagClass(TAG_PLACE_OBJECT2, Create<CPlaceObject2>);
        RegisterSwfTagClass(TAG_REMOVE_OBJECT2, Create<CRemoveObject2>);
        RegisterSwfTagClass(TAG_DEFINE_TEXT2, CreateWithCode<CDefineText>);
        RegisterSwfTagClass(TAG_DEFINE_BUTTON2, Create<CDefineButton2>);
        RegisterSwfTagClass(TAG_DEFINE_EDIT_TEXT, Create<CDefineEditText>);
        RegisterSwfTagClass(TAG_DEFINE_SPRITE, Create<CDefineSprite>);
        RegisterSwfTagClass(TAG_FRAME_LABEL, Create<CFrameLabel>);
        RegisterSwfTagClass(TAG_DEFINE_FONT2, CreateWithCode<CDefineFont>);
        RegisterSwfTagClass(TAG_EXPORT_ASSETS, Create<CExportAssets>);
        RegisterSwfTagClass(TAG_IMPORT_ASSETS, CreateWithCode<CImportAssetTag>);
        RegisterSwfTagClass(TAG_DO_INIT_ACTION, Create<CDoInitAction>);
        RegisterSwfTagClass(TAG_DEFINE_FONT_INFO2, CreateWithCode<CDefineFontInfo>);
        RegisterSwfTagClass(TAG_IMPORT_ASSETS2, CreateWithCode<CImportAssetTag>);
        RegisterSwfTagClass(TAG_DEFINE_FONT3, CreateWithCode<CDefineFont>);
    }
};
const SRegisterSwfTagClasses s_registerSwfTagClasses;
} // namespace
