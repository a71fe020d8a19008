#include "ui/framework/app/SingleInstance.h"

#include <QDir>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QtEndian>

#include <sys/socket.h>
#include <unistd.h>

namespace
{
constexpr int kConnectMs = 3000;

QByteArray EncodeHandover(const QString& strText)
{
    QByteArray data(4, '\0');
    qToLittleEndian<quint32>(quint32(strText.size()), data.data());
    for (QChar c : strText)
    {
        char b[2];
        qToLittleEndian<quint16>(c.unicode(), b);
        data.append(b, 2);
    }
    return data;
}
} // namespace

QString ReduceHandoverArgument(const QString& strCommandLine)
{
    QString str = strCommandLine;
    if (str.startsWith(u'"'))
    {
        // The quoted program path goes; an unquoted one stays.
        str.remove(0, 1);
        qsizetype n = str.indexOf(u'"');
        if (n > 0)
        {
            str.remove(0, n + 1);
        }
    }
    str = str.trimmed();
    while (str.endsWith(u'"'))
    {
        str.chop(1);
    }
    qsizetype nLast = str.lastIndexOf(u'"');
    if (!str.isEmpty() && nLast >= 0)
    {
        str.remove(0, nLast + 1);
    }
    return str;
}

QString JoinCommandLine(const QStringList& aArgs)
{
    QStringList a;
    for (const QString& s : aArgs)
    {
        a.append(u'"' + s + u'"');
    }
    return a.join(u' ');
}

bool IsPeerSameUser(QLocalSocket* pSocket)
{
    if (!pSocket)
    {
        return false;
    }
    qintptr fd = pSocket->socketDescriptor();
    if (fd < 0)
    {
        return false;
    }
    struct ucred cred
    {
    };
    socklen_t nLen = sizeof cred;
    if (getsockopt(int(fd), SOL_SOCKET, SO_PEERCRED, &cred, &nLen) != 0 || nLen != sizeof cred)
    {
        return false;
    }
    return cred.uid == getuid();
}

// ---- CSingleInstance ----

CSingleInstance::CSingleInstance(const QString& strName, QObject* pParent)
    : QObject(pParent)
    , m_strName(strName)
{
}

CSingleInstance::~CSingleInstance() = default;

QString CSingleInstance::DefaultName()
{
    // The per-user runtime folder is private to the user; a bare name would land in the shared
    // temporary folder, where another account could take it first.
    QString strFolder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    QString strName = QStringLiteral("BrivoZanthSingleInstance-") + QString::number(qulonglong(getuid()));
    return strFolder.isEmpty() ? strName : QDir(strFolder).filePath(strName);
}

namespace
{
// The running instance reads a file name against its own working folder, which opening a movie moves
// there: a name given relative to this start's folder goes over as the full path it names here.
QString AbsoluteHandoverPath(const QString& strText)
{
    if (strText.isEmpty() || strText.startsWith(u'-') || !QDir::isRelativePath(strText))
    {
        return strText;
    }
    return QDir::cleanPath(QDir::current().absoluteFilePath(strText));
}
} // namespace

bool CSingleInstance::Start(const QString& strCommandLine)
{
    return StartWith(ReduceHandoverArgument(strCommandLine));
}

bool CSingleInstance::Start(const QStringList& aArgs)
{
    // What the reduction of the quoted command line gives, without reading quotes in the names.
    return StartWith(aArgs.size() > 1 ? aArgs.last().trimmed() : QString());
}

bool CSingleInstance::StartWith(const QString& strArgument)
{
    const QString strText = AbsoluteHandoverPath(strArgument);
    if (Listen())
    {
        m_bFirstInstance = true;
        return true;
    }
    // A text that does not fit the hand-over is opened by this process itself.
    if (strText.isEmpty() || strText.size() > kMaxHandover || !HandOver(strText))
    {
        m_bIndependent = true;
        return true;
    }
    return false;
}

void CSingleInstance::Stop()
{
    if (m_pServer)
    {
        // Closing takes the name away, so that the next start listens on it.
        m_pServer->close();
        m_pServer->deleteLater();
        m_pServer = nullptr;
    }
}

bool CSingleInstance::Listen()
{
    // Asked first: listening would silently replace the socket of a running instance.
    QLocalSocket probe;
    probe.connectToServer(m_strName);
    if (probe.waitForConnected(kConnectMs))
    {
        probe.abort();
        return false;
    }
    // Nobody answers: any name left behind by a crashed instance is taken over.
    QLocalServer::removeServer(m_strName);
    m_pServer = new QLocalServer(this);
    m_pServer->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_pServer->listen(m_strName))
    {
        delete m_pServer;
        m_pServer = nullptr;
        return false;
    }
    connect(m_pServer, &QLocalServer::newConnection, this, &CSingleInstance::OnNewConnection);
    return true;
}

bool CSingleInstance::HandOver(const QString& strText)
{
    QLocalSocket socket;
    socket.connectToServer(m_strName);
    if (!socket.waitForConnected(kConnectMs) || !IsPeerSameUser(&socket))
    {
        return false;
    }
    socket.write(EncodeHandover(strText));
    bool bOk = socket.waitForBytesWritten(kConnectMs);
    socket.disconnectFromServer();
    if (socket.state() != QLocalSocket::UnconnectedState)
    {
        socket.waitForDisconnected(kConnectMs);
    }
    return bOk;
}

void CSingleInstance::OnNewConnection()
{
    while (QLocalSocket* pSocket = m_pServer->nextPendingConnection())
    {
        if (!IsPeerSameUser(pSocket))
        {
            pSocket->abort();
            pSocket->deleteLater();
            continue;
        }
        connect(pSocket, &QLocalSocket::readyRead, this, [this, pSocket] { OnReadyRead(pSocket); });
        connect(pSocket, &QLocalSocket::disconnected, pSocket, &QObject::deleteLater);
        if (pSocket->bytesAvailable() > 0)
        {
            OnReadyRead(pSocket);
        }
    }
}

void CSingleInstance::OnReadyRead(QLocalSocket* pSocket)
{
    if (pSocket->bytesAvailable() < 4)
    {
        return;
    }
    char head[4];
    pSocket->peek(head, 4);
    quint32 nCount = qFromLittleEndian<quint32>(head);
    if (nCount > quint32(kMaxHandover))
    {
        // Not one of ours, or damaged: nothing is opened.
        pSocket->abort();
        return;
    }
    if (pSocket->bytesAvailable() < qint64(4 + nCount * 2))
    {
        return;
    }
    pSocket->read(head, 4);
    QByteArray data = pSocket->read(qint64(nCount) * 2);
    QString strText;
    strText.reserve(qsizetype(nCount));
    for (quint32 i = 0; i < nCount; ++i)
    {
        strText.append(QChar(qFromLittleEndian<quint16>(data.constData() + i * 2)));
    }
    pSocket->disconnectFromServer();
    m_strLastHandover = strText;
    Q_EMIT HandoverReceived(strText);
}
