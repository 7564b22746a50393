#pragma once

#include <QMainWindow>

namespace orvel::gui {

// The program's main window; its menus and child windows come with the shell.
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(QWidget *parent = nullptr);
};

} // namespace orvel::gui
