/*
 * Exercises the Z-reduction register, CadastroReducaoZ, against a new test database for each test.
 * init opens the database, puts two printers in ReducaoZ_R1 and stores one reduction, dated the
 * day before kDia, through the register. cleanup closes and deletes the database file, so every
 * test starts from that one stored day. The helper reducao builds a reduction whose totalizers sum
 * to 150,00. codigosDoDia reads the partial totals straight from ReducaoZ_R3 as "code=value", so
 * the tests check stored rows and not only the register's own reads. The tests cover the sum
 * check, duplicate days, the protected copies, the event log, moving a day, deletion and the
 * filtered list.
 */
#include "TestDb.h"

#include "cadastros/CadastroReducaoZ.h"
#include "erros/Erros.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace orvel;
using namespace orvel::cadastros;

namespace {

// Serial number of the first printer inserted into ReducaoZ_R1 in init; every reduction that
// reducao builds belongs to it.
const QString kEcf = QStringLiteral("BE091010100011201234");
// The day most tests store. init already holds the day before it, so a reduction on kDia is a new
// row.
const QDate kDia(2026, 11, 10);

// Turns a dot-decimal literal into a Valor. doTexto's result is dereferenced directly, so each
// call site passes a literal that parses; both "80" and "80.00" are used.
Valor v(const char *texto)
{
    return *Valor::doTexto(QString::fromLatin1(texto));
}

} // namespace

class TstReducaoZ : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void descricaoTotalizador_data();
    void descricaoTotalizador();
    void copiaProtegida();
    void somaDosTotalizadores_data();
    void somaDosTotalizadores();
    void incluiComCopiasELog();
    void segundaReducaoDoDiaRecusada();
    void novoCodigoDeTotalizadorGravado();
    void trocaDeDiaLevaOsTotalizadores();
    void exclui();
    void lista_data();
    void lista();
    void totalizadoresDeUmDiaSemLinhas();

private:
    // Builds a reduction for kEcf with CRZ "412", emitted the day after its movement day. Its
    // totalizers sum to 100 + 50 + 0 = 150, so the venda text alone decides whether the sum check
    // passes.
    ReducaoZ reducao(const QDate &dia, const char *venda) const;
    // Reads the stored partial totals of one printer and day as "code=value" text, sorted by code.
    // In byte order "01T1700" < "Can-T" < "F1", which is the order the expectations use.
    QStringList codigosDoDia(const QString &ecf, const QDate &dia) const;

    // Lives for the whole test case and holds both the settings file and the database file.
    QTemporaryDir m_dir;
    // Recreated in each init and reset in cleanup before the file is deleted.
    std::unique_ptr<Database> m_db;
};

void TstReducaoZ::initTestCase()
{
    // Set once for the whole test case, because the process environment persists across tests. It
    // points the settings at a file under the temporary directory.
    qputenv("ORVEL_SETTINGS", m_dir.filePath(QStringLiteral("settings.ini")).toUtf8());
}

void TstReducaoZ::init()
{
    // cleanup deleted the previous file at this path, so each test opens a new database here.
    m_db = openTestDatabase(m_dir.filePath(QStringLiteral("reducoes.db")));
    // Two printers: kEcf with model "MP-4000 TH FI", and a second serial starting "DR04" with
    // model "DR700". The number and model filters in lista depend on these rows.
    m_db->exec(QStringLiteral("insert into ReducaoZ_R1 (nrFabricacao, dsNumeroEcf, dsModeloEcf, dsMarcaECF) values "
                              "(:ecf, '001', 'MP-4000 TH FI', 'BEMATECH'), ('DR0413BR000000123456', '002', 'DR700', "
                              "'DARUMA')"),
               {{"ecf", kEcf}});
    // Another day of the first printer with the usual totalizers.
    CadastroReducaoZ(*m_db, 5).inclui([&] {
        // The sales of 80.00 equal 80 + 0 + 0, so this seed passes the sum check. The user code 5
        // given to the register is the cdUsuario the log test expects.
        ReducaoZ r = reducao(QDate(2026, 11, 9), "80.00");
        r.totalizadores = {{QStringLiteral("01T1700"), v("80")}, {QStringLiteral("F1"), Valor()},
                           {QStringLiteral("Can-T"), Valor()}};
        return r;
    }());
}

void TstReducaoZ::cleanup()
{
    // The database is closed first, so its file can be removed.
    m_db.reset();
    QFile::remove(m_dir.filePath(QStringLiteral("reducoes.db")));
}

ReducaoZ TstReducaoZ::reducao(const QDate &dia, const char *venda) const
{
    ReducaoZ r;
    r.nrFabricacao = kEcf;
    r.modelo = QStringLiteral("MP-4000 TH FI");
    r.numeroUsuario = QStringLiteral("1");
    r.crz = QStringLiteral("412");
    r.coo = QStringLiteral("18234");
    r.cro = QStringLiteral("3");
    r.dtMovimento = dia;
    // The emission date is one day after the movement date, and the emission time is the one the
    // protected copy of dsHREmissao is checked against.
    r.dtEmissao = dia.addDays(1);
    r.hrEmissao = QStringLiteral("07:45:10");
    r.vendaBrutaDiaria = v(venda);
    r.totalizadorGeral = v("987654.32");
    // Can-T holds a zero Valor; it still gets its own stored row, read back as "Can-T=0,00".
    r.totalizadores = {{QStringLiteral("01T1700"), v("100")}, {QStringLiteral("F1"), v("50")},
                       {QStringLiteral("Can-T"), Valor()}};
    return r;
}

QStringList TstReducaoZ::codigosDoDia(const QString &ecf, const QDate &dia) const
{
    QStringList codigos;
    SqlParams p{{"ecf", ecf}};
    // bind adds :dtInicial and :dtFinalMaisUm to p. The query uses them as a >= / < range that
    // must cover exactly this one day.
    Period{dia, dia}.bind(p);
    Cursor c = m_db->cursor(QStringLiteral("select dsCodTotalizadorParcial, nrValorAcumulado from ReducaoZ_R3 where "
                                           "nrFabricacao = :ecf and dtMovimento >= :dtInicial and dtMovimento < "
                                           ":dtFinalMaisUm order by dsCodTotalizadorParcial"),
                            p);
    while (c.next())
        codigos << c.texto(0) + u'=' + c.valor(1).texto(2);
    return codigos;
}

void TstReducaoZ::descricaoTotalizador_data()
{
    QTest::addColumn<QString>("codigo");
    QTest::addColumn<QString>("descricao");
    // The prefixes 01 and 00 are kept with a space before the rate; any other prefix, such as 05,
    // is dropped.
    QTest::newRow("T17 com prefixo 01") << "01T1700" << "01 T17,00%";
    QTest::newRow("T17 com prefixo 00") << "00T1700" << "00 T17,00%";
    QTest::newRow("T17 com outro prefixo") << "05T1700" << "T17,00%";
    QTest::newRow("T12") << "02T1200" << "T12,00%";
    QTest::newRow("T25") << "03T2500" << "T25,00%";
    QTest::newRow("acréscimo ISSQN") << "AS" << "ACRÉSCIMO ISSQN";
    QTest::newRow("desconto ICMS") << "DT" << "DESCONTO ICMS";
    QTest::newRow("cancelamento ICMS") << "Can-T" << "CANCELAMENTO ICMS";
    QTest::newRow("cancelamento ISSQN") << "Can-S" << "CANCELAMENTO ISSQN";
    QTest::newRow("isento ICMS") << "I1" << "ISENTO ICMS";
    QTest::newRow("isento ISSQN") << "IS1" << "ISENTO ISSQN";
    QTest::newRow("substituição ICMS") << "F1" << "SUBST. TRIB. ICMS";
    QTest::newRow("substituição ISSQN") << "FS1" << "SUBST. TRIB. ISSQN";
    QTest::newRow("não incidência ICMS") << "N1" << "NÃO INCIDÊNCIA ICMS";
    QTest::newRow("não incidência ISSQN") << "NS1" << "NÃO INCIDÊNCIA ISSQN";
    QTest::newRow("não fiscais") << "OPNF" << "OPERAÇÕES Ñ FISCAIS";
    // Only the exact codes F1 and FS1 get a description. "F12" falls through unchanged, like
    // "XYZ".
    QTest::newRow("F com dois caracteres a mais") << "F12" << "F12";
    QTest::newRow("outro") << "XYZ" << "XYZ";
}

void TstReducaoZ::descricaoTotalizador()
{
    QFETCH(QString, codigo);
    QFETCH(QString, descricao);
    QCOMPARE(cadastros::descricaoTotalizador(codigo), descricao);
}

void TstReducaoZ::copiaProtegida()
{
    // '1' + 10 + 0, '2' + 10 + 1, '/' + 10 + 2
    QCOMPARE(cadastros::copiaProtegida(QStringLiteral("12/"), 10), QStringLiteral(";=;"));
    // An empty text gives an empty copy for any offset.
    QCOMPARE(cadastros::copiaProtegida(QString(), 10), QString());
    // The offset of 10 used for every protected copy checked below.
    QCOMPARE(deslocamentoCopiaProtegida(), 10);
    // 11 is where the logged slice of the serial starts; see the log check in incluiComCopiasELog.
    QCOMPARE(inicioFabricacaoNoLog(), 11);
}

void TstReducaoZ::somaDosTotalizadores_data()
{
    QTest::addColumn<QString>("venda");
    QTest::addColumn<bool>("aceita");
    // 01T1700 = 100,00, F1 = 50,00 and Can-T = 0,00.
    QTest::newRow("150,00 bate") << "150.00" << true;
    // Rows one cent above and one cent below are both refused, so the sum must match exactly.
    QTest::newRow("150,01 não bate") << "150.01" << false;
    QTest::newRow("149,99 não bate") << "149.99" << false;
}

void TstReducaoZ::somaDosTotalizadores()
{
    QFETCH(QString, venda);
    QFETCH(bool, aceita);
    CadastroReducaoZ c(*m_db, 5);
    const ReducaoZ r = reducao(kDia, venda.toLatin1().constData());
    // verifica returns no value when the reduction is valid and the message otherwise; value_or
    // maps "valid" to an empty string. Here the key is nullopt, while altera passes the key of the
    // stored row.
    QCOMPARE(c.verifica(r, std::nullopt).value_or(QString()), aceita ? QString() : QString::fromUtf8(kMsgSomaAliquotas));
    if (aceita) {
        c.inclui(r);
        QVERIFY(c.existe(kEcf, kDia));
        return;
    }
    // A refused inclusion throws ErroMostrado and leaves no ReducaoZ_R2 row and no partial totals
    // for the day.
    QVERIFY_THROWS_EXCEPTION(ErroMostrado, c.inclui(r));
    QVERIFY(!c.existe(kEcf, kDia));
    QVERIFY(codigosDoDia(kEcf, kDia).isEmpty());

    // The same sum refused for a change.
    ReducaoZ outra = reducao(QDate(2026, 11, 9), "150.00");
    // This change keeps a matching sum and succeeds, so the failure two lines below comes only
    // from the altered sales value.
    c.altera(outra, {kEcf, QDate(2026, 11, 9)});
    outra.vendaBrutaDiaria = v(venda.toLatin1().constData());
    QVERIFY_THROWS_EXCEPTION(ErroMostrado, c.altera(outra, {kEcf, QDate(2026, 11, 9)}));
}

void TstReducaoZ::incluiComCopiasELog()
{
    CadastroReducaoZ c(*m_db, 5);
    c.inclui(reducao(kDia, "150"));
    Cursor r2 = m_db->cursor(QStringLiteral("select dsCrz, vlVendaBrutaDiaria, dsParametroECF, dsMfAdicional, "
                                            "nrFabricacao_CRI, dsCRZ_CRI, dtMovimento_CRI, vlVendaBrutaDiaria_CRI, "
                                            "dsHREmissao_CRI from ReducaoZ_R2 where dsCrz = '412' and dtMovimento = "
                                            ":dia"),
                             {{"dia", m_db->bindable(kDia)}});
    QVERIFY(r2.next());
    QCOMPARE(r2.valor(1), v("150"));
    // dsParametroECF is stored as "0" and dsMfAdicional is left null.
    QCOMPARE(r2.texto(2), QStringLiteral("0"));
    QVERIFY(r2.nulo(3));
    QCOMPARE(r2.textoBruto(4), cadastros::copiaProtegida(kEcf, 10));
    // "412": 52 + 10, 49 + 11, 50 + 12
    QCOMPARE(r2.textoBruto(5), QStringLiteral("><>"));
    // The movement date is protected in day/month/year form with slashes.
    QCOMPARE(r2.textoBruto(6), cadastros::copiaProtegida(QStringLiteral("10/11/2026"), 10));
    // Values are protected as formatted text with a comma and two decimals, so "150" becomes
    // "150,00" before shifting.
    QCOMPARE(r2.textoBruto(7), cadastros::copiaProtegida(QStringLiteral("150,00"), 10));
    QCOMPARE(r2.textoBruto(8), cadastros::copiaProtegida(QStringLiteral("07:45:10"), 10));
    r2.fecha();
    // Each of the three totalizers gets a row, Can-T included at zero.
    QCOMPARE(codigosDoDia(kEcf, kDia), QStringList({"01T1700=100,00", "Can-T=0,00", "F1=50,00"}));
    // ReducaoZ_R3 rows also carry a protected copy of their code, shifted with the same offset.
    QCOMPARE(m_db->scalar(QStringLiteral("select dsCodTotalizadorParcial_CRI from ReducaoZ_R3 where "
                                         "dsCodTotalizadorParcial = 'F1' and dsCrz = '412'"))
                 .toString(),
             cadastros::copiaProtegida(QStringLiteral("F1"), 10));
    // The event keeps characters 11 to 20 of the serial number.
    Cursor log = m_db->cursor(QStringLiteral("select dsEvento, dsLancamento, dsDocumento, cdUsuario, cdOpcao from "
                                             "LogEventos where dsDocumento = 'Crz 412'"));
    QVERIFY(log.next());
    QCOMPARE(log.texto(0), QStringLiteral("Inclusão de Redução Z Orvel_Fiscal"));
    QCOMPARE(log.texto(1), QStringLiteral("0011201234"));
    // The user code passed to the CadastroReducaoZ constructor.
    QCOMPARE(log.inteiro(3), 5);
    QCOMPARE(log.texto(4), QStringLiteral("22"));
}

void TstReducaoZ::segundaReducaoDoDiaRecusada()
{
    CadastroReducaoZ c(*m_db, 5);
    c.inclui(reducao(kDia, "150"));
    try {
        c.inclui(reducao(kDia, "150"));
        QFAIL("saved twice");
    } catch (const ErroMostrado &e) {
        QCOMPARE(e.message(), QString::fromUtf8(kMsgReducaoZDuplicada));
    }
    // Two rows: init's seed day and the first inclusion. The refused second inclusion added none.
    QCOMPARE(m_db->scalar(QStringLiteral("select count(*) from ReducaoZ_R2")).toInt(), 2);
    // Its own change is no duplicate; moving onto another reduction's day is.
    ReducaoZ mesma = reducao(kDia, "150");
    mesma.coo = QStringLiteral("18300");
    // Changing its own row, same printer and day, is not a duplicate even though that day is
    // already stored.
    c.altera(mesma, {kEcf, kDia});
    // Moves it onto the day init stored, which already has a reduction, so altera refuses it.
    mesma.dtMovimento = QDate(2026, 11, 9);
    QVERIFY_THROWS_EXCEPTION(ErroMostrado, c.altera(mesma, {kEcf, kDia}));
}

// A totalizer the day did not have is added, the others updated.
void TstReducaoZ::novoCodigoDeTotalizadorGravado()
{
    CadastroReducaoZ c(*m_db, 5);
    ReducaoZ r = reducao(QDate(2026, 11, 9), "90");
    r.totalizadores = {{QStringLiteral("01T1700"), v("70")}, {QStringLiteral("F1"), v("15")},
                       {QStringLiteral("Can-T"), Valor()}, {QStringLiteral("I1"), v("5")}};
    // The new totals 70 + 15 + 0 + 5 = 90 match the sales of 90. I1 had no row for this day and is
    // inserted, while the other three rows are updated.
    c.altera(r, {kEcf, QDate(2026, 11, 9)});
    QCOMPARE(codigosDoDia(kEcf, QDate(2026, 11, 9)),
             QStringList({"01T1700=70,00", "Can-T=0,00", "F1=15,00", "I1=5,00"}));
    QCOMPARE(c.totalizadores(kEcf, QDate(2026, 11, 9)).size(), 4);
}

void TstReducaoZ::trocaDeDiaLevaOsTotalizadores()
{
    CadastroReducaoZ c(*m_db, 5);
    ReducaoZ r = reducao(QDate(2026, 11, 9), "80");
    // Takes the stored totals of the seed day (80, 0, 0), whose sum matches the sales of 80.
    r.totalizadores = c.totalizadores(kEcf, QDate(2026, 11, 9));
    r.dtMovimento = QDate(2026, 11, 8);
    // The key still names the old day while r carries the new one, so the reduction and its totals
    // move to the new day.
    c.altera(r, {kEcf, QDate(2026, 11, 9)});
    QVERIFY(codigosDoDia(kEcf, QDate(2026, 11, 9)).isEmpty());
    QVERIFY(!c.existe(kEcf, QDate(2026, 11, 9)));
    QVERIFY(c.existe(kEcf, QDate(2026, 11, 8)));
    QCOMPARE(codigosDoDia(kEcf, QDate(2026, 11, 8)), QStringList({"01T1700=80,00", "Can-T=0,00", "F1=0,00"}));

    // A failure after the move leaves both days as they were.
    m_db->exec(QStringLiteral("create trigger falha before insert on LogEventos begin select raise(abort, "
                              "'disco cheio'); end"));
    r.dtMovimento = QDate(2026, 11, 7);
    // The database error propagates as DatabaseError, not as ErroMostrado.
    QVERIFY_THROWS_EXCEPTION(DatabaseError, c.altera(r, {kEcf, QDate(2026, 11, 8)}));
    // The day being moved from still has its three totals and its reduction, and the target day
    // has none: the whole change was undone.
    QCOMPARE(codigosDoDia(kEcf, QDate(2026, 11, 8)).size(), 3);
    QVERIFY(codigosDoDia(kEcf, QDate(2026, 11, 7)).isEmpty());
    QVERIFY(c.existe(kEcf, QDate(2026, 11, 8)));
}

void TstReducaoZ::exclui()
{
    CadastroReducaoZ c(*m_db, 5);
    c.inclui(reducao(kDia, "150"));
    // The key is printer, day and CRZ.
    c.exclui(kEcf, kDia, QStringLiteral("412"));
    QVERIFY(!c.existe(kEcf, kDia));
    QVERIFY(codigosDoDia(kEcf, kDia).isEmpty());
    // The seed day of the same printer is untouched.
    QCOMPARE(codigosDoDia(kEcf, QDate(2026, 11, 9)).size(), 3);
    // Each exclusion writes one event.
    QCOMPARE(m_db->scalar(QStringLiteral("select count(*) from LogEventos where dsEvento = 'Exclusão de Redução Z "
                                         "Orvel_Fiscal'"))
                 .toInt(),
             1);
}

void TstReducaoZ::lista_data()
{
    QTest::addColumn<int>("filtro");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<QDate>("ate");
    QTest::addColumn<QStringList>("dias");
    // Within kDia the second printer's row comes before kEcf's, and that is the order the test
    // expects from lista.
    QTest::newRow("todos") << int(FiltroReducaoZ::Todos) << "" << QDate(2026, 11, 30)
                           << QStringList{"09 BE", "10 DR", "10 BE"};
    // Ending the period on the seed day leaves out both kDia rows.
    QTest::newRow("período") << int(FiltroReducaoZ::Todos) << "" << QDate(2026, 11, 9) << QStringList{"09 BE"};
    // Matches the start of the second printer's serial.
    QTest::newRow("fabricação") << int(FiltroReducaoZ::NumeroFabricacao) << "DR04" << QDate(2026, 11, 30)
                                << QStringList{"10 DR"};
    // The leading space and lower case still match "MP-4000 TH FI", so the model filter ignores
    // both.
    QTest::newRow("modelo") << int(FiltroReducaoZ::Modelo) << " mp-4000" << QDate(2026, 11, 30)
                            << QStringList{"09 BE", "10 BE"};
    // Text with quotes is matched as plain text: no serial contains it, so no row comes back.
    QTest::newRow("aspas") << int(FiltroReducaoZ::NumeroFabricacao) << "x' or '1'='1" << QDate(2026, 11, 30)
                           << QStringList{};
    QTest::newRow("aspas no modelo") << int(FiltroReducaoZ::Modelo) << "' or 1=1 --" << QDate(2026, 11, 30)
                                     << QStringList{};
}

void TstReducaoZ::lista()
{
    QFETCH(int, filtro);
    QFETCH(QString, texto);
    QFETCH(QDate, ate);
    QFETCH(QStringList, dias);
    CadastroReducaoZ c(*m_db, 5);
    ReducaoZ daruma = reducao(kDia, "150");
    daruma.nrFabricacao = QStringLiteral("DR0413BR000000123456");
    daruma.modelo = QStringLiteral("DR700");
    c.inclui(daruma);
    c.inclui(reducao(kDia, "150"));
    QStringList lidos;
    // The period runs from the first day of the month up to ate.
    for (const ReducaoZ &r : c.lista({QDate(2026, 11, 1), ate}, FiltroReducaoZ(filtro), texto))
        lidos << r.dtMovimento.toString(QStringLiteral("dd")) + u' ' + r.nrFabricacao.left(2);
    QCOMPARE(lidos, dias);
}

// A day without partial totals (the gap a generation finds) offers every code
// the table knows, at zero.
void TstReducaoZ::totalizadoresDeUmDiaSemLinhas()
{
    CadastroReducaoZ c(*m_db, 5);
    QStringList codigos;
    // No partial totals are stored for kDia, so the codes offered come from what ReducaoZ_R3 holds
    // for other days, all at zero.
    for (const Totalizador &t : c.totalizadores(kEcf, kDia)) {
        codigos << t.codigo;
        QVERIFY(t.valor.isZero());
    }
    QCOMPARE(codigos, QStringList({"01T1700", "Can-T", "F1"}));
    // Once the table is empty no codes are known, so totalizadoresNovos returns none.
    m_db->exec(QStringLiteral("delete from ReducaoZ_R3"));
    QVERIFY(c.totalizadoresNovos().isEmpty());
}

QTEST_GUILESS_MAIN(TstReducaoZ)
#include "tst_reducaoz.moc"
