// The add-effect and statement menus the timeline offers.
#include "panels/timeline/ui/AddMenus.h"

#include <QMenu>

#include "foundation/StringTable.h"
#include "model/symbol/SymbolObj.h"
#include "panels/timeline/StringIds.h"
#include "script/statements/StatementFactory.h"

namespace
{
// The Slide commands, in from and out to each side in the order of the sides' names.
constexpr int kSlideIn[] = {35025, 35026, 35027, 35022, 35028, 35029, 35023, 35024};
constexpr int kSlideOut[] = {35033, 35034, 35035, 35030, 35036, 35037, 35031, 35032};
constexpr int kFirstStatement = 35101;
constexpr int kLastStatement = 35175;

void ForEachCommand(QMenu* pMenu, const std::function<void(QAction*)>& fn)
{
    for (QAction* pAction : pMenu->actions())
    {
        if (pAction->menu())
        {
            ForEachCommand(pAction->menu(), fn);
        }
        else if (MenuCommandId(pAction))
        {
            fn(pAction);
        }
    }
}
} // namespace

int MenuCommandId(const QAction* pAction)
{
    return pAction && !pAction->menu() && !pAction->isSeparator() ? pAction->data().toInt() : 0;
}

QAction* FindMenuCommand(QMenu* pMenu, int nId)
{
    QAction* pFound = nullptr;
    ForEachCommand(pMenu,
                   [&pFound, nId](QAction* p)
                   {
                       if (!pFound && MenuCommandId(p) == nId)
                       {
                           pFound = p;
                       }
                   });
    return pFound;
}

QAction* AddMenuCommand(QMenu* pMenu, int nId, unsigned nText)
{
    QAction* pAction = pMenu->addAction(LoadResString(nText));
    pAction->setData(nId);
    return pAction;
}

void InsertEffectMenu(QMenu* pMenu)
{
    AddMenuCommand(pMenu, 35021, IDS_TL_EFFECT_PLACE);
    AddMenuCommand(pMenu, 35014, IDS_TL_EFFECT_REMOVE);
    AddMenuCommand(pMenu, 35045, IDS_TL_EFFECT_MOVE);
    QMenu* pFade = pMenu->addMenu(LoadResString(IDS_TL_EFFECT_FADE));
    AddMenuCommand(pFade, 35008, IDS_TL_EFFECT_FADE_IN);
    AddMenuCommand(pFade, 35010, IDS_TL_EFFECT_FADE_OUT);
    QMenu* pZoom = pMenu->addMenu(LoadResString(IDS_TL_EFFECT_ZOOM));
    AddMenuCommand(pZoom, 35046, IDS_TL_EFFECT_ZOOM_IN);
    AddMenuCommand(pZoom, 35047, IDS_TL_EFFECT_ZOOM_OUT);
    QMenu* pSlide = pMenu->addMenu(LoadResString(IDS_TL_EFFECT_SLIDE));
    const QStringList aSides = LoadResString(IDS_TL_SIDES).split(QLatin1Char(';'));
    for (int k = 0; k < 2; ++k)
    {
        for (int i = 0; i < 8 && i < aSides.size(); ++i)
        {
            QAction* pAction =
                pSlide->addAction(LoadResString(k == 0 ? IDS_TL_SLIDE_IN : IDS_TL_SLIDE_OUT).arg(aSides[i]));
            pAction->setData(k == 0 ? kSlideIn[i] : kSlideOut[i]);
        }
        if (k == 0)
        {
            pSlide->addSeparator();
        }
    }
    AddMenuCommand(pMenu, 35004, IDS_TL_EFFECT_BLUR);
    AddMenuCommand(pMenu, 35018, IDS_TL_EFFECT_REPEAT_FRAMES);
}

void EnableEffectMenuItems(QMenu* pMenu, CBrivoObj* pTarget)
{
    CSymbolObj* pSymbol = AsSymbol(pTarget);
    ForEachCommand(pMenu,
                   [pSymbol](QAction* p)
                   {
                       const int nId = MenuCommandId(p);
                       if (nId >= 35000 && nId <= 35099)
                       {
                           p->setEnabled(pSymbol && pSymbol->CanInsertEffect(nId));
                       }
                   });
}

void InsertStatementMenu(QMenu* pMenu, CBrivoObj* pTarget)
{
    for (int nId = kFirstStatement; nId <= kLastStatement; ++nId)
    {
        if (!IsInsertStatementCommand(nId))
        {
            continue;
        }
        // The command's prompt ends with its short name after a line feed.
        const QString strPrompt = LoadResString(unsigned(nId));
        const int nFeed = strPrompt.lastIndexOf(QLatin1Char('\n'));
        if (nFeed < 0)
        {
            continue;
        }
        QAction* pAction = pMenu->addAction(strPrompt.mid(nFeed + 1));
        pAction->setData(nId);
        pAction->setEnabled(pTarget && IsInsertStatementCommandEnabled(nId, pTarget));
    }
}
