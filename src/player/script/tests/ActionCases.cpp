#include "ActionCases.h"

#include "ActionAsm.h"

namespace acttest
{
namespace
{
using A = CActions;

const std::vector<int> kAll = {4, 5, 6, 7};
const std::vector<int> kFrom5 = {5, 6, 7};

QByteArray One(int v, const A& a)
{
    return ScriptMovie(uint8_t(v), a);
}

// obj.name(args...) with the arguments pushed last first by pushArgs, nArgs of them.
A& CallMethod(A& a, const std::string& obj, const std::string& name, int nArgs)
{
    a.Int(nArgs).GetVar(obj).Str(name).Op(0x52);
    return a;
}

A& CallFunction(A& a, const std::string& name, int nArgs)
{
    a.Int(nArgs).Str(name).Op(0x3D);
    return a;
}

// A one-frame sprite whose frame script sets its variable v to "own". Cases that share one movie in the
// comparison with the independent player take characters and depths of their own.
Bytes OwnVarSprite(uint16_t nId)
{
    return Sprite(nId, 1, {DoAction(A().Str("v").Str("own").Op(0x1D)), ShowFrame()});
}

QStringList Bool4(int v, bool b)
{
    return {v >= 5 ? (b ? "true" : "false") : (b ? "1" : "0")};
}

std::vector<SActionCase> MakeCases()
{
    std::vector<SActionCase> c;
    c.push_back({"arithmetic",
                 kAll,
                 [](int v)
                 {
                     A a;
                     a.Int(7).Int(2).Op(0x0A).Trace();
                     a.Int(7).Int(2).Op(0x0B).Trace();
                     a.Int(7).Int(2).Op(0x0C).Trace();
                     a.Int(7).Int(2).Op(0x0D).Trace();
                     a.Int(1).Int(3).Op(0x0D).Trace();
                     a.Num(-2.7).Op(0x18).Trace();
                     a.Num(0.5).Num(0.25).Op(0x0A).Trace();
                     return One(v, a);
                 },
                 {"9", "5", "14", "3.5", "0.333333333333333", "-2", "0.75"}});
    c.push_back({"number_text",
                 kFrom5,
                 [](int v)
                 {
                     A a;
                     a.Num(100).Trace().Num(-2.5).Trace().Int(2).Int(3).Op(0x0D).Trace();
                     a.Num(100000000000000.0).Trace().Num(123456789.125).Trace().Num(0.001).Trace();
                     a.Num(-0.0).Trace();
                     return One(v, a);
                 },
                 {"100", "-2.5", "0.666666666666667", "100000000000000", "123456789.125", "0.001", "0"}});
    c.push_back({"number_text_exponent",
                 kFrom5,
                 [](int v)
                 {
                     A a;
                     a.Num(1e15).Trace().Num(1.5e-6).Trace().Num(123456789012345678.0).Trace();
                     return One(v, a);
                 },
                 {"1e15", "1.5e-6", "1.23456789012346e17"},
                 "this player writes exponents without a sign (1e15), Flash Player 1e+15"});
    c.push_back({"string_actions",
                 kAll,
                 [](int v)
                 {
                     A a;
                     a.Str("ab").Str("cd").Op(0x21).Trace();
                     a.Str("hello").Op(0x14).Trace();
                     a.Str("hello").Int(2).Int(3).Op(0x15).Trace();
                     a.Str("A").Op(0x32).Trace();
                     a.Int(66).Op(0x33).Trace();
                     return One(v, a);
                 },
                 {"abcd", "5", "ell", "65", "B"}});
    c.push_back({"string_compare",
                 kAll,
                 [](int v) { return One(v, A().Str("a").Str("a").Op(0x13).Trace()); },
                 {},
                 nullptr,
                 [](int v) { return Bool4(v, true); }});
    c.push_back({"string_less",
                 kAll,
                 [](int v) { return One(v, A().Str("a").Str("b").Op(0x29).Trace()); },
                 {},
                 nullptr,
                 [](int v) { return Bool4(v, true); }});
    c.push_back({"less_and_equals",
                 kAll,
                 [](int v) { return One(v, A().Int(2).Int(3).Op(0x0F).Trace()); },
                 {},
                 nullptr,
                 [](int v) { return Bool4(v, true); }});
    c.push_back({"logic",
                 kAll,
                 [](int v)
                 {
                     A a;
                     a.Int(1).Int(0).Op(0x10).Trace().Int(1).Int(0).Op(0x11).Trace().Int(0).Op(0x12).Trace();
                     return One(v, a);
                 },
                 {},
                 nullptr,
                 [](int v)
                 {
                     QStringList l = Bool4(v, false);
                     l += Bool4(v, true);
                     l += Bool4(v, true);
                     return l;
                 }});
    c.push_back({"variables",
                 kAll,
                 [](int v)
                 {
                     A a;
                     a.Str("x").Int(5).Op(0x1D).GetVar("x").Trace();
                     a.Str("x").GetVar("x").Int(1).Op(0x0A).Op(0x1D).GetVar("x").Trace();
                     return One(v, a);
                 },
                 {"5", "6"}});
    c.push_back({"loop_with_branches",
                 kAll,
                 [](int v)
                 {
                     // s = 0; i = 1; while (i <= 10) { s += i; i++ } trace(s)
                     A a;
                     a.Str("s").Int(0).Op(0x1D).Str("i").Int(1).Op(0x1D);
                     a.Label(1).Int(10).GetVar("i").Op(0x0F).If(2); // 10 < i: done
                     a.Str("s").GetVar("s").GetVar("i").Op(0x0A).Op(0x1D);
                     a.Str("i").GetVar("i").Int(1).Op(0x0A).Op(0x1D).Jump(1);
                     a.Label(2).GetVar("s").Trace();
                     return One(v, a);
                 },
                 {"55"}});
    c.push_back({"random_of_one", kAll, [](int v) { return One(v, A().Int(1).Op(0x30).Trace()); }, {"0"}});
    c.push_back({"add2_and_types",
                 kFrom5,
                 [](int v)
                 {
                     A a;
                     a.Str("1").Int(2).Op(0x47).Trace();
                     a.Int(1).Int(2).Op(0x47).Trace();
                     a.Null().Str("x").Op(0x47).Trace();
                     a.Str("10").Str("9").Op(0x48).Trace();
                     a.Int(10).Int(9).Op(0x48).Trace();
                     a.Int(3).Int(2).Op(0x67).Trace();
                     return One(v, a);
                 },
                 {"12", "3", "nullx", "true", "false", "true"}});
    c.push_back({"equals2",
                 kFrom5,
                 [](int v)
                 {
                     A a;
                     a.Int(1).Str("1.0").Op(0x49).Trace();
                     a.Null().Undef().Op(0x49).Trace();
                     a.Undef().Undef().Op(0x49).Trace();
                     a.Bool(true).Int(1).Op(0x49).Trace();
                     a.Str("a").Str("b").Op(0x49).Trace();
                     a.Int(2).Int(3).Op(0x49).Trace();
                     return One(v, a);
                 },
                 {"true", "true", "true", "true", "false", "false"}});
    c.push_back({"typeof",
                 kFrom5,
                 [](int v)
                 {
                     A a;
                     a.Int(1).Op(0x44).Trace().Str("s").Op(0x44).Trace().Undef().Op(0x44).Trace();
                     a.Null().Op(0x44).Trace().Bool(true).Op(0x44).Trace();
                     a.Int(0).Op(0x43).Op(0x44).Trace();
                     a.Function("", {}, A()).Op(0x44).Trace();
                     a.Str("this").Op(0x1C).Op(0x44).Trace();
                     return One(v, a);
                 },
                 {"number", "string", "undefined", "null", "boolean", "object", "function", "movieclip"}});
    c.push_back({"objects",
                 kFrom5,
                 [](int v)
                 {
                     A a;
                     a.Str("o").Str("a").Int(1).Str("b").Str("x").Int(2).Op(0x43).Op(0x1D);
                     a.GetVar("o").Str("a").Op(0x4E).Trace();
                     a.GetVar("o").Str("b").Op(0x4E).Trace();
                     a.GetVar("o").Str("c").Int(3).Op(0x4F);
                     a.GetVar("o").Str("c").Op(0x4E).Trace();
                     a.GetVar("o").Str("a").Op(0x3A).Trace();
                     a.GetVar("o").Str("a").Op(0x4E).Trace();
                     a.GetVar("o").Str("a").Op(0x3A).Trace();
                     return One(v, a);
                 },
                 // Delete gives whether the member was there.
                 {"1", "x", "3", "true", "undefined", "false"}});
    c.push_back({"arrays",
                 kFrom5,
                 [](int v)
                 {
                     A a;
                     a.Str("arr").Int(3).Int(2).Int(1).Int(3).Op(0x42).Op(0x1D);
                     a.GetVar("arr").Trace();
                     a.GetVar("arr").Str("length").Op(0x4E).Trace();
                     a.GetVar("arr").Int(1).Op(0x4E).Trace();
                     a.GetVar("arr").Int(5).Str("x").Op(0x4F);
                     a.GetVar("arr").Str("length").Op(0x4E).Trace();
                     return One(v, a);
                 },
                 {"1,2,3", "3", "2", "6"}});
    c.push_back({"array_methods",
                 kFrom5,
                 [](int v)
                 {
                     A a;
                     a.Str("arr").Str("c").Str("b").Str("a").Int(3).Op(0x42).Op(0x1D);
                     a.Str("d");
                     CallMethod(a, "arr", "push", 1).Trace();
                     CallMethod(a, "arr", "pop", 0).Trace();
                     CallMethod(a, "arr", "shift", 0).Trace();
                     a.Str("z");
                     CallMethod(a, "arr", "unshift", 1).Trace();
                     CallMethod(a, "arr", "reverse", 0).Trace();
                     a.Str("-");
                     CallMethod(a, "arr", "join", 1).Trace();
                     a.Int(1);
                     CallMethod(a, "arr", "slice", 1).Trace();
                     CallMethod(a, "arr", "sort", 0);
                     a.GetVar("arr").Trace();
                     return One(v, a);
                 },
                 {"4", "d", "a", "3", "c,b,z", "c-b-z", "b,z", "b,c,z"}});
    c.push_back({"splice_and_concat",
                 kFrom5,
                 [](int v)
                 {
                     A a;
                     a.Str("arr").Str("d").Str("c").Str("b").Str("a").Int(4).Op(0x42).Op(0x1D);
                     a.Str("x").Int(2).Int(1);
                     CallMethod(a, "arr", "splice", 3).Trace();
                     a.GetVar("arr").Trace();
                     a.Int(5);
                     CallMethod(a, "arr", "concat", 1).Trace();
                     return One(v, a);
                 },
                 {"b,c", "a,x,d", "a,x,d,5"}});
    c.push_back({"functions",
                 kFrom5,
                 [](int v)
                 {
                     A body;
                     body.GetVar("a").GetVar("b").Op(0x47).Op(0x3E);
                     A a;
                     a.Function("sum", {"a", "b"}, body);
                     a.Int(3).Int(2);
                     CallFunction(a, "sum", 2).Trace();
                     A show;
                     show.GetVar("b").Trace();
                     a.Function("show", {"a", "b"}, show);
                     a.Int(1);
                     CallFunction(a, "show", 1).Op(0x17);
                     return One(v, a);
                 },
                 {"5", "undefined"}});
    c.push_back(
        {"recursion",
         kFrom5,
         [](int v)
         {
             // function fact(n) { if (n <= 1) return 1; return n * fact(n - 1); }
             A body;
             body.GetVar("n").Int(1).Op(0x67).If(1).Int(1).Op(0x3E);
             body.Label(1).GetVar("n").GetVar("n").Int(1).Op(0x0B).Int(1).Str("fact").Op(0x3D).Op(0x0C).Op(
                 0x3E);
             A a;
             a.Function("fact", {"n"}, body);
             a.Int(5);
             CallFunction(a, "fact", 1).Trace();
             return One(v, a);
         },
         {"120"}});
    c.push_back({"locals_and_this",
                 kFrom5,
                 [](int v)
                 {
                     A m;
                     m.Str("this").Op(0x1C).Str("x").Op(0x4E).Trace();
                     m.Str("t").Int(4).Op(0x3C).GetVar("t").Trace();
                     A a;
                     a.Str("o").Int(0).Op(0x43).Op(0x1D);
                     a.GetVar("o").Str("x").Int(3).Op(0x4F);
                     a.GetVar("o").Str("f").Function("", {}, m).Op(0x4F);
                     CallMethod(a, "o", "f", 0).Op(0x17);
                     a.GetVar("t").Trace();
                     return One(v, a);
                 },
                 {"3", "4", "undefined"}}); // the local is gone after the call
    c.push_back({"new_and_prototypes",
                 kFrom5,
                 [](int v)
                 {
                     A ctor;
                     ctor.Str("this").Op(0x1C).Str("x").Int(1).Op(0x4F);
                     A a;
                     a.Function("P", {}, ctor);
                     a.GetVar("P").Str("prototype").Op(0x4E).Str("y").Int(2).Op(0x4F);
                     a.Str("o").Int(0).Str("P").Op(0x40).Op(0x1D);
                     a.GetVar("o").Str("x").Op(0x4E).Trace();
                     a.GetVar("o").Str("y").Op(0x4E).Trace();
                     a.GetVar("o").GetVar("P").Op(0x54).Trace();
                     // a chain of three prototypes
                     a.Str("c").Int(0).Op(0x43).Op(0x1D).GetVar("c").Str("z").Int(7).Op(0x4F);
                     a.Str("b").Int(0).Op(0x43).Op(0x1D).GetVar("b").Str("__proto__").GetVar("c").Op(0x4F);
                     a.Str("d").Int(0).Op(0x43).Op(0x1D).GetVar("d").Str("__proto__").GetVar("b").Op(0x4F);
                     a.GetVar("d").Str("z").Op(0x4E).Trace();
                     return One(v, a);
                 },
                 {"1", "2", "true", "7"}});
    c.push_back({"registers_and_pool",
                 kFrom5,
                 [](int v)
                 {
                     A a;
                     a.Pool({"hello", "x"});
                     a.Const(0).Trace();
                     a.Int(5).StoreReg(0).Op(0x17).Reg(0).Trace();
                     a.Const(1).Int(9).Op(0x1D).Const(1).Op(0x1C).Trace();
                     return One(v, a);
                 },
                 {"hello", "5", "9"}});
    c.push_back({"enumerate",
                 kFrom5,
                 [](int v)
                 {
                     A a;
                     a.Str("o").Str("only").Int(1).Int(1).Op(0x43).Op(0x1D);
                     a.GetVar("o").Op(0x55);
                     a.Label(1).StoreReg(0).Null().Op(0x49).If(2).Reg(0).Trace().Jump(1);
                     a.Label(2);
                     a.Str("done").Trace();
                     return One(v, a);
                 },
                 // The Object methods every object holds as members stay out of the loop.
                 {"only", "done"}});
    c.push_back({"bitwise",
                 kFrom5,
                 [](int v)
                 {
                     A a;
                     a.Int(-1).Int(0).Op(0x65).Trace();
                     a.Int(-8).Int(1).Op(0x64).Trace();
                     a.Int(1).Int(33).Op(0x63).Trace();
                     a.Int(5).Int(3).Op(0x60).Trace();
                     a.Int(5).Int(3).Op(0x61).Trace();
                     a.Int(5).Int(3).Op(0x62).Trace();
                     return One(v, a);
                 },
                 {"4294967295", "-4", "2", "1", "7", "6"}});
    c.push_back({"math",
                 kFrom5,
                 [](int v)
                 {
                     A a;
                     auto math = [&a](const char* pName, std::initializer_list<double> args)
                     {
                         for (auto it = std::rbegin(args); it != std::rend(args); ++it)
                         {
                             a.Num(*it);
                         }
                         a.Int(int(args.size())).GetVar("Math").Str(pName).Op(0x52).Trace();
                     };
                     math("floor", {2.7});
                     math("max", {2, 3});
                     math("min", {2, 3});
                     math("abs", {-4});
                     math("round", {-2.5});
                     math("sqrt", {16});
                     math("pow", {2, 10});
                     math("ceil", {1.2});
                     return One(v, a);
                 },
                 {"2", "3", "2", "4", "-2", "4", "1024", "2"}});
    c.push_back({"string_methods",
                 kFrom5,
                 [](int v)
                 {
                     A a;
                     a.Str("s").Str("Hello").Op(0x1D);
                     CallMethod(a, "s", "toUpperCase", 0).Trace();
                     a.Int(1);
                     CallMethod(a, "s", "charAt", 1).Trace();
                     a.Str("l");
                     CallMethod(a, "s", "indexOf", 1).Trace();
                     a.Str("l");
                     CallMethod(a, "s", "lastIndexOf", 1).Trace();
                     a.Int(3).Int(1);
                     CallMethod(a, "s", "substr", 2).Trace();
                     a.Int(1).Int(3);
                     CallMethod(a, "s", "substring", 2).Trace();
                     a.Int(-3);
                     CallMethod(a, "s", "slice", 1).Trace();
                     a.Str("l");
                     CallMethod(a, "s", "split", 1).Trace();
                     a.GetVar("s").Str("length").Op(0x4E).Trace();
                     return One(v, a);
                 },
                 {"HELLO", "e", "2", "3", "ell", "el", "llo", "He,,o", "5"}});
    c.push_back({"parse_and_radix",
                 kFrom5,
                 [](int v)
                 {
                     A a;
                     a.Str("12abc");
                     CallFunction(a, "parseInt", 1).Trace();
                     a.Str("3.5");
                     CallFunction(a, "parseFloat", 1).Trace();
                     a.Str("n").Int(255).Op(0x1D).Int(16);
                     CallMethod(a, "n", "toString", 1).Trace();
                     return One(v, a);
                 },
                 {"12", "3.5", "ff"}});
    // escape keeps only ASCII letters and digits, one escape per byte of the movie text; unescape reads
    // "+" as a space and drops a "%" that two hexadecimal digits do not follow, with what it read for it.
    c.push_back({"escape_and_unescape",
                 kFrom5,
                 [](int v)
                 {
                     A a;
                     a.Str("a b&c=d/-_.*+@Z9");
                     CallFunction(a, "escape", 1).Trace();
                     a.Num(12.5);
                     CallFunction(a, "escape", 1).Trace();
                     a.Bool(true);
                     CallFunction(a, "escape", 1).Trace();
                     a.Str("b").Str("a");
                     CallFunction(a, "escape", 2).Trace();
                     const char* aUnescape[] = {"a%20b%26c%3d+x", "%41%62", "%",    "a%4",
                                                "a%4g",           "%g1b",   "%zz%4"};
                     for (const char* p : aUnescape)
                     {
                         a.Str(p);
                         CallFunction(a, "unescape", 1).Trace();
                     }
                     return One(v, a);
                 },
                 {"a%20b%26c%3Dd%2F%2D%5F%2E%2A%2B%40Z9", "12%2E5", "true", "a", "a b&c= x", "Ab", "", "a",
                  "a", "1b", "z"}});
    // From version 6 the movie text is UTF-8: a character beyond ASCII gives one escape per byte.
    c.push_back({"escape_of_utf8",
                 {6, 7},
                 [](int v)
                 {
                     A a;
                     a.Str("\xC3\xA9");
                     CallFunction(a, "escape", 1).Trace();
                     return One(v, a);
                 },
                 {"%C3%A9"}});
    c.push_back({"date_utc",
                 kFrom5,
                 [](int v)
                 {
                     A a;
                     a.Str("d").Int(0).Int(1).Str("Date").Op(0x40).Op(0x1D);
                     CallMethod(a, "d", "getUTCFullYear", 0).Trace();
                     CallMethod(a, "d", "getUTCDay", 0).Trace();
                     CallMethod(a, "d", "getTime", 0).Trace();
                     return One(v, a);
                 },
                 {"1970", "4", "0"}});
    c.push_back({"object_constructor_and_tostring",
                 kFrom5,
                 [](int v)
                 {
                     A a;
                     a.Str("o").Int(0).Str("Object").Op(0x40).Op(0x1D);
                     a.GetVar("o").Str("k").Int(1).Op(0x4F);
                     a.GetVar("o").Str("k").Op(0x4E).Trace();
                     return One(v, a);
                 },
                 {"1"}});
    c.push_back({"trace_text",
                 kAll,
                 [](int v)
                 {
                     A a;
                     a.Undef().Trace().Null().Trace().Bool(true).Trace().Bool(false).Trace();
                     a.Int(0).Int(0).Op(0x0E).Trace(); // Equals pushes a boolean
                     a.Str("text").Trace().Num(0.5).Trace();
                     return One(v, a);
                 },
                 {},
                 "the independent player shows undefined before SWF 5 as well",
                 [](int v)
                 {
                     if (v < 5)
                     {
                         return QStringList{"", "", "1", "0", "1", "text", "0.5"};
                     }
                     return QStringList{"undefined", "null", "true", "false", "true", "text", "0.5"};
                 }});
    // SWF 4 addressing, as a movie of that time writes it: variables of other timelines by slash paths
    // ("/clip:var", "clip:var", "../:var"), tellTarget by SetTarget and SetTarget2, and properties by
    // target strings. The clip is a sprite placed in the same frame; its own frame script has run first.
    c.push_back({"slash_paths_and_tell_target",
                 kAll,
                 [](int v)
                 {
                     A a;
                     a.Str("/slashClip:v").Str("inside").Op(0x1D);
                     a.GetVar("/slashClip:v").Trace().GetVar("slashClip:v").Trace();
                     a.Str("/:top").Str("root").Op(0x1D);
                     a.SetTarget("slashClip").GetVar("v").Trace().GetVar("/:top").Trace();
                     a.GetVar("../:top").Trace().Str("w").Str("set inside").Op(0x1D).SetTarget("");
                     a.GetVar("slashClip:w").Trace();
                     a.Str("slashClip").Int(13).Op(0x22).Trace().Str("/slashClip").Int(11).Op(0x22).Trace();
                     a.Str("slashClip").Int(0).Int(15).Op(0x23).Str("slashClip").Int(0).Op(0x22).Trace();
                     a.Str("/slashClip").Op(0x20).GetVar("v").Trace().Str("").Op(0x20).GetVar("top").Trace();
                     return QByteArray(Movie(uint8_t(v), {OwnVarSprite(41), PlaceSprite(41, 41, "slashClip"),
                                                          DoAction(a), ShowFrame()}));
                 },
                 {"inside", "inside", "inside", "root", "root", "set inside", "slashClip", "/slashClip", "15",
                  "inside", "root"}});
    // duplicateMovieClip and removeMovieClip as SWF 4 writes them: CloneSprite at a depth of the script
    // range (16384 and up), which RemoveSprite may remove; afterwards the copy's property reads undefined.
    c.push_back({"clone_and_remove_sprite",
                 kFrom5,
                 [](int v)
                 {
                     A a;
                     a.Str("cloneSource").Str("slashCopy").Int(16384 + 7).Op(0x24);
                     a.Str("slashCopy").Int(13).Op(0x22).Trace().GetVar("slashCopy:v").Trace();
                     a.Str("slashCopy").Op(0x25).Str("slashCopy").Int(13).Op(0x22).Trace();
                     return QByteArray(
                         Movie(uint8_t(v), {OwnVarSprite(43), PlaceSprite(43, 43, "cloneSource"), DoAction(a),
                                            ShowFrame()}));
                 },
                 {"slashCopy", "undefined", "undefined"}});
    // A number that overflowed is kept as the text "Infinity" and reads back as infinite wherever a number
    // is needed; the same text as a string is not a number.
    c.push_back({"infinities",
                 kAll,
                 [](int v)
                 {
                     A a;
                     a.Str("big").Num(1e308).Num(10).Op(0x0C).Op(0x1D);
                     a.GetVar("big").Trace();
                     a.GetVar("big").Int(1).Op(0x0F).Trace();
                     a.GetVar("big").Int(1).Op(0x47).Trace();
                     a.GetVar("big").GetVar("big").Op(0x0B).Trace();
                     a.GetVar("big").Num(-1).Op(0x0C).Int(0).Op(0x0F).Trace();
                     a.GetVar("big").GetVar("big").Op(0x0E).Trace();
                     a.Str("Infinity").Int(1).Op(0x0C).Trace();
                     return One(v, a);
                 },
                 {},
                 nullptr,
                 [](int v)
                 {
                     QStringList l = {"Infinity"};
                     l += Bool4(v, false);
                     l += {"Infinity", "NaN"};
                     l += Bool4(v, true);
                     l += Bool4(v, true);
                     l += v >= 5 ? "NaN" : "0";
                     return l;
                 }});
    // A clip shows as the path of its own names, even where a name is a word of the script language or has
    // a space.
    c.push_back({"clip_names_in_paths",
                 kFrom5,
                 [](int v)
                 {
                     A a;
                     a.GetVar("in").Trace();
                     a.GetVar("in").Op(0x45).Trace();
                     a.Str("in").Str("my clip").Int(16384 + 62).Op(0x24);
                     a.GetVar("my clip").Trace();
                     return QByteArray(Movie(uint8_t(v), {OwnVarSprite(61), PlaceSprite(61, 61, "in"),
                                                          DoAction(a), ShowFrame()}));
                 },
                 {"_level0.in", "_level0.in", "_level0.my clip"}});
    // hitTest of a point: by the clip's bounds, or with the shape flag by what the clip draws. The clip
    // holds two squares apart, so a point between them is inside the bounds but on no shape.
    c.push_back({"hit_test_points_and_shapes",
                 kFrom5,
                 [](int v)
                 {
                     A a;
                     for (int x : {5, 15, 35})
                     {
                         a.Int(5).Int(x);
                         CallMethod(a, "twoSquares", "hitTest", 2).Trace();
                         a.Bool(true).Int(5).Int(x);
                         CallMethod(a, "twoSquares", "hitTest", 3).Trace();
                     }
                     const Bytes squares = Sprite(71, 1, {Place(1, 72), Place(2, 73), ShowFrame()});
                     return QByteArray(Movie(
                         uint8_t(v), {RectShape(72, 0, 0, 10, 10), RectShape(73, 20, 0, 30, 10), squares,
                                      PlaceSprite(71, 71, "twoSquares"), DoAction(a), ShowFrame()}));
                 },
                 {"true", "true", "true", "false", "false", "false"}});
    // Operands missing from the stack read as undefined: 0 as numbers, "undefined" in a trace.
    c.push_back({"empty_stack",
                 {5, 6},
                 [](int v)
                 {
                     A a;
                     a.Op(0x0A).Trace().Op(0x47).Trace().Trace();
                     return One(v, a);
                 },
                 {"0", "0", "undefined"}});
    return c;
}
} // namespace

const std::vector<SActionCase>& ActionCases()
{
    static const std::vector<SActionCase> s_cases = MakeCases();
    return s_cases;
}
} // namespace acttest
