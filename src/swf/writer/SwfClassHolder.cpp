#include "swf/writer/SwfClassHolder.h"

#include "swf/model/SwfCodes.h"
#include "swf/writer/Swf.h"

uint16_t WriteClassHolderSprite(CSwf& swf, const QString& strClass, bool& bReused)
{
    bReused = false;
    const uint16_t nId = swf.NewCharacterId();
    swf.EnterSprite();
    const uint32_t nOuter = swf.BeginTag(TAG_DEFINE_SPRITE);
    swf.WriteU16(nId);
    swf.WriteU16(1);
    swf.BeginTag(TAG_FRAME_LABEL);
    swf.WriteString(strClass);
    swf.EndTag();
    swf.BeginTag(TAG_SHOW_FRAME);
    swf.EndTag();
    swf.WriteEndTag();
    swf.LeaveSprite();
    swf.SetTagStart(int32_t(nOuter));
    swf.EndTag();
    const uint16_t nUsed = swf.ReuseIdenticalSprite();
    if (swf.IsExportMode() && nUsed != 0 && nUsed != nId)
    {
        bReused = true;
        return nUsed;
    }
    return nId;
}
