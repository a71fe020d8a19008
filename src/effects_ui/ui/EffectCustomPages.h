#pragma once

#include "effects/EffectSettings.h"
#include "effects_ui/ui/EffectPage.h"

class QSlider;

// The pages of an effect's custom parameters: named script variables with a prompt and a kind of
// control, which expressions of the effect's settings read. The author defines them on the
// "Author" page (in effect-authoring mode); the user sets their values on the "Custom" page.

// The tick step of a slider over a range: 1 up to 15, then a power of ten (16 gives 10, 1000 gives
// 100), so that a slider never has more than about 15 ticks.
int TickFrequencyFor(int nRange);

class CEffectEditCustomDlg : public CEffectPage
{
    Q_OBJECT
public:
    enum : int
    {
        IDD = 5069
    };
    static constexpr int kRows = 9;
    explicit CEffectEditCustomDlg(QWidget* pParent = nullptr);

    bool DoDataExchange(bool bSave) override;
    void LoadFromEffectValues(CEffectObj& effect) override;
    bool StoreIntoEffect(CEffectObj& effect, CEffectObj& shown) override;
    const SCustomPages& GetValues() const { return m_pages; }

private:
    SCustomPages m_pages;
};

class CEffectCustomDlg : public CEffectPage
{
    Q_OBJECT
public:
    enum : int
    {
        IDD = 5068
    };
    static constexpr int kRows = 9;
    explicit CEffectCustomDlg(QWidget* pParent = nullptr);

    bool DoDataExchange(bool bSave) override;
    void LoadFromEffectValues(CEffectObj& effect) override;
    bool StoreIntoEffect(CEffectObj& effect, CEffectObj& shown) override;
    const SCustomPages& GetValues() const { return m_pages; }
    // A slider moved: its row's value follows; the page applies once the drag ends.
    void OnSliderMoved(int nRow, int nPosition, bool bFinished);

private:
    void ShowRows();
    SCustomPages m_pages;
};
