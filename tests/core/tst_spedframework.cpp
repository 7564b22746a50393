/*
 * Exercises the groundwork under the fiscal files: Valor money held to six decimal places,
 * database cursors that hold the connection until they end or close, the EscritorSped writer with
 * its count summary, per-day loading of child rows keyed by document, and file writes that must
 * leave nothing behind when they fail. Every slot gets a new database from openTestDatabase in
 * init and loses it in cleanup, so rows inserted by one slot never reach another. m_procs is built
 * over that same database, and smallStore seeds the rows that the block-0 tests read.
 */
#include "SpedFixture.h"

#include "erros/Erros.h"
#include "config/ConfSql.h"
#include "fields/CifraTexto.h"
#include "sped/common/JanelaDiaria.h"
#include "sped/common/SpedFileWriter.h"
#include "sped/fiscal/SpedFiscal.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <sys/resource.h>

using namespace orvel;
using namespace orvel::sped;
using namespace spedfixture;

namespace {

// Builds a Valor from text the test knows is valid; the optional from doTexto is dereferenced
// unchecked, so the caller must pass text that doTexto accepts.
Valor v(const char *texto)
{
    return *Valor::doTexto(QString::fromLatin1(texto));
}

// Lowers the file-size limit of this process for one scope: writes beyond it
// fail with EFBIG, as on a full disk (SIGXFSZ is ignored so they fail instead
// of killing the process).
class LimiteDeArquivo {
public:
    // Saves the limit as found in m_antes before lowering only the soft limit (rlim_cur). The hard
    // limit stays as it was, so the destructor can raise the soft limit back to it without
    // privileges.
    explicit LimiteDeArquivo(rlim_t bytes)
    {
        std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &m_antes);
        rlimit limite = m_antes;
        limite.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limite);
    }
    // Restores the saved limit, so writes in later slots of the same process are unaffected; the
    // scope of the object bounds exactly which writes are limited.
    ~LimiteDeArquivo() { setrlimit(RLIMIT_FSIZE, &m_antes); }

private:
    rlimit m_antes{};
};

// Reads a whole file so it can be compared byte for byte with an earlier snapshot; a file that
// cannot be opened reads as empty, so a non-empty snapshot no longer matches once the file is
// gone.
QByteArray conteudo(const QString &file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

// The pieces every register stands on: exact money, checked cursors, the
// counting writer, day windows and writes that cannot pass for success.
class TestSpedFramework : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void money_data();
    void money();
    void moneyRefusesWhatItCannotHold();

    void failedFetchThrows();
    void secondStatementUnderAnOpenCursorThrows();

    void countTableNeedsEveryCountedRegister();
    void sameBlockTwiceGivesTheSameLines();
    void fieldTextCannotSplitALine();
    void documentKeysCompareAsOnTheServer();

    void failedWriteLeavesNoFile_data();
    void failedWriteLeavesNoFile();

private:
    void smallStore();

    QTemporaryDir m_dir;
    std::unique_ptr<Database> m_db;
    std::unique_ptr<FixedProcedures> m_procs;
};

// Opens a new database file for each slot. QtTest runs init before every data row as well, so each
// row of a data-driven slot also starts from an empty store.
void TestSpedFramework::init()
{
    m_db = openTestDatabase(m_dir.filePath(QStringLiteral("f.db")));
    m_procs = std::make_unique<FixedProcedures>(*m_db);
}

// m_procs was constructed with *m_db, so it is released first. The file is then deleted so that
// the next init opens a fresh database at the same path.
void TestSpedFramework::cleanup()
{
    m_procs.reset();
    m_db.reset();
    QFile::remove(m_dir.filePath(QStringLiteral("f.db")));
}

// Each row computes its actual text while the table is built, so all Valor arithmetic runs here
// and money() only compares strings.
void TestSpedFramework::money_data()
{
    QTest::addColumn<QString>("actual");
    QTest::addColumn<QString>("expected");

    // In decimal, 0,7 + 0,1 is exactly 0,8, so truncation keeps 0,80. A binary double sum would
    // lie just below 0,8 and truncate to 0,79.
    QTest::newRow("0,7 + 0,1 truncated") << (v("0.7") + v("0.1")).trunca(2).texto(2) << "0,80";
    // A default-constructed Valor is zero: dez starts from it, and moneyRefusesWhatItCannotHold
    // divides by it.
    Valor dez;
    for (int i = 0; i < 10; ++i)
        dez += v("0.1");
    QTest::newRow("ten times 0,1") << dez.texto(2) << "1,00";
    // 1,005 + 1,67 = 2,675 exactly, and half away from zero at two places gives 2,68.
    QTest::newRow("1,005 + 1,67 rounded") << (v("1.005") + v("1.67")).arredonda(2).texto(2) << "2,68";
    QTest::newRow("10,129 truncated") << v("10.129").trunca(2).texto(2) << "10,12";
    // -2,675 is held exactly, so texto(2) rounds the 5 in the third place away from zero, giving
    // -2,68.
    QTest::newRow("negative half away from zero") << v("-2.675").texto(2) << "-2,68";
    // -0,004 rounds to zero, and the sign is dropped rather than printed as -0,00.
    QTest::newRow("never minus zero") << v("-0.004").texto(2) << "0,00";
    // 19,99 × 0,18 = 3,5982 exactly, so at six places the product is shown in full, padded with
    // zeros.
    QTest::newRow("product rounded at six places") << (v("19.99") * v("0.18")).texto(6) << "3,598200";
    QTest::newRow("quotient rounded") << (v("10") / v("3")).texto(6) << "3,333333";
    // Each double goes through its shortest decimal text (0.1 and 0.2), so the sum is exactly 0,3
    // and not the binary 0.30000000000000004.
    QTest::newRow("double read by its shortest text")
        << (Valor::lido(QVariant(0.1)) + Valor::lido(QVariant(0.2))).texto(6) << "0,300000";
    QTest::newRow("negative double") << Valor::lido(QVariant(-2.675)).texto(6) << "-2,675000";
    QTest::newRow("double just under a whole millionth")
        << Valor::lido(QVariant(-19.999999)).texto(6) << "-19,999999";
    // -0,0000005 is half of a millionth: the seventh place is 5, so the value rounds away from
    // zero to -0,000001.
    QTest::newRow("double half a millionth, half away from zero")
        << Valor::lido(QVariant(-0.0000005)).texto(6) << "-0,000001";
    // The seventh place of 1234,5650004 is 0, so everything past the sixth place is dropped.
    QTest::newRow("double past the sixth place") << Valor::lido(QVariant(1234.5650004)).texto(6) << "1234,565000";
    // QODBC can deliver decimals as text with a point; lido parses that text directly, without
    // passing through a double.
    QTest::newRow("decimal text as QODBC gives it") << Valor::lido(QVariant(QStringLiteral("1234.5600"))).texto(2)
                                                    << "1234,56";
    QTest::newRow("typed with a comma") << Valor::doTexto(u"-1,5")->texto(3) << "-1,500";
    QTest::newRow("exponent of a small double") << Valor::lido(QVariant(QStringLiteral("1e-05"))).texto(6) << "0,000010";
    QTest::newRow("null is zero") << Valor::lido(QVariant()).texto(2) << "0,00";
    QTest::newRow("thousands grouped") << v("1234567.891").textoComMilhar(2) << "1.234.567,89";
    QTest::newRow("thousands, negative, three digits") << v("-123456").textoComMilhar(2) << "-123.456,00";
    // -999,999 rounds to -1000,00 first, and the thousands grouping applies to the rounded value,
    // giving -1.000,00.
    QTest::newRow("thousands, below a thousand") << v("-999.999").textoComMilhar(2) << "-1.000,00";
    QTest::newRow("thousands, no decimals") << v("1000").textoComMilhar(0) << "1.000";
    // Past the sixth place the first dropped digit decides, half away from zero.
    QTest::newRow("seventh place 5 rounds up") << v("0,0000005").texto(6) << "0,000001";
    QTest::newRow("seventh place 4 rounds down") << v("-0.00000049").texto(6) << "0,000000";
    QTest::newRow("eighth place alone is dropped") << v("0.00000009").texto(6) << "0,000000";
    QTest::newRow("leading zeros and a plus") << v("+000123.4500").texto(3) << "123,450";
    QTest::newRow("positive exponent") << v("1.5E3").texto(2) << "1500,00";
    // 9223372036854,775807 is the largest signed 64-bit integer read as millionths; one millionth
    // more is refused below.
    QTest::newRow("largest whole amount") << v("9223372036854.775807").texto(6) << "9223372036854,775807";
    // -1234,5 with no decimals rounds half away from zero to -1235.
    QTest::newRow("no decimals asked") << v("-1234.5").texto(0) << "-1235";
    QTest::newRow("a point as separator") << v("0.5").textoComPonto(3) << "0.500";
}

void TestSpedFramework::money()
{
    QFETCH(QString, actual);
    QFETCH(QString, expected);
    QCOMPARE(actual, expected);
}

// doTexto reports unusable text with an empty optional, while lido and the arithmetic operators
// throw ValorInvalido instead.
void TestSpedFramework::moneyRefusesWhatItCannotHold()
{
    QVERIFY(!Valor::doTexto(u"abc"));
    QVERIFY(!Valor::doTexto(u"1.2.3"));
    QVERIFY(!Valor::doTexto(u"99999999999999999999"));
    QVERIFY(!Valor::doTexto(u"9223372036854.775808")); // one millionth past the range
    QVERIFY(!Valor::doTexto(u"1e"));
    QVERIFY(!Valor::doTexto(u"1e401"));
    QVERIFY(!Valor::doTexto(u"-"));
    QVERIFY(!Valor::doTexto(u"1,5 kg"));
    QVERIFY_THROWS_EXCEPTION(ValorInvalido, Valor::lido(QVariant(QStringLiteral("12,5x"))));
    // 9 000 000 000 000 × 10 = 9×10^13 whole units, far past the limit of about 9,22×10^12, so the
    // product throws instead of wrapping.
    QVERIFY_THROWS_EXCEPTION(ValorInvalido, Valor::inteiro(9'000'000'000'000) * 10);
    QVERIFY_THROWS_EXCEPTION(ValorInvalido, v("1") / Valor());
}

void TestSpedFramework::failedFetchThrows()
{
    // Five rows; the third raises an error while it is fetched.
    const QString sql = QStringLiteral(
        "with recursive n(i) as (select 1 union all select i + 1 from n where i < 5) "
        "select case when i = 3 then abs(-9223372036854775807 - 1) else i end as valor from n");
    // The absolute value of the smallest 64-bit integer has no 64-bit result, so SQLite raises an
    // integer-overflow error for row 3 alone.
    int lidas = 0;
    // The cursor lives inside the checked block, so it is destroyed while the exception unwinds,
    // before the connection is checked below.
    QVERIFY_THROWS_EXCEPTION(DatabaseError, {
        Cursor c = m_db->cursor(sql);
        while (c.next())
            ++lidas;
    });
    // QSQLITE fails on the third fetch; the ODBC driver reads ahead and fails
    // when the statement runs.
    QCOMPARE(lidas, testingThroughOdbc() ? 0 : 2);
    // The connection is free again after the failure.
    QCOMPARE(m_db->scalar(QStringLiteral("select 1")).toInt(), 1);
}

// Only one statement may be open on the connection at a time: while c still has rows, any other
// statement throws DatabaseError, yet c itself stays usable.
void TestSpedFramework::secondStatementUnderAnOpenCursorThrows()
{
    m_db->exec(QStringLiteral("insert into unidade (dsUnidade) values ('UN'), ('CX')"));
    Cursor c = m_db->cursor(QStringLiteral("select dsUnidade from unidade order by dsUnidade"));
    QVERIFY(c.next());
    QVERIFY_THROWS_EXCEPTION(DatabaseError, m_db->scalar(QStringLiteral("select count(*) from produto")));
    QVERIFY_THROWS_EXCEPTION(DatabaseError, m_db->exec(QStringLiteral("delete from produto")));
    // An unknown column name throws rather than returning an index.
    QVERIFY_THROWS_EXCEPTION(DatabaseError, c.coluna(QStringLiteral("naoExiste")));
    // The failed lookup leaves c unchanged: it still holds its first row, and CX sorts before UN.
    QCOMPARE(c.texto(c.coluna(QStringLiteral("dsUnidade"))), QStringLiteral("CX"));
    QVERIFY(c.next());
    QVERIFY(!c.next()); // read to the end: the connection is free
    QCOMPARE(m_db->scalar(QStringLiteral("select count(*) from unidade")).toInt(), 2);

    // A cursor closed before its end frees the connection too.
    Cursor early = m_db->cursor(QStringLiteral("select dsUnidade from unidade"));
    QVERIFY(early.next());
    early.fecha();
    // exec returns the number of rows it changed, here the single CX row.
    QCOMPARE(m_db->exec(QStringLiteral("delete from unidade where dsUnidade = 'CX'")), 1);
}

// Writes 0000 and C100, then asks for summaries. Listing 0000 and 0990 throws std::logic_error;
// listing exactly the written registers succeeds with three entries.
void TestSpedFramework::countTableNeedsEveryCountedRegister()
{
    MemoryLineSink sink;
    EscritorSped escritor(sink);
    escritor.escreve(SpedLine(QStringLiteral("0000")).add(1));
    escritor.escreve(SpedLine(QStringLiteral("C100")).add(1));
    QVERIFY_THROWS_EXCEPTION(std::logic_error, escritor.resumo({"0000", "0990"}));
    QCOMPARE(escritor.resumo({"0000", "C100"}).size(), 3);
}

// Seeds supplier 10, product 1, and one document dated 2024-03-10 whose item uses unit CX. It also
// adds a name change for the supplier dated 2024-03-05. The fixed procedures return one 0200 row
// with inventory unit UN, so the block sees the two units CX and UN.
void TestSpedFramework::smallStore()
{
    company(*m_db);
    person(*m_db, 10, "J", "FORNECEDOR UM", "11.222.333/0001-81");
    product(*m_db, 1);
    document(*m_db, "1", "C", 10, 1, "55", "T", "2024-03-10");
    item(*m_db, "1", "C", 10, 1, 1, "000", "1102", "CX", 12);
    m_db->exec(QStringLiteral("insert into PESSOA_ALT_SPED (cdPessoa, dtAlteracao, nrCampo, dsConteudoAnterior) "
                              "values (10, '2024-03-05', 3, 'NOME ANTIGO')"));
    Registro0200Row row;
    row.COD_ITEM = 1;
    row.UNID_INV = QStringLiteral("UN");
    m_procs->rows = {row};
}

// Runs the same TBloco0 object twice, with a new sink, writer and context each time. Equal output
// shows that Gerar carries nothing from one call into the next that would change its lines.
void TestSpedFramework::sameBlockTwiceGivesTheSameLines()
{
    smallStore();
    const fiscal::SpedFiscalParams p = march2024();
    fiscal::TBloco0 bloco;
    QStringList runs[2];
    for (QStringList &lines : runs) {
        MemoryLineSink sink;
        EscritorSped escritor(sink);
        fiscal::ContextoFiscal ctx{*m_db, *m_procs, p, {}, {}, {}};
        bloco.Gerar(ctx, escritor);
        lines = sink.lines;
    }
    QCOMPARE(runs[1], runs[0]);
    // 0000 0001 0005 0150 0175 0190 (CX, UN) 0200 0220 0990
    QCOMPARE(runs[0].last(), QStringLiteral("|0990|10|"));
    QCOMPARE(runs[0].size(), 10);
}

void TestSpedFramework::fieldTextCannotSplitALine()
{
    // The pipe, CR, LF and tab each become one blank, so the CR LF pair leaves two blanks between
    // B and C.
    QCOMPARE(SpedLine(QStringLiteral("0450")).add(QStringLiteral("A|B\r\nC\tD")).add("E").text(),
             QStringLiteral("|0450|A B  C D|E|"));
    // An end-of-file mark or a C1 control typed into a text is no text either.
    QCOMPARE(SpedLine(QStringLiteral("0450")).add(QString::fromUtf16(u"FIM\u001ADO\u0085TEXTO")).text(),
             QStringLiteral("|0450|FIM DO TEXTO|"));

    smallStore();
    // The pipe and CR LF stored in the name must come out as blanks in 0150, so the register stays
    // one line with its fields in place.
    m_db->exec(QStringLiteral("update P_Juridica set nmRazao = 'FORNECEDOR|UM\r\nFILIAL' where cdPessoa = 10"));
    MemoryLineSink sink = block0(*m_db, *m_procs, march2024());
    const QStringList lines = linesOf(sink, "0150");
    QCOMPARE(lines, QStringList({"|0150|10|FORNECEDOR UM  FILIAL|1058|11222333000181||110042490114|3550308||RUA A|"
                                 "10||CENTRO|"}));
    // The line count of the block still matches what the file holds.
    QCOMPARE(sink.lines.last(), QStringLiteral("|0990|%1|").arg(sink.lines.size()));
}

void TestSpedFramework::documentKeysCompareAsOnTheServer()
{
    // The retail system stored some item keys in other letters or with
    // trailing blanks; SQL Server joins them to their documents anyway.
    document(*m_db, "nf1", "C", 10, 1, "55", "T", "2024-03-01");
    document(*m_db, "NF1", "C", 11, 1, "55", "T", "2024-03-01");
    document(*m_db, "NF2", "C", 10, 1, "55", "T", "2024-03-02");
    item(*m_db, "NF1 ", "c", 10, 1, 101, "000", "1102");
    item(*m_db, "nf1", "C", 11, 1, 111, "000", "1102");
    item(*m_db, "NF1", "C", 11, 2, 112, "000", "1102");
    item(*m_db, "nf2  ", "C", 10, 1, 201, "000", "1102");

    // Wraps a column in upper(rtrim(...)), so SQLite compares keys the way the join on the server
    // does: ignoring case and trailing blanks.
    const auto comoNoServidor = [](const char *col) {
        return QStringLiteral("upper(rtrim(%1))").arg(QLatin1String(col));
    };
    // The children of a day as the server would join them.
    const QString filhos = QStringLiteral(
        "select I.dsLancamento, I.dsStatus, I.cdPessoa, I.cdProduto from itelcto I inner join Lancto L on "
        "%1 = %2 and %3 = %4 and L.cdPessoa = I.cdPessoa "
        "where L.Dt_Efefiva_E_S >= :dtInicial and L.Dt_Efefiva_E_S < :dtFinalMaisUm order by I.cdIteLcto")
                               .arg(comoNoServidor("L.dsLancamento"), comoNoServidor("I.dsLancamento"),
                                    comoNoServidor("L.dsStatus"), comoNoServidor("I.dsStatus"));
    // Holds, for the day being read, the product codes of each document's items, looked up by
    // ChaveDocumento.
    FilhosPorDocumento<qint64> produtos;
    QStringList escrito;
    const quint64 antes = m_db->instrucoesExecutadas();
    percorreDias({QDate(2024, 3, 1), QDate(2024, 3, 2)}, {}, [&](const Period &dia) {
        // Runs the children query once per day. The factory receives the cursor, finds the
        // cdProduto column once and returns the per-row reader, so no name lookup happens per row.
        produtos.carrega(*m_db, filhos, dia.params(), [](const Cursor &c) {
            const int produto = c.coluna(QStringLiteral("cdProduto"));
            return [produto](const Cursor &linha) { return linha.inteiro(produto); };
        });
        // nf1 and NF1 share a key apart from case, so ordering by cdPessoa fixes their order:
        // person 10 first, then person 11.
        Cursor pais = m_db->cursor(QStringLiteral("select dsLancamento, dsStatus, cdPessoa from Lancto where "
                                                  "Dt_Efefiva_E_S >= :dtInicial and Dt_Efefiva_E_S < "
                                                  ":dtFinalMaisUm order by cdPessoa"),
                                   dia.params());
        const ColunasChave colunas = ColunasChave::de(pais);
        while (pais.next()) {
            QStringList linha = {pais.texto(colunas.dsLancamento)};
            // The key taken from the parent includes cdPessoa, as the join does. So "NF1 " with
            // status c and person 10 goes to nf1, while items 111 and 112 of person 11 go to NF1.
            for (const qint64 produto : produtos.de(ChaveDocumento::da(pais, colunas)))
                linha << QString::number(produto);
            escrito << linha.join(u' ');
        }
    });
    QCOMPARE(escrito, QStringList({"nf1 101", "NF1 111 112", "NF2 201"}));
    QCOMPARE(m_db->instrucoesExecutadas() - antes, quint64(4)); // two a day, whatever the number of documents
}

// Each 0200 line is about 66 characters, so 2000 lines are already around 130 000 bytes, well past
// the 16 KiB limit below. The tags state where each count is expected to fail: 2000 lines at the
// final flush, 100000 while lines are still being written.
void TestSpedFramework::failedWriteLeavesNoFile_data()
{
    QTest::addColumn<QString>("what");
    QTest::addColumn<int>("lines");
    QTest::newRow("SPED file caught at the final flush") << "sped" << 2000;
    QTest::newRow("SPED file caught while generating") << "sped" << 100000;
    QTest::newRow("ConfSQL.ini over an earlier one") << "confsql" << 0;
}

void TestSpedFramework::failedWriteLeavesNoFile()
{
    QFETCH(QString, what);
    QFETCH(int, lines);
    // One folder per data tag, so the listing at the end sees only the files of this row.
    const QString folder = m_dir.filePath(QStringLiteral("escrita-%1").arg(QTest::currentDataTag()));
    QDir().mkpath(folder);
    if (what == u"confsql") {
        const ConfSql conf(QDir(folder).filePath(QStringLiteral("ConfSQL.ini")));
        const QString key = QString::fromLatin1(kChaveCifraPadrao);
        // The first write runs without a limit and leaves an earlier file for the failing write to
        // protect.
        QVERIFY(conf.write(sqliteConnectionString(QStringLiteral("/dados/loja.db")), key));
        const QByteArray before = conteudo(conf.fileName());
        {
            const LimiteDeArquivo limite(16);
            // With only 16 bytes allowed, the second write must fail and report it through its
            // return value.
            QVERIFY(!conf.write(sqliteConnectionString(QStringLiteral("/dados/outra-loja.db")), key));
        }
        QCOMPARE(conteudo(conf.fileName()), before);
        // QDir::Hidden is included, so a leftover dot file beside ConfSQL.ini would also make the
        // listing differ.
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList({"ConfSQL.ini"}));
        return;
    }
    const QString file = QDir(folder).filePath(QStringLiteral("EFDICMSIPI_032024_1.txt"));
    {
        const LimiteDeArquivo limite(16 * 1024);
        // The second argument is the prefix that a FileError message must begin with, as checked
        // in the catch.
        SpedFileWriter writer(file, QStringLiteral("Erro ao salvar"));
        QVERIFY(writer.open());
        bool ok = true;
        try {
            for (int i = 0; i < lines; ++i)
                writer.line(QStringLiteral("|0200|%1|PRODUTO DE TESTE COM NOME LONGO|||UN|00|22021000||||18,00||")
                                .arg(i));
            // Either path counts as failure: commit returning false, or a FileError from line or
            // commit.
            ok = writer.commit();
        } catch (const FileError &e) {
            ok = false;
            QVERIFY(e.message().startsWith(QStringLiteral("Erro ao salvar\r")));
        }
        // writer is destroyed at the end of this block, before limite, so any cleanup it does
        // still runs under the limit.
        QVERIFY(!ok);
    }
    // Neither the target file nor any partial file may remain in the folder.
    QVERIFY(QDir(folder).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

QTEST_GUILESS_MAIN(TestSpedFramework)
#include "tst_spedframework.moc"
