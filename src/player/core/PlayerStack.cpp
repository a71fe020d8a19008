// The script value stack of the player: texts with the SWF Push type codes (0 string, 1 constant,
// 2 null, 3 undefined, 5 boolean, 6 number), numbers kept as their text.
#include <cmath>
#include <cstdlib>
#include <cstring>

#include <QByteArray>
#include <QString>

#include "player/core/Player.h"
#include "player/script/ScriptLimits.h"
#include "player/script/ScriptValue.h"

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
} // namespace

void SPlayer::Push(const char* pText, int nType)
{
    // Every value a script makes or reads passes here: the place to count the copying of large texts
    // and to refuse one past the limit, which stops the script.
    const char* p = pText ? pText : "";
    size_t nLength = std::strlen(p);
    if (!ScriptTextFits(this, nLength))
    {
        p = "";
        nLength = 0;
    }
    AddScriptWork(*this, nLength);
    if (m_aStack.capacity() == 0)
    {
        m_aStack.reserve(128);
    }
    m_aStack.emplace_back(std::string(p, nLength), nType);
}

std::string SPlayer::Pop(int* pType)
{
    if (m_aStack.empty())
    {
        return std::string();
    }
    auto entry = std::move(m_aStack.back());
    m_aStack.pop_back();
    if (pType)
    {
        *pType = entry.second;
    }
    return std::move(entry.first);
}

void SPlayer::PushNumber(double d)
{
    Push(NumberToText(d).c_str(), TYPE_NUMBER);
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
        {
            return "false";
        }
        double d = 0;
        if (TextToNumber(s.c_str(), &d, m_root.m_nVersion >= 6))
        {
            return d != 0 ? "true" : "false";
        }
        return "NaN";
    }
    return s;
}

double SPlayer::PopNumber()
{
    int nType = TYPE_STRING;
    std::string s = Pop(&nType);
    return ValueToNumber(s, nType, m_root.m_nVersion);
}

std::string SPlayer::DescribeStack() const
{
    // The action trace describes the stack after every action: a script that piles up thousands of
    // values, or texts of megabytes, would make every line that long. The top of the stack is shown up
    // to a length that any trace reader can follow, the rest as "...".
    constexpr size_t kMaxShown = 1024;
    std::string out;
    for (size_t i = m_aStack.size(); i-- > 0;)
    {
        if (out.size() >= kMaxShown)
        {
            out += ", ...";
            break;
        }
        out += i + 1 == m_aStack.size() ? " -> " : ", ";
        const auto& e = m_aStack[i];
        std::string strShown = ValueToDisplayText(
            e.first.size() > kMaxShown ? e.first.substr(0, kMaxShown) : e.first, e.second, IsUtf8(), false);
        if (e.second == TYPE_STRING)
        {
            out += "\"" + strShown + "\"";
        }
        else
        {
            out += strShown;
        }
        if (e.second == TYPE_NULL)
        {
            out += "NULL";
        }
        else if (e.second == TYPE_UNDEFINED)
        {
            out += "undefined";
        }
    }
    return out;
}
