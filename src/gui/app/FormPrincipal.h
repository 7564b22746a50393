#pragma once

#include "MenuTable.h"
#include "app/Session.h"

#include <QHash>
#include <QMainWindow>
#include <QPointer>
#include <functional>

class QActionGroup;
class QLabel;
class QMdiArea;
class QMdiSubWindow;

namespace orvel {
class Database;
}

namespace orvel::gui {

class AtualizacaoDaBase;
class LoginWindow;
class VerificacaoDeVersao;

// The main window: the menu, the child-window area, the status bar, and the
// dispatch of every menu command (right check, one copy per command,
// modal or not, cascade after opening).
class FormPrincipal : public QMainWindow {
    Q_OBJECT
public:
    using WindowFactory = std::function<QWidget *(FormPrincipal *owner)>;

    FormPrincipal(Database &db, QWidget *parent = nullptr);
    ~FormPrincipal() override;

    Database &database() { return m_db; }
    Session &session() { return m_session; }
    QMdiArea *mdiArea() const { return m_mdi; }
    QAction *action(const QString &command) const { return m_actions.value(command); }
    QLabel *statusPanel(int index) const;

    // Registers the window a command opens.
    void registerWindow(const QString &command, WindowFactory factory);
    bool hasWindow(const QString &command) const { return m_factories.contains(command); }
    void runCommand(const QString &command);
    // Shows a window in the child-window area (freed when it closes) and
    // cascades the windows: for windows that other windows open.
    void mostraNaArea(QWidget *window);

    // Access gate: true when the logged user holds the right on the option;
    // otherwise shows "Acesso Negado!".
    bool VerificaAcesso(int optionCode, const QString &right);

    // Opens the login window (at start, or to change user).
    LoginWindow *showLogin(bool canCancel);

    AtualizacaoDaBase *atualizacaoDaBase() const { return m_atualizacao; }
    VerificacaoDeVersao *verificacaoDeVersao() const { return m_versao; }

    static QString caption();
    // The program's version as major.minor.release.build.
    static QString compilacao();

    // Whether the menu and the child windows accept work (not before a login).
    bool workEnabled() const;

signals:
    void loginFinished();

protected:
    bool event(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The memory key of a child window's size and place.
    static QString chaveDoLugar(const QWidget *form);
    // Panel 2: the hint of the menu entry under the mouse, cut to the panel.
    void mostraDica(const QString &dica);
    void buildMenus();
    void buildStatusBar();
    void openWindow(const MenuEntry &entry);
    void runAction(const QString &command);
    void afterLogin();
    void setWorkEnabled(bool enabled);
    void conferenciaQuenvar(const MenuEntry &entry);
    void acessoRemoto();
    void tile(Qt::Orientation orientation);
    void cascata();
    void cabeNoEspaco(QMdiSubWindow *sub);
    void showNotAvailable(const MenuEntry &entry);

    Database &m_db;
    Session m_session;
    QMdiArea *m_mdi = nullptr;
    bool m_ajustando = false;
    QHash<QString, QAction *> m_actions;
    // One window per command: the one open, brought forward when asked again
    // (the validator, opened from the menu and from the generation windows).
    QHash<QString, QPointer<QWidget>> m_abertas;
    QHash<QString, MenuEntry> m_entries;
    QHash<QString, WindowFactory> m_factories;
    QList<QLabel *> m_panels;
    QActionGroup *m_arrangement = nullptr;
    QPointer<LoginWindow> m_login;
    bool m_confirmedExit = false;
    AtualizacaoDaBase *m_atualizacao = nullptr;
    VerificacaoDeVersao *m_versao = nullptr;
};

} // namespace orvel::gui
