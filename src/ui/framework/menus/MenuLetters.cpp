#include "ui/framework/menus/MenuLetters.h"

#include <map>

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QMenu>
#include <QPointer>
#include <QSet>
#include <QWidgetAction>

namespace
{
// A menu text taken apart: the characters of its label as shown ("&&" is one ampersand), the place of
// its letter among them (-1 none), and what follows the label (a tab and the key).
struct SMenuText
{
    QStringList aShown; // each as written: a character, or "&&"
    int nLetter = -1;
    QString strTail;
};

SMenuText Parse(const QString& strText)
{
    SMenuText t;
    const qsizetype nTab = strText.indexOf(u'\t');
    const QString strLabel = nTab < 0 ? strText : strText.left(nTab);
    t.strTail = nTab < 0 ? QString() : strText.mid(nTab);
    for (qsizetype i = 0; i < strLabel.size(); ++i)
    {
        if (strLabel[i] != u'&')
        {
            t.aShown.append(QString(strLabel[i]));
        }
        else if (i + 1 < strLabel.size() && strLabel[i + 1] == u'&')
        {
            t.aShown.append(QStringLiteral("&&"));
            ++i;
        }
        else if (i + 1 < strLabel.size() && t.nLetter < 0)
        {
            t.nLetter = int(t.aShown.size());
        }
    }
    return t;
}

QString Join(const SMenuText& t, int nLetter)
{
    QString str;
    for (int i = 0; i < int(t.aShown.size()); ++i)
    {
        if (i == nLetter)
        {
            str += u'&';
        }
        str += t.aShown[i];
    }
    return str + t.strTail;
}

bool CanBeLetter(const QString& strShown)
{
    return strShown.size() == 1 && strShown[0].isLetterOrNumber();
}

struct SItem
{
    QAction* pAction;
    SMenuText text;
    std::vector<std::pair<QChar, int>> aChoices; // letter and its place, the own letter first
    int nChosen = -1;                            // index into aChoices
    bool bOwn = false;                           // keeps its own letter, chosen before any other
};

std::vector<std::pair<QChar, int>> Choices(const SMenuText& t)
{
    std::vector<std::pair<QChar, int>> a;
    QSet<QChar> seen;
    auto add = [&](int n)
    {
        const QChar c = t.aShown[n][0].toLower();
        if (!seen.contains(c))
        {
            seen.insert(c);
            a.emplace_back(c, n);
        }
    };
    if (t.nLetter >= 0 && t.nLetter < int(t.aShown.size()) && CanBeLetter(t.aShown[t.nLetter]))
    {
        add(t.nLetter);
    }
    for (const bool bWordStarts : {true, false})
    {
        for (int n = 0; n < int(t.aShown.size()); ++n)
        {
            const bool bStart = n == 0 || !CanBeLetter(t.aShown[n - 1]);
            if (CanBeLetter(t.aShown[n]) && bStart == bWordStarts)
            {
                add(n);
            }
        }
    }
    return a;
}

// Finds the item a letter, moving others to other letters of theirs where that frees one (a matching
// by augmenting paths); items that keep their own letters move only when bMoveOwn.
bool Place(std::vector<SItem>& aItems, std::map<QChar, int>& owner, int nItem, QSet<QChar>& seen,
           bool bMoveOwn)
{
    SItem& item = aItems[size_t(nItem)];
    for (int k = 0; k < int(item.aChoices.size()); ++k)
    {
        const QChar c = item.aChoices[size_t(k)].first;
        if (seen.contains(c))
        {
            continue;
        }
        seen.insert(c);
        const auto it = owner.find(c);
        if (it == owner.end() || ((bMoveOwn || !aItems[size_t(it->second)].bOwn) &&
                                  Place(aItems, owner, it->second, seen, bMoveOwn)))
        {
            owner[c] = nItem;
            aItems[size_t(nItem)].nChosen = k;
            return true;
        }
    }
    return false;
}

constexpr const char* kWithoutLetters = "bzMenuWithoutLetters";

class CMenuLetterFilter : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* pWatched, QEvent* pEvent) override
    {
        if (pEvent->type() != QEvent::Show && pEvent->type() != QEvent::Hide)
        {
            return false;
        }
        auto* pMenu = qobject_cast<QMenu*>(pWatched);
        if (!pMenu || pMenu->property(kWithoutLetters).toBool())
        {
            return false;
        }
        if (pEvent->type() == QEvent::Show)
        {
            Restore(pMenu);
            auto& aChanged = m_changed[pMenu];
            for (const auto& [pAction, strOwn] : GiveMenuLetters(pMenu))
            {
                aChanged.push_back({pAction, strOwn, pAction->text()});
            }
        }
        else
        {
            Restore(pMenu);
        }
        return false;
    }

private:
    struct SChange
    {
        QPointer<QAction> pAction;
        QString strOwn, strGiven;
    };
    // The items take their own texts back, unless something renamed them meanwhile.
    void Restore(QMenu* pMenu)
    {
        const auto it = m_changed.find(pMenu);
        if (it == m_changed.end())
        {
            return;
        }
        for (const SChange& change : it->second)
        {
            if (change.pAction && change.pAction->text() == change.strGiven)
            {
                change.pAction->setText(change.strOwn);
            }
        }
        m_changed.erase(it);
    }

    std::map<QMenu*, std::vector<SChange>> m_changed;
};
} // namespace

void KeepMenuWithoutLetters(QMenu* pMenu)
{
    pMenu->setProperty(kWithoutLetters, true);
}

QString MenuTextLetter(const QString& strText)
{
    const SMenuText t = Parse(strText);
    return t.nLetter >= 0 && t.nLetter < int(t.aShown.size()) && CanBeLetter(t.aShown[t.nLetter])
               ? t.aShown[t.nLetter].toLower()
               : QString();
}

std::vector<std::pair<QAction*, QString>> GiveMenuLetters(QMenu* pMenu)
{
    std::vector<SItem> aItems;
    for (QAction* pAction : pMenu->actions())
    {
        if (pAction->isSeparator() || !pAction->isVisible() || pAction->text().isEmpty() ||
            qobject_cast<QWidgetAction*>(pAction))
        {
            continue;
        }
        SItem item{pAction, Parse(pAction->text()), {}};
        item.aChoices = Choices(item.text);
        aItems.push_back(std::move(item));
    }
    std::map<QChar, int> owner;
    // Own letters first, in menu order.
    for (int i = 0; i < int(aItems.size()); ++i)
    {
        SItem& item = aItems[size_t(i)];
        if (item.text.nLetter >= 0 && !item.aChoices.empty() &&
            item.aChoices.front().second == item.text.nLetter && !owner.contains(item.aChoices.front().first))
        {
            owner[item.aChoices.front().first] = i;
            item.nChosen = 0;
            item.bOwn = true;
        }
    }
    for (const bool bMoveOwn : {false, true})
    {
        for (int i = 0; i < int(aItems.size()); ++i)
        {
            if (aItems[size_t(i)].nChosen < 0)
            {
                QSet<QChar> seen;
                Place(aItems, owner, i, seen, bMoveOwn);
            }
        }
    }
    std::vector<std::pair<QAction*, QString>> aChanged;
    for (const SItem& item : aItems)
    {
        if (item.nChosen < 0)
        {
            continue;
        }
        const int nPlace = item.aChoices[size_t(item.nChosen)].second;
        if (nPlace != item.text.nLetter)
        {
            aChanged.emplace_back(item.pAction, item.pAction->text());
            item.pAction->setText(Join(item.text, nPlace));
        }
    }
    return aChanged;
}

void InstallMenuLetters()
{
    static QPointer<CMenuLetterFilter> s_pFilter;
    if (!s_pFilter && qApp)
    {
        s_pFilter = new CMenuLetterFilter(qApp);
        qApp->installEventFilter(s_pFilter);
    }
}
