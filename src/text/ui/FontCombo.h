#pragma once

#include <QComboBox>
#include <QString>
#include <QStringList>
#include <QTimer>

#include "text/FontList.h"

class CTipWnd;

// The combo in which the user picks a font face: the installed outline families by their real names,
// the Windows faces the program draws with their installed twins, the player's device-font aliases,
// and at the top the six faces picked most recently (a double line under them). Each entry shows a
// mark of its kind; while the list is open, a preview beside the highlighted entry shows a sample line
// in its face. A name typed that is not in the list is not taken: leaving the field puts back the face
// it showed before.
class CFontCombo : public QComboBox
{
    Q_OBJECT
public:
    static constexpr int kMaxRecent = 6;
    static constexpr int kItemHeight = 15;
    static constexpr int kPreviewIntervalMs = 500;
    // The item data role of the recent section's copies (1) and of a face's kind.
    static constexpr int kRecentRole = Qt::UserRole + 1;
    static constexpr int kKindRole = Qt::UserRole + 2;

    explicit CFontCombo(QWidget* pParent = nullptr);
    ~CFontCombo() override;

    // Fills the list from the installed fonts (or the table given), puts the recent faces still in it
    // on top and selects the current face (the program's default face when it has none).
    void InitFontList();
    void InitFontList(const CFontTable& table);
    // Selects a face: the main list's entry when the recent section has it too; a face not in the list
    // selects the default face, an empty name nothing ("---").
    void SelectFontName(const QString& strName);
    // The face in the edit part when the list has it (then selected), else the first entry.
    QString GetFontName();
    // The face taken by the last selection or validation; empty while the combo shows "---".
    const QString& GetCurrentFace() const { return m_strCurrent; }
    // Moves the face to the top of the recent section, or adds it there.
    void AddRecentFont(const QString& strName);
    const QStringList& GetRecentFonts() const { return m_aRecent; }
    void SetRecentFonts(const QStringList& a) { m_aRecent = a; }
    // Takes the edit part's text: a face in the list becomes the current face, another name gives way
    // to the previous one; an empty text changes nothing.
    void Validate();
    // The kind of a listed face (FONT_KIND_*), -1 for a face not listed.
    int GetKind(const QString& strFace) const;
    int GetRecentCount() const;
    // The user picked the entry at that index: it becomes the current face and the first recent one.
    void PickEntry(int nIndex);
    // One tick of the preview while the list is open: the tip shows the highlighted face.
    void UpdatePreview();
    CTipWnd* GetPreview() const { return m_pPreview; }
    bool IsPreviewRunning() const { return m_previewTimer.isActive(); }

    void showPopup() override;
    void hidePopup() override;

Q_SIGNALS:
    // The user picked a face in the list (after the recent section took it).
    void FacePicked(const QString& strFace);

protected:
    void focusInEvent(QFocusEvent* pEvent) override;
    void focusOutEvent(QFocusEvent* pEvent) override;

private:
    int FindMainEntry(const QString& strName) const;
    void InsertRecentItem(const QString& strFace);
    void SetEditToCurrent();

    CFontTable m_table;
    QStringList m_aRecent; // most recent first
    QString m_strCurrent;
    QString m_strPrevious; // what the edit part showed when it got the focus
    CTipWnd* m_pPreview = nullptr;
    QTimer m_previewTimer;
    bool m_bPopupOpen = false;
};
