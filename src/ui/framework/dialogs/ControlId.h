#pragma once

#include <QWidget>

// A control's id, as dialogs, pages and panels name their children: the tooltip and help texts are
// keyed by it. Kept as a property of the widget.
inline void SetControlId(QWidget* pWnd, int nId)
{
    if (pWnd)
    {
        pWnd->setProperty("bzControlId", nId);
    }
}

inline int GetControlId(const QWidget* pWnd)
{
    return pWnd ? pWnd->property("bzControlId").toInt() : 0;
}

// The direct or deeper child with that id, or null.
inline QWidget* FindControl(const QWidget* pParent, int nId)
{
    if (!pParent)
    {
        return nullptr;
    }
    for (QWidget* p : pParent->findChildren<QWidget*>())
    {
        if (GetControlId(p) == nId)
        {
            return p;
        }
    }
    return nullptr;
}

// Control ids of the standard buttons.
enum : int
{
    IDC_OK = 1,
    IDC_CANCEL = 2,
    IDC_ABORT = 3,
    IDC_RETRY = 4,
    IDC_IGNORE = 5,
    IDC_YES = 6,
    IDC_NO = 7,
    IDC_CLOSE = 8,
    IDC_HELP = 9
};
