#pragma once

#include <cstdint>
#include <string>

#include <QString>

#include "player/script/ObjectInstance.h"

class SClip;
class SPlayer;

// ---- The native call protocol ----

struct SNativeContext
{
    SPlayer* pPlayer = nullptr;
    SObjectInstance** ppThis = nullptr; // the caller's slot of the this object (may hold null)
    SClip* pClip = nullptr;             // the clip whose script made the call
    const char* pMethod = "";           // the name under which the native was called
    bool bConstruct = false;            // a new expression

    SObjectInstance* This() const { return ppThis ? *ppThis : nullptr; }
    // The SWF version of the movie that owns the this object; 6 without one.
    int Version() const;
    bool Utf8() const { return Version() >= 6; }
    SDisplayObject* Place() const; // the calling clip's display object, for messages
};

struct SNativeArgs
{
    int nCount = 0;
    const int* pTypes = nullptr;
    const std::string* pTexts = nullptr;
};

struct SNativeResult
{
    std::string strText;
    bool bHasText = false;
    int32_t nInteger = 0;
    double dNumber = 0.0;
    int nType = VALUE_NULL;

    void SetText(const std::string& s, int nTypeIn)
    {
        strText = s;
        bHasText = true;
        nType = nTypeIn;
    }
    void SetUndefined() { SetText(std::string(), VALUE_UNDEFINED); }
    void SetNumber(double d)
    {
        dNumber = d;
        nType = VALUE_NUMBER;
    }
    void SetInteger(int32_t n)
    {
        nInteger = n;
        nType = VALUE_INTEGER;
    }
};

// A native function of the built-in table. One static instance per index lives for the whole process;
// script objects only point to it.
class CNativeFunction : public CNativeData
{
public:
    explicit CNativeFunction(int nIndex);
    QString ToText() const override { return QStringLiteral("Function"); }
    bool IsNativeFunction() const override { return true; }
    virtual void Call(const SNativeContext& ctx, const SNativeArgs& args, SNativeResult& result) = 0;
    virtual bool IsConstructor() const { return false; }
};

// ---- The table of built-in objects ----

constexpr int kBuiltinCount = 91;
enum : int
{
    BUILTIN_GLOBAL = 0,
    BUILTIN_PROTOTYPE = 1,
    BUILTIN_PROTO_ROOT = 2,
    BUILTIN_FUNCTION = 3,
    BUILTIN_OBJECT = 4,
    BUILTIN_MATH = 11,
    BUILTIN_DATE = 32,
    BUILTIN_ARRAY = 71,
    BUILTIN_COLOR = 85,
    BUILTIN_STRING = 90
};

SObjectInstance* GetBuiltinObject(int nIndex);
void BuildBuiltinObjects();
void AddObjectMethods(SObjectInstance* pObject);
void AddBuiltinMember(SObjectInstance* pObject, const char* pName, int nIndex);
// Adds the methods of a family whose natives stand in the table one after another from nFirst: each
// name refers to the built-in object of its index.
template <size_t N>
void AddBuiltinMethods(SObjectInstance* pObject, const char* const (&aNames)[N], int nFirst)
{
    for (size_t i = 0; i < N; ++i)
    {
        AddBuiltinMember(pObject, aNames[i], nFirst + int(i));
    }
}
CNativeFunction* GetNativeFunction(int nIndex);
void ClearBuiltinSlot(int nIndex, SObjectInstance* pObject);

// Calls the native payload of a function object; reports "not supported" for objects without one.
bool CallNative(SObjectInstance* pFunction, const SNativeContext& ctx, const SNativeArgs& args,
                SNativeResult& result);

// ---- Helpers shared by the natives ----
QString ArgWide(const SNativeContext& ctx, const SNativeArgs& args, int i);
bool ArgInteger(const SNativeContext& ctx, const SNativeArgs& args, int i, int32_t* pOut);
SObjectInstance* ArgObject(const SNativeContext& ctx, const SNativeArgs& args, int i);
void ReportNativeMessage(const SNativeContext& ctx, const char* pFormat, bool bError);
// Math.random's generator: 0 to 32767 from the player's state, as the C library's rand() gives them.
int32_t ScriptLibraryRandom(SPlayer& player);
// A new script object owned by the calling clip, constructed as an Array with no elements.
SObjectInstance* CreateArrayObject(const SNativeContext& ctx);
SObjectInstance* CreateArrayObject(SPlayer* pPlayer, SClip* pClip, int nCount, const int* pTypes,
                                   const std::string* pTexts);
// Family registration (called in the build order of the table).
void RegisterObjectNatives();
void RegisterMathNatives();
void RegisterColorNatives();
void RegisterDateNatives();
void RegisterArrayNatives();

// ---- The opening of a native ----

// What a family of natives says when one is called wrongly; each text has one %s for the method's name.
struct SNativeMisuse
{
    const char* pAsConstructor; // a method called with new: the call does nothing
    const char* pWrongThis;     // a method called on an object without the family's payload
    bool bError;                // reported as errors rather than warnings
};

// True when a method may run; false, after the family's message, when it was called with new.
bool OpenMethod(const SNativeContext& ctx, const SNativeMisuse& misuse);

// The this object's payload for a method of its family; null, after the family's message, when the
// method was called with new or on an object without that payload.
template <class TData>
TData* OpenMethodOn(const SNativeContext& ctx, const SNativeMisuse& misuse)
{
    if (!OpenMethod(ctx, misuse))
    {
        return nullptr;
    }
    SObjectInstance* pThis = ctx.This();
    auto* pData = pThis ? dynamic_cast<TData*>(pThis->GetNativeData()) : nullptr;
    if (!pData)
    {
        ReportNativeMessage(ctx, misuse.pWrongThis, misuse.bError);
    }
    return pData;
}

// The this object of a constructor native; null, after answering undefined with the message "'%s' is a
// constructor function - invalid call", when it was called without new.
SObjectInstance* OpenConstructor(const SNativeContext& ctx, SNativeResult& result);
