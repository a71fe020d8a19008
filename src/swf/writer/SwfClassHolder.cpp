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

void WriteForwardingProperty(CSwf& swf, const QString& strClass, const QString& strMember,
                             const QString& strName, bool bReadOnly, const QString& strParameter)
{
    const QString strTarget = QStringLiteral("this.") + strMember;
    uint32_t nSize = 0;
    if (bReadOnly)
    {
        swf.PushNull();
    }
    else
    {
        swf.EmitDefineFunction(QString(), {strParameter}, nSize);
        swf.BeginStoreMember(strTarget, strName);
        swf.PushVariableValue(strParameter);
        swf.EmitSetMemberOrVariable(strTarget, strName);
        swf.EndFunctionBody(nSize);
    }
    swf.EmitDefineFunction(QString(), {}, nSize);
    swf.EmitGetMemberOrVariable(strTarget, strName);
    swf.EmitReturn();
    swf.EndFunctionBody(nSize);
    swf.PushString(strName);
    swf.EmitCallMethodOn(3, strClass + QStringLiteral(".prototype"), QStringLiteral("addProperty"));
    swf.EmitPop();
}

void WriteEmptyMovieClipClass(CSwf& swf, const QString& strClass)
{
    uint32_t nSize = 0;
    swf.BeginStoreMember(QStringLiteral("_global"), strClass);
    swf.EmitDefineFunction(QString(), {}, nSize);
    swf.EndFunctionBody(nSize);
    swf.EmitSetMemberOrVariable(QStringLiteral("_global"), strClass);
    swf.EmitExtends(strClass, QStringLiteral("MovieClip"));
}
