// Generates the SPED Fiscal file through the window, as a clerk would, and
// prints the longest time the user-interface thread went without serving its
// events: a timer ticks every few milliseconds and the largest gap between
// two ticks is the stall the clerk would feel.
//
// Usage: orvel-bench-janela BANCO.db MM/AAAA   (the month to generate; ORVEL_SENHA holds DEMO's password;
// ORVEL_SETTINGS names the settings file with the output folder)
//
// With --conferencia first, the PIS/COFINS check report of that month
// instead (every direction, kind, CFOP and CST), measured from the click on
// "Imprimir" until its preview shows the first page, then closed.

#include "app/FormPrincipal.h"
#include "app/Login.h"
#include "app/Prompter.h"
#include "db/Database.h"
#include "sped/ConferenciaPisCofinsWindow.h"
#include "sped/SpedFiscalWindow.h"
#include "reports/ImpressaoPaginada.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QDateEdit>
#include <QElapsedTimer>
#include <QCheckBox>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>

#include <cstdio>
#include <functional>

using namespace orvel;
using namespace orvel::gui;

namespace {

// Generates even when the window asks first (1600 answered "S" with no 1601
// row typed), as the command line does; answers "no" to every other question
// (the folder is not opened) and prints the rest.
class PrompterDoBenchmark : public Prompter {
public:
    void information(QWidget *, const QString &, const QString &text) override { mostra(text); }
    void warning(QWidget *, const QString &, const QString &text) override { mostra(text); }
    void error(QWidget *, const QString &, const QString &text) override
    {
        mostra(text);
        falhou = true;
    }
    bool question(QWidget *, const QString &, const QString &text) override
    {
        return text.contains(QStringLiteral("Deseja gerar o arquivo mesmo assim?"));
    }
    std::optional<QString> password(QWidget *, const QString &, const QString &) override { return std::nullopt; }
    bool falhou = false;
    int mensagens = 0;

private:
    void mostra(const QString &text)
    {
        ++mensagens;
        std::fprintf(stderr, "%s\n", qPrintable(text));
    }
};

// The options the benchmark gives the command line: NFC-e by issue date,
// inventory by last purchase at the end of the previous December, item
// types 00, 01 and 04.
void preparaJanela(TfrmSpedFiscal &janela)
{
    janela.combo(QStringLiteral("cbxDtEnvioNFCe"))->setCurrentIndex(0);
    janela.rgInventario()->button(2)->setChecked(true);
    janela.dtMesReferencia()->setDate(QDate(janela.dtInicial()->date().year() - 1, 12, 1));
    for (int i = 0; i < janela.clbTipoProduto()->count(); ++i) {
        QListWidgetItem *tipo = janela.clbTipoProduto()->item(i);
        const bool marcado = QStringList{"00", "01", "04"}.contains(tipo->text().left(2));
        tipo->setCheckState(marcado ? Qt::Checked : Qt::Unchecked);
    }
}

// The largest gap between ticks of a timer on the window's thread, from
// `comeca` until `terminou` says so.
class Pausas {
public:
    Pausas() { m_relogio.start(); }

    qint64 mede(const std::function<void()> &comeca, const std::function<bool()> &terminou)
    {
        QTimer batida;
        batida.setInterval(5);
        QObject::connect(&batida, &QTimer::timeout, [&] {
            const qint64 agora = m_relogio.elapsed();
            if (m_inicio < 0)
                return;
            m_maior = std::max(m_maior, agora - m_ultimo);
            if (agora - m_ultimo > 50 && qEnvironmentVariableIsSet("ORVEL_BENCH_PAUSAS"))
                std::fprintf(stderr, "pausa de %lld ms terminando em %lld ms\n", agora - m_ultimo, agora);
            m_ultimo = agora;
            if (terminou()) {
                batida.stop();
                qApp->quit();
            }
        });
        batida.start();
        QTimer::singleShot(m_inicio < 0 ? 500 : 0, qApp, [&] {
            if (m_inicio < 0)
                m_inicio = m_relogio.elapsed();
            m_ultimo = m_relogio.elapsed();
            comeca();
        });
        qApp->exec();
        return m_maior;
    }
    double segundos() const { return (m_relogio.elapsed() - m_inicio) / 1000.0; }

private:
    QElapsedTimer m_relogio;
    qint64 m_inicio = -1, m_ultimo = 0, m_maior = 0;
};

int geraSpedFiscal(FormPrincipal &principal, const QDate &mes, PrompterDoBenchmark &respostas)
{
    // Opened in the following month, the window proposes the month to generate.
    TfrmSpedFiscal janela(&principal, mes.addMonths(1));
    janela.show();
    preparaJanela(janela);
    // Measured from the click on "Gerar Arquivo" until the result page shows.
    Pausas pausas;
    const qint64 maior = pausas.mede([&] { janela.gerarArquivo(); }, [&] { return !janela.gerando(); });
    if (respostas.falhou || janela.arquivoGerado().isEmpty())
        return 1;
    std::printf("maior pausa da janela: %lld ms (geração em %.2f s)\n", maior, pausas.segundos());
    return 0;
}

int imprimeConferencia(FormPrincipal &principal, const QDate &mes, PrompterDoBenchmark &respostas)
{
    TfrmConferenciaPisCofins janela(&principal, mes.addMonths(1));
    janela.show();
    for (const char *nome : {"ckbEntrada", "ckbSaida", "ckbNota", "ckbCupom"})
        janela.caixa(QLatin1String(nome))->setChecked(true);
    // "Listar CFOP", then "Marcar todos" the CFOPs (their CSTs are read),
    // every CST, then "Imprimir" until the preview shows.
    const auto listou = [&] { return !janela.listando(); };
    Pausas listagem;
    qint64 maior = listagem.mede([&] { janela.listaCfops(); }, listou);
    maior = std::max(maior, listagem.mede([&] { janela.caixa(QStringLiteral("ckbTodosCFOP"))->click(); }, listou));
    const double segundosDaLista = listagem.segundos();
    janela.caixa(QStringLiteral("ckbTodosCST"))->click();
    int paginas = 0;
    const auto preview = [] { return qobject_cast<PreviewDoRelatorio *>(QApplication::activeModalWidget()); };
    Pausas impressao;
    maior = std::max(maior, impressao.mede([&] { janela.imprime(); },
                                           [&] {
                                               if (PreviewDoRelatorio *p = preview()) {
                                                   paginas = p->paginas();
                                                   p->reject();
                                                   return true;
                                               }
                                               return !janela.imprimindo() && respostas.mensagens > 0;
                                           }));
    if (respostas.falhou || paginas == 0)
        return 1;
    std::printf("maior pausa da janela: %lld ms (relatório de %d páginas em %.2f s; CFOPs e CSTs listados em "
                "%.2f s)\n",
                maior, paginas, impressao.segundos(), segundosDaLista);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QStringList argumentos = app.arguments().mid(1);
    const bool conferencia = argumentos.value(0) == u"--conferencia";
    if (conferencia)
        argumentos.removeFirst();
    const QDate mes = argumentos.size() == 2 ? QDate::fromString(argumentos[1], QStringLiteral("MM/yyyy")) : QDate();
    if (!mes.isValid()) {
        std::fprintf(stderr, "uso: orvel-bench-janela [--conferencia] BANCO.db MM/AAAA\n");
        return 2;
    }
    auto db = Database::openSqliteFile(argumentos[0], QStringLiteral("bench"));
    PrompterDoBenchmark respostas;
    setPrompter(&respostas);
    FormPrincipal principal(*db);
    auto sessao = tryLogin(*db, QStringLiteral("DEMO"), qEnvironmentVariable("ORVEL_SENHA"));
    if (!sessao) {
        std::fprintf(stderr, "login recusado\n");
        return 1;
    }
    principal.session() = *sessao;
    const int resultado = conferencia ? imprimeConferencia(principal, mes, respostas)
                                      : geraSpedFiscal(principal, mes, respostas);
    setPrompter(nullptr);
    return resultado;
}
