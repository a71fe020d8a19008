#pragma once

#include <cstdint>
#include <vector>

#include "ui/framework/dialogs/XDialog.h"

class QLineEdit;
class CLinePreview;

// The modal "Custom Stroke Style" dialog: a dash pattern typed with the minus sign and the space bar,
// with a live preview. The pattern always starts with a dash and ends with a gap.
class CCustomLineDlg : public CXDialog
{
    Q_OBJECT
public:
    explicit CCustomLineDlg(QWidget* pParent = nullptr);

    // The run lengths, alternately dash and gap (element 0 a dash), to and from the pattern text.
    void SetDashArray(const std::vector<uint32_t>& aDashes);
    void GetDashArray(std::vector<uint32_t>& aDashes) const;
    static QString PatternOf(const std::vector<uint32_t>& aDashes);
    static std::vector<uint32_t> DashesOf(const QString& strPattern);

    const QString& GetPattern() const { return m_strPattern; }
    QLineEdit* GetPatternEdit() const { return m_pEdit; }
    CLinePreview* GetPreview() const { return m_pPreview; }

private:
    void OnPatternChanged();

    QString m_strPattern = QStringLiteral("- ");
    QLineEdit* m_pEdit = nullptr;
    CLinePreview* m_pPreview = nullptr;
    bool m_bFixing = false;
};
