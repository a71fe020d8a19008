#pragma once

#include <QComboBox>
#include <QStandardItemModel>
#include <QString>

#include "foundation/StringTable.h"
#include "ui/framework/dialogs/ControlId.h"

// Small control helpers shared by the Import Video dialog and its pages.
namespace importvideo
{
template <class T>
T* Made(T* p, int nId)
{
    SetControlId(p, nId);
    return p;
}

// A menu of the "|"-separated entries of a string.
inline QComboBox* MakeMenu(QWidget* pParent, int nId, unsigned nItems)
{
    auto* p = Made(new QComboBox(pParent), nId);
    p->addItems(LoadResString(nItems).split(u'|'));
    return p;
}

inline void SetItemEnabled(QComboBox* pCombo, int nIndex, bool bEnabled)
{
    if (auto* pModel = qobject_cast<QStandardItemModel*>(pCombo->model()))
    {
        if (QStandardItem* pItem = pModel->item(nIndex))
        {
            pItem->setEnabled(bEnabled);
        }
    }
}

inline bool IsItemEnabled(QComboBox* pCombo, int nIndex)
{
    auto* pModel = qobject_cast<QStandardItemModel*>(pCombo->model());
    QStandardItem* pItem = pModel ? pModel->item(nIndex) : nullptr;
    return pItem && pItem->isEnabled();
}
} // namespace importvideo
