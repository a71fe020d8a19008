#pragma once

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include <QByteArray>

// A small assembler of SWF action lists and movies for the interpreter's tests: each test writes the
// exact actions it runs.
namespace acttest
{
using Bytes = std::vector<uint8_t>;

class CActions
{
public:
    // ---- Push items ----
    CActions& Str(const std::string& s);
    CActions& Num(double d); // a double item
    CActions& Float(float f);
    CActions& Int(int32_t n);
    CActions& Bool(bool b);
    CActions& Null();
    CActions& Undef();
    CActions& Reg(uint8_t r);
    CActions& Const(uint16_t n);
    // ---- Actions ----
    CActions& Op(uint8_t nCode); // an action without a record
    CActions& Record(uint8_t nCode, const Bytes& body);
    CActions& Trace() { return Op(0x26); }
    CActions& GetVar(const std::string& name) { return Str(name).Op(0x1C); }
    CActions& SetVar(const std::string& name); // the value is on the stack
    CActions& Pool(std::initializer_list<std::string> items);
    CActions& StoreReg(uint8_t r) { return Record(0x87, {r}); }
    CActions& Goto(uint16_t nFrame) { return Record(0x81, {uint8_t(nFrame), uint8_t(nFrame >> 8)}); }
    CActions& SetTarget(const std::string& s);
    // A function; the body ends without an End byte. An empty name pushes the function.
    CActions& Function(const std::string& name, std::initializer_list<std::string> params,
                       const CActions& body);
    // Branches to a label placed later or earlier with Label().
    CActions& Jump(int nLabel) { return Branch(0x99, nLabel); }
    CActions& If(int nLabel) { return Branch(0x9D, nLabel); }
    CActions& Label(int nLabel);
    // The bytes, with the final End byte when bEnd.
    Bytes Build(bool bEnd = true) const;

private:
    CActions& Push(const Bytes& item);
    CActions& Branch(uint8_t nCode, int nLabel);
    Bytes m_out;
    std::vector<std::pair<size_t, int>> m_aFixups; // position of an offset, label
    std::vector<std::pair<int, size_t>> m_aLabels;
};

// Little-endian fields of tags.
void U16(Bytes& b, uint32_t v);
void U32(Bytes& b, uint32_t v);
Bytes Tag(int nCode, const Bytes& body);
Bytes DoAction(const CActions& a);
Bytes ShowFrame();
// A sprite definition of its own tags (ShowFrame included by the caller), nFrames frames.
Bytes Sprite(uint16_t nId, uint16_t nFrames, const std::vector<Bytes>& tags);
Bytes PlaceSprite(uint16_t nDepth, uint16_t nId, const char* pName);
// The removal of the object at the depth (RemoveObject2).
Bytes Remove(uint16_t nDepth);
// A filled rectangle (pixels) as a shape definition, and a plain placement of any character.
Bytes RectShape(uint16_t nId, int x0, int y0, int x1, int y1);
Bytes Place(uint16_t nDepth, uint16_t nId);
// A whole movie: header, background, the tags, End.
QByteArray Movie(uint8_t nVersion, const std::vector<Bytes>& tags, uint16_t nFrames = 1);
// The common case: one frame whose DoAction holds the actions.
QByteArray ScriptMovie(uint8_t nVersion, const CActions& a);
} // namespace acttest
