#pragma once

#include <algorithm>
#include <cmath>
#include <type_traits>

#include <QDoubleSpinBox>
#include <QSpinBox>
#include <QString>
#include <QValidator>

// A number field whose value typed beyond its range takes the nearer bound when the field is left. A plain
// spin box refuses the keystroke that leaves the range instead, so "150" in a field of 0 to 100 would read
// as 15, and a minus sign could not be typed at all. TBox is QSpinBox or QDoubleSpinBox.
template <class TBox>
class TClampingSpinBox : public TBox
{
public:
    using TBox::TBox;

    QValidator::State validate(QString& str, int& nPos) const override
    {
        const QValidator::State state = TBox::validate(str, nPos);
        if (state != QValidator::Invalid)
        {
            return state;
        }
        double d = 0;
        if (ReadNumber(str, d))
        {
            return QValidator::Intermediate;
        }
        // A sign on its own starts a number below the range.
        const QString strNumber = Stripped(str);
        return strNumber == u'-' || strNumber == u'+' ? QValidator::Intermediate : state;
    }

    void fixup(QString& str) const override
    {
        double d = 0;
        if (ReadNumber(str, d))
        {
            const double dClamped = std::clamp(d, double(this->minimum()), double(this->maximum()));
            str = this->prefix() + Text(dClamped) + this->suffix();
            return;
        }
        TBox::fixup(str);
    }

private:
    QString Text(double d) const
    {
        if constexpr (std::is_same_v<TBox, QSpinBox>)
        {
            return this->textFromValue(int(std::lround(d)));
        }
        else
        {
            return this->textFromValue(d);
        }
    }
    QString Stripped(const QString& str) const
    {
        QString strNumber = str;
        if (strNumber.startsWith(this->prefix()))
        {
            strNumber.remove(0, this->prefix().size());
        }
        if (strNumber.endsWith(this->suffix()))
        {
            strNumber.chop(this->suffix().size());
        }
        return strNumber.trimmed();
    }
    bool ReadNumber(const QString& str, double& d) const
    {
        bool bOk = false;
        d = this->locale().toDouble(Stripped(str), &bOk);
        return bOk && std::isfinite(d);
    }
};

using CClampingSpinBox = TClampingSpinBox<QSpinBox>;
using CClampingDoubleSpinBox = TClampingSpinBox<QDoubleSpinBox>;
