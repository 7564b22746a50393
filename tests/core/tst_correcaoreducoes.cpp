#include "TestDb.h"

#include "erros/Erros.h"
#include "sped/fiscal/CorrecaoReducoesZ.h"

#include <QTemporaryDir>
#include <QTest>

using namespace orvel;
using namespace orvel::sped::fiscal;

namespace {

const QDate kDia(2024, 3, 1);

// A printer with a Z reduction on the day.
void impressora(Database &db, const QString &nr, const QString &dia = QStringLiteral("2024-03-01"))
{
    db.exec(QStringLiteral("insert into ReducaoZ_R1 (nrFabricacao, dsNumeroEcf) values (:nr, '001')"), {{"nr", nr}});
    db.exec(QStringLiteral("insert into ReducaoZ_R2 (nrFabricacao, dsCrz, dtMovimento) values (:nr, '1', :dia)"),
            {{"nr", nr}, {"dia", dia}});
}

void totalizador(Database &db, const QString &nr, const char *codigo, const char *acumulado,
                 const QString &dia = QStringLiteral("2024-03-01"))
{
    db.exec(QStringLiteral("insert into ReducaoZ_R3 (nrFabricacao, dsCrz, dtMovimento, dsCodTotalizadorParcial, "
                           "nrValorAcumulado) values (:nr, '1', :dia, :codigo, :acumulado)"),
            {{"nr", nr}, {"dia", dia}, {"codigo", codigo}, {"acumulado", acumulado}});
}

struct Cupom {
    int id;
    const char *coo;
    QVariant cnpjCpf; // null: no buyer
    const char *subTotal, *desconto, *valor;
    const char *cancelado = "N";
};

void cupom(Database &db, const QString &nr, const Cupom &c, const QString &dia = QStringLiteral("2024-03-01"))
{
    db.exec(QStringLiteral("insert into ReducaoZ_R4 (id, nrFabricacao, dtMovimento, dsCoo, dsCNPJ_CPF, vlSubTotal, "
                           "vlDesconto, vlValor, dsIndicadorCancelamento) values (:id, :nr, :dia, :coo, :cpf, :sub, "
                           ":desc, :valor, :canc)"),
            {{"id", c.id}, {"nr", nr}, {"dia", dia}, {"coo", c.coo}, {"cpf", c.cnpjCpf}, {"sub", c.subTotal},
             {"desc", c.desconto}, {"valor", c.valor}, {"canc", c.cancelado}});
}

struct Item {
    int id;
    const char *coo;
    const char *quantidade, *valor, *desconto, *liquido;
    const char *cancelado = "N";
    const char *totalizador = "01T1800";
    const char *produto = "1";
};

void item(Database &db, const QString &nr, const Item &i, const QString &dia = QStringLiteral("2024-03-01"))
{
    db.exec(QStringLiteral("insert into ReducaoZ_R5 (id, nrFabricacao, dtMovimento, dsCoo, dsCodigoProduto, nrQtd, "
                           "vlValor, vlDesconto, vlValorTotalLiquido, dsCodTotalizadorParcial, "
                           "dsIndicadorCancelamento) values (:id, :nr, :dia, :coo, :produto, :qtd, :valor, :desc, "
                           ":liquido, :tot, :canc)"),
            {{"id", i.id}, {"nr", nr}, {"dia", dia}, {"coo", i.coo}, {"produto", i.produto},
             {"qtd", i.quantidade}, {"valor", i.valor}, {"desc", i.desconto}, {"liquido", i.liquido},
             {"tot", i.totalizador}, {"canc", i.cancelado}});
}

// An amount as short as it goes: "16", "6.25", "-10".
QString curto(Valor v)
{
    QString t = v.textoComPonto(Valor::kCasas);
    while (t.endsWith(u'0'))
        t.chop(1);
    if (t.endsWith(u'.'))
        t.chop(1);
    return t;
}

// The listed columns of one row, joined by "|".
QString valores(Database &db, const char *tabela, const char *colunas, int id)
{
    Cursor c = db.cursor(QStringLiteral("select %1 from %2 where id = :id")
                             .arg(QString::fromLatin1(colunas).replace(u'|', u','), QString::fromLatin1(tabela)),
                         {{"id", id}});
    if (!c.next())
        return QStringLiteral("(sem linha)");
    QStringList partes;
    for (int i = 0; i < c.colunas(); ++i)
        partes << curto(c.valor(i));
    c.fecha();
    return partes.join(u'|');
}

QString item(Database &db, int id)
{
    return valores(db, "ReducaoZ_R5", "vlValor|vlDesconto|vlValorTotalLiquido", id);
}

QString cupom(Database &db, int id)
{
    return valores(db, "ReducaoZ_R4", "vlSubTotal|vlDesconto|vlValor", id);
}

// Every row of a table, each column with its driver type, in storage order.
QStringList linhas(Database &db, const char *tabela)
{
    QStringList out;
    Cursor c = db.cursor(QStringLiteral("select * from %1 order by rowid").arg(QString::fromLatin1(tabela)));
    while (c.next()) {
        QStringList campos;
        for (int i = 0; i < c.colunas(); ++i)
            campos << QString::fromLatin1(c.campo(i).typeName()) + u':' + c.campo(i).toString();
        out << campos.join(u'|');
    }
    return out;
}

QStringList todasAsLinhas(Database &db)
{
    QStringList out;
    for (const char *tabela : {"ReducaoZ_R1", "ReducaoZ_R2", "ReducaoZ_R3", "ReducaoZ_R4", "ReducaoZ_R5"})
        out << linhas(db, tabela);
    return out;
}

} // namespace

// The correction of the printers' day data, worked out by hand from the
// rules on small days of one or two printers.
class TestCorrecaoReducoes : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void discount_data();
    void discount();
    void balancedDayIsLeftAsItIs();
    void shortfallRaisesTheFirstAnonymousItem();
    void excessLowersOneItem();
    void largerExcessSpreadsDownToOne();
    void couponsFollowTheirItems();
    void zeroGrossGivesZeroDiscount();
    void failedPrinterIsRolledBackAlone();
    void itemValueComesFromTheNote();

private:
    ResultadoCorrecaoReducoes corrige(const Period &periodo = {kDia, kDia})
    {
        return CorrecaoReducoesZ(*m_db, periodo).executa();
    }

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<Database> m_db;
};

void TestCorrecaoReducoes::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_db = openTestDatabase(m_dir->filePath(QStringLiteral("reducoes.db")));
}

void TestCorrecaoReducoes::cleanup()
{
    m_db.reset();
    m_dir.reset();
}

void TestCorrecaoReducoes::discount_data()
{
    QTest::addColumn<QString>("liquido");
    QTest::addColumn<QString>("bruto");
    QTest::addColumn<int>("casas");
    QTest::addColumn<QString>("esperado");

    QTest::newRow("20% off") << "8" << "10" << 2 << "20";
    QTest::newRow("rounded to cents") << "25" << "26" << 2 << "3.85";             // 3.846153...
    QTest::newRow("four places") << "10" << "10.5" << 4 << "4.7619";              // 4.761904...
    QTest::newRow("half goes up") << "7.9996" << "8" << 2 << "0.01";              // exactly 0.005
    QTest::newRow("surcharge is negative") << "11" << "10" << 2 << "-10";
    QTest::newRow("no discount") << "12.34" << "12.34" << 4 << "0";
    QTest::newRow("zero gross") << "5" << "0" << 4 << "0";
    QTest::newRow("zero gross and net") << "0" << "0" << 2 << "0";
}

void TestCorrecaoReducoes::discount()
{
    QFETCH(QString, liquido);
    QFETCH(QString, bruto);
    QFETCH(int, casas);
    QFETCH(QString, esperado);
    QCOMPARE(curto(percentualDeDesconto(*Valor::doTexto(liquido), *Valor::doTexto(bruto), casas)), esperado);
}

void TestCorrecaoReducoes::balancedDayIsLeftAsItIs()
{
    // Totalizer 30 = 10 + 8 + 12; the cancelled item and the non-fiscal
    // totalizer count nowhere; every discount already matches its values.
    const QString nr = QStringLiteral("ECF1");
    impressora(*m_db, nr);
    totalizador(*m_db, nr, "01T1800", "30.00");
    totalizador(*m_db, nr, "OPNF", "5.00");
    cupom(*m_db, nr, {1, "000001", QVariant(), "20", "10", "18"});
    item(*m_db, nr, {1, "000001", "1", "10", "0", "10"});
    item(*m_db, nr, {2, "000001", "2", "5", "20", "8"});
    cupom(*m_db, nr, {2, "000002", QStringLiteral("12345678909"), "12", "0", "12"}, QStringLiteral("2024-03-01 14:30:00"));
    item(*m_db, nr, {3, "000002", "1", "12", "0", "12"}, QStringLiteral("2024-03-01 14:30:00"));
    item(*m_db, nr, {4, "000002", "1", "7", "0", "7", "S"});
    const QStringList antes = todasAsLinhas(*m_db);
    const quint64 instrucoes = m_db->instrucoesExecutadas();

    const ResultadoCorrecaoReducoes r = corrige();

    // The printers, then totalizers, coupons and items of the one day, then
    // the day's notes: nothing written.
    QCOMPARE(m_db->instrucoesExecutadas() - instrucoes, quint64(1 + 3 + 1));
    QCOMPARE(todasAsLinhas(*m_db), antes);
    QCOMPARE(r.impressoras, 1);
    QCOMPARE(r.itensAlterados + r.cuponsAlterados + r.itensPelaNota, 0);
}

void TestCorrecaoReducoes::shortfallRaisesTheFirstAnonymousItem()
{
    // Items 10 + 10 + 9 + 5 = 34 against 40: 6 short. The identified buyer's
    // coupon 8 comes first but is not touched; coupon 9 comes before 10 in
    // number order; its first item has quantity 2, so the second takes it.
    const QString nr = QStringLiteral("ECF1");
    impressora(*m_db, nr);
    totalizador(*m_db, nr, "01T1800", "40.00");
    cupom(*m_db, nr, {1, "10", QVariant(), "5", "0", "5"});
    item(*m_db, nr, {1, "10", "1", "5", "0", "5"});
    cupom(*m_db, nr, {2, "9", QStringLiteral("00000000000"), "20", "5", "19"});
    item(*m_db, nr, {2, "9", "2", "5", "0", "10"});
    item(*m_db, nr, {3, "9", "1", "10", "10", "9"});
    cupom(*m_db, nr, {3, "8", QStringLiteral("12345678909"), "10", "0", "10"});
    item(*m_db, nr, {4, "8", "1", "10", "0", "10"});

    const ResultadoCorrecaoReducoes r = corrige();

    // Item 3: 10 + 6 gross, 9 + 6 net, 100 - 15 * 100 / 16 = 6.25 %.
    QCOMPARE(item(*m_db, 3), QStringLiteral("16|6.25|15"));
    // Coupon 9: 20 + 6, 19 + 6, 100 - 25 * 100 / 26 = 3.846... -> 3.85 %;
    // its items now sum 25, so the coupon step leaves it.
    QCOMPARE(cupom(*m_db, 2), QStringLiteral("26|3.85|25"));
    QCOMPARE(item(*m_db, 1), QStringLiteral("5|0|5"));
    QCOMPARE(item(*m_db, 2), QStringLiteral("5|0|10"));
    QCOMPARE(item(*m_db, 4), QStringLiteral("10|0|10"));
    QCOMPARE(cupom(*m_db, 1), QStringLiteral("5|0|5"));
    QCOMPARE(cupom(*m_db, 3), QStringLiteral("10|0|10"));
    QCOMPARE(r.itensAlterados, 1);
    QCOMPARE(r.cuponsAlterados, 1);
}

void TestCorrecaoReducoes::excessLowersOneItem()
{
    // Items 3 + 12 + 8 = 23 against 20: 3 too much. Item 1 is worth 3, not
    // more than the excess; item 2 takes it.
    const QString nr = QStringLiteral("ECF1");
    impressora(*m_db, nr);
    totalizador(*m_db, nr, "01T1800", "20.00");
    cupom(*m_db, nr, {1, "000001", QStringLiteral(""), "15.50", "3.23", "15"});
    item(*m_db, nr, {1, "000001", "1", "3", "0", "3"});
    item(*m_db, nr, {2, "000001", "1", "12.50", "4", "12"});
    cupom(*m_db, nr, {2, "000002", QVariant(), "8", "0", "8"});
    item(*m_db, nr, {3, "000002", "1", "8", "0", "8"});

    corrige();

    // Item 2: 9.50 gross, 9 net; 100 - 900 / 9.5 = 5.263157...: 5.26 in the
    // totals step, 5.2632 when the coupon step recomputes every item.
    QCOMPARE(item(*m_db, 2), QStringLiteral("9.5|5.2632|9"));
    // Coupon 1: 12.50 and 12, 100 - 1200 / 12.5 = 4 %.
    QCOMPARE(cupom(*m_db, 1), QStringLiteral("12.5|4|12"));
    QCOMPARE(item(*m_db, 1), QStringLiteral("3|0|3"));
    QCOMPARE(item(*m_db, 3), QStringLiteral("8|0|8"));
    QCOMPARE(cupom(*m_db, 2), QStringLiteral("8|0|8"));
}

void TestCorrecaoReducoes::largerExcessSpreadsDownToOne()
{
    // Items 4 + 6 + 1 + 0.50 + 2 = 13.50 against 6: 7.50 too much, more than
    // any one item holds above the excess. The anonymous items, largest
    // first: item 2 goes down to 1 (5), item 1 takes the remaining 2.50.
    // The CNPJ buyer's item 5 keeps its value.
    const QString nr = QStringLiteral("ECF1");
    impressora(*m_db, nr);
    totalizador(*m_db, nr, "01T1800", "6.00");
    cupom(*m_db, nr, {1, "000001", QStringLiteral("00000000000000"), "11.50", "0", "11.50"});
    item(*m_db, nr, {1, "000001", "1", "4", "0", "4"});
    item(*m_db, nr, {2, "000001", "1", "6", "0", "6"});
    item(*m_db, nr, {3, "000001", "1", "1", "0", "1"});
    item(*m_db, nr, {4, "000001", "1", "0.50", "0", "0.50"});
    cupom(*m_db, nr, {2, "000002", QStringLiteral("12345678000195"), "2", "0", "2"});
    item(*m_db, nr, {5, "000002", "1", "2", "0", "2"});

    corrige();

    QCOMPARE(item(*m_db, 2), QStringLiteral("1|0|1"));
    QCOMPARE(item(*m_db, 1), QStringLiteral("1.5|0|1.5"));
    QCOMPARE(item(*m_db, 3), QStringLiteral("1|0|1"));
    QCOMPARE(item(*m_db, 4), QStringLiteral("0.5|0|0.5"));
    QCOMPARE(cupom(*m_db, 1), QStringLiteral("4|0|4")); // 11.50 - 7.50
    QCOMPARE(item(*m_db, 5), QStringLiteral("2|0|2"));
    QCOMPARE(cupom(*m_db, 2), QStringLiteral("2|0|2"));
}

void TestCorrecaoReducoes::couponsFollowTheirItems()
{
    // No totalizer on the day: only the coupon step works. Coupon 1 says 50;
    // its live items are 3 x 2.50 = 7.50 gross for 7 net and 3 for 3; the
    // cancelled one counts nowhere. Coupon 2's value matches its item, so its
    // odd sub-total stays.
    const QString nr = QStringLiteral("ECF1");
    impressora(*m_db, nr);
    cupom(*m_db, nr, {1, "000001", QVariant(), "50", "0", "50"});
    item(*m_db, nr, {1, "000001", "3", "2.50", "0", "7"});
    item(*m_db, nr, {2, "000001", "1", "3", "0", "3"});
    item(*m_db, nr, {3, "000001", "1", "4", "0", "4", "S"});
    cupom(*m_db, nr, {2, "000002", QVariant(), "99", "0", "5"});
    item(*m_db, nr, {4, "000002", "1", "5", "0", "5"});
    // A cancelled coupon and one whose items were never recorded: nothing to
    // rebuild them from.
    cupom(*m_db, nr, {3, "000003", QVariant(), "6", "0", "6", "S"});
    item(*m_db, nr, {5, "000003", "1", "6", "0", "6", "S"});
    cupom(*m_db, nr, {4, "000004", QVariant(), "7", "0", "7"});

    const ResultadoCorrecaoReducoes r = corrige();

    // 100 - 700 / 7.5 = 6.666...: four places.
    QCOMPARE(item(*m_db, 1), QStringLiteral("2.5|6.6667|7"));
    // 10.50 gross, 10 net, 100 - 1000 / 10.5 = 4.761904...
    QCOMPARE(cupom(*m_db, 1), QStringLiteral("10.5|4.7619|10"));
    QCOMPARE(item(*m_db, 2), QStringLiteral("3|0|3"));
    QCOMPARE(item(*m_db, 3), QStringLiteral("4|0|4"));
    QCOMPARE(cupom(*m_db, 2), QStringLiteral("99|0|5"));
    QCOMPARE(cupom(*m_db, 3), QStringLiteral("6|0|6"));
    QCOMPARE(cupom(*m_db, 4), QStringLiteral("7|0|7"));
    QCOMPARE(r.itensAlterados, 1);
    QCOMPARE(r.cuponsAlterados, 1);
}

void TestCorrecaoReducoes::zeroGrossGivesZeroDiscount()
{
    // A zero quantity and a zero unit value: no gross value to divide by.
    const QString nr = QStringLiteral("ECF1");
    impressora(*m_db, nr);
    cupom(*m_db, nr, {1, "000001", QVariant(), "5", "0", "5"});
    item(*m_db, nr, {1, "000001", "0", "5", "12", "0"});
    item(*m_db, nr, {2, "000001", "1", "0", "7", "0"});

    corrige();

    QCOMPARE(item(*m_db, 1), QStringLiteral("5|0|0"));
    QCOMPARE(item(*m_db, 2), QStringLiteral("0|0|0"));
    QCOMPARE(cupom(*m_db, 1), QStringLiteral("0|0|0"));
}

void TestCorrecaoReducoes::failedPrinterIsRolledBackAlone()
{
    // Both printers have a coupon of 9 whose item is 10 gross for 8 net
    // (stored as a 0 % discount). The second printer's coupon cannot be
    // written: its item, written before, goes back too.
    for (const char *nr : {"ECF-A", "ECF-B"}) {
        impressora(*m_db, QString::fromLatin1(nr));
        const int base = nr[4] == 'A' ? 10 : 20;
        cupom(*m_db, QString::fromLatin1(nr), {base, "000001", QVariant(), "10", "0", "9"});
        item(*m_db, QString::fromLatin1(nr), {base, "000001", "1", "10", "0", "8"});
    }
    m_db->exec(QStringLiteral("create trigger falhaR4 before update on ReducaoZ_R4 when old.nrFabricacao = 'ECF-B' "
                              "begin select raise(abort, 'falha de teste'); end"));

    try {
        corrige();
        QFAIL("the second printer should have failed");
    } catch (...) {
        const QString mensagem = mensagemDeErro(std::current_exception());
        QVERIFY2(mensagem.startsWith(QStringLiteral("Não foi possível corrigir a impressora ECF-B: ")),
                 qPrintable(mensagem));
        QVERIFY2(mensagem.contains(QStringLiteral("falha de teste")), qPrintable(mensagem));
    }

    QCOMPARE(item(*m_db, 10), QStringLiteral("10|20|8"));
    QCOMPARE(cupom(*m_db, 10), QStringLiteral("10|20|8"));
    QCOMPARE(item(*m_db, 20), QStringLiteral("10|0|8"));
    QCOMPARE(cupom(*m_db, 20), QStringLiteral("10|0|9"));
}

void TestCorrecaoReducoes::itemValueComesFromTheNote()
{
    // Coupon 12345 was also given note 9123459 (characters 2 to 6), issued
    // on the period's last day in the afternoon. No printer has a reduction:
    // the note step covers every item of the period all the same.
    m_db->exec(QStringLiteral("insert into Lancto (dsLancamento, dsStatus, cdPessoa, dtEmissao) values "
                              "('9123459', 'D', 1, '2024-03-02 15:00:00'), ('9555559', 'D', 1, '2024-04-01'), "
                              "('9222229', 'D', 1, '2024-03-01')"));
    m_db->exec(QStringLiteral("insert into itelcto (dsLancamento, dsStatus, cdPessoa, cdIteLcto, cdProduto, "
                              "vlUnitario_Bruto) values ('9123459', 'D', 1, 1, 7, 12.34), "
                              "('9123459', 'D', 1, 2, 8, 3), ('9555559', 'D', 1, 1, 7, 50), "
                              "('9222229', 'D', 1, 1, 7, 60)"));
    item(*m_db, QStringLiteral("ECF1"), {1, "12345", "1", "10", "0", "10", "N", "01T1800", "7"});
    item(*m_db, QStringLiteral("ECF1"), {2, "12345", "1", "3", "0", "3", "N", "01T1800", "8"});
    item(*m_db, QStringLiteral("ECF1"), {3, "12345", "1", "4", "0", "4", "N", "01T1800", "9"});
    // Note 9555559 lies outside the period.
    item(*m_db, QStringLiteral("ECF1"), {4, "55555", "1", "1", "0", "1", "N", "01T1800", "7"},
         QStringLiteral("2024-03-02 10:00:00"));

    const ResultadoCorrecaoReducoes r = corrige({QDate(2024, 3, 1), QDate(2024, 3, 2)});

    QCOMPARE(item(*m_db, 1), QStringLiteral("12.34|0|10"));
    QCOMPARE(item(*m_db, 2), QStringLiteral("3|0|3"));
    QCOMPARE(item(*m_db, 3), QStringLiteral("4|0|4"));
    QCOMPARE(item(*m_db, 4), QStringLiteral("1|0|1"));
    QCOMPARE(r.impressoras, 0);
    QCOMPARE(r.itensPelaNota, 1);
}

QTEST_GUILESS_MAIN(TestCorrecaoReducoes)
#include "tst_correcaoreducoes.moc"
