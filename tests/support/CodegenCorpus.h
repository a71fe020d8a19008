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

// The line the version movie traces before each script's own lines.
QString CodegenCorpusMarker(const QString& strName);
// All scripts of one version in one movie, so that one player run checks them all: each script's own
// action block (its constant pool first) follows the previous one, with a marker trace before it. A
// later ConstantPool action replaces the earlier pool, and branch offsets are relative, so the blocks
// run as if each were alone. Empty when a script does not compile (its errors in *pErrors).
QByteArray CodegenVersionMovie(const std::vector<SCodegenScript>& aScripts, int nVersion,
                               QStringList* pErrors);
// What the version movie traces: each script's marker and its expected lines.
QStringList CodegenVersionTrace(const std::vector<SCodegenScript>& aScripts, int nVersion);
} // namespace bztest
