#include "SpedFixture.h"

#include "declaracoes/Fci.h"
#include "erros/Erros.h"

#include <QDir>
#include <QLocale>
#include <QTemporaryDir>
#include <QTest>

using namespace orvel;
using namespace orvel::declaracoes;
using namespace spedfixture;

// The FCI file: whole files worked out by hand from the layout (blocks 0, 5
// and 9, fields joined by "|", CR LF), the averages looked up month by month
// back to a floor, the import content, and the saved file.
class TestFci : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void arquivoDoMes_data();
    void arquivoDoMes();
    void mesSemProdutos();
    void saidaZeroParaNomeandoOProduto();
    void valorMedio_data();
    void valorMedio();
    void arquivoSalvo();

private:
    void produto(int codigo, const QString &nome, const char *cst, double preco, double compra,
                 const char *unidade = "UN", const QVariant &barras = QVariant());
    void movimento(const QString &numero, const char *status, int tipo, const char *emitente, const char *data,
                   int produto, double qtd, double unitario, const char *cfop, const char *cancelado = nullptr);
    QStringList esperado() const;

    QTemporaryDir m_dir;
    std::unique_ptr<Database> m_db;
};

namespace {

const QString k0001 = QStringLiteral("0001|Texto em caracteres UTF-8: (dígrafo BR)'ção',(dígrafo espanhol-enhe)'ñ',"
                                     "(trema)'Ü',(ordinais)'ªº',(ligamento s+z alemão)'ß'.");

// A procedure that answers only for the months it was given, and counts
// the months it was asked about.
class ProcedimentosFalsos : public ProcedimentosFci {
public:
    explicit ProcedimentosFalsos(Database &db) : ProcedimentosFci(db) {}
    std::optional<Valor> QVN_GetValorMedioEntrada(qint64, const QDate &ini, const QDate &fim) override
    {
        return responde(ini, fim);
    }
    std::optional<Valor> QVN_GetValorMedioSaida(qint64, const QDate &ini, const QDate &fim) override
    {
        return responde(ini, fim);
    }
    QHash<QDate, Valor> valores;
    QList<QDate> perguntados;

private:
    std::optional<Valor> responde(const QDate &ini, const QDate &fim)
    {
        if (ini.day() != 1 || fim != ini.addMonths(1).addDays(-1))
            throw std::logic_error("not a whole month");
        perguntados << ini;
        if (!valores.contains(ini))
            return std::nullopt;
        return valores.value(ini);
    }
};

} // namespace

void TestFci::init()
{
    m_db = openTestDatabase(m_dir.filePath(QStringLiteral("fci.db")));
    company(*m_db);
    // A chair (origin 3) of two imported seats and three national legs; a
    // table (origin 8) of national wood only, never sold, of a unit not in
    // the units table; a lamp of national origin, not declared.
    produto(100, QStringLiteral("CADEIRA | MODELO\nLUXO"), "300", 500, 0, "UN", 7890000000017LL);
    produto(101, QStringLiteral("ASSENTO IMPORTADO"), "100", 0, 60);
    produto(102, QStringLiteral("PE NACIONAL"), "000", 0, 10);
    produto(200, QStringLiteral("MESA"), "800", 250, 0, "PC");
    produto(300, QStringLiteral("LUMINARIA"), "000", 90, 0);
    m_db->exec(QStringLiteral("insert into formula (cdProduto, cdProdFormula, nrQtd) values (100, 101, 2), "
                              "(100, 102, 3), (200, 102, 1), (300, 101, 1)"));
    // File of November 2026: September first, then August.
    movimento(QStringLiteral("1"), "C", 1, "T", "2026-09-05 10:00:00", 101, 3, 50, "1102");
    movimento(QStringLiteral("2"), "C", 1, "T", "2026-09-30 18:00:00", 101, 1, 62, "1102");
    movimento(QStringLiteral("3"), "C", 1, "T", "2026-09-12 10:00:00", 101, 10, 1, "1102", "S"); // cancelled
    movimento(QStringLiteral("4"), "C", 1, "T", "2026-10-02 10:00:00", 101, 1, 999, "1102");     // too late
    movimento(QStringLiteral("10"), "E", 2, "P", "2026-09-20 10:00:00", 100, 1, 10, "5102");     // in the state
    movimento(QStringLiteral("11"), "E", 2, "P", "2026-08-31 23:00:00", 100, 4, 400, "6102");
}

void TestFci::cleanup()
{
    m_db.reset();
    QFile::remove(m_dir.filePath(QStringLiteral("fci.db")));
    QLocale::setDefault(QLocale::c());
}

void TestFci::produto(int codigo, const QString &nome, const char *cst, double preco, double compra,
                      const char *unidade, const QVariant &barras)
{
    insere(*m_db, QStringLiteral("produto"),
           {{"cdProduto", codigo}, {"nmProduto", nome}, {"dsSituacaoTributaria", QString::fromLatin1(cst)},
            {"vlPreco", preco}, {"vlCompra", compra}, {"dsUnidade", QString::fromLatin1(unidade)},
            {"cdFabricante", barras}},
           {{"dsMercosul", "94017100"}});
}

void TestFci::movimento(const QString &numero, const char *status, int tipo, const char *emitente, const char *data,
                        int produto, double qtd, double unitario, const char *cfop, const char *cancelado)
{
    insere(*m_db, QStringLiteral("Lancto"),
           {{"dsLancamento", numero}, {"dsStatus", QString::fromLatin1(status)}, {"cdPessoa", 10}, {"cdTipo", tipo},
            {"dsEmitente", QString::fromLatin1(emitente)}, {"dsModelo", "55"}, {"dtEmissao", QString::fromLatin1(data)},
            {"Dt_Efefiva_E_S", QString::fromLatin1(data)},
            {"dsCancelado", cancelado ? QVariant(QString::fromLatin1(cancelado)) : QVariant()}},
           {});
    insere(*m_db, QStringLiteral("itelcto"),
           {{"dsLancamento", numero}, {"dsStatus", QString::fromLatin1(status)}, {"cdPessoa", 10}, {"cdIteLcto", 1},
            {"cdProduto", produto}, {"nrQtd", qtd}, {"vlUnitario", unitario}, {"dsCFOP", QString::fromLatin1(cfop)}},
           {});
}

QStringList TestFci::esperado() const
{
    // Chair: exit value 400,00 (August, September has only a sale in the
    // state); seats 53,00 = (3 × 50 + 62) ÷ 4, × 2 = 106,00 imported, 26,50%
    // of 400; legs national. Table: no sale, its retail price 250,00; its
    // legs are national. Unit PC is not in the units table: "99".
    return {QStringLiteral("0000|12345678000195|LOJA TESTE LTDA|1.0"),
            k0001,
            QStringLiteral("0010|12345678000195|LOJA TESTE LTDA|110.042.490.114|AV PAULISTA|01310100||SP"),
            QStringLiteral("0990|4"),
            QStringLiteral("5001"),
            QStringLiteral("5020|CADEIRA   MODELO LUXO|94017100|100|7890000000017|UN|400,00|106,00|26,50"),
            QStringLiteral("5020|MESA|94017100|200||99|250,00|0,00|0,00"),
            QStringLiteral("5990|4"),
            QStringLiteral("9001"),
            QStringLiteral("9900|0000|1"),
            QStringLiteral("9900|0010|1"),
            QStringLiteral("9900|5020|2"),
            QStringLiteral("9990|5"),
            QStringLiteral("9999|14")};
}

void TestFci::arquivoDoMes_data()
{
    QTest::addColumn<QString>("localidade");
    QTest::newRow("C") << QStringLiteral("C");
    // A German workstation writes "1.234,5" for numbers: the file keeps its own form.
    QTest::newRow("alemão") << QStringLiteral("de_DE");
}

void TestFci::arquivoDoMes()
{
    QFETCH(QString, localidade);
    QLocale::setDefault(QLocale(localidade));
    const ArquivoFciTexto a = TFCI().gerar(*m_db, QDate(2026, 11, 20));
    QCOMPARE(a.linhas, esperado());
    QCOMPARE(a.produtos, 2);
    QCOMPARE(a.linhas.last(), QStringLiteral("9999|%1").arg(a.linhas.size()));
    QCOMPARE(a.texto(), esperado().join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
}

void TestFci::mesSemProdutos()
{
    m_db->exec(QStringLiteral("delete from formula"));
    const ArquivoFciTexto a = TFCI().gerar(*m_db, QDate(2026, 11, 1));
    const QStringList fim = a.linhas.mid(4);
    QCOMPARE(fim, (QStringList{"5001", "5990|2", "9001", "9900|0000|1", "9900|0010|1", "9990|4", "9999|11"}));
}

void TestFci::saidaZeroParaNomeandoOProduto()
{
    // The table has no sale and no retail price: its import content would
    // divide by zero.
    m_db->exec(QStringLiteral("update produto set vlPreco = 0 where cdProduto = 200"));
    const QString pasta = m_dir.filePath(QStringLiteral("Gerados"));
    try {
        gerarArquivoFci(*m_db, QDate(2026, 11, 1), pasta);
        QFAIL("generated");
    } catch (...) {
        const QString msg = mensagemDeErro(std::current_exception());
        QVERIFY2(msg.startsWith(QString::fromUtf8(kMsgOcorreuErro)), qPrintable(msg));
        QVERIFY2(msg.contains(QStringLiteral("200 - MESA")), qPrintable(msg));
    }
    QVERIFY(!QFile::exists(QDir(pasta).filePath(nomeArquivoFci(QDate(2026, 11, 1)))));
}

void TestFci::valorMedio_data()
{
    QTest::addColumn<QDate>("referencia");
    QTest::addColumn<QDate>("piso");
    QTest::addColumn<QDate>("mesComValor");
    QTest::addColumn<QDate>("mesZero");
    QTest::addColumn<int>("perguntas");
    QTest::addColumn<QString>("resultado");

    // The file of March 2014: January 2014 is not after its floor, no month
    // is looked at and the price stands.
    QTest::newRow("arquivo março 2014") << QDate(2014, 3, 1) << kPisoArquivoFci << QDate(2014, 1, 1) << QDate() << 0
                                        << "7,00";
    // The window on 15 March 2014 looks at January 2014 and back to January 2013.
    QTest::newRow("janela março 2014, nada") << QDate(2014, 3, 15) << kPisoJanelaFci << QDate() << QDate() << 13
                                              << "7,00";
    QTest::newRow("janela março 2014, novembro") << QDate(2014, 3, 15) << kPisoJanelaFci << QDate(2013, 11, 1)
                                                 << QDate(2014, 1, 1) << 3 << "12,50";
    QTest::newRow("dois meses antes") << QDate(2026, 11, 1) << kPisoArquivoFci << QDate(2026, 9, 1) << QDate()
                                      << 1 << "12,50";
    // A month that answers zero is a month without movement.
    QTest::newRow("zero em setembro") << QDate(2026, 11, 1) << kPisoArquivoFci << QDate(2026, 8, 1)
                                      << QDate(2026, 9, 1) << 2 << "12,50";
    QTest::newRow("mês depois do pedido não conta") << QDate(2026, 11, 1) << kPisoArquivoFci << QDate(2026, 10, 1)
                                                    << QDate() << 152 << "7,00";
}

void TestFci::valorMedio()
{
    QFETCH(QDate, referencia);
    QFETCH(QDate, piso);
    QFETCH(QDate, mesComValor);
    QFETCH(QDate, mesZero);
    QFETCH(int, perguntas);
    QFETCH(QString, resultado);
    ProcedimentosFalsos p(*m_db);
    p.valores.insert(mesComValor, *Valor::doTexto(u"12,5"));
    if (mesZero.isValid())
        p.valores.insert(mesZero, Valor());
    const Valor v = valorMedioFci(p, Movimento::Saida, 1, referencia, piso, Valor::inteiro(7));
    QCOMPARE(v.texto(2), resultado);
    QCOMPARE(p.perguntados.size(), perguntas);
    if (perguntas > 0)
        QCOMPARE(p.perguntados.first(), QDate(referencia.addMonths(-2).year(), referencia.addMonths(-2).month(), 1));
}

void TestFci::arquivoSalvo()
{
    const QString pasta = m_dir.filePath(QStringLiteral("FCI/Gerados"));
    const ArquivoFci a = gerarArquivoFci(*m_db, QDate(2026, 11, 1), pasta);
    QCOMPARE(a.caminho, QDir(pasta).filePath(QStringLiteral("FCI 2026_11.txt")));
    QVERIFY(QDir(m_dir.filePath(QStringLiteral("FCI/Recebidos"))).exists());
    QFile f(a.caminho);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), "\xEF\xBB\xBF" + (esperado().join(QStringLiteral("\r\n")) + QStringLiteral("\r\n")).toUtf8());

    // A folder that cannot be made: the message, and no file.
    QFile bloqueio(m_dir.filePath(QStringLiteral("arquivo")));
    QVERIFY(bloqueio.open(QIODevice::WriteOnly));
    bloqueio.close();
    try {
        gerarArquivoFci(*m_db, QDate(2026, 11, 1), m_dir.filePath(QStringLiteral("arquivo/Gerados")));
        QFAIL("saved");
    } catch (const FileError &e) {
        QVERIFY2(e.message().startsWith(QStringLiteral("Erro ao salvar arquivo: ")), qPrintable(e.message()));
    }
}

QTEST_GUILESS_MAIN(TestFci)
#include "tst_fci.moc"
