/*
 * Builds a small database of notes and checks the DIFAL report for one month against it. init
 * opens a fresh database file for each test, registers the company in SP and three states, and
 * inserts notes through nota; cleanup closes the database and deletes the file so the next test
 * starts empty. selecaoEGrupos checks which notes relatorioDifal keeps, how it groups and orders
 * them, the note fields and the sums. documento checks the printed form from
 * documentoRelatorioDifal for the same data and for an empty month.
 */
#include "SpedFixture.h"

#include "reports/RelatorioDifal.h"

#include <QTemporaryDir>
#include <QTest>

using namespace orvel;
using namespace orvel::reports;
using namespace spedfixture;

// The DIFAL and poverty fund report: which notes it lists, their groups by
// destination state with the sums, the grand sums, and the printed document.
class TestDifal : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void selecaoEGrupos();
    void documento();

private:
    void nota(const char *numero, const char *uf, const char *data, const QVariant &valor, const QVariant &fcp,
              const QVariant &origem, const QVariant &destino, const QVariantMap &outros = {});

    QTemporaryDir m_dir;
    // Reset in cleanup before the file is removed, so no open connection holds the file being
    // deleted.
    std::unique_ptr<Database> m_db;
};

void TestDifal::init()
{
    m_db = openTestDatabase(m_dir.filePath(QStringLiteral("difal.db")));
    company(*m_db, QStringLiteral("12.345.678/0001-95"), QStringLiteral("SP"));
    // SP has an empty I.E. and MG a null one; both come out as empty text in the groups, and the
    // RJ note's state has no row here at all.
    m_db->exec(QStringLiteral("insert into Estado (dsUF, nmEstado, dsInscriEstadContribSubstituto) values "
                              "('BA', 'BAHIA', '123456789'), ('MG', 'MINAS GERAIS', null), ('SP', 'SAO PAULO', '')"));
    // Listed: BA 10 (with surcharge and discount), 9 (no FCP, origin share)
    // and 20 (last day, afternoon); MG 14 (cancellation flag 'G'); RJ 11,
    // whose state is not in the states table.
    nota("10", "BA", "2026-11-05 10:00:00", 1000, 20, 0, 60, {{"vlAcrescimo", 10}, {"vlDesconto", 20}});
    // A null FCP counts as zero in the sums and prints as 0,00.
    nota("9", "BA", "2026-11-06 10:00:00", 500, QVariant(), 1.25, 30.5);
    // The afternoon of the last day is inside the month, while note 19 at midnight of the next day
    // is outside it.
    nota("20", "BA", "2026-11-30 15:00:00", 100, 2, 0, 6);
    nota("14", "MG", "2026-11-07 10:00:00", 200, 4, 0, 12, {{"dsCancelado", "G"}});
    // The lower-case "rj" is kept as typed and forms its own group after MG.
    nota("11", "rj", "2026-11-10 10:00:00", 300, 6, 0, 18);
    // Not listed: the company's own state, cancelled, model 65, an entry, a
    // third party's note, no destination share, the next month.
    nota("12", "SP", "2026-11-05 10:00:00", 100, 2, 0, 6);
    nota("13", "MG", "2026-11-05 10:00:00", 100, 2, 0, 6, {{"dsCancelado", "S"}});
    nota("15", "BA", "2026-11-05 10:00:00", 100, 2, 0, 6, {{"dsModelo", "65"}});
    nota("16", "BA", "2026-11-05 10:00:00", 100, 2, 0, 6, {{"cdTipo", 1}});
    nota("17", "BA", "2026-11-05 10:00:00", 100, 2, 0, 6, {{"dsEmitente", "T"}});
    // Note 18 has a zero destination share, which is enough to leave it out.
    nota("18", "BA", "2026-11-05 10:00:00", 100, 2, 0, 0);
    nota("19", "BA", "2026-12-01 00:00:00", 100, 2, 0, 6);
}

void TestDifal::cleanup()
{
    m_db.reset();
    QFile::remove(m_dir.filePath(QStringLiteral("difal.db")));
}

void TestDifal::nota(const char *numero, const char *uf, const char *data, const QVariant &valor, const QVariant &fcp,
                     const QVariant &origem, const QVariant &destino, const QVariantMap &outros)
{
    // Starts from outros so that the fixed arguments inserted below replace any of the same keys
    // in it; outros must still take the place of insere's default columns, or notes 13 to 17 would
    // be listed.
    QVariantMap campos = outros;
    campos.insert(QStringLiteral("dsLancamento"), QString::fromLatin1(numero));
    campos.insert(QStringLiteral("dsUF"), QString::fromLatin1(uf));
    campos.insert(QStringLiteral("dtEmissao"), QString::fromLatin1(data));
    campos.insert(QStringLiteral("vlValor"), valor);
    campos.insert(QStringLiteral("vl_FCP_UF_DEST"), fcp);
    campos.insert(QStringLiteral("vl_ICMS_UF_REM"), origem);
    campos.insert(QStringLiteral("vl_ICMS_UF_DEST"), destino);
    insere(*m_db, QStringLiteral("Lancto"), campos,
           {{"dsStatus", "E"}, {"cdPessoa", 10}, {"cdTipo", 2}, {"dsEmitente", "P"}, {"dsModelo", "55"},
            {"dsSerie", "1"}});
}

void TestDifal::selecaoEGrupos()
{
    const RelatorioDifal r = relatorioDifal(*m_db, Period::month(2026, 11));
    QStringList vistos;
    for (const GrupoDifal &g : r.grupos) {
        QStringList numeros;
        for (const NotaDifal &n : g.notas)
            numeros << n.numero;
        // Each group is turned into "UF:IE:numbers", so the order, the I.E. and the membership are
        // checked in one compare.
        vistos << g.uf + u':' + g.ieSubstituto + u':' + numeros.join(u',');
    }
    // By state, then by number as the database orders its text.
    QCOMPARE(vistos, (QStringList{"BA:123456789:10,20,9", "MG::14", "rj::11"}));
    const NotaDifal &primeira = r.grupos.first().notas.first();
    // dsSerie "1" comes back padded to three digits, and the emission keeps only the date.
    QCOMPARE(primeira.serie, QStringLiteral("001"));
    QCOMPARE(primeira.emissao, QDate(2026, 11, 5));
    // 990,00 is the value 1000 plus the surcharge 10 minus the discount 20.
    QCOMPARE(primeira.valor.texto(2), QStringLiteral("990,00"));
    // The last BA note in text order is 9, whose FCP was null.
    QCOMPARE(r.grupos.first().notas.last().fcp.texto(2), QStringLiteral("0,00"));
    const SomasDifal &ba = r.grupos.first().somas;
    // BA sums: FCP 20 + 0 + 2 = 22, destination 60 + 30.5 + 6 = 96.5, origin 0 + 1.25 + 0 = 1.25.
    QCOMPARE(ba.fcp.texto(2) + u' ' + ba.icmsDestino.texto(2) + u' ' + ba.icmsOrigem.texto(2),
             QStringLiteral("22,00 96,50 1,25"));
    QCOMPARE(r.notas, 5);
    // The grand sums add MG and rj: FCP 22 + 4 + 6 = 32, destination 96.5 + 12 + 18 = 126.5, and
    // origin stays 1.25.
    QCOMPARE(r.total.fcp.texto(2) + u' ' + r.total.icmsDestino.texto(2) + u' ' + r.total.icmsOrigem.texto(2),
             QStringLiteral("32,00 126,50 1,25"));

    // October holds none of the notes, so the report is empty.
    QVERIFY(relatorioDifal(*m_db, Period::month(2026, 10)).vazio());
}

void TestDifal::documento()
{
    // An empty month yields no document at all, not an empty one.
    QVERIFY(!documentoRelatorioDifal(*m_db, Period::month(2026, 10), QDateTime(), {}));
    const std::optional<DocumentoImpresso> d =
        documentoRelatorioDifal(*m_db, Period::month(2026, 11), QDateTime(QDate(2026, 12, 2), QTime(9, 30)), {});
    QVERIFY(d);
    QCOMPARE(d->titulo, QStringLiteral("Relatório do DIFAL e FCP"));
    QVERIFY(d->cabecalhoDePagina.contains(QStringLiteral("LOJA TESTE")));
    // The header carries the print time passed in, not the current clock.
    QVERIFY(d->cabecalhoDePagina.contains(QStringLiteral("02/12/2026 09:30:00")));
    for (const char *texto : {"Série", "Número", "Emissão", "Destino", "Valor", "Icms Origem", "FCP", "Icms Destino",
                              "UF: rj", "I.E. de Contribuinte Substituto: 123456789", "Total da UF:", "Listados:",
                              "<td>001</td>", "<td>05/11/2026</td>", "990,00", "126,50"})
        QVERIFY2(d->corpo.contains(QString::fromUtf8(texto)), texto);
}

QTEST_GUILESS_MAIN(TestDifal)
#include "tst_difal.moc"
