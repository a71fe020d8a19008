#pragma once

#include <iterator>

#include <QString>

#include "foundation/CrtRand.h"

// A script of exactly nLines lines for the script benchmarks, made of blocks picked at random (with a
// fixed seed, so every run reads the same text) from the templates; "%1" in a template becomes a
// number below 1000 so that names and values vary.
template <size_t N>
QString MakeTemplateScript(const char* const (&aTemplates)[N], int nLines)
{
    CCrtRand rand(1);
    QString strText;
    int nWritten = 0;
    while (nWritten < nLines)
    {
        const int nTemplate = rand.Next() % int(N);
        const QString strBlock = QString::fromLatin1(aTemplates[nTemplate])
                                     .replace(QLatin1String("%1"), QString::number(rand.Next() % 1000));
        const int nBlockLines = int(strBlock.count(u'\n'));
        if (nWritten + nBlockLines > nLines)
        {
            continue;
        }
        strText += strBlock;
        nWritten += nBlockLines;
    }
    return strText;
}
