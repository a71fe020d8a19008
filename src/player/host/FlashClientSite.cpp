#include "player/host/FlashClientSite.h"

#include <algorithm>
#include <cstring>

#include <QFileInfo>

#include "player/host/MovieFolderFiles.h"

using namespace flashsite;

QUrl flashsite::MovieUrl(const QString& strName)
{
    QUrl url;
    url.setScheme(QLatin1String(kScheme));
    url.setHost(QLatin1String(kMovieHost));
    url.setPath(QLatin1String(kMovieFolderPath) + strName);
    return url;
}

// ---- MyStream ----

void MyStream::SetData(const QByteArray& bytes, bool bStreaming)
{
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_data = bytes;
        m_bComplete = !bStreaming;
    }
    Notify();
}

void MyStream::Deliver(const QByteArray& block)
{
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_data.append(block);
    }
    Notify();
}

void MyStream::Finish()
{
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_bComplete = true;
    }
    Notify();
}

bool MyStream::IsComplete() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_bComplete;
}

qint64 MyStream::Size() const
{
    std::lock_guard<std::mutex> lock(m_lock);
    return m_data.size();
}

qint64 MyStream::Read(qint64 nPos, char* pOut, qint64 nMax) const
{
    std::lock_guard<std::mutex> lock(m_lock);
    const qint64 nCount = std::clamp<qint64>(m_data.size() - nPos, 0, nMax);
    if (nCount > 0)
    {
        std::memcpy(pOut, m_data.constData() + nPos, size_t(nCount));
    }
    return nCount;
}

int MyStream::AddListener(std::function<void()> fn)
{
    m_aListeners.emplace_back(m_nNextListener, std::move(fn));
    return m_nNextListener++;
}

void MyStream::RemoveListener(int nId)
{
    std::erase_if(m_aListeners, [nId](const auto& e) { return e.first == nId; });
}

void MyStream::Notify()
{
    // A listener may remove itself while it is told.
    const auto aListeners = m_aListeners;
    for (const auto& [nId, fn] : aListeners)
    {
        fn();
    }
}

// ---- MyBindHost ----

void MyBindHost::SetMovie(const QString& strName, const QString& strFolder)
{
    m_strMovieName = strName;
    m_strFolder = strFolder;
    m_bFirstLoad = true;
}

SBinding MyBindHost::CreateMoniker(const QUrl& url)
{
    const QString strPath = url.path(QUrl::FullyDecoded);
    if (url.scheme() != QLatin1String(kScheme) || url.host() != QLatin1String(kMovieHost) ||
        !strPath.startsWith(QLatin1String(kMovieFolderPath)))
    {
        return {SBinding::BIND_REFUSED, QString()};
    }
    const QString strName = strPath.mid(int(std::strlen(kMovieFolderPath)));
    if (m_bFirstLoad && !m_strMovieName.isEmpty() && strName == m_strMovieName)
    {
        m_bFirstLoad = false;
        return {SBinding::BIND_MOVIE, QString()};
    }
    const QString strFile = ResolveMovieFolderFile(m_strFolder, strName, true);
    if (!strFile.isEmpty() && QFileInfo(strFile).isFile())
    {
        return {SBinding::BIND_FILE, strFile};
    }
    // A name that keeps to the folder but names no file there is missing; any other is refused.
    const QString strInside = ResolveMovieFolderFile(m_strFolder, strName, false);
    return {strInside.isEmpty() ? SBinding::BIND_REFUSED : SBinding::BIND_MISSING, strInside};
}
