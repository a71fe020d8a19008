#include "panels/base/ui/ColourQuestion.h"

#include <algorithm>

#include <QRect>
#include <QWidget>

#include "ui/framework/colour/ColorButton.h"
#include "ui/framework/colour/ColorMenuDlg.h"
#include "ui/framework/colour/ColourPickerDialog.h"

namespace colourquestion
{
namespace
{
Question& TheQuestion()
{
    static Question s_fn;
    return s_fn;
}
MenuAnswer& TheMenuAnswer()
{
    static MenuAnswer s_fn;
    return s_fn;
}
} // namespace

Question Set(Question fn)
{
    Question old = std::move(TheQuestion());
    TheQuestion() = std::move(fn);
    return old;
}

std::optional<CColor> Ask(const CColor& clrStart, QWidget* pParent, bool bWithLibrary, QWidget* pAt)
{
    if (TheQuestion())
    {
        return TheQuestion()(clrStart, pParent);
    }
    ModalColourPickerDialog dlg(clrStart, pParent);
    dlg.SetAlphaEnabled(true);
    dlg.SetLibraryUnavailable(!bWithLibrary);
    if (pAt)
    {
        dlg.PlaceUnderAnchorRect(QRect(pAt->mapToGlobal(QPoint(0, 0)), pAt->size()));
    }
    if (dlg.exec() != QDialog::Accepted)
    {
        return std::nullopt;
    }
    return dlg.GetColor();
}

MenuAnswer SetMenu(MenuAnswer fn)
{
    MenuAnswer old = std::move(TheMenuAnswer());
    TheMenuAnswer() = std::move(fn);
    return old;
}

std::optional<CColor> AskFromMenu(const CColor& clrStart, QWidget* pAt, bool bWithLibrary)
{
    CColorMenuDlg menu(pAt, true, false);
    menu.SetColor(clrStart.GetColorRef(), clrStart.m_nAlpha);
    if (pAt)
    {
        menu.move(pAt->mapToGlobal(QPoint(0, pAt->height())));
    }
    const int nResult = TheMenuAnswer() ? TheMenuAnswer()(menu) : menu.exec();
    if (nResult == QDialog::Accepted)
    {
        return CColor(menu.GetColorRef(),
                      uint8_t(std::clamp(MulDiv(menu.GetAlphaPercent(), 255, 100), 0, 255)));
    }
    if (nResult == CColorMenuDlg::ID_MORE_COLORS)
    {
        return Ask(clrStart, pAt, bWithLibrary, pAt);
    }
    return std::nullopt;
}
} // namespace colourquestion
