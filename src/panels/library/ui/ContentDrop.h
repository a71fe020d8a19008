#pragma once

#include <functional>

#include <QObject>
#include <QPoint>

class CBrivoObj;
class CComponentsTree;
class CDocObj;
class CDoublePoint;
class CSceneTree;
class QMimeData;
class QWidget;

// The receiving side of library drags: a window that accepts library items (the stage window or the
// outline tree) says which movie it shows and, for the stage, where a point lies in the movie.
class CContentDropSource
{
public:
    virtual ~CContentDropSource() = default;
    virtual CDocObj* GetDocObj() const = 0;
    // The stage: a client point in twips of the edited container; false when the window is no stage.
    virtual bool MapToMovie(const QPoint&, CDoublePoint&) const { return false; }
    // The outline tree the drop lands on; null on the stage.
    virtual CSceneTree* GetTree() const { return nullptr; }
    bool IsDragAccepted() const { return m_bDragAccepted; }
    void SetDragAccepted(bool b) { m_bDragAccepted = b; }

private:
    bool m_bDragAccepted = false;
};

// The drop target of a window that implements CContentDropSource: it accepts a library item of the
// same movie while the edited container's children may change, and adds the item where it is
// dropped (at the point on the stage; in the outline, next to the row it is dropped on). It also
// accepts a component dragged out of a components tree of the same movie, which the tree inserts.
class CContentDropTarget : public QObject
{
    Q_OBJECT
public:
    CContentDropTarget(QWidget* pWindow, CContentDropSource* pSource);

    // The steps of a drag over the window, reachable without a real drag.
    bool CanAccept(const QMimeData* pData) const;
    // Adds the dragged item; the new object, or null when nothing was added.
    CBrivoObj* Drop(const QMimeData* pData, const QPoint& pt);

protected:
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override;

private:
    // The point in the window's coordinates of a point in the watched widget's.
    QPoint DropPoint(QObject* pWatched, const QPoint& pt) const;
    void ClearDropHighlight();
    CBrivoObj* DropComponent(CComponentsTree* pComponents, CDocObj* pComponent, const CDoublePoint* pptAt);

    QWidget* m_pWindow;
    CContentDropSource* m_pSource;
};
