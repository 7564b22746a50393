#pragma once

#include <QWidget>

namespace orvel::gui {

// "Sobre": program name, version and maker; also the splash at start.
class AboutWindow : public QWidget {
    Q_OBJECT
public:
    explicit AboutWindow(QWidget *parent = nullptr);
};

} // namespace orvel::gui
