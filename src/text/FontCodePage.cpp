// Which code page the character map of a font reads its byte codes in, from the code pages the font
// serves, and the characters of those codes.
#include "text/FontCodePage.h"

#include "foundation/TextUtil.h"
#include "text/GlyphCache.h"

namespace
{
constexpr int kFirstCode = 32;
constexpr int kLastCode = 255;
constexpr char16_t kSymbolBase = 0xF000;
constexpr char16_t kReplacement = 0xFFFD;

// The code page of each bit of a font's code page range.
struct SCodePageBit
{
    int nBit;
    int nCodePage;
};
constexpr SCodePageBit kCodePageBits[] = {
    {0, 1252}, {1, 1250}, {2, 1251}, {3, 1253}, {4, 1254}, {5, 1255}, {6, 1256},  {7, 1257},
    {8, 1258}, {16, 874}, {17, 932}, {18, 936}, {19, 949}, {20, 950}, {21, 1361}, {31, CODE_PAGE_SYMBOL},
};
} // namespace

int CodePageFromMask(uint32_t nMask)
{
    if (nMask == 0 || (nMask & 1u))
    {
        return CODE_PAGE_ANSI;
    }
    for (const SCodePageBit& b : kCodePageBits)
    {
        if (nMask & (1u << b.nBit))
        {
            return b.nCodePage;
        }
    }
    return CODE_PAGE_ANSI;
}

int FontCodePage(const QString& strFace, bool bBold, bool bItalic)
{
    CGlyphCache* pCache = strFace.isEmpty() ? nullptr : CGlyphCache::Find(strFace, bBold, bItalic);
    return pCache && pCache->IsUsable() ? CodePageFromMask(pCache->GetCodePageMask()) : CODE_PAGE_ANSI;
}

QString CodePageCharText(int nCodePage, int nByte)
{
    if (nByte < kFirstCode || nByte > kLastCode)
    {
        return {};
    }
    if (nCodePage == CODE_PAGE_SYMBOL)
    {
        return QString(QChar(char16_t(kSymbolBase + nByte)));
    }
    const QString str = CharCodeToString(nCodePage == CODE_PAGE_ANSI ? -1 : nCodePage, uint8_t(nByte));
    // A control code is no character to insert (the codes 1252 leaves out decode to them).
    const bool bControl = str.size() == 1 && str[0].category() == QChar::Other_Control;
    return bControl || str.contains(QChar(kReplacement)) ? QString() : str;
}
