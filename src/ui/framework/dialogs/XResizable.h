#pragma once

#include <QObject>
#include <QPointer>
#include <QRect>
#include <QString>

class QWidget;

// Makes a dialog, page or sheet resizable without layout code of its own: the size it first shows at
// is its smallest, children without a Qt layout move by their anchor codes, and a window that asks
// for it remembers its rectangle in the profile ("L", "T", "R", "B" in its own section).
class CXResizable : public QObject
{
    Q_OBJECT
public:
    explicit CXResizable(QWidget* pWnd);

    // Percentages of the design size beyond which the window does not grow (0: no limit).
    void SetMaxPercent(int nWidth, int nHeight);
    // The section that remembers the window's rectangle; empty: not remembered.
    void SetProfileSection(const QString& strSection) { m_strSection = strSection; }
    const QString& GetProfileSection() const { return m_strSection; }
    bool IsPositionSaved() const { return !m_strSection.isEmpty(); }
    void SetLayoutEnabled(bool b) { m_bLayoutEnabled = b; }
    // The size grip in the lower right corner: shown by a dialog of its own whose size the user may
    // change and that remembers its rectangle.
    bool HasGrip() const;

    // Run once the window was built: fixes the design size and moves the window to its remembered
    // rectangle when that lies wholly on the desktop.
    void OnInitDialog();
    void SavePosition();
    bool IsInitialized() const { return m_bInitialized; }
    QSize GetMinTrackSize() const { return m_rcWindowMin.size(); }
    QSize GetMaxTrackSize() const;
    QRect GetLayoutClientRect() const { return m_rcClient; }

    // The main controls (their union is the reference area of the anchor rule).
    virtual bool IsMainControl(QWidget* pChild) const;
    virtual int GetAnchorFlags(QWidget* pChild, const QRect& rc, const QRect& rcMain) const;

protected:
    bool eventFilter(QObject* pObj, QEvent* e) override;

private:
    void OnSize();
    void Relayout();

    QPointer<QWidget> m_pWnd;
    bool m_bReady = false;
    bool m_bInitialized = false;
    bool m_bLayoutEnabled = true;
    QRect m_rcClient, m_rcClientPrev, m_rcClientMin;
    QRect m_rcWindowMin;
    int m_nMaxWidthPercent = 0;
    int m_nMaxHeightPercent = 0;
    QString m_strSection;
};
