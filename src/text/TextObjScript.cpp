// The text's properties for the authoring scripts: read and written by name, everything else going to
// the symbol.
#include <cmath>

#include "authoring/runtime/KVValue.h"
#include "foundation/Numeric.h"
#include "text/GlyphCache.h"
#include "text/TextObj.h"

namespace
{
constexpr uint8_t kAllGroups = 0x2F;
const char16_t* const kGroupNames[] = {u"uppercase", u"lowercase", u"digits", u"punctuation", u"specified"};
const char16_t* const kGroupProperties[] = {u"embedUppercase", u"embedLowercase", u"embedDigits",
                                            u"embedPunctuation"};

int GroupBit(const QString& strName)
{
    for (int i = 0; i < 4; ++i)
    {
        if (strName == kGroupProperties[i])
        {
            return i;
        }
    }
    return -1;
}

} // namespace

// ---- Properties ----

QString CTextObj::GetEmbedCharacters() const
{
    QString str;
    GetEmbeddedCharacterSet(str);
    return str;
}

bool CTextObj::GetTextProperty(const QString& strName, CKVValue& value)
{
    UpdateLayout();
    if (strName == u"boxHeightScaled")
    {
        value = GetBoxHeightScaled();
    }
    else if (strName == u"boxWidthScaled")
    {
        value = GetBoxWidthScaled();
    }
    else if (strName == u"boxHeightOriginal")
    {
        value = int(m_nBoxHeight);
    }
    else if (strName == u"boxWidthOriginal")
    {
        value = m_nBoxWidth / 20.0;
    }
    else if (strName == u"boxLines")
    {
        value = int(m_nBoxLines);
    }
    else if (strName == u"border")
    {
        value = m_bBorder;
    }
    else if (strName == u"embedFonts")
    {
        value = !UsesDeviceFonts();
    }
    else if (strName == u"useDeviceFonts")
    {
        value = UsesDeviceFonts();
    }
    else if (strName == u"html" || strName == u"renderAsHTML")
    {
        value = m_bRenderAsHtml;
    }
    else if (strName == u"maxChars" || strName == u"maxCharacters")
    {
        value = int(m_nMaxChars);
    }
    else if (strName == u"multiline")
    {
        value = m_bMultiline;
    }
    else if (strName == u"password")
    {
        value = m_bPassword;
    }
    else if (strName == u"selectable")
    {
        value = m_bSelectable;
    }
    else if (strName == u"variable" || strName == u"variableName")
    {
        value = m_strVariableName;
    }
    else if (strName == u"text" || strName == u"htmltext")
    {
        value = GetDisplayedText();
    }
    else if (strName == u"textColor")
    {
        value = int(m_aColorStyles[0].m_color.GetArgb());
    }
    else if (strName == u"type" || strName == u"textType")
    {
        value = QString::fromUtf16(m_nTextType == 1 ? u"dynamic" : (m_nTextType == 2 ? u"input" : u"static"));
    }
    else if (strName == u"lineType")
    {
        value = QString::fromUtf16(m_bPassword     ? u"password"
                                   : !m_bMultiline ? u"single line"
                                   : m_bWordWrap   ? u"multiline"
                                                   : u"multiline no wrap");
    }
    else if (strName == u"wordwrap")
    {
        value = m_bWordWrap;
    }
    else if (strName == u"embedGroups")
    {
        if (m_nEmbedGroups == kAllGroups)
        {
            value = QStringLiteral("all");
        }
        else
        {
            QStringList names;
            for (int i = 0; i < 5; ++i)
            {
                if (m_nEmbedGroups & (1 << i))
                {
                    names.append(QString::fromUtf16(kGroupNames[i]));
                }
            }
            value = names.join(u' ');
        }
    }
    else if (strName == u"embedAll")
    {
        value = (m_nEmbedGroups & kAllGroups) == kAllGroups; // the specified characters may come on top
    }
    else if (GroupBit(strName) >= 0)
    {
        value = (m_nEmbedGroups & (1 << GroupBit(strName))) != 0;
    }
    else if (strName == u"embedSpecified")
    {
        value = (m_nEmbedGroups & 0x10) ? m_strEmbedCharacters : QString();
    }
    else if (strName == u"embedCharacters")
    {
        value = GetEmbedCharacters();
    }
    else if (KVObjectHandle h = GetFormatMethod(strName))
    {
        value = h;
    }
    else
    {
        return false;
    }
    return true;
}

bool CTextObj::SetTextProperty(const QString& strName, const CKVValue& value)
{
    auto setFlag = [&](bool& b)
    {
        if (b != value.ToBoolean())
        {
            b = value.ToBoolean();
            SetLayoutDirty();
        }
    };
    if (strName == u"boxHeightScaled")
    {
        SetBoxHeightScaled(value.ToNumber());
    }
    else if (strName == u"boxWidthScaled")
    {
        KeepingAnchor(0, [&] { SetBoxWidthScaled(value.ToNumber()); });
    }
    else if (strName == u"boxHeightOriginal")
    {
        SetBoxHeight(value.ToInteger());
    }
    else if (strName == u"boxWidthOriginal")
    {
        KeepingAnchor(0, [&] { SetRightMargin(value.ToNumber()); });
    }
    else if (strName == u"boxLines")
    {
        SetBoxLines(value.ToInteger());
    }
    else if (strName == u"border")
    {
        setFlag(m_bBorder);
    }
    else if (strName == u"embedFonts" || strName == u"useDeviceFonts")
    {
        SetUseDeviceFont(strName == u"embedFonts" ? !value.ToBoolean() : value.ToBoolean());
    }
    else if (strName == u"html" || strName == u"renderAsHTML")
    {
        setFlag(m_bRenderAsHtml);
    }
    else if (strName == u"maxChars" || strName == u"maxCharacters")
    {
        m_nMaxChars = value.ToInteger();
    }
    else if (strName == u"multiline")
    {
        setFlag(m_bMultiline);
    }
    else if (strName == u"password")
    {
        setFlag(m_bPassword);
    }
    else if (strName == u"selectable")
    {
        setFlag(m_bSelectable);
    }
    else if (strName == u"variable" || strName == u"variableName")
    {
        SetVariableName(value.ToString());
    }
    else if (strName == u"text" || strName == u"htmltext")
    {
        SetText(value.ToString());
    }
    else if (strName == u"textColor")
    {
        const uint32_t n = uint32_t(value.ToInteger());
        SetColorInRange(0, int(m_strText.size()),
                        CColor(uint8_t(n >> 16), uint8_t(n >> 8), uint8_t(n), uint8_t(n >> 24)));
    }
    else if (strName == u"type" || strName == u"textType")
    {
        const QString str = value.ToString().toLower();
        if (str == u"static")
        {
            SetStatic();
        }
        else if (str == u"dynamic")
        {
            SetDynamic();
        }
        else if (str == u"input")
        {
            SetInput();
        }
    }
    else if (strName == u"lineType")
    {
        const QString str = value.ToString().toLower();
        if (str == u"single line")
        {
            m_bMultiline = false;
        }
        else if (str == u"multiline")
        {
            m_bMultiline = m_bWordWrap = true;
        }
        else if (str == u"multiline no wrap")
        {
            m_bMultiline = true;
            m_bWordWrap = false;
        }
        else if (str == u"password")
        {
            m_bPassword = true;
        }
        SetLayoutDirty();
    }
    else if (strName == u"wordWrap")
    {
        setFlag(m_bWordWrap);
    }
    else if (strName == u"embedAll")
    {
        m_nEmbedGroups = value.ToBoolean() ? kAllGroups : uint8_t(m_nEmbedGroups & ~kAllGroups);
    }
    else if (GroupBit(strName) >= 0)
    {
        const uint8_t nBit = uint8_t(1 << GroupBit(strName));
        m_nEmbedGroups = value.ToBoolean() ? uint8_t(m_nEmbedGroups | nBit) : uint8_t(m_nEmbedGroups & ~nBit);
    }
    else if (strName == u"embedSpecified")
    {
        m_strEmbedCharacters = value.ToString();
        m_nEmbedGroups =
            m_strEmbedCharacters.isEmpty() ? uint8_t(m_nEmbedGroups & ~0x10) : uint8_t(m_nEmbedGroups | 0x10);
    }
    else
    {
        return false;
    }
    return true;
}

bool CTextObj::GetProperty(const QString& strName, CKVValue& value, bool bFlag)
{
    return GetTextProperty(strName, value) || CSymbolObj::GetProperty(strName, value, bFlag);
}

bool CTextObj::SetProperty(const QString& strName, const CKVValue& value, bool bFlag)
{
    CKVValue current;
    const bool bKnown = strName != u"wordwrap" && GetTextProperty(strName, current);
    if (bKnown && current.IsSameValue(value))
    {
        return true;
    }
    if (SetTextProperty(strName, value))
    {
        UpdateLayout();
        return true;
    }
    return CSymbolObj::SetProperty(strName, value, bFlag);
}
