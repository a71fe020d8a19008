#include "stage/ui/StageKeys.h"

bool IsTextEditingKey(int nKey, Qt::KeyboardModifiers mods, const QString& strText)
{
    const bool bControl = (mods & Qt::ControlModifier) != 0;
    const bool bAlt = (mods & (Qt::AltModifier | Qt::MetaModifier)) != 0;
    const bool bShift = (mods & Qt::ShiftModifier) != 0;
    switch (nKey)
    {
    case Qt::Key_Backspace:
    case Qt::Key_Delete:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
        return !bControl && !bAlt && !bShift;
    case Qt::Key_Insert:
        return bControl || bShift;
    default:
        break;
    }
    if (bControl)
    {
        return !bAlt && (nKey == Qt::Key_A || nKey == Qt::Key_C || nKey == Qt::Key_V || nKey == Qt::Key_X ||
                         nKey == Qt::Key_Y || nKey == Qt::Key_Z);
    }
    // A character the key types (AltGr's among them, which come without the Alt modifier).
    return !bAlt && !strText.isEmpty() && strText.front().isPrint();
}
