#pragma once

#include "db/Database.h"

#include <memory>

class QWidget;

namespace orvel::gui {

// Opens the main connection from "ConfSQL.ini"; on a first installation asks
// for it and stores it enciphered. Returns nothing (after telling the user)
// when the program cannot go on.
std::unique_ptr<Database> connectAtStart(QWidget *parent);

} // namespace orvel::gui
