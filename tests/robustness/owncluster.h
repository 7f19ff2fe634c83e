#pragma once
// A PostgreSQL cluster of the test's own, on a free loopback port, so the test may restart or
// freeze its server without touching the one the rest of the suite uses. Needs root (the server
// runs as the postgres user) and the server binaries; otherwise available() is false.
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace pm::test {

class OwnCluster {
public:
    static QString bin() { return QStringLiteral("/usr/lib/postgresql/15/bin"); }
    static bool available() { return ::geteuid() == 0 && QFileInfo::exists(bin() + QStringLiteral("/pg_ctl")); }

    // initdb and start; false (with the reason) when the server did not come up.
    bool start(QString* why)
    {
        port_ = freePort();
        QProcess::execute(QStringLiteral("chown"), {QStringLiteral("postgres"), dir_.path()});
        return asPostgres(QStringLiteral("%1/initdb -N -D %2/data -A trust -U postgres -E UTF8 --locale=C.UTF-8")
                              .arg(bin(), dir_.path()), why)
            && asPostgres(ctl(QStringLiteral("start")), why);
    }
    bool restart(QString* why = nullptr) { return asPostgres(ctl(QStringLiteral("restart -m fast")), why); }
    ~OwnCluster()
    {
        if (port_)
            asPostgres(QStringLiteral("%1/pg_ctl -D %2/data -m immediate stop").arg(bin(), dir_.path()), nullptr);
    }
    QString conninfo(const QString& dbname) const
    {
        return QStringLiteral("host=127.0.0.1 port=%1 user=postgres dbname=%2").arg(port_).arg(dbname);
    }

private:
    QString ctl(const QString& action) const
    {
        return QStringLiteral("%1/pg_ctl -D %2/data -l %2/log -w %3 -o \"-p %4 -k %2 -c listen_addresses=127.0.0.1 -c fsync=off\"")
            .arg(bin(), dir_.path(), action)
            .arg(port_);
    }
    static bool asPostgres(const QString& command, QString* why)
    {
        QProcess p;
        p.start(QStringLiteral("su"), {QStringLiteral("postgres"), QStringLiteral("-c"), command});
        const bool ok = p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
        if (!ok && why)
            *why = command + QLatin1Char('\n') + QString::fromLocal8Bit(p.readAllStandardError() + p.readAllStandardOutput());
        return ok;
    }
    static int freePort()
    {
        const int s = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t len = sizeof a;
        ::bind(s, reinterpret_cast<sockaddr*>(&a), len);
        ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &len);
        ::close(s);
        return ntohs(a.sin_port);
    }

    QTemporaryDir dir_{QStringLiteral("/tmp/pm-own-pg.XXXXXX")};
    int port_ = 0;
};

} // namespace pm::test
