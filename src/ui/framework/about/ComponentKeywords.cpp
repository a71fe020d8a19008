#include "ui/framework/about/ComponentKeywords.h"

#include <initializer_list>
#include <utility>

namespace
{
using Keywords = std::initializer_list<std::pair<const char*, int>>;

int Find(const QString& str, Keywords aTable, int nOther)
{
    for (const auto& [pKeyword, nCode] : aTable)
    {
        if (str.compare(QLatin1String(pKeyword), Qt::CaseInsensitive) == 0)
        {
            return nCode;
        }
    }
    return nOther;
}
} // namespace

int ParseParamType(const QString& str)
{
    return Find(str,
                {{"Group", 0},
                 {"Int", 1},
                 {"Number", 2},
                 {"String", 3},
                 {"Boolean", 4},
                 {"Color", 5},
                 {"Documentation", 6},
                 {"ObjectProperties", 7},
                 {"FileList", 8},
                 {"ImageList", 8},
                 {"FileOpen", 9},
                 {"Folder", 10}},
                -1);
}

int ParseFileKind(const QString& str)
{
    return Find(str,
                {{"Bzm", 1},
                 {"Image", 2},
                 {"Video", 3},
                 {"Audio", 4},
                 {"Text", 5},
                 {"HTML", 6},
                 {"XML", 7},
                 {"Other", 8}},
                -1);
}

int ParseEditKind(const QString& str)
{
    return Find(str, {{"group", 0},        {"edit", 1},         {"list", 2},
                      {"combo", 3},        {"spin", 4},         {"color+alpha", 5},
                      {"color", 6},        {"large edit", 8},   {"URL", 9},
                      {"Local file", 10},  {"Static text", 11}, {"properties", 12},
                      {"Other File", 13},  {"File List", 13},   {"Audio File", 14},
                      {"Video File", 15},  {"Image File", 16},  {"Animation File", 17},
                      {"Vector File", 18}, {"Text File", 19},   {"checkbox", 20},
                      {"pushbutton", 21},  {"popup edit", 22},  {"folderCtrl", 23}},
                -1);
}

int ParseHandleHit(const QString& strKind, const QString& strPosition)
{
    const int nKind = Find(strKind,
                           {{"InRect", 16},
                            {"OnRect", 32},
                            {"InEllipse", 48},
                            {"OnEllipse", 64},
                            {"OnEdge", 80},
                            {"OnPoint", 96}},
                           112);
    const int nPosition = Find(strPosition,
                               {{"TopLeft", 0},
                                {"Top", 1},
                                {"TopRight", 2},
                                {"Left", 3},
                                {"Center", 4},
                                {"Entire", 4},
                                {"Right", 5},
                                {"BottomLeft", 6},
                                {"Bottom", 7},
                                {"BottomRight", 8}},
                               0);
    return -(nKind + nPosition);
}

bool ParseYes(const QString& str)
{
    return str == QLatin1String("Yes") || str.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 ||
           str.compare(QLatin1String("yes"), Qt::CaseInsensitive) == 0 || str == QLatin1String("1");
}

bool ParseEnable(const QString& str)
{
    return str == QLatin1String("Enable");
}
