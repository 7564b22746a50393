/*
 * Builds the main window from four parts: a menu bar generated from a table of entries, a
 * four-panel status bar, a child-window area, and the database update label in the menu bar's
 * corner. Each menu action carries a command name. runCommand checks the entry's access right,
 * then either runs a built-in action or opens a window through the factory registered under that
 * command, reusing one already open. Child windows are kept inside the area, and each remembers
 * its last place per user when closed. Login locks the menu and the area until afterLogin fills
 * the status panels.
 */
#include "FormPrincipal.h"

#include "MolduraDeRolagem.h"
#include "TeclasDaJanela.h"
#include "AboutWindow.h"
#include "AtualizacaoDaBase.h"
#include "LoginWindow.h"
#include "VerificacaoDeVersao.h"
#include "cadastros/CTeWindow.h"
#include "cadastros/LancamentoEcfWindow.h"
#include "cadastros/LogEntradaWindow.h"
#include "cadastros/PlanoContasWindow.h"
#include "cadastros/ProdutosTributosWindow.h"
#include "cadastros/CiapWindow.h"
#include "cadastros/ComplementoIcmsWindow.h"
#include "cadastros/ConsultaNFemitidasWindow.h"
#include "cadastros/ConsultaCuponsWindow.h"
#include "cadastros/ConsultaNotasWindow.h"
#include "cadastros/SincronizarEcfWindow.h"
#include "cadastros/ContaComunicacaoWindow.h"
#include "cadastros/ContaFornecimentoWindow.h"
#include "cadastros/ValidacaoCadastrosWindow.h"
#include "declaracoes/DominioWindow.h"
#include "declaracoes/FciWindow.h"
#include "declaracoes/NotaDaGenteWindow.h"
#include "reports/DifalWindow.h"
#include "sintegra/SintegraWindow.h"
#include "sped/SpedFiscalWindow.h"
#include "sped/ConferenciaPisCofinsWindow.h"
#include "sped/JuntaSpedWindow.h"
#include "sped/SpedPisCofinsWindow.h"
#include "sped/SpedWorker.h"
#include "Prompter.h"
#include "Application.h"
#include "config/AppSettings.h"
#include "config/MemoriaDoUsuario.h"
#include "db/DatabaseError.h"
#include "fields/KeyFilters.h"

#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDate>
#include <QDesktopServices>
#include <QFileInfo>
#include <QLabel>
#include <QMdiArea>
#include <algorithm>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QStatusBar>
#include <QUrl>

namespace orvel::gui {

namespace {

// The access code asked for by conferenciaQuenvar when the setting Suporte/CodigoAcesso is absent.
const char *const kCodigoAcessoPadrao = "KLOMBAX7";
// Widths of the four status panels, in order: user, reference month, hint, company name. The hint
// panel's width is fixed; the other three are minimums.
const int kPanelWidths[] = {80, 140, 400, 200};

} // namespace

// The update label goes into the menu bar's corner and stays hidden until a run starts. openWindow
// finds the factories below under the same command names the menu table gives its entries. A
// command with no factory gets the "not available" message instead.
FormPrincipal::FormPrincipal(Database &db, QWidget *parent) : QMainWindow(parent), m_db(db)
{
    // The program's own icon, for this window and every child window.
    QApplication::setWindowIcon(iconeDoPrograma());
    setObjectName(QStringLiteral("FormPrincipal"));
    setWindowTitle(caption());
    m_mdi = new QMdiArea(this);
    m_mdi->setBackground(QColor(0x2f, 0x4f, 0x6f));
    setCentralWidget(m_mdi);
    buildMenus();
    buildStatusBar();
    installEnterAsTab();
    resize(1100, 720);
    auto *mensagem = new QLabel(this);
    mensagem->setObjectName(QStringLiteral("lblMensagem"));
    menuBar()->setCornerWidget(mensagem, Qt::TopRightCorner);
    m_atualizacao = new AtualizacaoDaBase(mensagem, this);
    // Returns false and shows nothing when no runner is configured or its program file is missing;
    // the result is not needed here.
    m_atualizacao->iniciaAoAbrir();
    // Used by the verificarVersao menu action and by the server check after each login.
    m_versao = new VerificacaoDeVersao(this, m_db);
    registerWindow(QStringLiteral("sobre"), [](FormPrincipal *owner) { return new AboutWindow(owner); });
    registerWindow(QStringLiteral("spedFiscal"), [](FormPrincipal *owner) { return new TfrmSpedFiscal(owner); });
    registerWindow(QStringLiteral("validarCadastros"),
                   [](FormPrincipal *owner) { return new TfrmValidacaoCadastros(owner); });
    registerWindow(QStringLiteral("conhecimentoTransporte"), [](FormPrincipal *owner) { return new TfrmCTe(owner); });
    registerWindow(QStringLiteral("planoContas"), [](FormPrincipal *owner) { return new TfrmRegistro0500(owner); });
    registerWindow(QStringLiteral("lancamentoEcf"),
                   [](FormPrincipal *owner) { return new TFrmLancamentoECF(owner); });
    registerWindow(QStringLiteral("controleCiap"), [](FormPrincipal *owner) { return new TfrmControleCiap(owner); });
    registerWindow(QStringLiteral("complementoIcms"),
                   [](FormPrincipal *owner) { return new TformEntradaComplemento(owner); });
    registerWindow(QStringLiteral("sincronizarEcf"),
                   [](FormPrincipal *owner) { return new TFrmSincronizarECF(owner); });
    registerWindow(QStringLiteral("cuponsFiscais"),
                   [](FormPrincipal *owner) { return new TfrmConsultaCupons(owner); });
    registerWindow(QStringLiteral("notasFiscais"),
                   [](FormPrincipal *owner) { return new TfrmConsultaNotas(owner); });
    registerWindow(QStringLiteral("conferenciaQuenvar"),
                   [](FormPrincipal *owner) { return new TFrmConsultaNFemitidas(owner); });
    registerWindow(QStringLiteral("logEntradas"), [](FormPrincipal *owner) { return new TFrmLogEntrada(owner); });
    registerWindow(QStringLiteral("contasEnergia"), [](FormPrincipal *owner) { return new TFrmRegistroConta(owner); });
    registerWindow(QStringLiteral("contasComunicacao"),
                   [](FormPrincipal *owner) { return new TfrmContaComunicacao(owner); });
    registerWindow(QStringLiteral("spedPisCofins"),
                   [](FormPrincipal *owner) { return new TfrmSpedPisCofins_(owner); });
    // This window is created without a parent, unlike all the others registered here.
    registerWindow(QStringLiteral("juntarFiliais"), [](FormPrincipal *) { return new TfrmJuntaSped; });
    registerWindow(QStringLiteral("dominio"), [](FormPrincipal *owner) { return new TFormDominio(owner); });
    registerWindow(QStringLiteral("difal"), [](FormPrincipal *owner) { return new TFormDIFAL(owner); });
    registerWindow(QStringLiteral("fci"), [](FormPrincipal *owner) { return new TFrmFCI(owner); });
    registerWindow(QStringLiteral("produtosTributos"),
                   [](FormPrincipal *owner) { return new TFrmProdutosTributos(owner); });
    registerWindow(QStringLiteral("notaDaGente"), [](FormPrincipal *owner) { return new TFormNotaCidada(owner); });
    registerWindow(QStringLiteral("conferenciaPisCofins"),
                   [](FormPrincipal *owner) { return new TfrmConferenciaPisCofins(owner); });
    registerWindow(QStringLiteral("sintegra"), [](FormPrincipal *owner) {
        auto *janela = new TFormSintegra(owner);
        // A printer day without its reduction's totals is typed in the Z-reduction entry.
        janela->setAbreReducaoZ([owner](const QDate &dia, const QString &nrFabricacao) {
            // The callback captures `owner`, so the Z-reduction entry opens under the main window
            // for that printer's serial number and day.
            TFrmLancamentoECF::abreParaEcf(owner, nrFabricacao, dia);
        });
        return janela;
    });
}

FormPrincipal::~FormPrincipal()
{
    // A generation still running after its window closed works on a
    // connection opened from this window's database: it ends before that.
    SpedWorker::encerraTodas();
}

QString FormPrincipal::compilacao()
{
    QString version = QCoreApplication::applicationVersion();
    while (version.count(u'.') < 3)
        version += QStringLiteral(".0");
    return version;
}

QString FormPrincipal::caption()
{
    // The support telephone is the installation's own: a setting, left out
    // when empty.
    const QString telefone = AppSettings().value(QStringLiteral("Suporte/Telefone")).trimmed();
    return QStringLiteral("Orvel Fiscal versão 2.9 - Orvel Sistemas Fiscais")
        + (telefone.isEmpty() ? QString() : QStringLiteral(" - Fone: ") + telefone) + QStringLiteral("  Compilação: ")
        + compilacao();
}

// Rows of menuTable() are walked in order. A menu or submenu is created the first time its name
// appears, keyed as "menu" or "menu/submenu" in the local hash, so rows for the same menu may be
// spread out and still share it.
void FormPrincipal::buildMenus()
{
    QHash<QString, QMenu *> menus;
    m_arrangement = new QActionGroup(this);
    m_arrangement->setExclusive(true);
    for (const MenuEntry &entry : menuTable()) {
        QMenu *&menu = menus[entry.menu];
        if (!menu) {
            menu = menuBar()->addMenu(entry.menu);
            // Closing any top-level menu clears the hint panel.
            connect(menu, &QMenu::aboutToHide, this, [this] { mostraDica({}); });
        }
        QMenu *target = menu;
        if (!entry.submenu.isEmpty()) {
            QMenu *&sub = menus[entry.menu + u'/' + entry.submenu];
            if (!sub)
                sub = menu->addMenu(entry.submenu);
            target = sub;
        }
        // A row whose caption is "-" only adds a separator; it gets no action and no entry in the
        // maps.
        if (entry.caption == u"-") {
            target->addSeparator();
            continue;
        }
        // Each action's object name is its command, and m_actions and m_entries are keyed by it. A
        // repeated command replaces the earlier one in both maps, while both actions stay in the
        // menu.
        QAction *action = target->addAction(entry.caption);
        action->setObjectName(entry.command);
        action->setStatusTip(entry.hint);
        connect(action, &QAction::hovered, this, [this, hint = entry.hint] { mostraDica(hint); });
        connect(action, &QAction::triggered, this, [this, command = entry.command] { runCommand(command); });
        m_actions.insert(entry.command, action);
        m_entries.insert(entry.command, entry);
    }
    // The three arrangement commands form one exclusive, checkable group, with cascade checked at
    // start. The menu table must hold these commands, and "dic" and "notaDaGente" below, because
    // value() returns null for a missing one.
    for (const char *command : {"ladoHorizontal", "ladoVertical", "cascata"}) {
        QAction *a = m_actions.value(QString::fromLatin1(command));
        a->setCheckable(true);
        m_arrangement->addAction(a);
    }
    m_actions.value(QStringLiteral("cascata"))->setChecked(true);
    // The open windows, listed under the arrangement each time the menu opens.
    if (QMenu *janela = menus.value(QStringLiteral("&Janela"))) {
        QAction *separador = janela->addSeparator();
        // The list is rebuilt each time the menu opens. The entries after the separator are
        // scheduled for deletion and taken out. Then one checkable entry per child window is
        // added, numbered from 1 so that "&1" gives a keyboard accelerator, and the active window
        // is checked. The separator hides when no window is open.
        connect(janela, &QMenu::aboutToShow, this, [this, janela, separador] {
            const QList<QAction *> acoes = janela->actions();
            for (qsizetype i = acoes.indexOf(separador) + 1; i < acoes.size(); ++i)
                acoes[i]->deleteLater();
            for (QAction *a : janela->actions().mid(acoes.indexOf(separador) + 1))
                janela->removeAction(a);
            const QList<QMdiSubWindow *> subs = m_mdi->subWindowList();
            separador->setVisible(!subs.isEmpty());
            for (int i = 0; i < subs.size(); ++i) {
                QMdiSubWindow *sub = subs[i];
                QAction *a = janela->addAction(QStringLiteral("&%1 %2").arg(i + 1).arg(sub->windowTitle()));
                a->setObjectName(QStringLiteral("janelaAberta%1").arg(i + 1));
                a->setCheckable(true);
                a->setChecked(sub == m_mdi->activeSubWindow());
                // `sub` is the context object, so the connection goes away with the child window.
                connect(a, &QAction::triggered, sub, [this, sub] { m_mdi->setActiveSubWindow(sub); });
            }
        });
    }
    // The DIC file (Sergipe) has no routine yet: its entry is not shown.
    m_actions.value(QStringLiteral("dic"))->setVisible(false);
    // The Nota da Gente file is not offered in the menu.
    m_actions.value(QStringLiteral("notaDaGente"))->setVisible(false);
}

// Creates four sunken panels. Panel 0 shows its initial text and later the user name, panel 1 the
// reference month, panel 2 the menu hints, and panel 3 the company name. afterLogin fills panels
// 0, 1 and 3.
void FormPrincipal::buildStatusBar()
{
    const QStringList initial = {QStringLiteral("Orvel"), QString(), QString(), QString()};
    for (int i = 0; i < 4; ++i) {
        auto *panel = new QLabel(initial[i], this);
        panel->setObjectName(QStringLiteral("StBPrincipal%1").arg(i));
        // The hint panel keeps its width and cuts long hints; the others grow
        // to show their text whole.
        if (i == 2)
            panel->setFixedWidth(kPanelWidths[i]);
        else
            panel->setMinimumWidth(kPanelWidths[i]);
        panel->setFrameShape(QFrame::Panel);
        panel->setFrameShadow(QFrame::Sunken);
        statusBar()->addWidget(panel);
        m_panels << panel;
    }
    auto *link = new QLabel(QStringLiteral("<a href=\"https://www.orvelfiscal.com.br\">www.orvelfiscal.com.br</a>"),
                            this);
    link->setObjectName(QStringLiteral("lblLink"));
    link->setTextInteractionFlags(Qt::LinksAccessibleByMouse);
    // Qt's own link opening is off; the handler below opens the address with the desktop's default
    // handler.
    link->setOpenExternalLinks(false);
    connect(link, &QLabel::linkActivated, this, [](const QString &url) { QDesktopServices::openUrl(QUrl(url)); });
    statusBar()->addPermanentWidget(link);
}

// Fits the hint to the panel's content width, less its margins and 4 more pixels, and cuts it at
// the right with an ellipsis. The tooltip keeps the whole hint. An empty hint clears the panel.
void FormPrincipal::mostraDica(const QString &dica)
{
    QLabel *painel = m_panels[2];
    const int largura = painel->contentsRect().width() - 2 * painel->margin() - 4;
    painel->setText(painel->fontMetrics().elidedText(dica, Qt::ElideRight, largura));
    painel->setToolTip(dica);
}

// A status tip would replace the four panels with one temporary message; the
// hints have their own panel.
bool FormPrincipal::event(QEvent *event)
{
    if (event->type() == QEvent::StatusTip)
        return true;
    return QMainWindow::event(event);
}

// An index outside 0 to 3 gives null rather than failing.
QLabel *FormPrincipal::statusPanel(int index) const
{
    return m_panels.value(index);
}

void FormPrincipal::registerWindow(const QString &command, WindowFactory factory)
{
    m_factories.insert(command, std::move(factory));
}

// Shows "Acesso Negado!" and returns false when the session's rights refuse this option and right.
bool FormPrincipal::VerificaAcesso(int optionCode, const QString &right)
{
    if (m_session.rights.allows(optionCode, right))
        return true;
    prompter().information(this, QStringLiteral("Informação"), QStringLiteral("Acesso Negado!"));
    return false;
}

// An unknown command does nothing, and option 0 means the entry needs no rights check. Actions run
// in place. The password-guarded window and the user switch each take their own route, and every
// other entry opens a window.
void FormPrincipal::runCommand(const QString &command)
{
    const auto it = m_entries.constFind(command);
    if (it == m_entries.constEnd())
        return;
    const MenuEntry &entry = *it;
    if (entry.option != 0 && !VerificaAcesso(entry.option, entry.right))
        return;
    if (entry.mode == OpenMode::Action)
        runAction(command);
    else if (command == u"conferenciaQuenvar")
        conferenciaQuenvar(entry);
    else if (command == u"mudarUsuario")
        showLogin(false);
    else
        openWindow(entry);
}

// A command with no branch here does nothing.
void FormPrincipal::runAction(const QString &command)
{
    if (command == u"sair")
        close();
    else if (command == u"ladoHorizontal")
        tile(Qt::Horizontal);
    else if (command == u"ladoVertical")
        tile(Qt::Vertical);
    else if (command == u"cascata")
        cascata();
    else if (command == u"acessoRemoto")
        acessoRemoto();
    else if (command == u"atualizarBase")
        m_atualizacao->executaNovamente();
    else if (command == u"verificarVersao")
        m_versao->verificaAgora(true);
    else if (command == u"dic")
        prompter().information(this, QStringLiteral("Aviso"), QStringLiteral("Rotina em construção. Aguarde..."));
}

void FormPrincipal::tile(Qt::Orientation orientation)
{
    // Horizontally: full-width strips one above the other; vertically:
    // full-height columns side by side.
    QList<QMdiSubWindow *> windows;
    for (QMdiSubWindow *sub : m_mdi->subWindowList())
        if (sub->isVisible() && !sub->isMinimized())
            windows << sub;
    if (windows.isEmpty())
        return;
    const QRect area = m_mdi->viewport()->rect();
    const int n = int(windows.size());
    // Integer division: with a 700-pixel-high area and three windows, the strips start at 0, 233
    // and 466 and are 233 high each. Fewer than n pixels stay unused at the end.
    for (int i = 0; i < n; ++i) {
        QRect cell = orientation == Qt::Horizontal
            ? QRect(0, area.height() * i / n, area.width(), area.height() / n)
            : QRect(area.width() * i / n, 0, area.width() / n, area.height());
        // showNormal comes first, so a maximised window takes its cell instead of staying
        // maximised.
        windows[i]->showNormal();
        windows[i]->setGeometry(cell);
    }
}

// Ampersands in the menu caption are removed, so "&Sobre" appears as "Sobre".
void FormPrincipal::showNotAvailable(const MenuEntry &entry)
{
    QString caption = entry.caption;
    caption.remove(u'&');
    prompter().information(this, QStringLiteral("Informação"),
                           QStringLiteral("A função \"%1\" ainda não está disponível nesta versão.")
                               .arg(caption.trimmed()));
}

void FormPrincipal::openWindow(const MenuEntry &entry)
{
    const auto factory = m_factories.constFind(entry.command);
    if (factory == m_factories.constEnd()) {
        showNotAvailable(entry);
        return;
    }
    // An open, visible window for this command is brought forward instead of opening a second
    // copy. An entry left in m_abertas for a window that is no longer visible is replaced below.
    if (QWidget *aberta = m_abertas.value(entry.command); aberta && aberta->isVisible()) {
        if (QMdiSubWindow *sub = subJanelaDe(aberta))
            m_mdi->setActiveSubWindow(sub);
        else
            aberta->activateWindow();
        aberta->raise();
        return;
    }
    // A factory that throws a database error shows the error and opens nothing; a null result also
    // opens nothing.
    QWidget *window = nullptr;
    try {
        window = (*factory)(this);
    } catch (const DatabaseError &e) {
        prompter().error(this, QStringLiteral("Erro"), e.message());
    }
    if (!window)
        return;
    m_abertas.insert(entry.command, window);
    QAction *action = m_actions.value(entry.command);
    // OneCopy and ModalDisabled grey out the menu entry until the window is destroyed, which
    // WA_DeleteOnClose makes happen on close. The action is the connection's context, so the
    // connection ends when the action does.
    const bool disables = entry.mode == OpenMode::OneCopy || entry.mode == OpenMode::ModalDisabled;
    if (disables) {
        action->setEnabled(false);
        connect(window, &QObject::destroyed, action, [action] { action->setEnabled(true); });
    }
    window->setAttribute(Qt::WA_DeleteOnClose);
    // Modal windows become top-level windows owned by this one and block the whole application.
    // They get the window key handling here because they never pass through mostraNaArea.
    if (entry.mode == OpenMode::Modal || entry.mode == OpenMode::ModalDisabled) {
        window->setParent(this, Qt::Window);
        window->setWindowModality(Qt::ApplicationModal);
        aplicaTeclasDaJanela(window, window);
        window->show();
        return;
    }
    mostraNaArea(window);
}

// Wraps the window in a MolduraDeRolagem inside a new child window. It cascades all windows first
// and only then applies the remembered place, so a stored geometry wins over the cascade. This
// window filters the child window's events, both to save its place on close and to keep it inside
// the area.
void FormPrincipal::mostraNaArea(QWidget *window)
{
    window->setAttribute(Qt::WA_DeleteOnClose);
    QMdiSubWindow *sub = m_mdi->addSubWindow(new MolduraDeRolagem(window));
    sub->setAttribute(Qt::WA_DeleteOnClose);
    sub->installEventFilter(this);
    sub->show();
    cascata();
    // The size and place the clerk left this window in, the last time.
    const QStringList lugar = MemoriaDoUsuario::valor(chaveDoLugar(window)).split(u',');
    if (lugar.size() == 4) {
        const QRect r(lugar[0].toInt(), lugar[1].toInt(), lugar[2].toInt(), lugar[3].toInt());
        // A stored place is used only when wider than 100 and taller than 60 pixels. "10,10,50,50"
        // keeps the cascade position, and so does a damaged value, whose numbers read as 0.
        if (r.width() > 100 && r.height() > 60)
            sub->setGeometry(r);
    }
}

// A window named TfrmSobre, for example, is kept under "Janelas/TfrmSobre".
QString FormPrincipal::chaveDoLugar(const QWidget *form)
{
    return QStringLiteral("Janelas/") + form->objectName();
}

// Cascading can place windows beyond the area's edge, so each one is pulled back in afterwards.
void FormPrincipal::cascata()
{
    m_mdi->cascadeSubWindows();
    for (QMdiSubWindow *sub : m_mdi->subWindowList())
        cabeNoEspaco(sub);
}

void FormPrincipal::cabeNoEspaco(QMdiSubWindow *sub)
{
    // A child window never reaches past the area that holds it, whatever
    // arrangement, restore or new login moved or grew it.
    if (m_ajustando || sub->isMaximized() || sub->isMinimized())
        return;
    const QRect area = m_mdi->viewport()->rect();
    if (area.isEmpty())
        return;
    // This flag is set while resizing and moving, because those calls send Resize and Move events
    // that reach eventFilter, which would call this method again.
    m_ajustando = true;
    // Example: in an 800x600 area, a window of 900x400 at (100, 50) becomes 800x400. x is clamped
    // to the range 0 to 0, giving 0, and y to the range 0 to 200, so it stays at 50.
    const QSize tamanho = sub->size().boundedTo(area.size());
    const QPoint posicao(std::clamp(sub->x(), 0, std::max(0, area.width() - tamanho.width())),
                         std::clamp(sub->y(), 0, std::max(0, area.height() - tamanho.height())));
    if (tamanho != sub->size())
        sub->resize(tamanho);
    if (posicao != sub->pos())
        sub->move(posicao);
    m_ajustando = false;
}

// On a child window's Close, the geometry is saved as "x,y,w,h" under the form's key. Nothing is
// saved when the window is maximised or minimised, or when the form has no object name. Any
// resize, move or state change pulls the window back inside the area. Every event still goes on to
// the base filter, so closing is never blocked here.
bool FormPrincipal::eventFilter(QObject *watched, QEvent *event)
{
    if (auto *sub = qobject_cast<QMdiSubWindow *>(watched);
        sub && event->type() == QEvent::Close && !sub->isMaximized() && !sub->isMinimized()) {
        const QRect r = sub->geometry();
        if (QWidget *form = formDe(sub); form && !form->objectName().isEmpty())
            MemoriaDoUsuario::grava(chaveDoLugar(form), QStringLiteral("%1,%2,%3,%4")
                                                            .arg(r.x())
                                                            .arg(r.y())
                                                            .arg(r.width())
                                                            .arg(r.height()));
    }
    if (auto *sub = qobject_cast<QMdiSubWindow *>(watched);
        sub && (event->type() == QEvent::Resize || event->type() == QEvent::Move
                || event->type() == QEvent::WindowStateChange))
        cabeNoEspaco(sub);
    return QMainWindow::eventFilter(watched, event);
}

// Asks for a password, and cancelling returns quietly. The typed text must equal the setting
// Suporte/CodigoAcesso, or the built-in code when that setting is absent. A match opens the window
// like any other entry.
void FormPrincipal::conferenciaQuenvar(const MenuEntry &entry)
{
    const std::optional<QString> typed =
        prompter().password(this, QStringLiteral("Autenticação"), QStringLiteral("Informe sua senha:"));
    if (!typed)
        return;
    const QString code = AppSettings().value(QStringLiteral("Suporte/CodigoAcesso"),
                                             QString::fromLatin1(kCodigoAcessoPadrao));
    if (*typed != code) {
        prompter().information(this, QStringLiteral("Informação"), QStringLiteral("Acesso negado!"));
        return;
    }
    openWindow(entry);
}

void FormPrincipal::acessoRemoto()
{
    // The remote-assistance program is configured, never downloaded and run.
    const QString program = AppSettings().value(QStringLiteral("Suporte/AcessoRemoto"));
    // An empty setting, or a path that is not an executable file, gets a message explaining where
    // to configure it.
    if (program.isEmpty() || !QFileInfo(program).isExecutable()) {
        prompter().information(this, QStringLiteral("Informação"),
                               QStringLiteral("Nenhum programa de acesso remoto está configurado neste computador.\r"
                                              "Peça ao suporte para informá-lo na configuração "
                                              "(Suporte/AcessoRemoto)."));
        return;
    }
    if (!QProcess::startDetached(program, {}))
        prompter().error(this, QStringLiteral("Erro"),
                         QStringLiteral("Não foi possível iniciar o programa de acesso remoto."));
}

// Returns the login window, creating a new one when none is visible.
LoginWindow *FormPrincipal::showLogin(bool canCancel)
{
    // A login window already closed (waiting to be deleted) is not reused.
    if (m_login && m_login->isVisible()) {
        m_login->raise();
        m_login->activateWindow();
        return m_login;
    }
    // Its signals lock work while it is shown, finish the login, unlock work on a cancelled
    // switch, and close the program without the exit question when asked to.
    m_login = new LoginWindow(m_db, m_session, canCancel, this);
    connect(m_login, &LoginWindow::shown, this, [this] { setWorkEnabled(false); });
    connect(m_login, &LoginWindow::loggedIn, this, &FormPrincipal::afterLogin);
    connect(m_login, &LoginWindow::switchCancelled, this, [this] { setWorkEnabled(true); });
    connect(m_login, &LoginWindow::exitRequested, this, [this] {
        m_confirmedExit = true;
        close();
    });
    // Work is locked at once here as well, not only when the login window reports it is shown.
    setWorkEnabled(false);
    m_login->show();
    return m_login;
}

void FormPrincipal::setWorkEnabled(bool enabled)
{
    // The menu and the child windows are locked, not the main window itself:
    // disabling it would disable the login window it owns too.
    menuBar()->setEnabled(enabled);
    m_mdi->setEnabled(enabled);
}

// True only when both the menu bar and the area are enabled.
bool FormPrincipal::workEnabled() const
{
    return menuBar()->isEnabled() && m_mdi->isEnabled();
}

// The user is set in MemoriaDoUsuario first, so remembered folders and window places are read and
// written for this user.
void FormPrincipal::afterLogin()
{
    setWorkEnabled(true);
    MemoriaDoUsuario::setUsuario(m_session.userName);
    const QDate today = QDate::currentDate();
    m_panels[0]->setText(m_session.userName);
    // Panel 1 shows today's month and year as MM/yyyy; panel 3 shows the first 40 characters of
    // the company name.
    m_panels[1]->setText(QStringLiteral("Referência ==> ") + today.toString(QStringLiteral("MM/yyyy")));
    m_panels[3]->setText(m_session.company.dsRazaoSocial.left(40));
    cascata();
    m_versao->verificaServidor(m_db);
    emit loginFinished();
}

// Steps, in order: confirm, unless the login window already confirmed the exit; close all child
// windows; stop if any of them stayed open, which applies only without a confirmed exit; close the
// login for good; close any visible top-level children; and accept.
void FormPrincipal::closeEvent(QCloseEvent *event)
{
    if (!m_confirmedExit
        && !prompter().question(this, QStringLiteral("Confirmação"),
                                QStringLiteral("Tem certeza que deseja sair do sistema?"))) {
        event->ignore();
        return;
    }
    m_mdi->closeAllSubWindows();
    // A window that kept itself open (its clerk chose not to lose its input)
    // keeps the program open.
    if (!m_confirmedExit && !m_mdi->subWindowList().isEmpty()) {
        event->ignore();
        return;
    }
    if (m_login)
        m_login->closeForGood();
    // Windows of their own (the login, modal windows) would keep the program
    // running after the main window closed.
    for (QWidget *child : findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        if (child->isWindow() && child->isVisible())
            child->close();
    event->accept();
}

} // namespace orvel::gui
