#pragma once

#include <QDialog>
#include <QIcon>

class QButtonGroup;

// The auto-shape chooser: a small pop-up beside the button that opened it with one button per kind,
// Rounded Rect, Heart, Arrow, Notched Arrow and Two-way Arrow on the first row, Star, Polygon, 3D Cube,
// Bevelled Button and Rounded Button on the second. A click on a kind's button, or its key (O, U, W, S,
// Y, D, C, B, 2, J), chooses it and closes the pop-up with OK; a click outside closes it with Cancel and
// the press goes on to the window under the pointer (the tool or button clicked there acts at once).
class CAutoShapeDlg : public QDialog
{
    Q_OBJECT
public:
    // The pop-up of pOwner (the button that opened it) with the kind (1 to 10) checked.
    CAutoShapeDlg(QWidget* pOwner, int nKind);

    int GetKind() const { return m_nKind; }
    // Where a pop-up of that size goes beside the owner (screen pixels): its top-left at the owner's
    // top-right; on the owner's left when it would pass the work area's right edge; moved up so that
    // its bottom meets the owner's bottom when it would pass the work area's bottom; then each side is
    // pushed back inside the work area.
    static QPoint Placement(const QRect& rcOwner, const QSize& size, const QRect& rcWork);
    // The picture of a kind: its icon resource, else its outline drawn small.
    static QIcon KindIcon(int nKind);
    // The kind a key picks (its first character), 0 for none.
    static int KindOfKey(const QString& strKey);
    // The key letter of a kind (1 to 10); empty for another kind.
    static QString KeyOfKind(int nKind);

protected:
    void showEvent(QShowEvent* pEvent) override;
    void keyPressEvent(QKeyEvent* pEvent) override;
    void mousePressEvent(QMouseEvent* pEvent) override;

private:
    void Choose(int nKind);

    QWidget* m_pOwner;
    QButtonGroup* m_pGroup;
    int m_nKind;
};
