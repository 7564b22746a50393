#pragma once

#include "config/ConfSql.h"
#include "db/Database.h"

#include <memory>

namespace orvel {

// Opening the main connection from "ConfSQL.ini" at start. On failure
// `message` holds what the user is shown (the connection string never
// appears in it) and `db` is empty.
struct StartupConnection {
    enum class Outcome { Connected, NotConfigured, FileError, ConnectionFailed };

    Outcome outcome = Outcome::NotConfigured;
    std::unique_ptr<Database> db;
    QString message;
    QString detail; // the engine's own message, when there is one
};

StartupConnection openFromConfSql(const ConfSql &conf, const QString &key, const QString &connectionName);

} // namespace orvel
