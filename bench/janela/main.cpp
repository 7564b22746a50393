// Generates the SPED Fiscal file through the window, as a clerk would, and
// prints the longest time the user-interface thread went without serving its
// events: a timer ticks every few milliseconds and the largest gap between
// two ticks is the stall the clerk would feel.
//
// Usage: orvel-bench-janela BANCO.db MM/AAAA   (the month to generate; ORVEL_SENHA holds DEMO's password;
// ORVEL_SETTINGS names the settings file with the output folder)

#include "app/FormPrincipal.h"
#include "app/Login.h"
#include "app/Prompter.h"
#include "db/Database.h"
#include "sped/SpedFiscalWindow.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QDateEdit>
#include <QElapsedTimer>
#include <QListWidget>
#include <QTimer>

#include <cstdio>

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

private:
    static void mostra(const QString &text) { std::fprintf(stderr, "%s\n", qPrintable(text)); }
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

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QDate mes = argc == 3 ? QDate::fromString(QString::fromLatin1(argv[2]), QStringLiteral("MM/yyyy")) : QDate();
    if (!mes.isValid()) {
        std::fprintf(stderr, "uso: orvel-bench-janela BANCO.db MM/AAAA\n");
        return 2;
    }
    auto db = Database::openSqliteFile(QString::fromLocal8Bit(argv[1]), QStringLiteral("bench"));
    PrompterDoBenchmark respostas;
    setPrompter(&respostas);
    FormPrincipal principal(*db);
    auto sessao = tryLogin(*db, QStringLiteral("DEMO"), qEnvironmentVariable("ORVEL_SENHA"));
    if (!sessao) {
        std::fprintf(stderr, "login recusado\n");
        return 1;
    }
    principal.session() = *sessao;
    // Opened in the following month, the window proposes the month to generate.
    TfrmSpedFiscal janela(&principal, mes.addMonths(1));
    janela.show();
    preparaJanela(janela);

    // Measured from the click on "Gerar Arquivo" until the result page shows.
    QElapsedTimer relogio;
    qint64 inicio = -1, ultimo = 0, maiorPausa = 0;
    QTimer batida;
    batida.setInterval(5);
    QObject::connect(&batida, &QTimer::timeout, [&] {
        const qint64 agora = relogio.elapsed();
        if (inicio < 0)
            return;
        maiorPausa = std::max(maiorPausa, agora - ultimo);
        if (agora - ultimo > 50 && qEnvironmentVariableIsSet("ORVEL_BENCH_PAUSAS"))
            std::fprintf(stderr, "pausa de %lld ms terminando em %lld ms\n", agora - ultimo, agora);
        ultimo = agora;
        if (!janela.gerando()) {
            batida.stop();
            app.quit();
        }
    });
    relogio.start();
    batida.start();
    QTimer::singleShot(500, &janela, [&] {
        inicio = ultimo = relogio.elapsed();
        janela.gerarArquivo();
    });
    app.exec();
    setPrompter(nullptr);
    if (respostas.falhou || janela.arquivoGerado().isEmpty())
        return 1;
    std::printf("maior pausa da janela: %lld ms (geração em %.2f s)\n", maiorPausa, (relogio.elapsed() - inicio) / 1000.0);
    return 0;
}
