#pragma once

#include <cstring>
#include <initializer_list>
#include <variant>

#include <QByteArray>
#include <QString>

#include "swf/model/ActionRecords.h"
#include "swf/model/SwfCodes.h"

// A small writer of SWF action bytes for tests: each helper gives the bytes of one action, and
// blocks are built by joining them.
namespace actionbytes
{
inline QByteArray Op(uint8_t nCode)
{
    return QByteArray(1, char(nCode));
}

inline QByteArray U16(int n)
{
    QByteArray out;
    out.append(char(n & 0xFF));
    out.append(char((n >> 8) & 0xFF));
    return out;
}

// An action with a payload: the code, the 16-bit length, the bytes.
inline QByteArray WithPayload(uint8_t nCode, const QByteArray& payload)
{
    return Op(nCode) + U16(int(payload.size())) + payload;
}

inline QByteArray Z(const char* psz)
{
    return QByteArray(psz, qsizetype(std::strlen(psz) + 1));
}

// One pushed value: a string (QString), a 32-bit integer, a double or a boolean.
using PushValue = std::variant<QString, int, double, bool>;

inline QByteArray Push(std::initializer_list<PushValue> values)
{
    QByteArray payload;
    for (const PushValue& v : values)
    {
        if (const auto* pStr = std::get_if<QString>(&v))
        {
            payload += char(0) + pStr->toUtf8() + char(0);
        }
        else if (const auto* pInt = std::get_if<int>(&v))
        {
            payload += char(7);
            for (int i = 0; i < 4; ++i)
            {
                payload += char((uint32_t(*pInt) >> (8 * i)) & 0xFF);
            }
        }
        else if (const auto* pDouble = std::get_if<double>(&v))
        {
            // The high half first, each half little-endian.
            uint64_t nBits = 0;
            std::memcpy(&nBits, pDouble, sizeof nBits);
            payload += char(6);
            for (int i : {4, 5, 6, 7, 0, 1, 2, 3})
            {
                payload += char((nBits >> (8 * i)) & 0xFF);
            }
        }
        else
        {
            payload += char(5);
            payload += char(std::get<bool>(v) ? 1 : 0);
        }
    }
    return WithPayload(ACTION_PUSH, payload);
}

inline QByteArray PushNull()
{
    return WithPayload(ACTION_PUSH, QByteArray(1, char(2)));
}

inline QByteArray PushUndefined()
{
    return WithPayload(ACTION_PUSH, QByteArray(1, char(3)));
}

inline QByteArray PushPooled(int nIndex)
{
    return WithPayload(ACTION_PUSH, QByteArray(1, char(8)) + char(nIndex));
}

inline QByteArray Pool(std::initializer_list<const char*> strings)
{
    QByteArray payload = U16(int(strings.size()));
    for (const char* psz : strings)
    {
        payload += Z(psz);
    }
    return WithPayload(ACTION_CONSTANT_POOL, payload);
}

inline QByteArray GotoFrame(int nIndex)
{
    return WithPayload(ACTION_GOTO_FRAME, U16(nIndex));
}

inline QByteArray GotoLabel(const char* psz)
{
    return WithPayload(ACTION_GO_TO_LABEL, Z(psz));
}

inline QByteArray GotoFrame2(int nFlags)
{
    return WithPayload(ACTION_GOTO_FRAME2, QByteArray(1, char(nFlags)));
}

inline QByteArray GetUrl(const char* pszUrl, const char* pszTarget)
{
    return WithPayload(ACTION_GET_URL, Z(pszUrl) + Z(pszTarget));
}

inline QByteArray WaitForFrame(int nIndex, int nSkip)
{
    return WithPayload(ACTION_WAIT_FOR_FRAME, U16(nIndex) + char(nSkip));
}

inline QByteArray WaitForFrame2(int nSkip)
{
    return WithPayload(ACTION_WAIT_FOR_FRAME2, QByteArray(1, char(nSkip)));
}

inline QByteArray If(int nOffset)
{
    return WithPayload(ACTION_IF, U16(nOffset));
}

inline QByteArray Jump(int nOffset)
{
    return WithPayload(ACTION_JUMP, U16(nOffset));
}

// The frame-label record a timeline reader puts among a frame's actions.
inline QByteArray Label(const char* psz, bool bAnchor)
{
    return WithPayload(ACTION_FRAME_LABEL_RECORD,
                       CActionRecord::FrameLabel(QString::fromUtf8(psz), bAnchor).data);
}
} // namespace actionbytes
