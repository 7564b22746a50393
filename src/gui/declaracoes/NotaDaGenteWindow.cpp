/*
 * Builds the Nota da Gente window: the period, a filter and the list of notes on top, the selected
 * note's data in tabs below, and a footer to generate and send the file. Either date reloads the
 * period into m_doPeriodo through carregaLista, filtraLista narrows that into m_notas, whose
 * entries the grid rows match one for one, and a selection makes mostraNota read that note's full
 * data. gerarArquivo writes a file with just the notes in m_notas and stores its path in
 * m_caminho, which enviarArquivo sends later. Both jobs run through m_geracao, whose busy state
 * ocupada() checks before either starts.
 */
#include "NotaDaGenteWindow.h"

#include "app/FormPrincipal.h"
#include "app/Prompter.h"
#include "declaracoes/ServicoNotaDaGente.h"
#include "erros/Erros.h"
#include "fields/Texto.h"
#include "fields/ValorDigitado.h"
#include "sped/GeracaoNaJanela.h"
#include "sped/common/GeracaoSped.h"
#include "sped/JanelaSped.h"
#include "sped/LinhasDoArquivo.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QComboBox>
#include <QDesktopServices>
#include <QDir>
#include <QDateEdit>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QUrl>
#include <memory>

namespace orvel::gui {

using declaracoes::DadosNotaCidada;
using declaracoes::FinalidadeNotaCidada;

namespace {

// The pages show the amounts as the clerk reads them ("1.500,50"); a null
// one empty.
QString texto(const std::optional<Valor> &v, int casas = 2)
{
    // Money uses the default of 2 places; quantities pass 3.
    return v ? textoDeTela(*v, casas) : QString();
}

// The fields of the lower pages: caption and object name.
struct Campo {
    // UTF-8 bytes, read with fromUtf8.
    const char *rotulo;
    // mostraNota and campo find fields by this name anywhere in the window, so each name must be
    // unique there.
    const char *nome;
};

// One read-only line edit per Campo, in the order given, each a child of the page.
QWidget *paginaDeCampos(std::initializer_list<Campo> campos)
{
    auto *pagina = new QWidget;
    auto *layout = new QFormLayout(pagina);
    for (const Campo &c : campos) {
        auto *edit = new QLineEdit(pagina);
        edit->setObjectName(QLatin1String(c.nome));
        edit->setReadOnly(true);
        layout->addRow(QString::fromUtf8(c.rotulo), edit);
    }
    return pagina;
}

} // namespace

TFormNotaCidada::TFormNotaCidada(FormPrincipal *owner, const QDate &hoje) : m_owner(owner)
{
    setObjectName(QStringLiteral("TFormNotaCidada"));
    setWindowTitle(QStringLiteral("Nota Fiscal Cidadã --- Geração do Arquivo para envio"));
    auto *titulo = new QLabel(QStringLiteral("Gera Arquivo Nota da Gente (Modelo 1/1A)"), this);
    QFont fonte = titulo->font();
    fonte.setBold(true);
    fonte.setPointSize(fonte.pointSize() + 3);
    titulo->setFont(fonte);
    auto *subtitulo = new QLabel(QStringLiteral("Geração dos Arquivos para envio das notas fiscais em lote"), this);

    m_paginas = new QTabWidget(this);
    m_paginas->addTab(paginaConsulta(), QStringLiteral("C&onsulta das Notas Fiscais"));
    m_paginas->addTab(paginaArquivo(), QStringLiteral("&Visualizar Arquivo"));
    // paginasDaNotaSelecionada builds a QTabWidget, so the cast yields it; it sits below the main
    // tabs, not among them.
    m_paginasDaNota = qobject_cast<QTabWidget *>(paginasDaNotaSelecionada());

    m_gerar = botao(this, QStringLiteral("&Gerar Arquivo"), "btnGerar");
    m_enviar = botao(this, QStringLiteral("&Enviar"), "btnEnviar");
    m_enviar->setToolTip(QStringLiteral("Envia o arquivo salvo ao serviço da Nota da Gente"));
    // Enviar stays off until a file has been generated in this window.
    m_enviar->setEnabled(false);
    m_cancelar = botao(this, QStringLiteral("&Cancelar"), "btnCancelar");
    QPushButton *sair = botaoSair(this, "btnSair");
    sair->setText(QStringLiteral("Sai&r"));
    m_barra = new QProgressBar(this);
    m_barra->setObjectName(QStringLiteral("pbProgresso"));
    // m_geracao is handed the bar and the Gerar and Cancelar buttons to drive while a job runs.
    m_geracao = new GeracaoNaJanela(this, m_barra, m_gerar, m_cancelar);
    auto *botoes = new QHBoxLayout;
    botoes->addWidget(m_barra, 1);
    botoes->addWidget(m_gerar);
    botoes->addWidget(m_cancelar);
    botoes->addWidget(m_enviar);
    botoes->addWidget(sair);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(titulo);
    layout->addWidget(subtitulo);
    layout->addWidget(m_paginas, 3);
    layout->addWidget(m_paginasDaNota, 2);
    layout->addLayout(botoes);

    connect(m_gerar, &QPushButton::clicked, this, &TFormNotaCidada::gerarArquivo);
    connect(m_cancelar, &QPushButton::clicked, m_geracao, &GeracaoNaJanela::cancela);
    connect(m_enviar, &QPushButton::clicked, this, &TFormNotaCidada::enviarArquivo);

    // The period starts as the 30 days before hoje through hoje. The dates are set before the
    // dateChanged connections below, so this loads nothing; carregaLista runs once at the end.
    m_dtInicial->setDate(hoje.addDays(-30));
    m_dtFinal->setDate(hoje);
    // Either date reads the period again; the filter text filters what was
    // read; the kind alone changes nothing until the text does.
    connect(m_dtInicial, &QDateEdit::dateChanged, this, &TFormNotaCidada::carregaLista);
    connect(m_dtFinal, &QDateEdit::dateChanged, this, &TFormNotaCidada::carregaLista);
    connect(m_consulta, &QLineEdit::textChanged, this, &TFormNotaCidada::filtraLista);
    connect(m_grade, &QTableWidget::itemSelectionChanged, this, &TFormNotaCidada::mostraNota);
    try {
        // A failed CNPJ read is reported and leaves the hidden field empty; the window still
        // opens.
        m_cnpj->setText(SomenteNumeros(sped::cnpjEmpresa(m_owner->database())));
    } catch (...) {
        prompter().error(this, QStringLiteral("Erro"), mensagemDeErro(std::current_exception()));
    }
    resize(900, 640);
    carregaLista();
}

QWidget *TFormNotaCidada::paginaConsulta()
{
    auto *pagina = new QWidget;
    auto *filtro = new QGroupBox(QStringLiteral("Filtro"), pagina);
    m_filtro = new QComboBox(filtro);
    m_filtro->setObjectName(QStringLiteral("CBXFiltro"));
    // filtraLista casts this index straight to FiltroNotaCidada::Tipo, so the entries must follow
    // that enum's order.
    m_filtro->addItems({QStringLiteral("Nenhum"), QStringLiteral("Nº Nota"), QStringLiteral("Nome do Cliente")});
    m_consulta = new QLineEdit(filtro);
    m_consulta->setObjectName(QStringLiteral("EdtConsulta"));
    auto *lf = new QHBoxLayout(filtro);
    auto *rotuloFiltro = new QLabel(QStringLiteral("&Filtrar por:"), filtro);
    rotuloFiltro->setBuddy(m_filtro);
    auto *rotuloTexto = new QLabel(QStringLiteral("Te&xto"), filtro);
    rotuloTexto->setBuddy(m_consulta);
    lf->addWidget(rotuloFiltro);
    lf->addWidget(m_filtro);
    lf->addWidget(rotuloTexto);
    lf->addWidget(m_consulta, 1);

    auto *periodo = new QGroupBox(QStringLiteral("Período de Emisão das Notas"), pagina);
    m_dtInicial = campoData(periodo, "DTInicial", QStringLiteral("dd/MM/yyyy"));
    m_dtFinal = campoData(periodo, "DTFinal", QStringLiteral("dd/MM/yyyy"));
    auto *lp = new QHBoxLayout(periodo);
    lp->addWidget(new QLabel(QStringLiteral("De"), periodo));
    lp->addWidget(m_dtInicial);
    lp->addWidget(new QLabel(QStringLiteral("à"), periodo));
    lp->addWidget(m_dtFinal);

    m_listados = new QLabel(QStringLiteral("Listados--> 0"), pagina);
    m_listados->setObjectName(QStringLiteral("lblListados"));
    m_grade = gradeDeLeitura(pagina, "grdNotas",
                    {QStringLiteral("Nota"), QStringLiteral("Cliente"), QStringLiteral("Emissão"),
                     QStringLiteral("Total")});

    auto *finalidade = new QGroupBox(QStringLiteral("Finalidade"), pagina);
    finalidade->setObjectName(QStringLiteral("RGFinalidade"));
    // Ids are 0, 1 and 2 in the order added; gerarArquivo casts the checked id to
    // FinalidadeNotaCidada and enviarArquivo compares it with Retificacao, so this order must
    // match that enum.
    m_finalidade = new QButtonGroup(this);
    auto *lfin = new QVBoxLayout(finalidade);
    int id = 0;
    for (const char *t : {"Inclusão", "Retificação", "Cancelamento"}) {
        auto *r = new QRadioButton(QString::fromUtf8(t), finalidade);
        m_finalidade->addButton(r, id++);
        lfin->addWidget(r);
    }
    // Inclusão starts checked, so checkedId starts at 0, not -1.
    m_finalidade->button(0)->setChecked(true);
    // The company's CNPJ goes to the header; it is not shown.
    m_cnpj = new QLineEdit(pagina);
    m_cnpj->setObjectName(QStringLiteral("EdtCNPJ"));
    m_cnpj->setReadOnly(true);
    m_cnpj->setVisible(false);

    auto *layout = new QGridLayout(pagina);
    layout->addWidget(filtro, 0, 0);
    layout->addWidget(periodo, 0, 1);
    layout->addWidget(m_listados, 1, 0, 1, 2);
    layout->addWidget(m_grade, 2, 0, 1, 2);
    // The Finalidade box spans the first three rows at the right, beside filter, counter and grid.
    layout->addWidget(finalidade, 0, 2, 3, 1, Qt::AlignTop);
    layout->addWidget(m_cnpj, 3, 0);
    layout->setRowStretch(2, 1);
    layout->setColumnStretch(0, 1);
    return pagina;
}

QWidget *TFormNotaCidada::paginaArquivo()
{
    auto *pagina = new QWidget;
    // The line model belongs to the window; gerarArquivo fills it from the saved file and the view
    // here shows it.
    m_linhas = new LinhasDoArquivo(this);
    m_memo = visaoDoArquivo(pagina, m_linhas);
    auto *layout = new QVBoxLayout(pagina);
    layout->addWidget(m_memo);
    return pagina;
}

QWidget *TFormNotaCidada::paginasDaNotaSelecionada()
{
    auto *paginas = new QTabWidget(this);
    paginas->setObjectName(QStringLiteral("pgDadosDaNota"));
    paginas->addTab(paginaDeCampos({{"Natureza da Operação", "edtNatOp"},
                                          {"Série", "edtSerie"},
                                          {"Nota Fiscal", "edtNota"},
                                          {"Tipo", "edtTipo"},
                                          {"CFOP", "edtCfop"},
                                          {"CPF / CNPJ", "edtCpfCnpj"},
                                          {"Nome", "edtNome"},
                                          {"Endereço", "edtEndereco"},
                                          {"Nº", "edtNumero"},
                                          {"Bairro", "edtBairro"},
                                          {"Município", "edtMunicipio"},
                                          {"UF", "edtUF"}}),
                    QStringLiteral("&Dados da Nota"));
    // The items grid is itself the second tab; mostraNota fills it in this column order.
    m_produtos = gradeDeLeitura(paginas, "grdProdutos",
                       {QStringLiteral("Cod"), QStringLiteral("Descrição"), QStringLiteral("UN"), QStringLiteral("Qtd"),
                        QStringLiteral("Valor Bruto"), QStringLiteral("Valor"), QStringLiteral("CST"),
                        QStringLiteral("NCM"), QStringLiteral("IPI"), QStringLiteral("ICMS"),
                        QStringLiteral("Valor IPI")});
    paginas->addTab(m_produtos, QStringLiteral("&Produtos e Serviços"));
    paginas->addTab(paginaDeCampos({{"Modalidade", "edtModalidade"}}), QStringLiteral("Dados &Transporte"));
    paginas->addTab(paginaDeCampos({{"Base do ICMS", "edtBaseIcms"},
                                          {"Valor ICMS", "edtValorIcms"},
                                          {"Base do ICMS ST", "edtBaseIcmsSt"},
                                          {"Valor ICSM ST", "edtValorIcmsSt"},
                                          {"+ Prod/Serv", "edtProdServ"},
                                          {"+ Frete", "edtFrete"},
                                          {"+ Seguro", "edtSeguro"},
                                          {"- Desconto", "edtDesconto"},
                                          {"+ IPI", "edtIpi"},
                                          {"+ Desp Acessórias", "edtDespAcessorias"},
                                          {"= VL Total da NF", "edtTotalNF"}}),
                    QStringLiteral("V&alores"));
    return paginas;
}

QString TFormNotaCidada::campo(const char *nome) const
{
    // Searches the whole window by object name; an unknown name gives empty text.
    const auto *edit = findChild<QLineEdit *>(QLatin1String(nome));
    return edit ? edit->text() : QString();
}

void TFormNotaCidada::carregaLista()
{
    try {
        // Every note issued between the two dates is read; the filter is applied in memory
        // afterwards, so typing does not query again.
        m_doPeriodo = declaracoes::listaNotasCidada(m_owner->database(), {m_dtInicial->date(), m_dtFinal->date()});
    } catch (...) {
        // On failure the list is emptied, so the grid does not keep notes of another period.
        m_doPeriodo.clear();
        prompter().error(this, QStringLiteral("Erro"), mensagemDeErro(std::current_exception()));
    }
    filtraLista();
}

void TFormNotaCidada::filtraLista()
{
    declaracoes::FiltroNotaCidada filtro;
    // qMax turns a -1 index into the first kind.
    filtro.tipo = declaracoes::FiltroNotaCidada::Tipo(qMax(0, m_filtro->currentIndex()));
    filtro.texto = m_consulta->text();
    // m_notas is rebuilt from the period's notes each time, keeping their order, so grid row r
    // always shows m_notas[r].
    m_notas.clear();
    for (const declaracoes::NotaListada &n : m_doPeriodo)
        if (filtro.aceita(n))
            m_notas << n;
    m_grade->setRowCount(int(m_notas.size()));
    for (int r = 0; r < m_notas.size(); ++r) {
        const declaracoes::NotaListada &n = m_notas[r];
        preencheLinhaDaGrade(m_grade, r,
                             {n.nota, n.cliente, n.emissao.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss")),
                              texto(n.total)});
        // Expects preencheLinhaDaGrade to have set an item in column 3.
        m_grade->item(r, 3)->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    }
    // Counts the notes that pass the filter, not the whole period.
    m_listados->setText(QStringLiteral("Listados--> %1").arg(m_notas.size()));
    m_grade->resizeColumnsToContents();
    if (!m_notas.isEmpty())
        m_grade->selectRow(0);
    mostraNota();
}

void TFormNotaCidada::mostraNota()
{
    // Clearing first leaves the lower tabs blank, not showing the previous note, when nothing is
    // selected or the read fails.
    for (QLineEdit *e : m_paginasDaNota->findChildren<QLineEdit *>())
        e->clear();
    m_produtos->setRowCount(0);
    const QList<QTableWidgetItem *> escolhidos = m_grade->selectedItems();
    const int linha = escolhidos.isEmpty() ? -1 : escolhidos.first()->row();
    if (linha < 0 || linha >= m_notas.size())
        return;
    std::optional<DadosNotaCidada> nota;
    try {
        // The full data is read again by the note's key, not taken from the listed row.
        nota = declaracoes::dadosNotaCidada(m_owner->database(), m_notas[linha].chave);
    } catch (...) {
        prompter().error(this, QStringLiteral("Erro"), mensagemDeErro(std::current_exception()));
    }
    if (!nota)
        return;
    const auto poe = [this](const char *nome, const QString &valor) {
        if (auto *e = findChild<QLineEdit *>(QLatin1String(nome)))
            e->setText(valor);
    };
    poe("edtNatOp", nota->natOp.value_or(QString()));
    // Série and Tipo are fixed values, not read from the note.
    poe("edtSerie", QStringLiteral("0"));
    poe("edtNota", nota->nota);
    poe("edtTipo", QStringLiteral("1"));
    poe("edtCfop", nota->cfop);
    poe("edtNome", nota->nome);
    poe("edtEndereco", nota->logradouro);
    poe("edtNumero", nota->numero);
    poe("edtBairro", nota->bairro);
    poe("edtMunicipio", nota->municipio);
    poe("edtUF", nota->uf);
    // Freight modality shows "1" when the note has none.
    poe("edtModalidade", nota->nrFrete.isEmpty() ? QStringLiteral("1") : nota->nrFrete);
    poe("edtBaseIcms", texto(nota->nrBaseCalculoICMS));
    poe("edtValorIcms", texto(nota->nrValorICMS));
    poe("edtBaseIcmsSt", texto(nota->nrBaseIcmsSub));
    poe("edtValorIcmsSt", texto(nota->nrIcmsSub));
    poe("edtProdServ", texto(nota->vlValor));
    poe("edtFrete", texto(nota->vlFrete));
    // Seguro is always shown as zero.
    poe("edtSeguro", QStringLiteral("0,00"));
    poe("edtDesconto", texto(nota->vlDesconto));
    poe("edtIpi", texto(nota->vlIpiNota));
    poe("edtDespAcessorias", texto(nota->vlDespAcessorias));
    const auto ouZero = [](const std::optional<Valor> &v) { return v.value_or(Valor()); };
    // The total is computed here: goods plus freight plus IPI plus accessory expenses minus
    // discount, a null amount counting as Valor(). For 1.000,00 goods, 50,00 freight, 10,00 IPI,
    // 0,00 expenses and 20,00 discount it shows 1.040,00.
    poe("edtTotalNF", textoDeTela(ouZero(nota->vlValor) + ouZero(nota->vlFrete) + ouZero(nota->vlIpiNota)
                       + ouZero(nota->vlDespAcessorias) - ouZero(nota->vlDesconto)));
    m_produtos->setRowCount(int(nota->itens.size()));
    for (int r = 0; r < nota->itens.size(); ++r) {
        const declaracoes::ItemNotaCidada &i = nota->itens[r];
        // Quantity times gross unit price, empty if either is null; 3 at 12,50 shows 37,50.
        const QString valor = i.nrQtd && i.vlUnitarioBruto ? textoDeTela(*i.nrQtd * *i.vlUnitarioBruto) : QString();
        preencheLinhaDaGrade(m_produtos, r,
                      {i.cdProduto, i.nmProduto, i.dsUnidade, texto(i.nrQtd, 3), texto(i.vlUnitarioBruto), valor,
                       i.dsSituacaoTributaria, i.dsMercosul, texto(i.nrAliquotaIpi), texto(i.nrAliquotaICMS),
                       texto(i.nrValorIPI)});
    }
    m_produtos->resizeColumnsToContents();
}

bool TFormNotaCidada::ocupada() const
{
    return m_geracao->gerando();
}

void TFormNotaCidada::gerarArquivo()
{
    if (ocupada())
        return;
    declaracoes::ParametrosNotaCidada p;
    p.periodo = {m_dtInicial->date(), m_dtFinal->date()};
    // qMax turns -1 into 0 if no button is checked.
    p.finalidade = FinalidadeNotaCidada(qMax(0, m_finalidade->checkedId()));
    // The file holds the notes listed.
    QSet<sped::ChaveDocumento> listadas;
    for (const declaracoes::NotaListada &n : m_notas)
        listadas.insert(n.chave);
    // Only notes that pass the current filter go into the file, so narrowing the list narrows the
    // file.
    p.somente = listadas;
    // Old lines and Enviar are cleared before the job starts, so the file view and Enviar only
    // come back when a run completes.
    m_linhas->limpa();
    m_enviar->setEnabled(false);
    auto resultado = std::make_shared<declaracoes::ArquivoNotaCidada>();
    m_geracao->inicia(
        m_owner->database(),
        [p, resultado](Database &db, sped::Interlocutor &,
                       const sped::Progress &progresso) -> std::optional<sped::ArquivoGerado> {
            *resultado = declaracoes::gerarArquivoNotaCidada(db, p, declaracoes::pastaNotaCidada(db), progresso);
            // The job reports the path and line count; the completion below reads the path from
            // the shared result.
            return sped::ArquivoGerado{resultado->caminho, resultado->contagem.linhas, {}};
        },
        [this, resultado](const sped::ArquivoGerado &) {
            // m_caminho changes only when a run completes, and it is the file Enviar sends.
            m_caminho = resultado->caminho;
            // The view reads back the saved file, so it shows what was written.
            m_linhas->abre(m_caminho);
            m_paginas->setCurrentIndex(1);
            m_enviar->setEnabled(true);
            perguntaAbrirPastaDaNota();
        });
}

void TFormNotaCidada::perguntaAbrirPastaDaNota()
{
    // "\r" breaks the line in the message; answering no ends here.
    if (!prompter().question(this, QStringLiteral("Confirmação"),
                             QStringLiteral("Arquivo salvo na pasta: ") + QDir::toNativeSeparators(m_caminho)
                                 + QStringLiteral("\rDeseja abrir a pasta?")))
        return;
    const QString pasta = QFileInfo(m_caminho).absolutePath();
    // When openUrl returns false, as with no file manager, a warning names the folder.
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(pasta)))
        prompter().warning(this, QStringLiteral("Atenção"),
                           QStringLiteral("Não há um gerenciador de arquivos disponível para abrir a pasta %1.")
                               .arg(QDir::toNativeSeparators(pasta)));
}

void TFormNotaCidada::enviarArquivo()
{
    // Sends nothing while a job runs or before any file was generated.
    if (ocupada() || m_caminho.isEmpty())
        return;
    // Copied so the job keeps this path even if m_caminho changes while it runs.
    const QString caminho = m_caminho;
    // Every choice but Retificação sends as normal; the choice checked when Enviar is pressed is
    // the one used.
    const bool normal = m_finalidade->checkedId() != int(FinalidadeNotaCidada::Retificacao);
    auto resposta = std::make_shared<QString>();
    // This overload takes no database: the job only reads the file and calls the service.
    m_geracao->inicia(
        [caminho, normal, resposta](sped::Interlocutor &,
                                    const sped::Progress &) -> std::optional<sped::ArquivoGerado> {
            // The service address is taken from the configuration on each send.
            declaracoes::ClienteNotaCidada cliente(declaracoes::EnderecoServicoNotaCidada::dasConfiguracoes());
            *resposta = cliente.Enviar(QFileInfo(caminho).fileName(),
                                       declaracoes::conteudoDoArquivoNotaCidada(caminho), normal, QString());
            // No line count here; the reply reaches the completion through the shared string.
            return sped::ArquivoGerado{caminho, 0, {}};
        },
        [this, resposta](const sped::ArquivoGerado &) {
            prompter().information(this, QStringLiteral("Informação"),
                                   QStringLiteral("Resposta do serviço Nota da Gente:\r") + *resposta);
        });
}

void TFormNotaCidada::closeEvent(QCloseEvent *event)
{
    // While a job runs, encerraAoFechar decides; a false answer ignores the event and keeps the
    // window open.
    if (!m_geracao->encerraAoFechar()) {
        event->ignore();
        return;
    }
    event->accept();
}

} // namespace orvel::gui
