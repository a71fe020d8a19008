#pragma once

#include <QWidget>

class QToolButton;

// A pair of small arrow buttons that step the number of an edit beside it (its buddy). A click, or
// holding a button down, reports a step of +1 or -1; the owner computes the new value, so that it
// can limit it, and sets the position shown back through SetPos. The position stays within the range.
class CUpDownCtrl : public QWidget
{
    Q_OBJECT
public:
    explicit CUpDownCtrl(QWidget* pParent = nullptr);

    void SetRange(int nLower, int nUpper);
    int GetLower() const { return m_nLower; }
    int GetUpper() const { return m_nUpper; }
    void SetPos(int nPos);
    int GetPos() const { return m_nPos; }

    QToolButton* GetUpButton() const { return m_pUp; }
    QToolButton* GetDownButton() const { return m_pDown; }

Q_SIGNALS:
    void Step(int nDelta);

private:
    QToolButton* m_pUp = nullptr;
    QToolButton* m_pDown = nullptr;
    int m_nLower = 0;
    int m_nUpper = 100;
    int m_nPos = 0;
};
