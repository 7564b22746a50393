#include "Commands.h"
#include "Terminal.h"

#include "app/Login.h"
#include "config/QuenvarIni.h"
#include "app/Erros.h"
#include "sped/fiscal/GeracaoSpedFiscal.h"
#include "sped/fiscal/ParametrosPadrao.h"

#include <QCommandLineParser>
#include <QCoreApplication>

namespace orvel::cli {

namespace {

// The checks' messages and questions on the terminal. Questions are answered
// by --sim (yes) or refused.
class TerminalInterlocutor : public sped::fiscal::Interlocutor {
public:
    explicit TerminalInterlocutor(bool sim) : m_sim(sim) {}
    void atencao(const QString &texto) override { printError(clean(texto)); }
    void erro(const QString &texto) override { printError(clean(texto)); }
    bool confirma(const QString &texto) override
    {
        printError(clean(texto) + (m_sim ? QStringLiteral(" Sim (--sim).") : QStringLiteral(" Não (use --sim).")));
        return m_sim;
    }
    void abreArquivo(const QString &caminho) override
    {
        printError(QStringLiteral("Lista das notas gravada em %1").arg(caminho));
    }

private:
    static QString clean(QString text) { return text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\r', u'\n'); }
    bool m_sim;
};

struct Options {
    QCommandLineOption database{QStringLiteral("database"), QStringLiteral("Banco SQLite (padrão: ConfSQL.ini). / SQLite database (default: ConfSQL.ini)."), QStringLiteral("arquivo")};
    QCommandLineOption usuario{QStringLiteral("usuario"), QStringLiteral("Usuário do sistema (senha em ORVEL_SENHA ou digitada). / User (password from ORVEL_SENHA or typed)."), QStringLiteral("nome")};
    QCommandLineOption inicio{QStringLiteral("inicio"), QStringLiteral("Primeiro dia, dd/mm/aaaa (padrão: mês anterior). / First day."), QStringLiteral("data")};
    QCommandLineOption fim{QStringLiteral("fim"), QStringLiteral("Último dia, dd/mm/aaaa. / Last day."), QStringLiteral("data")};
    QCommandLineOption finalidade{QStringLiteral("finalidade"), QStringLiteral("0 arquivo original, 1 substituto (padrão 0). / 0 original, 1 substitute."), QStringLiteral("n"), QStringLiteral("0")};
    QCommandLineOption perfil{QStringLiteral("perfil"), QStringLiteral("Perfil A, B ou C (padrão: pelo estado e período). / Profile."), QStringLiteral("letra")};
    QCommandLineOption atividade{QStringLiteral("atividade"), QStringLiteral("0 industrial, 1 outros (padrão 1). / Activity."), QStringLiteral("n"), QStringLiteral("1")};
    QCommandLineOption dataNfce{QStringLiteral("data-nfce"), QStringLiteral("Data das NFC-e em contingência: emissao ou envio (obrigatório). / Contingency NFC-e date: emissao or envio."), QStringLiteral("opção")};
    QCommandLineOption semEnfoque{QStringLiteral("sem-enfoque-declarante"), QStringLiteral("Não usar o enfoque do declarante nas entradas. / Do not use the declarant's approach.")};
    QCommandLineOption c140{QStringLiteral("c140"), QStringLiteral("Gerar o registro C140 das notas de entrada. / Write C140.")};
    QCommandLineOption apuracao{QStringLiteral("apuracao-icms"), QStringLiteral("Gerar a apuração do ICMS (E100 a E116) a partir dos registros analíticos do arquivo. / Write the own-state ICMS computation.")};
    QCommandLineOption inventario{QStringLiteral("inventario"), QStringLiteral("N não gerar, C última compra, A última compra + IPI, frete e ST, M custo médio (padrão: A em fevereiro, senão N). / Inventory mode."), QStringLiteral("letra")};
    QCommandLineOption motivo{QStringLiteral("motivo"), QStringLiteral("Motivo do inventário (padrão 01). / Inventory reason."), QStringLiteral("nn"), QStringLiteral("01")};
    QCommandLineOption mesReferencia{QStringLiteral("mes-referencia"), QStringLiteral("Mês do inventário, mm/aaaa (padrão: dois meses antes do fim). / Inventory month."), QStringLiteral("mês")};
    QCommandLineOption tipos{QStringLiteral("tipos"), QStringLiteral("Tipos de item do inventário, ex. 00,04 (padrão: os marcados na janela). / Item types."), QStringLiteral("lista")};
    QCommandLineOption conta{QStringLiteral("conta"), QStringLiteral("Conta contábil analítica do inventário. / Inventory account."), QStringLiteral("conta")};
    QCommandLineOption sem1601{QStringLiteral("sem-1601"), QStringLiteral("Não gerar o registro 1601. / Do not write register 1601.")};
    QCommandLineOption sim{QStringLiteral("sim"), QStringLiteral("Responde sim às confirmações (usuário ADM). / Answer yes to confirmations.")};
    QCommandLineOption pasta{QStringLiteral("pasta"), QStringLiteral("Pasta do arquivo (padrão: %1). / Output folder.").arg(sped::fiscal::descricaoPastaSpedFiscal()), QStringLiteral("pasta")};

    QList<QCommandLineOption> all() const
    {
        return {database, usuario, inicio, fim, finalidade, perfil, atividade, dataNfce, semEnfoque, c140, apuracao,
                inventario, motivo, mesReferencia, tipos, conta, sem1601, sim, pasta};
    }
};

QDate parseDate(const QString &text)
{
    return QDate::fromString(text, QStringLiteral("dd/MM/yyyy"));
}

// Reads the options into parameters; an empty message means success.
QString readParams(const QCommandLineParser &parser, const Options &o, Database &db, sped::fiscal::SpedFiscalParams &p)
{
    p.periodo = sped::fiscal::periodoPadrao(QDate::currentDate());
    if (parser.isSet(o.inicio))
        p.periodo.inicial = parseDate(parser.value(o.inicio));
    if (parser.isSet(o.fim))
        p.periodo.final = parseDate(parser.value(o.fim));
    if (!p.periodo.inicial.isValid() || !p.periodo.final.isValid())
        return QStringLiteral("Datas inválidas: use dd/mm/aaaa.");
    p.COD_FIN = parser.value(o.finalidade).toInt();
    p.IND_ATIV = parser.value(o.atividade).toInt();
    p.IND_PERFIL = parser.isSet(o.perfil) ? parser.value(o.perfil).toUpper()
                                          : sped::fiscal::perfilPadrao(sped::fiscal::ufEmpresa(db), p.periodo.final);
    if (!QStringList({"A", "B", "C"}).contains(p.IND_PERFIL) || !QStringList({"0", "1"}).contains(parser.value(o.finalidade))
        || !QStringList({"0", "1"}).contains(parser.value(o.atividade)))
        return QStringLiteral("Perfil, finalidade ou atividade inválidos (veja --help).");
    const QString nfce = parser.value(o.dataNfce);
    p.dtEmissaoNFCe = nfce == u"emissao" ? 0 : nfce == u"envio" ? 1 : -1;
    p.enfoque_declarante = !parser.isSet(o.semEnfoque);
    p.gerarRegC140 = parser.isSet(o.c140);
    p.gerarApuracaoIcms = parser.isSet(o.apuracao);
    p.gerar_inventario = parser.isSet(o.inventario) ? parser.value(o.inventario).toUpper()
                                                    : sped::fiscal::inventarioPadrao(p.periodo);
    if (!QStringList({"N", "C", "A", "M"}).contains(p.gerar_inventario))
        return QStringLiteral("Modo de inventário inválido: N, C, A ou M.");
    p.motivo_inventario = parser.value(o.motivo);
    p.data_inventario = sped::fiscal::dataInventarioPadrao(p.periodo);
    if (parser.isSet(o.mesReferencia)) {
        const QDate mes = QDate::fromString(QStringLiteral("01/") + parser.value(o.mesReferencia),
                                            QStringLiteral("dd/MM/yyyy"));
        if (!mes.isValid())
            return QStringLiteral("Mês de referência inválido: use mm/aaaa.");
        p.data_inventario = QDate(mes.year(), mes.month(), mes.daysInMonth());
    }
    p.tiposdeprodutoinventario = parser.isSet(o.tipos) ? parser.value(o.tipos).split(u',', Qt::SkipEmptyParts)
                                                       : sped::fiscal::tiposMarcados(QuenvarIni().tiposProduto());
    for (QString &t : p.tiposdeprodutoinventario)
        t = t.trimmed();
    p.COD_CONTA = parser.value(o.conta);
    p.gerarBloco1600 = !parser.isSet(o.sem1601);
    return {};
}

// The logged user's name; throws when access is denied.
QString logIn(Database &db, const QString &usuario)
{
    if (usuario.isEmpty())
        throw ErroMostrado(QStringLiteral("Informe o usuário com --usuario."));
    const std::optional<Session> session = tryLogin(db, usuario, readPassword(QStringLiteral("Senha: ")));
    // The same right as the menu entry: view on option 722.
    if (!session || !session->rights.allows(722, QStringLiteral("V")))
        throw ErroMostrado(QStringLiteral("Acesso Negado!"));
    return session->userName;
}

int gera(const QCommandLineParser &parser, const Options &o)
{
    std::unique_ptr<Database> db = openCommandDatabase(parser.value(o.database));
    const QString usuario = logIn(*db, parser.value(o.usuario));
    sped::fiscal::SpedFiscalParams p;
    if (const QString problem = readParams(parser, o, *db, p); !problem.isEmpty()) {
        printError(problem);
        return 2;
    }
    const QString pasta = parser.isSet(o.pasta) ? parser.value(o.pasta) : sped::fiscal::pastaSpedFiscal();
    TerminalInterlocutor interlocutor(parser.isSet(o.sim));
    if (!sped::fiscal::verificaSpedFiscal(*db, p, usuario, pasta, interlocutor))
        return 1;
    sped::Progress progresso;
    progresso.report = showProgress;
    const sped::fiscal::ArquivoGerado arquivo = sped::fiscal::gerarArquivoSpedFiscal(*db, p, pasta, progresso);
    printLine(QStringLiteral("Arquivo salvo com sucesso: %1 (%2 linhas)").arg(arquivo.caminho).arg(arquivo.linhas));
    printLine(sped::fiscal::resumoDaVerificacao(arquivo.verificacao)
              + (arquivo.verificacao.semProblemas() ? QString()
                                                    : QStringLiteral(" Veja: orvel-fiscal-cli verificar \"%1\"").arg(arquivo.caminho)));
    // Every execution counted by the database layer, for the benchmark.
    if (qEnvironmentVariableIsSet("ORVEL_CONTA_INSTRUCOES"))
        printError(QStringLiteral("instruções executadas: %1").arg(db->instrucoesExecutadas()));
    return 0;
}

} // namespace

int runSpedFiscal(const QStringList &arguments)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Gera o arquivo do SPED Fiscal (EFD ICMS/IPI) de um período.\n"
                       "Generates the SPED Fiscal (EFD ICMS/IPI) file of a period."));
    parser.addHelpOption();
    const Options o;
    parser.addOptions(o.all());
    parser.process(arguments);
    return gera(parser, o);
}

} // namespace orvel::cli
