#pragma once

#include <QCoreApplication>
#include <QProcess>
#include <QStringList>

// Runs orvel-fiscal-cli (built beside the test) as the demo user, with its
// configuration and settings in `pasta`. Gives the exit code (-1 when it did
// not end normally) and, in `saida`, what it printed on both streams.
inline int executaCli(const QString &pasta, const QStringList &argumentos, QString *saida = nullptr)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("ORVEL_SENHA"), QStringLiteral("demo"));
    env.insert(QStringLiteral("ORVEL_CONFIG_DIR"), pasta);
    env.insert(QStringLiteral("ORVEL_SETTINGS"), pasta + QStringLiteral("/settings.ini"));
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(QCoreApplication::applicationDirPath() + QStringLiteral("/orvel-fiscal-cli"), argumentos);
    if (!p.waitForFinished(120000))
        return -1;
    if (saida)
        *saida = QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}
