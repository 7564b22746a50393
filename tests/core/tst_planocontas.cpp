/*
 * Tests a chart-of-accounts register against a temporary database, one fresh file per test. init
 * seeds three CFOPs and two accounts (3101 linked to 5102, 3102 to 1102), and cleanup removes the
 * file. The tests cover: an inclusion read back through lista and the event log; the messages of
 * verifica, and that inclui or altera throw the same message while writing no row; the replacement
 * of CFOP links on altera; deletion refused while links remain; and lista's filters and order.
 */
#include "TestDb.h"

#include "cadastros/CadastroPlanoContas.h"
#include "erros/Erros.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace orvel;
using namespace orvel::cadastros;

// Qt Test calls init before and cleanup after each test function, so every test starts from the
// same two seeded accounts.
class TstPlanoContas : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void incluiLeAChaveDeVolta();
    void verifica_data();
    void verifica();
    void alteracaoSubstituiOsCfops();
    void exclusao();
    void lista_data();
    void lista();

private:
    // Builds, without saving, an account of type A, nature 04 and level 3, with related account
    // REL-<code>, a punctuated CNPJ and the given CFOPs, each with an empty description.
    ContaContabil conta(const char *codigo, const char *nome, const QStringList &cfops) const;
    // The table name is pasted into the SQL, so only literal table names are passed here.
    int contaLinhas(const char *tabela) const;

    QTemporaryDir m_dir;
    std::unique_ptr<Database> m_db;
};

void TstPlanoContas::init()
{
    m_db = openTestDatabase(m_dir.filePath(QStringLiteral("contas.db")));
    // These descriptions are what cfopsDaConta reports back, as VENDA COM ST for 5405 in
    // alteracaoSubstituiOsCfops.
    m_db->exec(QStringLiteral("insert into cfop (cdCfop, dsCfop) values ('5102', 'VENDA DE MERCADORIA'), ('5405', "
                              "'VENDA COM ST'), ('1102', 'COMPRA PARA COMERCIALIZACAO')"));
    // Two accounts already in the chart: 5102 is booked to the first.
    CadastroPlanoContas c(*m_db, 77);
    c.inclui(conta("3101", "CAIXA GERAL", {QStringLiteral("5102")}));
    ContaContabil segunda = conta("3102", "ESTOQUE", {QStringLiteral("1102")});
    // Level 2 puts this account first in the list of all accounts by level. The related account
    // 1.1.02 makes it the only match of the filter text 1.1.
    segunda.nivel = QStringLiteral("2");
    segunda.contaRelacionada = QStringLiteral("1.1.02");
    c.inclui(segunda);
}

void TstPlanoContas::cleanup()
{
    // The database is released before its file is removed, so the next init opens a new file.
    m_db.reset();
    QFile::remove(m_dir.filePath(QStringLiteral("contas.db")));
}

ContaContabil TstPlanoContas::conta(const char *codigo, const char *nome, const QStringList &cfops) const
{
    ContaContabil c;
    c.dtInclusao = QDate(2026, 11, 2);
    c.codigo = QString::fromLatin1(codigo);
    c.nome = QString::fromLatin1(nome);
    c.tipo = QStringLiteral("A");
    c.natureza = QStringLiteral("04");
    c.nivel = QStringLiteral("3");
    c.contaRelacionada = QStringLiteral("REL-") + c.codigo;
    c.cnpjEstabelecimento = QStringLiteral("12.681.444/0001-19");
    for (const QString &cfop : cfops)
        c.cfops.append({cfop, {}});
    return c;
}

int TstPlanoContas::contaLinhas(const char *tabela) const
{
    return m_db->scalar(QStringLiteral("select count(*) from %1").arg(QLatin1String(tabela))).toInt();
}

// The key of the new row comes back from the insert on either engine; the
// links and the event log row use it.
void TstPlanoContas::incluiLeAChaveDeVolta()
{
    CadastroPlanoContas c(*m_db, 77);
    ContaContabil nova = conta("4101", "receita de vendas", {QStringLiteral("5405")});
    nova.natureza = QStringLiteral("09");
    // The returned key is compared with max(id) because the new account is the latest row of the
    // table.
    const qint64 id = c.inclui(nova);
    QCOMPARE(id, m_db->scalar(QStringLiteral("select max(id) from tb_Registro0500SPED")).toLongLong());
    QCOMPARE(m_db->scalar(QStringLiteral("select id_ContaContabil from ContaContabilCFOP where id_CFOP = '5405'"))
                 .toLongLong(),
             id);
    const QList<ContaContabil> lidas = c.lista(FiltroConta::Codigo, QStringLiteral("4101"));
    QCOMPARE(lidas.size(), 1);
    QCOMPARE(lidas[0].id, id);
    // The name given in lower case comes back upper case. The CNPJ 12.681.444/0001-19 comes back
    // as 12681444000119.
    QCOMPARE(lidas[0].nome, QStringLiteral("RECEITA DE VENDAS"));
    QCOMPARE(lidas[0].natureza, QStringLiteral("09"));
    QCOMPARE(lidas[0].cnpjEstabelecimento, QStringLiteral("12681444000119"));
    QCOMPARE(lidas[0].dtInclusao, QDate(2026, 11, 2));
    // Descending order puts REL-4101 ahead of the REL-3101 and REL-3102 rows that init logged, so
    // the first row read is this inclusion's.
    Cursor log = m_db->cursor(QStringLiteral("select dsEvento, dsLancamento, cdUsuario, cdOpcao from LogEventos order "
                                             "by dsLancamento desc"));
    QVERIFY(log.next());
    QCOMPARE(log.texto(0), QStringLiteral("Inclusão de conta contábil"));
    QCOMPARE(log.texto(1), QStringLiteral("REL-4101"));
    QCOMPARE(log.inteiro(2), 77);
    QCOMPARE(log.texto(3), QStringLiteral("7"));
}

void TstPlanoContas::verifica_data()
{
    QTest::addColumn<bool>("nova");
    QTest::addColumn<QString>("campo");
    QTest::addColumn<QString>("valor");
    QTest::addColumn<QString>("mensagem");
    // Blank or missing required fields all share this one message, including a name of a single
    // space.
    const QString obrigatorios = QString::fromUtf8(kMsgContaCamposObrigatorios);
    QTest::newRow("nova sem nome") << true << "nome" << " " << obrigatorios;
    QTest::newRow("alteração sem nome") << false << "nome" << "" << obrigatorios;
    QTest::newRow("alteração sem nível") << false << "nivel" << "" << obrigatorios;
    QTest::newRow("nova sem natureza") << true << "natureza" << "" << obrigatorios;
    QTest::newRow("nova sem tipo") << true << "tipo" << "" << obrigatorios;
    QTest::newRow("nova sem CFOP") << true << "cfops" << "" << obrigatorios;
    // A change may take every CFOP away: that empties an account for deletion.
    QTest::newRow("alteração sem CFOP") << false << "cfops" << "" << QString();
    // The duplicate is the code; a related account equal to another's code is fine.
    QTest::newRow("código de outra conta") << true << "codigo" << "3102" << QString::fromUtf8(kMsgContaDuplicada);
    // The code check excludes the account's own row, but a change to another account's code is
    // still refused.
    QTest::newRow("alteração para código de outra") << false << "codigo" << "3102"
                                                    << QString::fromUtf8(kMsgContaDuplicada);
    QTest::newRow("relacionada igual a um código") << true << "contaRelacionada" << "3101" << QString();
    QTest::newRow("CFOP de outra conta") << true << "cfops" << "5102"
                                         << QStringLiteral("Esse CFOP já está acossiado a conta: REL-3101");
    QTest::newRow("alteração com o próprio CFOP") << false << "cfops" << "5102" << QString();
}

void TstPlanoContas::verifica()
{
    QFETCH(bool, nova);
    QFETCH(QString, campo);
    QFETCH(QString, valor);
    QFETCH(QString, mensagem);
    CadastroPlanoContas c(*m_db, 77);
    // A new account, or the first account being changed.
    ContaContabil alvo = nova ? conta("5000", "NOVA", {QStringLiteral("5405")}) : c.lista(FiltroConta::Codigo, "3101")[0];
    // The CFOP links are loaded from the link table, so only the field under test differs from
    // what is stored.
    if (!nova)
        alvo.cfops = c.cfopsDaConta(alvo.id);
    if (campo == u"nome")
        alvo.nome = valor;
    else if (campo == u"nivel")
        alvo.nivel = valor;
    else if (campo == u"natureza")
        alvo.natureza = valor;
    else if (campo == u"tipo")
        alvo.tipo = valor;
    else if (campo == u"codigo")
        alvo.codigo = valor;
    else if (campo == u"contaRelacionada")
        alvo.contaRelacionada = valor;
    else if (campo == u"cfops")
        alvo.cfops = valor.isEmpty() ? QList<CfopDaConta>() : QList<CfopDaConta>{{valor, {}}};
    // verifica gives an empty optional when it accepts the account, which compares equal to an
    // empty expected message.
    QCOMPARE(c.verifica(alvo, nova).value_or(QString()), mensagem);

    // The save refuses with the same message and writes nothing.
    const int contas = contaLinhas("tb_Registro0500SPED"), links = contaLinhas("ContaContabilCFOP"),
              log = contaLinhas("LogEventos");
    // The counts are taken before any save attempt. Accepted cases stop here without saving.
    if (mensagem.isEmpty())
        return;
    try {
        if (nova)
            c.inclui(alvo);
        else
            c.altera(alvo);
        // Reaching this line means the save went through where it had to throw.
        QFAIL("saved");
    } catch (const ErroMostrado &e) {
        QCOMPARE(e.message(), mensagem);
    }
    QCOMPARE(contaLinhas("tb_Registro0500SPED"), contas);
    QCOMPARE(contaLinhas("ContaContabilCFOP"), links);
    QCOMPARE(contaLinhas("LogEventos"), log);
    // The first account keeps its seeded name, so a refused change wrote no field at all.
    QCOMPARE(c.lista(FiltroConta::Codigo, "3101")[0].nome, QStringLiteral("CAIXA GERAL"));
}

void TstPlanoContas::alteracaoSubstituiOsCfops()
{
    CadastroPlanoContas c(*m_db, 77);
    ContaContabil caixa = c.lista(FiltroConta::Codigo, "3101")[0];
    caixa.cfops = {{QStringLiteral("5405"), {}}};
    caixa.nome = QStringLiteral("caixa");
    // altera replaces the whole CFOP set: 5102 loses its link to this account and 5405 gains one.
    c.altera(caixa);
    const QList<CfopDaConta> cfops = c.cfopsDaConta(caixa.id);
    QCOMPARE(cfops.size(), 1);
    QCOMPARE(cfops[0].cfop, QStringLiteral("5405"));
    QCOMPARE(cfops[0].descricao, QStringLiteral("VENDA COM ST"));
    // contaDoCfop gives the related account of the account a CFOP is linked to, and an empty
    // optional once 5102 has no link.
    QVERIFY(!c.contaDoCfop(QStringLiteral("5102")));
    QCOMPARE(c.contaDoCfop(QStringLiteral("5405")).value_or(QString()), QStringLiteral("REL-3101"));
    QCOMPARE(c.lista(FiltroConta::Codigo, "3101")[0].nome, QStringLiteral("CAIXA"));
    QCOMPARE(m_db->scalar(QStringLiteral("select count(*) from LogEventos where dsEvento = 'Alteração de conta "
                                         "contábil'"))
                 .toInt(),
             1);
}

// An account CFOPs are linked to stays with its links; emptied of them, it
// goes.
void TstPlanoContas::exclusao()
{
    CadastroPlanoContas c(*m_db, 77);
    ContaContabil caixa = c.lista(FiltroConta::Codigo, "3101")[0];
    const int links = contaLinhas("ContaContabilCFOP");
    try {
        // exclui throws while the account still has CFOP links, and nothing is deleted.
        c.exclui(caixa.id);
        QFAIL("deleted");
    } catch (const ErroMostrado &e) {
        QCOMPARE(e.message(), QString::fromUtf8(kMsgContaComCfops));
    }
    QCOMPARE(contaLinhas("ContaContabilCFOP"), links);
    QCOMPARE(contaLinhas("tb_Registro0500SPED"), 2);

    // A change may leave an account with no CFOP. That drops the 5102 link, after which the
    // deletion succeeds: accounts go from 2 to 1, and links lose one.
    caixa.cfops.clear();
    c.altera(caixa);
    c.exclui(caixa.id);
    QCOMPARE(contaLinhas("tb_Registro0500SPED"), 1);
    QCOMPARE(contaLinhas("ContaContabilCFOP"), links - 1);
    // The event text is matched character for character as the deletion writes it.
    QCOMPARE(m_db->scalar(QStringLiteral("select dsLancamento from LogEventos where dsEvento = 'Exclusaão de Conta "
                                         "Contábil no Orvel Fiscal'"))
                 .toString(),
             QStringLiteral("REL-3101"));
}

void TstPlanoContas::lista_data()
{
    QTest::addColumn<int>("filtro");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QStringList>("codigos");
    // Ordered by level: 3102 at level 2, 3101 at 3, and 3103 at 4.
    QTest::newRow("todos por nível") << int(FiltroConta::Todos) << "" << QStringList{"3102", "3101", "3103"};
    // The window opens with one blank in the filter text.
    QTest::newRow("código com um branco") << int(FiltroConta::Codigo) << " " << QStringList{"3101", "3102", "3103"};
    // The name filter orders by name, so CAIXA ALPHA (3103) comes before CAIXA GERAL (3101).
    QTest::newRow("nome CAI por nome") << int(FiltroConta::Nome) << "CAI" << QStringList{"3103", "3101"};
    // The filter text is trimmed and matched regardless of case, so "  cai " finds the same two
    // accounts.
    QTest::newRow("nome com brancos") << int(FiltroConta::Nome) << "  cai " << QStringList{"3103", "3101"};
    QTest::newRow("conta relacionada") << int(FiltroConta::ContaRelacionada) << "1.1" << QStringList{"3102"};
    // Quotes in the filter text match no account rather than widening the query.
    QTest::newRow("aspas no texto") << int(FiltroConta::Nome) << "x' or '1'='1" << QStringList{};
    QTest::newRow("aspas no código") << int(FiltroConta::Codigo) << "' or 1=1 --" << QStringList{};
}

void TstPlanoContas::lista()
{
    QFETCH(int, filtro);
    QFETCH(QString, texto);
    QFETCH(QStringList, codigos);
    CadastroPlanoContas c(*m_db, 77);
    // A third account at level 4, linked to 5405, which no seeded account uses.
    ContaContabil caixinha = conta("3103", "CAIXA ALPHA", {QStringLiteral("5405")});
    caixinha.nivel = QStringLiteral("4");
    c.inclui(caixinha);
    QStringList lidos;
    // The data column holds the filter as an int, so it is cast back to FiltroConta here.
    for (const ContaContabil &conta : c.lista(FiltroConta(filtro), texto))
        lidos << conta.codigo;
    QCOMPARE(lidos, codigos);
}

QTEST_GUILESS_MAIN(TstPlanoContas)
#include "tst_planocontas.moc"
