#pragma once

#include <QString>

namespace orvel {

// Where the per-workstation INI files ("ConfSQL.ini", "Quenvar.ini") live:
// the folder named by ORVEL_CONFIG_DIR, else the program's folder when the
// file is there or the folder is writable, else the user's configuration
// folder (the program's folder is read-only on Linux installations).
QString localConfigFile(const QString &name);

} // namespace orvel
