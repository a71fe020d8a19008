// Add to Library: the dialog's name and choice, then each object goes into the movie's library under
// a free name, linked to its new item or copied there.
#include "AddToLibrary.h"

#include <QRegularExpression>

#include "document/DocObj.h"
#include "document/StringIds.h"
#include "document/commands/StringIds.h"
#include "foundation/ScriptNames.h"
#include "foundation/StringTable.h"
#include "model/symbol/SymbolObj.h"

namespace
{
IAddToLibraryChooser*& InstalledChooser()
{
    static IAddToLibraryChooser* s_pChooser = nullptr;
    return s_pChooser;
}

// The name an object of several goes in under: its own, without a numbered suffix such as " (3)".
QString BaseName(const QString& strName)
{
    static const QRegularExpression reNumbered(QStringLiteral("\\s*\\(\\d+\\)$"));
    QString str = strName;
    str.remove(reNumbered);
    str = str.trimmed();
    return str.isEmpty() ? LoadResString(IDS_UNTITLED) : str;
}

// strBase, else strBase_1, strBase_2 ... : the first that no library item of the object's kind has.
QString FreeName(CDocObj& doc, const QString& strBase, const CSymbolObj* p)
{
    QString str = strBase;
    for (int n = 1; doc.FindLibraryItem(str, p->GetRuntimeClass()); ++n)
    {
        str = QStringLiteral("%1_%2").arg(strBase).arg(n);
    }
    return str;
}
} // namespace

IAddToLibraryChooser* SetAddToLibraryChooser(IAddToLibraryChooser* p)
{
    IAddToLibraryChooser* pOld = InstalledChooser();
    InstalledChooser() = p;
    return pOld;
}

IAddToLibraryChooser* GetAddToLibraryChooser()
{
    return InstalledChooser();
}

namespace doccmd
{
QString MakeLibraryName(const QString& strText)
{
    // An object without a name proposes no name, so that what the user types is the whole name (an
    // identifier's "_" stood in front of it).
    if (strText.trimmed().isEmpty())
    {
        return QString();
    }
    QString str = MakeValidInstanceName(strText);
    // The target path words an instance may be named after are still keywords of the language.
    if (str.compare(QStringLiteral("this"), Qt::CaseInsensitive) == 0)
    {
        str += u'_';
    }
    return str;
}

bool CanAddToLibrary(const CSymbolObj* p)
{
    return p && !p->IsScene() && !p->IsButtonState() && !p->IsAudio() && p->GetLinkageClassName().isEmpty();
}

bool AddObjectsToLibrary(CDocObj& doc, const std::vector<CSymbolObj*>& aObjects)
{
    IAddToLibraryChooser* pChooser = GetAddToLibraryChooser();
    if (aObjects.empty() || !pChooser)
    {
        return false;
    }
    SAddToLibraryChoice choice;
    choice.strName = aObjects.size() == 1 ? MakeLibraryName(aObjects.front()->GetName())
                                          : LoadResString(IDS_ADD_TO_LIBRARY_SEVERAL);
    for (const CSymbolObj* p : aObjects)
    {
        choice.bForceCopy = choice.bForceCopy || p->ArePropertiesLocked();
    }
    if (!pChooser->Choose(doc, choice))
    {
        return false;
    }
    const bool bLink = choice.bLink && !choice.bForceCopy;
    bool bAnnounced = false;
    for (CSymbolObj* p : aObjects)
    {
        const QString strWanted = aObjects.size() == 1 ? choice.strName : BaseName(p->GetName());
        const QString strName = FreeName(doc, MakeLibraryName(BaseName(strWanted)), p);
        if (!bAnnounced)
        {
            doc.AnnounceMovieChange(FormatResString(IDS_UNDO_ADD_TO_LIBRARY, {strName}), false, 0);
            bAnnounced = true;
        }
        if (bLink)
        {
            p->AddToLibraryAsLink(strName, false);
        }
        else
        {
            p->AddCopyToLibrary(strName, false);
        }
    }
    doc.RefreshLibraryTree();
    return true;
}
} // namespace doccmd
