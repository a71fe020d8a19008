#pragma once

#include <QObject>
#include <QString>

class QLocalServer;
class QLocalSocket;

// Reduces a command line to the text a later start hands to the running instance: the last
// double-quoted argument, or the whole text after the quoted program path when nothing else is quoted.
QString ReduceHandoverArgument(const QString& strCommandLine);

// Joins program arguments into one command line the way the shell registration writes it (every
// argument in double quotes), so that the reduction above sees what it would see from the shell.
QString JoinCommandLine(const QStringList& aArgs);

// The single-instance guard: the first start listens on a local socket named per user; a later start
// with something to open hands the text over and ends, a later start without it runs on its own. Both
// ends check that the peer runs as the same user, so no other account can feed or receive file names.
class CSingleInstance : public QObject
{
    Q_OBJECT
public:
    // The text handed over fits the old shared block: at most 2,047 characters and the terminator.
    static constexpr int kMaxHandover = 2047;

    explicit CSingleInstance(const QString& strName = DefaultName(), QObject* pParent = nullptr);
    ~CSingleInstance() override;

    // "BrivoZanthSingleInstance-<user id>".
    static QString DefaultName();

    // Decides this process's part from its command line. Answers false when the running instance took
    // the text: this process should end now.
    bool Start(const QString& strCommandLine);
    // The same from the program's arguments (the program first): the text is the last argument as it
    // stands, so that a file name holding double quotes goes over whole.
    bool Start(const QStringList& aArgs);
    // The first instance stops taking hand-overs (the program is ending): a later start then becomes
    // the first instance itself.
    void Stop();

    bool IsFirstInstance() const { return m_bFirstInstance; }
    bool IsIndependentInstance() const { return m_bIndependent; }
    // True for the first instance and for an independent one.
    bool IsSingleInstanceOwner() const { return m_bFirstInstance || m_bIndependent; }
    // The text of the last hand-over received.
    const QString& GetLastHandover() const { return m_strLastHandover; }

Q_SIGNALS:
    // A later start handed over a text to open (on the interface thread).
    void HandoverReceived(const QString& strText);

private:
    bool StartWith(const QString& strText);
    bool Listen();
    bool HandOver(const QString& strText);
    void OnNewConnection();
    void OnReadyRead(QLocalSocket* pSocket);

    QString m_strName;
    QLocalServer* m_pServer = nullptr; // owned by this object
    bool m_bFirstInstance = false;
    bool m_bIndependent = false;
    QString m_strLastHandover;
};

// True when the other end of a connected local socket runs under this process's user id.
bool IsPeerSameUser(QLocalSocket* pSocket);
