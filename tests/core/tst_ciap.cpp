/*
 * Qt tests for the CIAP control: the monthly credit and schedule helpers, the asset's own list of
 * movements, CadastroCiap saving, loading, deleting, checking and filtering assets, and block G
 * reading what was saved. Before each test, init creates a database with the company and the
 * assets from ciapfixture, plus an exit document numbered 8841 from person 200. After each test,
 * cleanup removes the file. Assets are built with ciapfixture::bem from a code, a number of
 * instalments, a start date and the ICMS as text. The failure test installs a trigger to show that
 * a save that fails leaves the tables exactly as they were.
 */
#include "CiapFixture.h"

#include "cadastros/CadastroCiap.h"
#include "sped/fiscal/BlocosFinais.h"

#include <QTemporaryDir>
#include <QTest>

using namespace orvel;
using namespace orvel::cadastros;
using namespace spedfixture;
using ciapfixture::bem;

// The CIAP control: the schedule's arithmetic, the asset's save and delete in
// one transaction, and what block G reads from it.
class TestCiap : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void creditoMensalTruncaNoValorExato_data();
    void creditoMensalTruncaNoValorExato();
    void cronogramaDe48Parcelas();
    void movimentoDaMesmaDataSubstitui();
    void salvaEAlteraMantendoAConta();
    void falhaNoTrigesimoMovimentoNaoDeixaNada();
    void excluiDizSeHaviaOBem();
    void verificacoes_data();
    void verificacoes();
    void notaVinculadaSoDeEntrada();
    void filtros_data();
    void filtros();
    void blocoGLeOCronograma();

private:
    // Runs a single-value query and reads it as an int. The tests use it to count rows.
    int conta(const QString &sql) const { return m_db->scalar(sql).toInt(); }

    QTemporaryDir m_dir;
    std::unique_ptr<Database> m_db;
};

void TestCiap::init()
{
    m_db = openTestDatabase(m_dir.filePath(QStringLiteral("ciap.db")));
    company(*m_db);
    ciapfixture::bensDoAtivo(*m_db, "2026-02-10");
    // The number of the computer's entry is also an exit document of the
    // balcony, which is no entry.
    document(*m_db, QStringLiteral("8841"), "S", 200, 2, "55", "P", "2026-02-12", "5102");
    item(*m_db, QStringLiteral("8841"), "S", 200, 1, 62, "000", "5102");
}

void TestCiap::cleanup()
{
    m_db.reset();
    QFile::remove(m_dir.filePath(QStringLiteral("ciap.db")));
}

void TestCiap::creditoMensalTruncaNoValorExato_data()
{
    QTest::addColumn<QString>("total");
    QTest::addColumn<int>("parcelas");
    QTest::addColumn<QString>("credito");

    // 0,57 × 100 is 56,999… in binary floating point: a truncation there
    // would give 0,56.
    QTest::newRow("0,57 em uma") << "0.57" << 1 << "0,57";
    QTest::newRow("1,15 em uma") << "1.15" << 1 << "1,15";
    QTest::newRow("sem parcelas conta uma") << "0.57" << 0 << "0,57";
    // The credit is truncated, not rounded: 1000/48 = 20,8333 gives 20,83, and 2/3 = 0,666 gives
    // 0,66.
    QTest::newRow("1000 em 48 trunca") << "1000" << 48 << "20,83";
    QTest::newRow("100 em 3") << "100" << 3 << "33,33";
    QTest::newRow("2 em 3 nao arredonda") << "2" << 3 << "0,66";
}

void TestCiap::creditoMensalTruncaNoValorExato()
{
    QFETCH(QString, total);
    QFETCH(int, parcelas);
    QFETCH(QString, credito);
    // The total goes in as decimal text, so no floating-point value comes between the input and
    // the truncation.
    QCOMPARE(creditoMensalCiap(*Valor::doTexto(total), parcelas).texto(2), credito);
}

void TestCiap::cronogramaDe48Parcelas()
{
    // The schedule starts on the first day of the purchase month. Forty-seven months after
    // November 2025 is October 2029.
    const TControleCiap b = bem(61, 48, QDate(2025, 11, 20), "1000");
    QCOMPARE(b.NR_PARC, 48);
    QCOMPARE(b.movimentos.size(), 48);
    QCOMPARE(b.movimentos.first().DT_MOV, QDate(2025, 11, 1));
    QCOMPARE(b.movimentos.first().NUM_PARC, 1);
    QCOMPARE(b.movimentos.at(2).DT_MOV, QDate(2026, 1, 1));
    QCOMPARE(b.movimentos.last().DT_MOV, QDate(2029, 10, 1));
    QCOMPARE(b.movimentos.last().NUM_PARC, 48);
    // 48 × 20,83 = 999,84 is the operation's ICMS on every row.
    for (const TMovimento &m : b.movimentos) {
        QCOMPARE(m.VL_PARC_PASS.texto(2), QStringLiteral("20,83"));
        QCOMPARE(m.VL_IMOB_ICMS_OP.texto(2), QStringLiteral("999,84"));
        QCOMPARE(m.TIPO_MOV, QStringLiteral("IM"));
    }
    // An invalid start date gives no schedule at all.
    QVERIFY(cronogramaCiap(QDate(), 3, Valor::inteiro(1)).isEmpty());
}

void TestCiap::movimentoDaMesmaDataSubstitui()
{
    TControleCiap b;
    TMovimento m;
    m.DT_MOV = QDate(2026, 3, 1);
    m.NUM_PARC = 2;
    b.adicionarMovimento(m);
    m.DT_MOV = QDate(2026, 2, 1);
    m.NUM_PARC = 1;
    // Added after the March movement, yet it comes first: the list is kept in date order.
    b.adicionarMovimento(m);
    m.NUM_PARC = 9;
    // Same date as the previous one: it replaces that movement instead of being added.
    b.adicionarMovimento(m);
    QCOMPARE(b.movimentos.size(), 2);
    QCOMPARE(b.movimentos.first().DT_MOV, QDate(2026, 2, 1));
    QCOMPARE(b.movimentos.first().NUM_PARC, 9);
    // Deletion goes by date, leaving only the March movement (instalment 2).
    b.excluirMovimento(QDate(2026, 2, 1));
    QCOMPARE(b.movimentos.size(), 1);
    QCOMPARE(b.movimentos.first().NUM_PARC, 2);
}

void TestCiap::salvaEAlteraMantendoAConta()
{
    CadastroCiap cadastro(*m_db);
    TControleCiap novo = bem(61, 48, QDate(2026, 2, 1), "1000");
    novo.IDENT_MERC = QStringLiteral("7"); // neither asset nor component: stored as an asset
    novo.DSLANCAMENTO = QStringLiteral("8841");
    novo.CDPESSOA = 200;
    novo.DSSTATUS = QStringLiteral("E");
    // Saving writes one movement row per instalment of the schedule.
    cadastro.salvar(novo);
    QCOMPARE(conta(QStringLiteral("select count(*) from movimentacaoCIAP where COD_IND_BEM = 61")), 48);
    QCOMPARE(m_db->scalar(QStringLiteral("select IDENT_MERC || '|' || FUNC || '|' || NR_PARC || '|' || DSLANCAMENTO || "
                                         "'|' || CDPESSOA || '|' || DSSTATUS from controleCiap"))
                 .toString(),
             QStringLiteral("1|Frente de caixa|48|8841|200|E"));
    // The principal asset and the account are stored as null when the asset does not set them.
    QCOMPARE(conta(QStringLiteral("select count(*) from controleCiap where COD_PRNC is null and COD_CTA is null")), 1);

    // What the window does not show stays as another program keeps it.
    m_db->exec(QStringLiteral("update controleCiap set COD_CTA = '1.2.03.001', COD_CCUS = 'LOJA', VIDA_UTIL = 60, "
                              "COD_PRNC = 60"));
    std::optional<TControleCiap> carregado = cadastro.buscar(61);
    QVERIFY(carregado);
    QCOMPARE(carregado->movimentos.size(), 48);
    QCOMPARE(carregado->movimentos.at(5).VL_PARC_PASS.texto(2), QStringLiteral("20,83"));
    TControleCiap alterado = *carregado;
    alterado.IDENT_MERC = QStringLiteral("2");
    alterado.FUNC = QStringLiteral("Retaguarda");
    alterado.DSLANCAMENTO.clear(); // no invoice: the three columns become null
    // 600/12 = 50,00 a month.
    const Valor credito = creditoMensalCiap(Valor::inteiro(600), 12);
    // The new schedule replaces all 48 old movements with 12 of type SI. On each row the operation
    // ICMS is 12 × 50 = 600.
    defineCronograma(alterado, QStringLiteral("SI"), cronogramaCiap(QDate(2026, 1, 1), 12, credito));
    cadastro.salvar(alterado);
    QCOMPARE(m_db->scalar(QStringLiteral("select IDENT_MERC || '|' || FUNC || '|' || NR_PARC || '|' || COD_CTA || '|' || "
                                         "COD_CCUS || '|' || VIDA_UTIL || '|' || COD_PRNC from controleCiap"))
                 .toString(),
             QStringLiteral("2|Retaguarda|12|1.2.03.001|LOJA|60|60"));
    // Clearing the invoice number also clears the person and the status.
    QCOMPARE(conta(QStringLiteral("select count(*) from controleCiap where DSLANCAMENTO is null and CDPESSOA is null "
                                  "and DSSTATUS is null")),
             1);
    QCOMPARE(conta(QStringLiteral("select count(*) from movimentacaoCIAP where COD_IND_BEM = 61")), 12);
    QCOMPARE(conta(QStringLiteral("select count(*) from movimentacaoCIAP where TIPO_MOV = 'SI' and VL_PARC_PASS = 50 "
                                  "and VL_IMOB_ICMS_OP = 600")),
             12);
}

void TestCiap::falhaNoTrigesimoMovimentoNaoDeixaNada()
{
    CadastroCiap cadastro(*m_db);
    cadastro.salvar(bem(62, 12, QDate(2026, 1, 1), "120"));
    // Asset 62 was saved with 12 instalments, so this trigger never fires for it. It aborts only
    // the 30th insert of a 48-instalment schedule.
    m_db->exec(QStringLiteral("create trigger falha_ciap before insert on movimentacaoCIAP when NEW.NUM_PARC = 30 "
                              "begin select raise(abort, 'disco cheio'); end"));

    // A new asset: neither the asset nor any of its first 29 movements stays.
    QVERIFY_THROWS_EXCEPTION(DatabaseError, cadastro.salvar(bem(61, 48, QDate(2026, 2, 1), "1000")));
    QCOMPARE(conta(QStringLiteral("select count(*) from controleCiap where COD_IND_BEM = 61")), 0);
    QCOMPARE(conta(QStringLiteral("select count(*) from movimentacaoCIAP where COD_IND_BEM = 61")), 0);

    // A known asset: its row and its old schedule are as they were.
    TControleCiap outro = bem(62, 48, QDate(2026, 2, 1), "1000");
    outro.FUNC = QStringLiteral("Outra");
    QVERIFY_THROWS_EXCEPTION(DatabaseError, cadastro.salvar(outro));
    QCOMPARE(m_db->scalar(QStringLiteral("select FUNC || '|' || NR_PARC from controleCiap where COD_IND_BEM = 62"))
                 .toString(),
             QStringLiteral("Frente de caixa|12"));
    // 120 over 12 instalments is 10,00 each. The old schedule is still there, unchanged.
    QCOMPARE(conta(QStringLiteral("select count(*) from movimentacaoCIAP where COD_IND_BEM = 62 and VL_PARC_PASS = 10")),
             12);
}

void TestCiap::excluiDizSeHaviaOBem()
{
    CadastroCiap cadastro(*m_db);
    cadastro.salvar(bem(61, 3, QDate(2026, 2, 1), "1000"));
    cadastro.salvar(bem(62, 2, QDate(2026, 2, 1), "1000"));
    // Returns true because the asset existed. Only asset 61's movements are removed.
    QVERIFY(cadastro.excluir(61));
    QCOMPARE(conta(QStringLiteral("select count(*) from controleCiap")), 1);
    QCOMPARE(conta(QStringLiteral("select count(*) from movimentacaoCIAP where COD_IND_BEM = 61")), 0);
    QCOMPARE(conta(QStringLiteral("select count(*) from movimentacaoCIAP where COD_IND_BEM = 62")), 2);
    // A second delete finds nothing and returns false.
    QVERIFY(!cadastro.excluir(61));
    QVERIFY(!cadastro.buscar(61));
}

void TestCiap::verificacoes_data()
{
    QTest::addColumn<QString>("caso");
    QTest::addColumn<QString>("mensagem");

    QTest::newRow("sem item") << "item" << "Selecione a descrição do item";
    QTest::newRow("sem codigo") << "codigo" << "Informe o código do item selecionado";
    QTest::newRow("sem funcao") << "funcao" << "Informe a função do bem";
    QTest::newRow("sem parcelas") << "parcelas" << "Informe as parcelas da movimentação";
    QTest::newRow("produto que nao e do ativo")
        << "revenda" << "O código 7 não é de um produto do ativo imobilizado (tipo de item 08).";
    QTest::newRow("nota so de saida") << "saida" << "Nota não encontrada!";
    QTest::newRow("nota de outro fornecedor") << "pessoa" << "Nota não encontrada!";
    QTest::newRow("nota de entrada do produto") << "entrada" << "";
}

void TestCiap::verificacoes()
{
    QFETCH(QString, caso);
    QFETCH(QString, mensagem);
    TControleCiap b = bem(61, 2, QDate(2026, 2, 1), "1000");
    if (caso == u"item")
        b.DESCR_ITEM.clear();
    else if (caso == u"codigo")
        b.COD_IND_BEM = 0;
    else if (caso == u"funcao")
        b.FUNC = QStringLiteral("   ");
    else if (caso == u"parcelas")
        b.movimentos.clear();
    else if (caso == u"revenda")
        b.COD_IND_BEM = 7;
    else if (caso == u"saida")
        b = bem(62, 2, QDate(2026, 2, 1), "1000");
    // These three cases attach invoice 8841. They differ only in the asset, the person (201 is not
    // the supplier) and the status.
    if (caso == u"saida" || caso == u"pessoa" || caso == u"entrada") {
        b.DSLANCAMENTO = QStringLiteral("8841");
        b.CDPESSOA = caso == u"pessoa" ? 201 : 200;
        b.DSSTATUS = caso == u"saida" ? QStringLiteral("S") : QStringLiteral("E");
    }
    CadastroCiap cadastro(*m_db);
    const std::optional<ProblemaCiap> p = cadastro.verifica(b);
    // No problem means an empty message, which is what the valid-entry row expects.
    QCOMPARE(p ? p->mensagem : QString(), mensagem);
    if (!mensagem.isEmpty()) {
        // Whenever verifica finds a problem, saving throws ErroMostrado and nothing is stored.
        QVERIFY_THROWS_EXCEPTION(ErroMostrado, cadastro.salvar(b));
        QCOMPARE(conta(QStringLiteral("select count(*) from controleCiap")), 0);
    }
}

void TestCiap::notaVinculadaSoDeEntrada()
{
    CadastroCiap cadastro(*m_db);
    // The spaces around the number are trimmed before the lookup. The result carries the
    // supplier's name from the entry document.
    const std::optional<NotaVinculada> nota = cadastro.notaDeEntrada(QStringLiteral(" 8841 "), 61);
    QVERIFY(nota);
    QCOMPARE(nota->cdPessoa, 200);
    QCOMPARE(nota->dsStatus, QStringLiteral("E"));
    QCOMPARE(nota->fornecedor, QStringLiteral("INFORMATICA PAULISTA LTDA"));
    // The balcony is only on the exit document of that number.
    QVERIFY(!cadastro.notaDeEntrada(QStringLiteral("8841"), 62));
    QVERIFY(!cadastro.notaDeEntrada(QStringLiteral("9999"), 61));
    // An empty number finds nothing.
    QVERIFY(!cadastro.notaDeEntrada(QString(), 61));
}

void TestCiap::filtros_data()
{
    QTest::addColumn<int>("tipo");
    QTest::addColumn<QString>("valor");
    QTest::addColumn<QList<qint64>>("codigos");

    QTest::newRow("codigo") << 0 << "62" << QList<qint64>{62};
    // Only the digits of the value are used, so "6a1" becomes 61. With no digits at all, there is
    // no filter.
    QTest::newRow("codigo com letras fica nos digitos") << 0 << "6a1" << QList<qint64>{61};
    QTest::newRow("codigo invalido mostra todos") << 0 << "abc" << QList<qint64>{61, 62};
    QTest::newRow("componente") << 1 << "2 - Componente" << QList<qint64>{62};
    QTest::newRow("bem") << 1 << "1 - Bem" << QList<qint64>{61};
    QTest::newRow("descricao com porcento") << 2 << "%refriger%" << QList<qint64>{62};
    // Without a % the description must be equal, and this value matches no asset.
    QTest::newRow("descricao sem porcento e igual") << 2 << "microcomputador" << QList<qint64>{};
    // _ stands for any single character.
    QTest::newRow("descricao com sublinhado") << 2 << "MICROCOMPUTADOR CAIX_" << QList<qint64>{61};
    // Type 3 selects the components whose principal asset is 61.
    QTest::newRow("bem principal") << 3 << "61" << QList<qint64>{62};
    QTest::newRow("vazio mostra todos") << 2 << "  " << QList<qint64>{61, 62};
}

void TestCiap::filtros()
{
    QFETCH(int, tipo);
    QFETCH(QString, valor);
    QFETCH(QList<qint64>, codigos);
    CadastroCiap cadastro(*m_db);
    cadastro.salvar(bem(61, 1, QDate(2026, 2, 1), "1000"));
    TControleCiap componente = bem(62, 1, QDate(2026, 2, 1), "1000");
    componente.IDENT_MERC = QStringLiteral("2");
    cadastro.salvar(componente);
    // The principal asset is set directly in the table, since the asset built by bem leaves it
    // empty.
    m_db->exec(QStringLiteral("update controleCiap set COD_PRNC = 61 where COD_IND_BEM = 62"));

    // An empty filter is allowed. The loop below then lists every asset.
    const FiltroCiap filtro = filtroCiap(tipo, valor);
    QList<qint64> vistos;
    for (const TControleCiap &b : cadastro.lista())
        if (!filtro || filtro(b))
            vistos << b.COD_IND_BEM;
    QCOMPARE(vistos, codigos);
}

void TestCiap::blocoGLeOCronograma()
{
    // Bought in November with 480,00 of ICMS in 48 instalments (10,00 a
    // month); the balcony's 2 instalments of 0,57 begin in March.
    CadastroCiap cadastro(*m_db);
    // Asset 61 starts in November 2025, so February 2026 is its 4th instalment and March its 5th,
    // each 480/48 = 10,00.
    cadastro.salvar(bem(61, 48, QDate(2025, 11, 1), "480"));
    // 1,15 over 2 is 0,575, truncated to 0,57. The operation ICMS becomes 2 × 0,57 = 1,14.
    cadastro.salvar(bem(62, 2, QDate(2026, 3, 1), "1.15"));
    FixedProcedures procs(*m_db);
    sped::fiscal::SpedFiscalParams p = march2024();
    // Only the period is changed from the March 2024 parameters.
    p.periodo = Period::month(2026, 2);
    QCOMPARE(geraBloco<sped::fiscal::TBlocoG>(*m_db, procs, p).lines,
             QStringList({"|G001|0|", "|G110|01022026|28022026|480,00|10,00|0,00|0,00|1|10,00|0,00|",
                          "|G125|61|01022026|IM|480,00|0,00|0,00|0,00|4|10,00|", "|G990|4|"}));
    p.periodo = Period::month(2026, 3);
    // In March both assets count: 480+1,14 = 481,14 and 10+0,57 = 10,57. G990 is 5 with the second
    // G125.
    QCOMPARE(geraBloco<sped::fiscal::TBlocoG>(*m_db, procs, p).lines,
             QStringList({"|G001|0|", "|G110|01032026|31032026|481,14|10,57|0,00|0,00|1|10,57|0,00|",
                          "|G125|61|01032026|IM|480,00|0,00|0,00|0,00|5|10,00|",
                          "|G125|62|01032026|IM|1,14|0,00|0,00|0,00|1|0,57|", "|G990|5|"}));
}

QTEST_GUILESS_MAIN(TestCiap)
#include "tst_ciap.moc"
