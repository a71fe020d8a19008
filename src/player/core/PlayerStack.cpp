// The script value stack of the player: texts with the SWF Push type codes (0 string, 1 constant,
// 2 null, 3 undefined, 5 boolean, 6 number), numbers kept as their text.
#include <cmath>
#include <cstdlib>

#include <QByteArray>
#include <QString>

#include "player/core/Player.h"

namespace
{
enum : int
{
    TYPE_STRING = 0,
    TYPE_NULL = 2,
    TYPE_UNDEFINED = 3,
    TYPE_BOOLEAN = 5,
    TYPE_NUMBER = 6
};

// The number's text as scripts see it: integers without a fraction, others with up to 15 significant
// digits; NaN and the infinities by name.
std::string NumberText(double d)
{
    if (std::isnan(d))
        return "NaN";
    if (std::isinf(d))
        return d > 0 ? "Infinity" : "-Infinity";
    if (d == std::floor(d) && std::abs(d) < 1e15)
        return std::to_string(static_cast<long long>(d));
    return QString::number(d, 'g', 15).toStdString();
}

// Reads a number from the start of a text; false when nothing reads as one.
bool ReadNumber(const std::string& s, double* pOut)
{
    const char* p = s.c_str();
    char* pEnd = nullptr;
    double d = std::strtod(p, &pEnd);
    *pOut = pEnd == p ? 0.0 : d;
    return pEnd != p;
}
} // namespace

void SPlayer::Push(const char* pText, int nType)
{
    if (m_aStack.capacity() == 0)
        m_aStack.reserve(128);
    m_aStack.emplace_back(pText ? pText : "", nType);
}

std::string SPlayer::Pop(int* pType)
{
    if (m_aStack.empty())
        return std::string();
    auto entry = std::move(m_aStack.back());
    m_aStack.pop_back();
    if (pType)
        *pType = entry.second;
    return std::move(entry.first);
}

void SPlayer::PushNumber(double d)
{
    Push(NumberText(d).c_str(), TYPE_NUMBER);
}

void SPlayer::PushBoolean(bool b)
{
    Push(b ? "1" : (m_root.m_nVersion >= 5 ? "" : "0"), TYPE_BOOLEAN);
}

std::string SPlayer::PopString()
{
    int nType = TYPE_STRING;
    std::string s = Pop(&nType);
    if (m_root.m_nVersion >= 5 && nType == TYPE_BOOLEAN)
    {
        if (s.empty())
            return "false";
        double d = 0;
        if (ReadNumber(s, &d))
            return d != 0 ? "true" : "false";
        return "NaN";
    }
    return s;
}

double SPlayer::PopNumber()
{
    int nType = TYPE_STRING;
    std::string s = Pop(&nType);
    double d = 0;
    if (!ReadNumber(s, &d) && nType == TYPE_STRING && m_root.m_nVersion >= 5)
        return std::nan("");
    return d;
}

std::string SPlayer::DescribeStack() const
{
    std::string out;
    for (size_t i = m_aStack.size(); i-- > 0;)
    {
        out += i + 1 == m_aStack.size() ? " -> " : ", ";
        const auto& e = m_aStack[i];
        if (e.second == TYPE_STRING)
            out += "\"" + e.first + "\"";
        else
            out += e.first;
        if (e.second == TYPE_NULL)
            out += "NULL";
        else if (e.second == TYPE_UNDEFINED)
            out += "undefined";
    }
    return out;
}
