#include "app/LayoutSnapshot.h"

#include <QIODevice>
#include <QSettings>
#include <QtEndian>

#include "foundation/Profile.h"

namespace
{
// Nested records deeper than this, or texts and data longer than what is left of the file, are damage.
constexpr int kMaxDepth = 64;

std::unique_ptr<QSettings> OpenSettings()
{
    return std::make_unique<QSettings>(Profile::GetFile(), QSettings::IniFormat);
}

bool ReadKey(QSettings& s, SProfileKey& key)
{
    for (const QString& strName : s.childKeys())
    {
        if (strName.isEmpty())
        {
            return false;
        }
        const QVariant v = s.value(strName);
        SProfileValue value;
        value.strName = strName;
        switch (v.typeId())
        {
        case QMetaType::QByteArray:
            value.nType = SProfileValue::TYPE_BINARY;
            value.data = v.toByteArray();
            break;
        case QMetaType::QString:
        {
            value.nType = SProfileValue::TYPE_TEXT;
            const QString str = v.toString();
            value.data = QByteArray(reinterpret_cast<const char*>(str.utf16()), str.size() * 2);
            value.data.append(2, '\0');
            break;
        }
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::Bool:
        {
            value.nType = SProfileValue::TYPE_NUMBER;
            value.data.resize(4);
            qToLittleEndian<int32_t>(int32_t(v.toInt()), value.data.data());
            break;
        }
        default:
            return false; // lists and other kinds have no place in a snapshot
        }
        key.aValues.append(value);
    }
    for (const QString& strGroup : s.childGroups())
    {
        SProfileKey sub;
        sub.strName = strGroup;
        s.beginGroup(strGroup);
        const bool bRead = ReadKey(s, sub);
        s.endGroup();
        if (!bRead)
        {
            return false;
        }
        key.aSubKeys.append(sub);
    }
    return true;
}

bool WriteKey(QSettings& s, const SProfileKey& key)
{
    for (const SProfileKey& sub : key.aSubKeys)
    {
        if (sub.strName.isEmpty())
        {
            return false;
        }
        s.beginGroup(sub.strName);
        const bool bWritten = WriteKey(s, sub);
        s.endGroup();
        if (!bWritten)
        {
            return false;
        }
    }
    for (const SProfileValue& value : key.aValues)
    {
        if (value.strName.isEmpty())
        {
            return false;
        }
        switch (value.nType)
        {
        case SProfileValue::TYPE_BINARY:
            s.setValue(value.strName, value.data);
            break;
        case SProfileValue::TYPE_TEXT:
        {
            qsizetype nUnits = value.data.size() / 2;
            const auto* p = reinterpret_cast<const char16_t*>(value.data.constData());
            while (nUnits > 0 && p[nUnits - 1] == 0)
            {
                --nUnits; // the terminator
            }
            s.setValue(value.strName, QString::fromUtf16(p, nUnits));
            break;
        }
        case SProfileValue::TYPE_NUMBER:
            if (value.data.size() != 4)
            {
                return false;
            }
            s.setValue(value.strName, int(qFromLittleEndian<int32_t>(value.data.constData())));
            break;
        default:
            return false;
        }
    }
    return true;
}

bool PutInt(QIODevice& device, int32_t n)
{
    char buf[4];
    qToLittleEndian<int32_t>(n, buf);
    return device.write(buf, 4) == 4;
}

bool PutText(QIODevice& device, const QString& str)
{
    QByteArray bytes(str.size() * 2, '\0');
    for (qsizetype i = 0; i < str.size(); ++i)
    {
        qToLittleEndian<uint16_t>(str.at(i).unicode(), bytes.data() + 2 * i);
    }
    return PutInt(device, int32_t(str.size())) && device.write(bytes) == bytes.size();
}

bool GetInt(QIODevice& device, int32_t& n)
{
    char buf[4];
    if (device.read(buf, 4) != 4)
    {
        return false;
    }
    n = qFromLittleEndian<int32_t>(buf);
    return true;
}

// A count or length that the rest of the file can hold (each item takes at least nItemBytes).
bool GetCount(QIODevice& device, int32_t& n, qint64 nItemBytes)
{
    return GetInt(device, n) && n >= 0 &&
           (device.isSequential() || n * nItemBytes <= device.bytesAvailable());
}

bool GetText(QIODevice& device, QString& str)
{
    int32_t nUnits = 0;
    if (!GetCount(device, nUnits, 2))
    {
        return false;
    }
    const QByteArray bytes = device.read(qint64(nUnits) * 2);
    if (bytes.size() != qint64(nUnits) * 2)
    {
        return false;
    }
    str.resize(nUnits);
    for (int32_t i = 0; i < nUnits; ++i)
    {
        str[i] = QChar(qFromLittleEndian<uint16_t>(bytes.constData() + 2 * i));
    }
    return true;
}

bool ReadRecord(QIODevice& device, SProfileKey& key, int nDepth)
{
    int32_t nReserved = 0, nValues = 0, nSubKeys = 0;
    if (nDepth > kMaxDepth || !GetInt(device, nReserved) || !GetText(device, key.strName) ||
        !GetCount(device, nValues, 16))
    {
        return false;
    }
    for (int32_t i = 0; i < nValues; ++i)
    {
        SProfileValue value;
        int32_t nSize = 0;
        if (!GetInt(device, nReserved) || !GetInt(device, value.nType) || !GetText(device, value.strName) ||
            !GetCount(device, nSize, 1))
        {
            return false;
        }
        value.data = device.read(nSize);
        if (value.data.size() != nSize)
        {
            return false;
        }
        key.aValues.append(value);
    }
    if (!GetCount(device, nSubKeys, 16))
    {
        return false;
    }
    for (int32_t i = 0; i < nSubKeys; ++i)
    {
        SProfileKey sub;
        if (!ReadRecord(device, sub, nDepth + 1))
        {
            return false;
        }
        key.aSubKeys.append(sub);
    }
    return true;
}
} // namespace

bool ReadProfileKey(const QString& strSection, SProfileKey& key)
{
    auto s = OpenSettings();
    s->beginGroup(strSection);
    return ReadKey(*s, key);
}

bool WriteProfileKey(const QString& strSection, const SProfileKey& key)
{
    auto s = OpenSettings();
    s->beginGroup(strSection);
    const bool bWritten = WriteKey(*s, key);
    s->endGroup();
    s->sync();
    return bWritten && s->status() == QSettings::NoError;
}

bool WriteKeyRecord(QIODevice& device, const SProfileKey& key)
{
    if (!PutInt(device, 0) || !PutText(device, key.strName) || !PutInt(device, int32_t(key.aValues.size())))
    {
        return false;
    }
    for (const SProfileValue& value : key.aValues)
    {
        if (!PutInt(device, 0) || !PutInt(device, value.nType) || !PutText(device, value.strName) ||
            !PutInt(device, int32_t(value.data.size())) || device.write(value.data) != value.data.size())
        {
            return false;
        }
    }
    if (!PutInt(device, int32_t(key.aSubKeys.size())))
    {
        return false;
    }
    for (const SProfileKey& sub : key.aSubKeys)
    {
        if (!WriteKeyRecord(device, sub))
        {
            return false;
        }
    }
    return true;
}

bool ReadKeyRecord(QIODevice& device, SProfileKey& key)
{
    key = SProfileKey();
    return ReadRecord(device, key, 0);
}
