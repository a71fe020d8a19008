#include "panels/placement/TintValues.h"

#include <algorithm>

#include "foundation/Numeric.h"
#include "foundation/StringTable.h"
#include "model/DocUpdateScope.h"
#include "model/symbol/SymbolObj.h"
#include "panels/placement/StringIds.h"
#include "panels/placement/TransformValues.h"

namespace
{
constexpr int kKindContainer = 0;
constexpr int kKindObject = 4;

int ToPercent(int nTerm)
{
    return RoundToInt(nTerm * 100.0 / 256);
}
int FromPercent(int nPercent)
{
    return RoundToInt(nPercent * 2.56);
}
bool InPercentRange(int n)
{
    return n >= 0 && n <= 100;
}
bool InChannelRange(int n)
{
    return n >= 0 && n <= 255;
}
} // namespace

void LoadTintValues(const CColorTransform& c, STintValues& v)
{
    v.alphaPercent = ToPercent(c.m_nAlphaMul);
    v.alphaAdd = RoundToInt(c.m_nAlphaAdd * 100.0 / 255);
    v.redPercent = ToPercent(c.m_nRedMul);
    v.greenPercent = ToPercent(c.m_nGreenMul);
    v.bluePercent = ToPercent(c.m_nBlueMul);
    v.redAdd = c.m_nRedAdd;
    v.greenAdd = c.m_nGreenAdd;
    v.blueAdd = c.m_nBlueAdd;

    if (v.alphaAdd != 0 || !InPercentRange(v.alphaPercent))
    {
        v.alphaMode = STintValues::ALPHA_ADVANCED;
    }
    else if (v.alphaPercent == 0 && v.alphaMode < STintValues::ALPHA_CUSTOM)
    {
        v.alphaMode = STintValues::ALPHA_TRANSPARENT;
    }
    else if (v.alphaPercent == 100 && v.alphaMode < STintValues::ALPHA_CUSTOM)
    {
        v.alphaMode = STintValues::ALPHA_UNCHANGED;
    }
    else if (v.alphaMode != STintValues::ALPHA_ADVANCED)
    {
        v.alphaMode = STintValues::ALPHA_CUSTOM;
    }

    const bool bSamePercent = v.redPercent == v.greenPercent && v.greenPercent == v.bluePercent;
    if (v.colorMode == STintValues::COLOR_ADVANCED || !bSamePercent || !InPercentRange(v.redPercent) ||
        !InChannelRange(v.redAdd) || !InChannelRange(v.greenAdd) || !InChannelRange(v.blueAdd))
    {
        v.colorMode = STintValues::COLOR_ADVANCED;
    }
    else if (v.colorMode != STintValues::COLOR_CUSTOM)
    {
        const int p = v.redPercent;
        const bool bAddsZero = v.redAdd == 0 && v.greenAdd == 0 && v.blueAdd == 0;
        const bool bAddsFull = v.redAdd == 255 && v.greenAdd == 255 && v.blueAdd == 255;
        if (p == 0 && bAddsZero)
        {
            v.colorMode = STintValues::COLOR_BLACK;
        }
        else if (p == 0 && bAddsFull)
        {
            v.colorMode = STintValues::COLOR_WHITE;
        }
        else if (p == 100 && bAddsZero)
        {
            v.colorMode = STintValues::COLOR_UNCHANGED;
        }
        else
        {
            v.colorMode = STintValues::COLOR_CUSTOM;
        }
    }
}

CColorTransform TintValuesToTransform(const STintValues& v)
{
    return CColorTransform(FromPercent(v.alphaPercent), FromPercent(v.redPercent),
                           FromPercent(v.greenPercent), FromPercent(v.bluePercent),
                           RoundToInt(v.alphaAdd * 2.55), v.redAdd, v.greenAdd, v.blueAdd);
}

void ApplyAlphaMode(STintValues& v, int nMode)
{
    v.alphaMode = nMode;
    switch (nMode)
    {
    case STintValues::ALPHA_UNCHANGED:
        v.alphaPercent = 100;
        v.alphaAdd = 0;
        break;
    case STintValues::ALPHA_TRANSPARENT:
        v.alphaPercent = 0;
        v.alphaAdd = 0;
        break;
    case STintValues::ALPHA_CUSTOM:
        v.alphaPercent = std::clamp(v.alphaPercent, 0, 100);
        v.alphaAdd = 0;
        break;
    default:
        break;
    }
}

void ApplyColorMode(STintValues& v, int nMode)
{
    v.colorMode = nMode;
    const auto set = [&v](int nPercent, int nAdd)
    {
        v.redPercent = v.greenPercent = v.bluePercent = nPercent;
        v.redAdd = v.greenAdd = v.blueAdd = nAdd;
    };
    switch (nMode)
    {
    case STintValues::COLOR_UNCHANGED:
        set(100, 0);
        break;
    case STintValues::COLOR_BLACK:
        set(0, 0);
        break;
    case STintValues::COLOR_WHITE:
        set(0, 255);
        break;
    case STintValues::COLOR_CUSTOM:
        v.redPercent = v.greenPercent = v.bluePercent = (v.redPercent + v.greenPercent + v.bluePercent) / 3;
        break;
    default:
        break;
    }
}

void ApplyTintColor(STintValues& v, int r, int g, int b, int a)
{
    const int nAmount = RoundToInt(a * 100.0 / 255);
    v.redPercent = v.greenPercent = v.bluePercent = 100 - nAmount;
    v.redAdd = RoundToInt(nAmount * r / 100.0);
    v.greenAdd = RoundToInt(nAmount * g / 100.0);
    v.blueAdd = RoundToInt(nAmount * b / 100.0);
}

bool ApplyTintToSelection(CSymbolObj& current, const CColorTransform& panel, bool bAnnounce)
{
    CBrivoObj* pParent = current.GetParent();
    const CColorTransform c = current.GetColorTransform();
    if (!pParent || panel == c)
    {
        return false;
    }
    CDocUpdateScope scope(current.GetDocObj());
    if (bAnnounce)
    {
        if (pParent->HasMultipleSelection())
        {
            pParent->AnnounceChange(LoadResString(IDS_UNDO_TINT_WITHIN) + pParent->GetInstanceName(), false,
                                    kKindContainer);
        }
        else
        {
            current.AnnounceChange(LoadResString(IDS_UNDO_TINT_FOR) + current.GetInstanceName(), false,
                                   kKindObject);
        }
    }
    int32_t CColorTransform::*const kTerms[] = {&CColorTransform::m_nAlphaMul, &CColorTransform::m_nAlphaAdd,
                                                &CColorTransform::m_nRedMul,   &CColorTransform::m_nRedAdd,
                                                &CColorTransform::m_nGreenMul, &CColorTransform::m_nGreenAdd,
                                                &CColorTransform::m_nBlueMul,  &CColorTransform::m_nBlueAdd};
    for (CSymbolObj* z : CollectTransformTargets(current))
    {
        z->InvalidateView();
        CColorTransform x = z->GetColorTransform();
        // Only the terms the user changed: the others stay each object's own.
        for (const auto pTerm : kTerms)
        {
            if (panel.*pTerm != c.*pTerm)
            {
                x.*pTerm = panel.*pTerm;
            }
        }
        z->SetColorTransform(x);
        z->InvalidateView();
    }
    return true;
}
