/*
 * Checks the numbering of one month's NFC-e or NF-e on a worker thread and shows the outcome in
 * six read-only fields and a grid. btnConsultarClick clears the last result, reads the date and
 * the two radio groups, and starts a QThread. That thread opens its own database connection and
 * runs m_verificacao, which is either the injected function or cadastros::verificaNumeracao.
 * Progress reaches the number bar through queued calls. The thread shares three values with the
 * window through shared pointers: the stop flag, the result and the captured exception. When the
 * thread finishes, a slot on the window's thread re-enables the button, restores focus and shows
 * either the error or the result. encerraConsulta sets the stop flag, detaches that slot and waits
 * for the thread; the destructor and closeEvent both call it.
 */
#include "ConsultaNFemitidasWindow.h"

#include "app/EventLog.h"
#include "app/FormPrincipal.h"
#include "app/Prompter.h"
#include "erros/Erros.h"
#include "fields/ValorDigitado.h"
#include "sped/JanelaSped.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QBrush>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QThread>
#include <QUuid>
#include <QVBoxLayout>

namespace orvel::gui {

using cadastros::LinhaNumeracao;
using cadastros::ResultadoNumeracao;

namespace {

// Column titles of the grid. Their count is the model's column count, and their order must match
// celula's switch, from column 0 (the order) to column 7 (the item total).
const QStringList kCabecalho = {QStringLiteral("ORDEM"),        QStringLiteral("N° NF"),
                                QStringLiteral("EMISSÃO"),      QStringLiteral("MODELO"),
                                QStringLiteral("CODIGO"),       QStringLiteral("DESTINATARIO"),
                                QStringLiteral("VALOR NF"),     QStringLiteral("VALOR ITEM")};
// Index of "VALOR NF". This column and the one after it are right-aligned, but only in rows whose
// note was found.
constexpr int kColunaValorNota = 6;

QString textoData(const QDate &dia)
{
    return dia.toString(QStringLiteral("dd/MM/yyyy"));
}

} // namespace

// The grid: one line per number listed; a number without a note and a note
// without items are drawn in red.
class ModeloNumeracao : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;

    // Replaces every line inside a model reset, so the view drops its selection and reads every
    // row again. An empty list leaves the grid empty, which is how limpaResultado clears it.
    void troca(const QList<LinhaNumeracao> &linhas)
    {
        beginResetModel();
        m_linhas = linhas;
        endResetModel();
    }
    // The model is a flat table. A valid parent has no children, so only the root reports rows and
    // columns.
    int rowCount(const QModelIndex &pai) const override { return pai.isValid() ? 0 : int(m_linhas.size()); }
    int columnCount(const QModelIndex &pai) const override { return pai.isValid() ? 0 : int(kCabecalho.size()); }
    QVariant headerData(int secao, Qt::Orientation o, int papel) const override
    {
        if (o == Qt::Horizontal && papel == Qt::DisplayRole)
            return kCabecalho.value(secao);
        return QAbstractTableModel::headerData(secao, o, papel);
    }
    QVariant data(const QModelIndex &i, int papel) const override
    {
        // The row is read without a bounds check. This relies on the view asking only for rows
        // below rowCount.
        const LinhaNumeracao &l = m_linhas.at(i.row());
        switch (papel) {
        case Qt::DisplayRole:
            return celula(l, i.column());
        case Qt::ForegroundRole:
            // The whole line, every column, turns red when the line is divergent, not only the
            // cell that differs.
            return l.divergente() ? QVariant(QBrush(Qt::red)) : QVariant();
        case Qt::TextAlignmentRole:
            // The header calls columns 6 and 7 amounts. They align right only when the note
            // exists; otherwise they hold the kVerifique text, which stays left-aligned.
            return i.column() >= kColunaValorNota && l.encontrada ? QVariant(int(Qt::AlignRight | Qt::AlignVCenter))
                                                                  : QVariant();
        default:
            return {};
        }
    }

private:
    // Column 0 always shows the order. When no note was found for the number, columns 1 to 7 all
    // show kVerifique. For example, a missing number with ordem 12 reads "12" and then kVerifique
    // seven times.
    static QString celula(const LinhaNumeracao &l, int coluna)
    {
        if (coluna == 0)
            return QString::number(l.ordem);
        if (!l.encontrada)
            return QLatin1String(cadastros::kVerifique);
        switch (coluna) {
        case 1:
            return l.numero;
        case 2:
            return textoData(l.emissao);
        case 3:
            return l.modelo;
        case 4:
            return QString::number(l.cdPessoa);
        case 5:
            return l.destinatario;
        case 6:
            return textoDeTela(l.valorNota);
        default:
            // Column 7, and any index past it. valorItens is optional, and when it is absent (a
            // note without items) the cell stays empty.
            return l.valorItens ? textoDeTela(*l.valorItens) : QString();
        }
    }

    QList<LinhaNumeracao> m_linhas;
};

// The Verificacao parameter defaults to an empty function. In that case the constructor installs a
// lambda that forwards all six arguments to cadastros::verificaNumeracao unchanged.
TFrmConsultaNFemitidas::TFrmConsultaNFemitidas(FormPrincipal *owner, Verificacao verificacao)
    : m_owner(owner), m_verificacao(std::move(verificacao))
{
    if (!m_verificacao)
        m_verificacao = [](Database &db, const QDate &mes, const QString &modelo, bool todas,
                           const std::function<bool()> &interrompe, const cadastros::AvancoNumeracao &avanca) {
            return cadastros::verificaNumeracao(db, mes, modelo, todas, interrompe, avanca);
        };
    setObjectName(QStringLiteral("TFrmConsultaNFemitidas"));
    setWindowTitle(QStringLiteral("Consulta NF emitidas"));

    // The first day of the server's month.
    QDate hoje = QDate::currentDate();
    // Uses the database server's date. If reading it throws anything, the local date from the line
    // above is kept, so the window still opens.
    try {
        hoje = pegaDataBanco(owner->database());
    } catch (...) {
    }
    m_dtInicial = campoData(this, "DtPicInicial", QStringLiteral("dd/MM/yyyy"));
    m_dtInicial->setDate(QDate(hoje.year(), hoje.month(), 1));

    // Builds a titled box of radio buttons. Each button's id is its index in opcoes, and the new
    // QButtonGroup is written into the reference. The checkedId tests in btnConsultarClick and the
    // button(0)/button(1) calls in escolheModelo and escolheTodas depend on these ids.
    const auto grupo = [this](const char *nome, const QString &titulo, const QStringList &opcoes,
                              QButtonGroup *&botoes) {
        auto *caixa = new QGroupBox(titulo, this);
        caixa->setObjectName(QLatin1String(nome));
        auto *l = new QHBoxLayout(caixa);
        botoes = new QButtonGroup(caixa);
        for (int i = 0; i < opcoes.size(); ++i) {
            auto *r = new QRadioButton(opcoes[i], caixa);
            botoes->addButton(r, i);
            l->addWidget(r);
        }
        return caixa;
    };
    QGroupBox *modelo =
        grupo("RGModeloNf", QStringLiteral("Consultar"), {QStringLiteral("NFCe"), QStringLiteral("NFe")}, m_modelo);
    QGroupBox *listar = grupo("RGListar", QStringLiteral("Listar"),
                              {QStringLiteral("Divergêntes"), QStringLiteral("Todas")}, m_listar);
    // The defaults are NFe in "Consultar" and "Divergêntes" in "Listar".
    m_modelo->button(1)->setChecked(true);
    m_listar->button(0)->setChecked(true);
    m_consultar = new QPushButton(QStringLiteral("&Consultar"), this);
    m_consultar->setObjectName(QStringLiteral("btnConsultar"));

    auto *topo = new QHBoxLayout;
    auto *rotuloData = new QLabel(QStringLiteral("&Data inicial"), this);
    rotuloData->setBuddy(m_dtInicial);
    topo->addWidget(rotuloData);
    topo->addWidget(m_dtInicial);
    topo->addWidget(modelo);
    topo->addWidget(listar);
    topo->addWidget(m_consultar);
    topo->addStretch(1);

    auto *limites = new QGridLayout;
    int coluna = 0;
    // Takes coluna by reference, so each call fills the next grid column: the label goes in row 0
    // and the field in row 1. An empty label leaves row 0 blank, which puts edtPeriodoFinal next
    // to edtPeriodoInicial under one caption.
    const auto somenteLeitura = [&](const char *nome, const QString &rotulo, int largura) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QLatin1String(nome));
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
        e->setMinimumWidth(largura);
        if (!rotulo.isEmpty())
            limites->addWidget(new QLabel(rotulo, this), 0, coluna);
        limites->addWidget(e, 1, coluna++);
    };
    somenteLeitura("edtDataUltimaNF", QStringLiteral("Data Última NF"), 90);
    somenteLeitura("edtNumeroUltimaNF", QStringLiteral("Número da Última NF"), 90);
    somenteLeitura("edtPeriodoInicial", QStringLiteral("Período de análise"), 90);
    somenteLeitura("edtPeriodoFinal", QString(), 90);
    somenteLeitura("edtUltimaNFPeriodo", QStringLiteral("Útima NF do período"), 90);
    somenteLeitura("edtQuantidade", QStringLiteral("Quantidade Emitidas"), 90);
    // The stretch goes into the column after the last field (column 6), which keeps the six fields
    // packed to the left.
    limites->setColumnStretch(coluna, 1);

    // Both bars are determinate, from 0 to 100, and start empty. btnConsultarClick later switches
    // the reading bar into busy mode.
    const auto barra = [this](const char *nome) {
        auto *b = new QProgressBar(this);
        b->setObjectName(QLatin1String(nome));
        b->setRange(0, 100);
        b->setValue(0);
        return b;
    };
    m_barraLeitura = barra("pbLeitura");
    m_barraNumeros = barra("pbNumeros");

    m_modeloGrade = new ModeloNumeracao(this);
    m_grade = new QTableView(this);
    m_grade->setObjectName(QStringLiteral("grdNotas"));
    m_grade->setModel(m_modeloGrade);
    m_grade->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grade->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Each row is the font height plus 6 pixels tall.
    m_grade->verticalHeader()->setDefaultSectionSize(m_grade->fontMetrics().height() + 6);
    m_grade->verticalHeader()->hide();
    m_grade->horizontalHeader()->setStretchLastSection(true);
    // Column 5 (DESTINATARIO) starts wider. The last column stretches to fill the rest of the
    // view.
    m_grade->setColumnWidth(5, 260);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(topo);
    layout->addLayout(limites);
    layout->addWidget(m_barraLeitura);
    layout->addWidget(m_barraNumeros);
    layout->addWidget(m_grade, 1);
    resize(940, 560);

    connect(m_consultar, &QPushButton::clicked, this, &TFrmConsultaNFemitidas::btnConsultarClick);
}

// Stops and joins any running check before the window's widgets and shared pointers are torn down.
TFrmConsultaNFemitidas::~TFrmConsultaNFemitidas()
{
    encerraConsulta();
}

QLineEdit *TFrmConsultaNFemitidas::campo(const char *nome) const
{
    return findChild<QLineEdit *>(QLatin1String(nome));
}

void TFrmConsultaNFemitidas::escolheModelo(bool nfce)
{
    m_modelo->button(nfce ? 0 : 1)->setChecked(true);
}

void TFrmConsultaNFemitidas::escolheTodas(bool todas)
{
    m_listar->button(todas ? 1 : 0)->setChecked(true);
}

void TFrmConsultaNFemitidas::limpaResultado()
{
    // Only read-only line edits whose direct parent is the window are cleared, which means the six
    // result fields. Line edits nested inside other widgets are skipped.
    for (QLineEdit *e : findChildren<QLineEdit *>())
        if (e->isReadOnly() && e->parentWidget() == this)
            e->clear();
    m_modeloGrade->troca({});
    m_barraLeitura->setValue(0);
    m_barraNumeros->setValue(0);
}

void TFrmConsultaNFemitidas::btnConsultarClick()
{
    // A click while a check is running is ignored. consultando is true exactly while m_thread is
    // set.
    if (consultando())
        return;
    limpaResultado();
    const QDate dia = m_dtInicial->date();
    // Only the month and year of the chosen date are used. For example, 17/03 becomes 01/03.
    const QDate mes(dia.year(), dia.month(), 1);
    const QString modelo =
        QLatin1String(m_modelo->checkedId() == 0 ? cadastros::kModeloNfce : cadastros::kModeloNfe);
    const bool todas = m_listar->checkedId() == 1;
    // These three values are shared between the worker and the finished slot. Shared ownership
    // keeps them alive whichever of the two lets go last.
    auto interromper = std::make_shared<std::atomic<bool>>(false);
    auto resultado = std::make_shared<ResultadoNumeracao>();
    auto erro = std::make_shared<std::exception_ptr>();
    // The main connection is captured by reference and is only used to open another connection. A
    // fresh UUID in the name keeps each check's connection distinct.
    const Database &principal = m_owner->database();
    // The bar is captured through a QPointer, so progress queued after the bar is destroyed goes
    // nowhere.
    QPointer<QProgressBar> barra = m_barraNumeros;
    m_thread = QThread::create([verificacao = m_verificacao, &principal, mes, modelo, todas, interromper, resultado,
                                erro, barra] {
        try {
            std::unique_ptr<Database> db =
                principal.openAnother(QStringLiteral("numeracao-") + QUuid::createUuid().toString());
            // The previous percentage starts at -1, so the first report is always sent.
            int ultimo = -1;
            const cadastros::AvancoNumeracao avanca = [&ultimo, barra](qint64 feitos, qint64 total) {
                // Integer percent, and a total of zero counts as done. For example, 37 of 120
                // gives 3700 / 120 = 30; further reports that still give 30 are skipped, so each
                // percent is queued at most once.
                const int percentual = total > 0 ? int(feitos * 100 / total) : 100;
                if (percentual == ultimo)
                    return;
                ultimo = percentual;
                // Queued to the window's thread; dropped once the bar is gone.
                QMetaObject::invokeMethod(barra, "setValue", Qt::QueuedConnection, Q_ARG(int, percentual));
            };
            *resultado = verificacao(*db, mes, modelo, todas, [&interromper] { return interromper->load(); }, avanca);
        } catch (...) {
            *erro = std::current_exception();
        }
    });
    m_thread->setObjectName(QStringLiteral("consultaNumeracao"));
    // The window keeps the stop flag so that encerraConsulta can set it.
    m_interromper = interromper;
    // Saved before the button is disabled, because disabling the focused button moves the focus
    // elsewhere.
    m_focoAntes = QApplication::focusWidget();
    m_consultar->setEnabled(false);
    // A range of 0 to 0 turns the bar into an indeterminate busy indicator.
    m_barraLeitura->setRange(0, 0); // busy while the month's notes are read
    // The context object is this, so the slot runs on the window's thread. Clearing m_thread makes
    // consultando false again. deleteLater is used because the thread object is the sender of the
    // signal being handled.
    connect(m_thread, &QThread::finished, this, [this, resultado, erro] {
        m_thread->deleteLater();
        m_thread = nullptr;
        m_interromper.reset();
        m_consultar->setEnabled(true);
        // Back where the check was started from (the button it disabled).
        if (m_focoAntes && m_focoAntes->isEnabled() && isAncestorOf(m_focoAntes))
            m_focoAntes->setFocus(Qt::OtherFocusReason);
        // The 0–100 range is restored before the bar is set to 0 or 100, since a value means
        // nothing in busy mode.
        m_barraLeitura->setRange(0, 100);
        // On failure the bar drops to 0 and the grid keeps the empty state that limpaResultado
        // left.
        if (*erro) {
            m_barraLeitura->setValue(0);
            prompter().error(this, QStringLiteral("Erro"), mensagemDeErro(*erro));
            return;
        }
        m_barraLeitura->setValue(100);
        mostraResultado(*resultado);
    });
    m_thread->start();
}

void TFrmConsultaNFemitidas::mostraResultado(const ResultadoNumeracao &r)
{
    // The result is stored before anything else, so resultado() returns it even when the month had
    // no notes.
    m_resultado = r;
    // A month without notes shows only the message. The fields and the grid stay empty, and the
    // number bar keeps its last value.
    if (r.semNotas) {
        prompter().information(this, QStringLiteral("Informação"), QString::fromUtf8(cadastros::kMsgSemNotasNoMes));
        return;
    }
    campo("edtDataUltimaNF")->setText(textoData(r.diaAnterior));
    campo("edtNumeroUltimaNF")->setText(QString::number(r.ultimaAnterior));
    campo("edtPeriodoInicial")->setText(textoData(r.periodo.inicial));
    campo("edtPeriodoFinal")->setText(textoData(r.periodo.final));
    campo("edtUltimaNFPeriodo")->setText(QString::number(r.ultimaDoPeriodo));
    campo("edtQuantidade")->setText(QString::number(r.quantidade()));
    m_modeloGrade->troca(r.linhas);
    // The number bar is forced to 100 even if the last queued report was lower, or if none
    // arrived.
    m_barraNumeros->setValue(100);
    prompter().information(this, QStringLiteral("Informação"), QString::fromUtf8(cadastros::kMsgConsultaFinalizada));
}

void TFrmConsultaNFemitidas::encerraConsulta()
{
    // Does nothing when no check is running. This makes the call from closeEvent and then from the
    // destructor harmless.
    if (!m_thread)
        return;
    // The check stops at its next number; its connection closes with it.
    m_interromper->store(true);
    // Detaching first keeps the finished slot from running on a window that is closing or being
    // destroyed. That is why the thread is deleted here directly, and not through deleteLater.
    m_thread->disconnect(this);
    // Blocks until the check function returns. How soon that happens depends on how often it polls
    // the stop flag.
    m_thread->wait();
    delete m_thread;
    m_thread = nullptr;
    m_interromper.reset();
}

void TFrmConsultaNFemitidas::closeEvent(QCloseEvent *event)
{
    // Closing while a check runs asks for confirmation. A refusal keeps the window open and the
    // check running.
    if (m_thread && !confirmaSairDoTrabalho(this)) {
        event->ignore();
        return;
    }
    encerraConsulta();
    // The button is re-enabled here because encerraConsulta detached the slot that would have done
    // it.
    m_consultar->setEnabled(true);
    event->accept();
}

} // namespace orvel::gui
