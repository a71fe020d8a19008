#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <QString>
#include <QStringList>

#include "player/display/ActionQueue.h"
#include "player/script/ScriptValue.h"

class SClip;
class SPlayer;
struct SDisplayObject;
class CNativeFunction;

// The native payload of a script object (Array elements, a Colour binding, a Date, a native function).
// Payloads that keep members (arrays) answer the element hooks; the others leave them to the member map.
class CNativeData
{
public:
    virtual ~CNativeData() = default;
    virtual QString ToText() const { return QStringLiteral("Object"); }
    virtual bool IsNativeFunction() const { return false; }
    virtual bool GetElement(const QString&, CStringAndType*) const { return false; }
    virtual bool SetElement(const QString&, const QString&, int) { return false; }
    virtual bool DeleteElement(const QString&) { return false; }
    virtual void ElementNames(QStringList&) const {}
};

// The member map of a script object: a hash of 17 buckets whose new entries go to the front of their
// bucket, enumerated bucket by bucket. The for-in order of a script follows from it. Hidden entries (the
// methods and links the player itself puts on objects) are found by name but never enumerated.
class CMemberMap
{
public:
    CStringAndType* Find(const QString& strKey);
    const CStringAndType* Find(const QString& strKey) const;
    CStringAndType&
    Set(const QString& strKey); // created empty (type 0) when missing; keeps a hidden entry hidden
    CStringAndType& SetShown(const QString& strKey); // as Set, and listed by for-in from now on
    bool Remove(const QString& strKey);
    void Hide(const QString& strKey);
    void Keys(QStringList& aOut) const; // the names a for-in loop sees
    void Clear();
    int GetCount() const { return m_nCount; }

private:
    static constexpr int kBuckets = 17;
    struct SEntry
    {
        QString strKey;
        CStringAndType value;
        int nNext = -1;
        bool bHidden = false;
    };
    static unsigned Hash(const QString& s);
    int FindIndex(const QString& strKey) const;
    int FindOrAdd(const QString& strKey);

    std::vector<SEntry> m_aEntries;
    std::vector<int> m_aFree;
    int m_aBuckets[kBuckets] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
    int m_nCount = 0;
};

// A script object of the built-in player: a plain object, a script function, a built-in with a native
// payload, or the script face of a placed movie clip. Every object is in one registry and travels between
// actions as a 12-byte reference text: four 0x01 bytes and the registry slot as eight hexadecimal digits
// (slots are never reused while objects live, so a reference never names a newer object).
class SObjectInstance
{
public:
    SObjectInstance();
    virtual ~SObjectInstance();
    SObjectInstance(const SObjectInstance&) = delete;
    SObjectInstance& operator=(const SObjectInstance&) = delete;

    // ---- Registry ----
    // Deletes the objects made for that player; when no other player keeps objects, every object.
    static void DestroyAll(SPlayer* pPlayer);
    static SObjectInstance* ForDisplayObject(SDisplayObject* pObject);
    static void ForgetDisplayObject(SDisplayObject* pObject);
    static void ForgetClip(SClip* pClip);
    static SObjectInstance* FromRef(const std::string& strText);
    static SObjectInstance* FromRef(const char* pText);
    static SObjectInstance* FromWideRef(const QString& strText);
    static std::string MakeRef(const SObjectInstance* pObject);
    // The player whose scripts are running: new objects belong to it.
    static SPlayer* s_pCurrentPlayer;

    // ---- Functions ----
    void Clear();
    void DefineFunction(const uint8_t* pCode, int nLength);
    void SetParamCount(int n);
    void SetParamName(int i, const char* pName);
    int GetParamCount() const { return int(m_aParams.size()); }
    const char* GetParamName(int i) const;
    void SetConstants(const SStringList& list) { m_constants.Assign(list); }
    const SStringList& GetConstants() const { return m_constants; }
    void SetNativeData(CNativeData* pData);
    CNativeData* GetNativeData() const { return m_pNative; }
    bool IsNativeFunction() const { return m_pNative && m_pNative->IsNativeFunction(); }
    CNativeFunction* AsNativeFunction() const;

    // ---- Members (names are trimmed and lower-cased first) ----
    bool GetOwnMember(const QString& strName, QString* pText, int* pType);
    bool GetMember(const QString& strName, QString* pText, int* pType);
    bool GetMemberNumber(const QString& strName, double* pOut, bool bUtf8);
    void SetMember(const QString& strName, const QString& strText, int nType);
    void SetMemberNumber(const QString& strName, int32_t n);
    bool DeleteMember(const QString& strName); // false when there was no such member
    // Keeps a member out of for-in loops: the built-in methods, prototype, constructor and __proto__
    // links the player sets are members here, where a script would find them by name only.
    void HideMember(const QString& strName);
    SObjectInstance* GetProto();
    SObjectInstance* GetConstructor();
    void ListMemberNames(QStringList& aOut);
    void PushMemberNames(SPlayer& player);
    QString ToDisplayText();
    bool GetMemberByNarrowName(const char* pName, bool bUtf8, std::string* pText, int* pType);
    void SetMemberByNarrowNames(const char* pName, const char* pText, bool bUtf8, int nType);
    // The SWF version of the level of the defining clip; 5 without one.
    int GetVersion() const;
    SPlayer* GetPlayer() const;

    bool m_bFunction = false;
    SDisplayObject* m_pDisplayObject = nullptr;
    std::vector<uint8_t> m_aCode; // the body's actions and two zero bytes
    // The defining clip. The objects of each clip are kept in a list of their own, so that a clip that
    // goes away (ForgetClip) reaches its objects without a walk over every object of the player.
    SClip* HomeClip() const { return m_pHomeClip; }
    void SetHomeClip(SClip* pClip);
    int32_t m_nIndex = -1;
    SPlayer* m_pOwnerPlayer = nullptr; // null for the built-in objects shared by every player

private:
    static QString NormalizeName(const QString& strName);

    SClip* m_pHomeClip = nullptr;
    SObjectInstance* m_pPrevOfClip = nullptr;
    SObjectInstance* m_pNextOfClip = nullptr;
    bool FindInPrototypes(const QString& strName, QString* pText, int* pType);

    CMemberMap m_members;
    std::vector<std::string> m_aParams;
    SStringList m_constants;
    CNativeData* m_pNative = nullptr; // owned unless it is a native function
};

// A built-in object of the table (global object, Math, the constructors and their methods).
class SSpecialObjectInstance : public SObjectInstance
{
public:
    explicit SSpecialObjectInstance(int nIndex);
    ~SSpecialObjectInstance() override;
    int32_t m_nBuiltinIndex;
};

void SetMemberByNarrowName(SObjectInstance* pObject, const char* pName, bool bUtf8, const QString& strValue,
                           int nType);
bool DeleteMemberByNarrowName(SObjectInstance* pObject, const char* pName, bool bUtf8);
