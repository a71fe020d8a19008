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

protected:
    void OnStore() override;
    void UpdateControls() override;

private:
    void ShowRow(int nRow, bool bLinkedAway);
};
