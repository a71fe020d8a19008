#pragma once

#include "effects_ui/ui/EffectSettingsPage.h"

// The "Snake" page: each transform of the Transforms page travels along the letters as a wave of a
// shape, a length and a phase, optionally decaying with a half-life towards or away from a point of
// the text. "=" links make a Y row follow its X row.
class CEffectSnakeDlg : public CEffectSettingsPage
{
    Q_OBJECT
public:
    enum : int
    {
        IDD = 5076
    };
    explicit CEffectSnakeDlg(QWidget* pParent = nullptr);

    void LoadFromEffectValues(CEffectObj& effect) override;
    // How many frames each letter's own timeline lasts, which the lengths and half-lives are
    // percentages of, for the letters of the effect's object as they were at the last load.
    double GetLetterTimelineLength() const { return m_dLetterTimelineLength; }

protected:
    void OnStore() override;
    void UpdateControls() override;

private:
    void ShowRow(int nRow, bool bLinkedAway);

    double m_dLetterTimelineLength = 0;
};
