/*
 * Turns the stored entry for a key in ConfSql into an open Database or an outcome for the user: a
 * missing, unreadable or corrupt entry returns before any connection is tried, and an engine error
 * while opening is caught, with its text kept in detail.
 */
#include "StartupConnection.h"

namespace orvel {

StartupConnection openFromConfSql(const ConfSql &conf, const QString &key, const QString &connectionName)
{
    StartupConnection result;
    const ConfSql::Result stored = conf.read(key);
    switch (stored.status) {
    case ConfSql::Status::Missing:
        result.outcome = StartupConnection::Outcome::NotConfigured;
        result.message = QString::fromUtf8(kMsgConfigureConexao);
        return result;
    case ConfSql::Status::Unreadable:
        result.outcome = StartupConnection::Outcome::FileError;
        result.message = QString::fromUtf8(kMsgErroArquivoInicializacao);
        return result;
    case ConfSql::Status::Corrupt:
        // A damaged value deciphers to nothing usable: the same as a failed connection.
        result.outcome = StartupConnection::Outcome::ConnectionFailed;
        result.message = QString::fromUtf8(kMsgNaoConectou);
        return result;
    case ConfSql::Status::Ok:
        break;
    }
    // Only DatabaseError is caught; on failure db stays empty, the message is the same one a
    // corrupt entry gets, and detail carries the engine's text.
    try {
        result.db = Database::open(stored.connectionString, connectionName);
        result.outcome = StartupConnection::Outcome::Connected;
    } catch (const DatabaseError &e) {
        result.outcome = StartupConnection::Outcome::ConnectionFailed;
        result.message = QString::fromUtf8(kMsgNaoConectou);
        result.detail = e.message();
    }
    return result;
}

} // namespace orvel
