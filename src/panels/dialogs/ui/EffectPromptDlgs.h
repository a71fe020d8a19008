#pragma once

#include <QString>

#include "ui/framework/dialogs/XDialog.h"

class QCheckBox;
class QComboBox;
class QLineEdit;

// "Effect Type": asks which kind of effect an old effect file holds when its type name is unknown.
class CPromptForEffectTypeDlg : public CXDialog
{
    Q_OBJECT
public:
    explicit CPromptForEffectTypeDlg(QWidget* pParent = nullptr);

    // The effect type names the list offers, in order.
    static const QStringList& TypeNames();

    void DoDataExchange(bool bSave) override;
    void accept() override;

    const QString& GetTypeName() const { return m_strTypeName; }
    void SetTypeName(const QString& str) { m_strTypeName = str; }
    QComboBox* GetList() const { return m_pList; }

private:
    QString m_strTypeName;
    QComboBox* m_pList = nullptr;
};

// The options of turning a shape into a motion path.
struct SMotionPathOptions
{
    bool bReverse = false;
    bool bEaseStart = false;
    bool bEaseEnd = false;
    bool bOrientToPath = false;
    bool bOverrideAngle = false;
    bool bRemovePathShape = true;
    double dVelocity = 0;
    double dAcceleration = 0;
};

// "Convert to Motion Path": the options of turning the last selected shape into a motion path for the
// other selected objects. The override angle follows the orient box, the acceleration the easing boxes.
class CAddMotionPathDlg : public CXDialog
{
    Q_OBJECT
public:
    using SOptions = SMotionPathOptions;
    explicit CAddMotionPathDlg(const SOptions& options = SOptions(), QWidget* pParent = nullptr);

    bool OnInitDialog() override;
    void DoDataExchange(bool bSave) override;
    void accept() override;

    const SOptions& GetOptions() const { return m_options; }

private:
    QCheckBox* Check(int nId, unsigned nText);
    void UpdateEnabling();

    SOptions m_options;
    QCheckBox* m_pReverse = nullptr;
    QCheckBox* m_pEaseStart = nullptr;
    QCheckBox* m_pEaseEnd = nullptr;
    QCheckBox* m_pOrient = nullptr;
    QCheckBox* m_pOverride = nullptr;
    QCheckBox* m_pRemove = nullptr;
    QLineEdit* m_pVelocity = nullptr;
    QLineEdit* m_pAcceleration = nullptr;
};
