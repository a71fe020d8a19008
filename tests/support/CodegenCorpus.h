#pragma once

#include <vector>

#include <QList>
#include <QString>
#include <QStringList>

// The code generator's corpus under tests/data/scripts/codegen: each script names the SWF versions it
// compiles for on its first line ("// versions: 4 5 6 7") and has beside it, as NAME.trace, what the
// independent player prints for it.
namespace bztest
{
struct SCodegenScript
{
    QString strName;
    QString strText;
    QStringList aExpected;
    QList<int> aVersions;
};

std::vector<SCodegenScript> LoadCodegenCorpus();
} // namespace bztest
