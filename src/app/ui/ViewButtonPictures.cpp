#include "app/ui/ViewButtonPictures.h"

#include <QPainter>
#include <QPainterPath>

namespace
{
using namespace pictures;

enum EState
{
    NORMAL,
    HOT,
    PRESSED
};

const QColor kHotFace(226, 236, 250);
const QColor kPressedFace(176, 198, 232);
const QColor kGreyInk(150, 150, 156);

// The button's face: none at rest; raised and light under the mouse; sunken and darker while pressed,
// its figure pushed one unit down and right as a pressed button's is.
void Face(QPainter& p, EState state)
{
    if (state == NORMAL)
    {
        return;
    }
    p.setPen(QPen(kBlue, 1));
    p.setBrush(state == HOT ? kHotFace : kPressedFace);
    p.drawRoundedRect(QRectF(0.5, 0.5, 15, 15), 2, 2);
    if (state == PRESSED)
    {
        p.translate(1, 1);
    }
}

// The close cross, of arm length r around the centre.
void CloseCross(QPainter& p, double r, const QColor& clr)
{
    p.save();
    p.setPen(QPen(clr, 2, Qt::SolidLine, Qt::FlatCap));
    p.drawLine(QPointF(8 - r, 7.5 - r), QPointF(8 + r, 7.5 + r));
    p.drawLine(QPointF(8 + r, 7.5 - r), QPointF(8 - r, 7.5 + r));
    p.restore();
}

enum EClosed
{
    CLOSED_MOVIE,
    CLOSED_SYMBOL_EDITOR,
    CLOSED_CLIP,
    CLOSED_HIDDEN
};

// What the button closes shows behind the cross: the symbol being edited as a square, the movie clip as
// a round frame; a hidden movie's cross is greyed.
Draw CloseButton(EClosed closed, EState state)
{
    return [closed, state](QPainter& p)
    {
        Face(p, state);
        switch (closed)
        {
        case CLOSED_SYMBOL_EDITOR:
            p.setPen(QPen(kBlue, 1));
            p.setBrush(Qt::NoBrush);
            p.drawRect(QRectF(2.5, 2, 11, 11));
            break;
        case CLOSED_CLIP:
            p.setPen(QPen(kGreen, 1));
            p.setBrush(Qt::NoBrush);
            p.drawEllipse(QRectF(2, 1.5, 12, 12));
            break;
        case CLOSED_MOVIE:
        case CLOSED_HIDDEN:
            break;
        }
        CloseCross(p, closed == CLOSED_MOVIE || closed == CLOSED_HIDDEN ? 4 : 3,
                   closed == CLOSED_HIDDEN ? kGreyInk : kInk);
    };
}

// The change report: a page with a yellow warning sign over its corner.
Draw ReportButton(EState state)
{
    return [state](QPainter& p)
    {
        Face(p, state);
        p.save();
        p.scale(0.85, 0.85);
        Sheet(p);
        p.restore();
        QPainterPath sign;
        sign.moveTo(11, 6.5);
        sign.lineTo(15, 14.5);
        sign.lineTo(7, 14.5);
        sign.closeSubpath();
        p.setPen(QPen(kInk, 1));
        p.setBrush(kYellow);
        p.drawPath(sign);
        PixelBar(p, QRectF(10.5, 9, 1, 3), kInk);
        PixelBar(p, QRectF(10.5, 12.5, 1, 1), kInk);
    };
}

struct SButton
{
    int aIds[3]; // normal, hot, pressed
    EClosed closed;
};
constexpr SButton kCloseButtons[] = {
    {{750, 751, 752}, CLOSED_MOVIE},
    {{742, 743, 748}, CLOSED_SYMBOL_EDITOR},
    {{744, 745, 749}, CLOSED_CLIP},
};
constexpr int kHiddenMovieClose = 765;
constexpr int kReportButton[] = {760, 761, 762};
} // namespace

void AddViewButtonPictures(std::map<int, Draw>& a)
{
    for (const SButton& button : kCloseButtons)
    {
        for (const EState state : {NORMAL, HOT, PRESSED})
        {
            a[button.aIds[state]] = CloseButton(button.closed, state);
        }
    }
    // A hidden movie's button shows the one picture in every state.
    a[kHiddenMovieClose] = CloseButton(CLOSED_HIDDEN, NORMAL);
    for (const EState state : {NORMAL, HOT, PRESSED})
    {
        a[kReportButton[state]] = ReportButton(state);
    }
}
