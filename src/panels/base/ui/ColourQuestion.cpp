#include "panels/base/ui/ColourQuestion.h"

#include <QRect>
#include <QWidget>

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
} // namespace colourquestion
