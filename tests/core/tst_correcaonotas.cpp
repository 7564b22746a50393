/*
 * Tests the note-correction service CorrecaoNotas against a fresh SQLite database that is filled
 * with the notasDeNovembro fixture before every test function and deleted after it. The tests
 * cover listing notes and items by period, note and item filters, saving a note (including a
 * participant change that moves every child row to the new key), refusing a key already in use,
 * rollback when the totals update fails, the alter right, and CFOP/CST validation. They also cover
 * the declarant preview. Each test builds its own CorrecaoNotas over the shared database and
 * session.
 */
#include "NotasFixture.h"

#include "cadastros/CorrecaoNotas.h"

#include <QTemporaryDir>
#include <QTest>

using namespace orvel;
using namespace orvel::cadastros;
using namespace spedfixture;

namespace {

// Parses a decimal literal written with a dot, such as "1234.56", and dereferences the result, so
// callers pass only literals that parse.
Valor v(const char *texto)
{
    return *Valor::doTexto(QString::fromLatin1(texto));
}

// Builds a session for user ANA with cdPessoa 7, holding one rights row for the note-query option
// with view "X". The alter flag comes from the argument: "X" lets saves through and "" makes them
// fail with the no-right message.
Session sessao(const char *alterar)
{
    Session s;
    s.userName = QStringLiteral("ANA");
    s.cdPessoa = 7;
    RightsRow r;
    r.nrTag = kOpcaoConsultaNotas;
    r.dsVisualizar = QStringLiteral("X");
    r.dsAlterar = QString::fromLatin1(alterar);
    // Replaces the whole rights set with this single row, so no other option's rights leak into
    // the test.
    s.rights.replace({r});
    return s;
}

// Every row a table holds under a document key, each row its columns as
// text (the key's person left out), in a stable order.
QStringList linhas(Database &db, const QString &tabela, const ChaveDocumento &chave)
{
    // Reads every row of the table under the key. The table name is put into the SQL text, so only
    // the test's own constant names are passed, while the key values are bound as parameters.
    QStringList out;
    Cursor c = db.cursor(QStringLiteral("select * from %1 where dsLancamento = :l and dsStatus = :s and cdPessoa = :p")
                             .arg(tabela),
                         {{"l", chave.dsLancamento}, {"s", chave.dsStatus}, {"p", chave.cdPessoa}});
    while (c.next()) {
        QStringList campos;
        // The cdPessoa column is skipped, so the same row moved to another participant yields the
        // same text and snapshots taken before and after a key change compare equal.
        for (int i = 0; i < c.colunas(); ++i)
            if (c.coluna(QStringLiteral("cdPessoa")) != i)
                campos << c.textoBruto(i);
        out << campos.join(u'|');
    }
    // Sorting makes the comparison independent of the order in which the database returns rows.
    out.sort();
    return out;
}

// The two keys used throughout: entry note 5001 with status C for participant 100, and exit note
// 7001 with status V for participant 300.
const ChaveDocumento kEntrada{QStringLiteral("5001"), QStringLiteral("C"), 100};
const ChaveDocumento kSaida{QStringLiteral("7001"), QStringLiteral("V"), 300};

// The tables that hang on a document in the fixture, and one the retail
// system might add tomorrow.
const QStringList kFilhas = {"itelcto",           "parcela", "caixa",          "xml_emitidos", "iteDevolucao",
                             "TB_DADOS_COMP_SPED", "TB_DADOS_OBS_SPED", "ITETRANSPORTADORA", "obsNotaLoja"};

} // namespace

// Qt Test runs each private slot as a test; a slot ending in _data supplies the rows its namesake
// reads with QFETCH.
class TstCorrecaoNotas : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void listaAsNotasDoPeriodo();
    void filtros_data();
    void filtros();
    void trocaDeParticipanteMoveODocumentoInteiro();
    void trocaParaChaveEmUsoERecusada_data();
    void trocaParaChaveEmUsoERecusada();
    void salvaNotaVerificaAChave();
    void salvaItemGravaOIcmsEOsTotais_data();
    void salvaItemGravaOIcmsEOsTotais();
    void falhaNosTotaisDesfazOItem();
    void semDireitoDeAlterarNadaSalva();
    void verificaCfop_data();
    void verificaCfop();
    void verificaItem_data();
    void verificaItem();
    void previaDoDeclarante_data();
    void previaDoDeclarante();

private:
    AlteracaoItem alteracaoDoItem() const;
    AlteracaoNota alteracaoDaNota(const NotaConsultada &n) const;

    // The temporary directory lives as long as the test object and holds the database file that
    // each test recreates.
    QTemporaryDir m_dir;
    std::unique_ptr<Database> m_db;
    // Default session with the alter right, so saves are allowed unless a test builds its own
    // session.
    Session m_sessao = sessao("X");
};

void TstCorrecaoNotas::init()
{
    // Runs before every test function and every data row, so each starts from the unmodified
    // fixture and no test sees another's writes.
    m_db = openTestDatabase(m_dir.filePath(QStringLiteral("notas.db")));
    notasDeNovembro(*m_db);
}

void TstCorrecaoNotas::cleanup()
{
    // The database is closed before its file is removed; removing the file while it is still open
    // could fail or leave it in place.
    m_db.reset();
    QFile::remove(m_dir.filePath(QStringLiteral("notas.db")));
}

AlteracaoItem TstCorrecaoNotas::alteracaoDoItem() const
{
    AlteracaoItem a;
    a.dsCST = QStringLiteral("020");
    a.dsCFOP = QStringLiteral("1102");
    a.baseIcms = v("1234.56");
    a.aliquotaIcms = v("18");
    a.cstPis = a.cstCofins = QStringLiteral("50");
    a.basePis = a.baseCofins = v("1234.56");
    a.aliquotaPis = v("1.65");
    a.pis = v("20.37");
    a.aliquotaCofins = v("7.6");
    a.cofins = v("93.83");
    return a;
}

// Copies the note's current values into a change, so a test can alter one field and save without
// touching the others.
AlteracaoNota TstCorrecaoNotas::alteracaoDaNota(const NotaConsultada &n) const
{
    AlteracaoNota a;
    a.cdPessoa = n.chave.cdPessoa;
    a.dsModelo = n.COD_MOD;
    a.dsSerie = n.SER;
    a.dsCFOP = n.CFOP;
    a.nrChvAcesso = n.CHV_NFE;
    a.dtEfetiva = n.DT_E_S;
    a.vlPis = n.VL_PIS;
    a.vlCofins = n.VL_COFINS;
    return a;
}

void TstCorrecaoNotas::listaAsNotasDoPeriodo()
{
    CorrecaoNotas correcao(*m_db, m_sessao);
    // Only notes dated in November 2026 are returned, in key order: the entry first, then the
    // exit.
    const QList<NotaConsultada> notas = correcao.notas(Period::month(2026, 11));
    QStringList chaves;
    for (const NotaConsultada &n : notas)
        chaves << QStringLiteral("%1/%2/%3").arg(n.chave.dsLancamento, n.chave.dsStatus).arg(n.chave.cdPessoa);
    // The second 5001 has no dates: it is in no period.
    QCOMPARE(chaves, QStringList({"5001/C/100", "7001/V/300"}));
    // Index 1 is the exit note 7001, whose derived texts (movement, issuer, situation, freight)
    // are checked against its raw codes.
    const NotaConsultada &saida = notas.at(1);
    QCOMPARE(saida.IND_OPER, QStringLiteral("1"));
    QCOMPARE(saida.tipoMovimento(), QStringLiteral("Saída"));
    QCOMPARE(saida.IND_EMI(), QStringLiteral("Emissão própria"));
    QCOMPARE(saida.COD_SIT, QStringLiteral("02"));
    QCOMPARE(saida.situacao(), QStringLiteral("Documento cancelado"));
    QCOMPARE(saida.tipoFrete(), QStringLiteral("Por conta do destinatário/remetente"));
    QCOMPARE(saida.VL_DOC, v("90"));
    QCOMPARE(notas.at(0).IND_EMI(), QStringLiteral("Terceiros"));
    QCOMPARE(notas.at(0).tipoFrete(), QStringLiteral("Sem cobrança de frete"));
    // The same query for December finds exactly one note, showing that period selection is not
    // fixed to the fixture's main month.
    QCOMPARE(correcao.notas(Period::month(2026, 12)).size(), 1); // 5002 by its entry

    // The entry note has two items; item 2 has an empty description, and item 1 carries ICMS 27 on
    // an item value of 150.
    const QList<ItemConsultado> itens = correcao.itens(kEntrada);
    QCOMPARE(itens.size(), 2);
    QCOMPARE(itens.at(1).NUM_ITEM, qint64(2));
    QCOMPARE(itens.at(1).DESCR, QString());
    QCOMPARE(itens.at(1).situacaoDoProduto, QStringLiteral("060"));
    QCOMPARE(itens.at(0).VL_ICMS, v("27"));
    QCOMPARE(itens.at(0).VL_ITEM, v("150"));
}

// Columns: nota picks the note filter or the item filter, tipo is the filter kind's index, valor
// is the typed text, and ficam lists the lançamentos or item numbers expected to remain.
void TstCorrecaoNotas::filtros_data()
{
    QTest::addColumn<bool>("nota");
    QTest::addColumn<int>("tipo");
    QTest::addColumn<QString>("valor");
    QTest::addColumn<QStringList>("ficam");

    const QStringList ambas = {"5001", "7001"};
    QTest::newRow("entrada") << true << 0 << "Entrada" << QStringList{"5001"};
    QTest::newRow("saída") << true << 0 << "Saída" << QStringList{"7001"};
    QTest::newRow("terceiros") << true << 1 << "Terceiros" << QStringList{"5001"};
    QTest::newRow("participante") << true << 2 << "300" << QStringList{"7001"};
    // A value containing quotes is matched as plain text against the participant and finds
    // nothing.
    QTest::newRow("participante com aspas nada acha") << true << 2 << "300' or '1'='1" << QStringList();
    QTest::newRow("modelo") << true << 3 << "55 Nota Fiscal Eletrônica - NF-e" << ambas;
    QTest::newRow("situação") << true << 4 << "02 Documento cancelado" << QStringList{"7001"};
    QTest::newRow("lançamento pelo começo") << true << 5 << "50" << QStringList{"5001"};
    QTest::newRow("emissão") << true << 6 << "30/11/2026" << QStringList{"7001"};
    QTest::newRow("entrada em") << true << 7 << "04/11/2026" << QStringList{"5001"};
    // A date that does not exist, like 31/02, yields no filter, so both notes remain.
    QTest::newRow("data que não existe remove o filtro") << true << 7 << "31/02/2026" << ambas;
    QTest::newRow("vazio remove o filtro") << true << 1 << "" << ambas;
    QTest::newRow("item por número") << false << 0 << "2" << QStringList{"2"};
    // Item numbers must be whole numbers; "2a" yields no filter and both items remain.
    QTest::newRow("item por número não inteiro é ignorado") << false << 0 << "2a" << QStringList{"1", "2"};
    QTest::newRow("item por código") << false << 1 << "1" << QStringList{"1"};
    QTest::newRow("item por CST") << false << 3 << "110" << QStringList{"2"};
    QTest::newRow("item por CFOP") << false << 4 << "1102" << QStringList{"1", "2"};
    // Neither item has PIS CST 01, so the filter leaves an empty list.
    QTest::newRow("item por CST do PIS") << false << 6 << "01" << QStringList();
}

void TstCorrecaoNotas::filtros()
{
    QFETCH(bool, nota);
    QFETCH(int, tipo);
    QFETCH(QString, valor);
    QFETCH(QStringList, ficam);
    CorrecaoNotas correcao(*m_db, m_sessao);
    QStringList restam;
    if (nota) {
        // An empty filter object means no filter, so the loop keeps every note; the "remove o
        // filtro" rows depend on this.
        const auto f = filtroNota(tipo, valor);
        for (const NotaConsultada &n : correcao.notas(Period::month(2026, 11)))
            if (!f || f(n))
                restam << n.chave.dsLancamento;
    } else {
        // Item filters run over the entry note's items and are reported by item number.
        const auto f = filtroItem(tipo, valor);
        for (const ItemConsultado &i : correcao.itens(kEntrada))
            if (!f || f(i))
                restam << QString::number(i.NUM_ITEM);
    }
    QCOMPARE(restam, ficam);
}

void TstCorrecaoNotas::trocaDeParticipanteMoveODocumentoInteiro()
{
    QHash<QString, QStringList> antes;
    // Every child table must hold rows for the old key first; otherwise the later emptiness check
    // would prove nothing.
    for (const QString &t : kFilhas) {
        antes[t] = linhas(*m_db, t, kEntrada);
        QVERIFY2(!antes[t].isEmpty(), qPrintable(t));
    }
    CorrecaoNotas correcao(*m_db, m_sessao);
    const NotaConsultada nota = *correcao.nota(kEntrada);
    AlteracaoNota a = alteracaoDaNota(nota);
    // Changing the participant changes the document key; salvaNota returns the new key the rows
    // now live under.
    a.cdPessoa = 200;
    a.dsSerie = QStringLiteral("2");
    const ChaveDocumento nova = correcao.salvaNota(kEntrada, a);
    QCOMPARE(nova.cdPessoa, qint64(200));

    // Each child table, including obsNotaLoja, must show the same rows under the new key and none
    // under the old one.
    for (const QString &t : kFilhas) {
        QCOMPARE(linhas(*m_db, t, nova), antes[t]);
        QVERIFY2(linhas(*m_db, t, kEntrada).isEmpty(), qPrintable(t));
    }
    QVERIFY(!correcao.nota(kEntrada));
    QCOMPARE(correcao.nota(nova)->SER, QStringLiteral("2"));
    QCOMPARE(correcao.itens(nova).size(), 2);
    // The other supplier's note of the same number keeps its own rows.
    QCOMPARE(linhas(*m_db, "parcela", {"5001", "C", 101}).size(), 1);

    // Exactly one log event is expected: its text names the old participant 100, the user is the
    // session's cdPessoa 7, and the option is '22'.
    Cursor log = m_db->cursor(QStringLiteral("select dsEvento, dsLancamento, cdUsuario, cdOpcao from LogEventos"));
    QVERIFY(log.next());
    QCOMPARE(log.texto(0), QStringLiteral("Alteração de nota pelo Orvel_Fiscal CodPart:100"));
    QCOMPARE(log.texto(1), QStringLiteral("5001"));
    QCOMPARE(log.inteiro(2), qint64(7));
    QCOMPARE(log.texto(3), QStringLiteral("22"));
    QVERIFY(!log.next());
}

// Two ways the target key 5001/C/200 can already be in use: a Lancto header or a stray parcela
// row. Each must block the change with its own message.
void TstCorrecaoNotas::trocaParaChaveEmUsoERecusada_data()
{
    QTest::addColumn<QString>("tabela");
    QTest::addColumn<QString>("mensagem");
    QTest::newRow("nota do outro participante") << "Lancto"
                                                << "Já existe a nota 5001, status C, do participante 200: o "
                                                   "participante não foi alterado.";
    QTest::newRow("parcela solta do outro participante")
        << "parcela"
        << "A tabela parcela já tem registros da nota 5001, status C, do participante 200: o participante não foi "
           "alterado.";
}

void TstCorrecaoNotas::trocaParaChaveEmUsoERecusada()
{
    QFETCH(QString, tabela);
    QFETCH(QString, mensagem);
    // Creates the conflicting row under participant 200 in the table this row names.
    insere(*m_db, tabela, {{"dsLancamento", "5001"}, {"dsStatus", "C"}, {"cdPessoa", 200}}, {});
    QHash<QString, QStringList> antes;
    // The Lancto header is snapshotted too, since a refused change must leave the header and every
    // child table as they were.
    for (const QString &t : kFilhas + QStringList{"Lancto"})
        antes[t] = linhas(*m_db, t, kEntrada);
    CorrecaoNotas correcao(*m_db, m_sessao);
    AlteracaoNota a = alteracaoDaNota(*correcao.nota(kEntrada));
    a.cdPessoa = 200;
    a.dsSerie = QStringLiteral("9");
    try {
        correcao.salvaNota(kEntrada, a);
        QFAIL("a troca para uma chave em uso passou");
    } catch (const ErroMostrado &e) {
        QCOMPARE(e.message(), mensagem);
    }
    // The refusal writes nothing: all rows stay under the old key and no log event is recorded.
    for (const QString &t : kFilhas + QStringList{"Lancto"})
        QCOMPARE(linhas(*m_db, t, kEntrada), antes[t]);
    QCOMPARE(m_db->scalar(QStringLiteral("select count(*) from LogEventos")).toInt(), 0);
}

void TstCorrecaoNotas::salvaNotaVerificaAChave()
{
    CorrecaoNotas correcao(*m_db, m_sessao);
    const NotaConsultada nota = *correcao.nota(kEntrada);
    AlteracaoNota a = alteracaoDaNota(nota);
    // Without an access key a model 55 note is rejected. salvaNota throws and verificaNota reports
    // the 44-character rule without saving.
    a.nrChvAcesso.clear();
    QVERIFY_THROWS_EXCEPTION(ErroMostrado, correcao.salvaNota(kEntrada, a));
    // verificaNota is static and returns an optional problem; here it must hold the key-length
    // message.
    QCOMPARE(CorrecaoNotas::verificaNota(nota, a)->mensagem, QStringLiteral("A Chave da NFe deve ter 44 caracteres!"));
    // A model 01 note may go without a key; an effective date before the
    // issue is the issue date.
    a.dsModelo = QStringLiteral("01");
    // October 30 is before the note's issue date of November 2, so the stored entry date becomes
    // November 2.
    a.dtEfetiva = QDate(2026, 10, 30);
    // Stored to cents with half rounding up: 12.345 becomes 12.35.
    a.vlPis = v("12.345");
    correcao.salvaNota(kEntrada, a);
    const NotaConsultada salva = *correcao.nota(kEntrada);
    QCOMPARE(salva.COD_MOD, QStringLiteral("01"));
    QCOMPARE(salva.CHV_NFE, QString());
    QCOMPARE(salva.DT_E_S, QDate(2026, 11, 2));
    QCOMPARE(salva.VL_PIS, v("12.35"));
    // With the participant unchanged, the event text carries no CodPart suffix, only a trailing
    // space.
    QCOMPARE(m_db->scalar(QStringLiteral("select dsEvento from LogEventos")).toString(),
             QStringLiteral("Alteração de nota pelo Orvel_Fiscal "));
}

void TstCorrecaoNotas::salvaItemGravaOIcmsEOsTotais_data()
{
    QTest::addColumn<QString>("base");
    QTest::addColumn<QString>("aliquota");
    QTest::addColumn<QString>("icms");
    // 1234,56 x 18% = 222,2208
    QTest::newRow("arredonda para baixo") << "1234.56" << "18" << "222.22";
    // 100,50 x 2,5% = 2,5125
    QTest::newRow("meio centavo e pouco") << "100.50" << "2.5" << "2.51";
    // 107 x 2,5% = 2,675: half a cent goes up
    QTest::newRow("meio centavo exato sobe") << "107" << "2.5" << "2.68";
    // A zero rate gives zero ICMS whatever the base.
    QTest::newRow("sem alíquota") << "150" << "0" << "0";
}

void TstCorrecaoNotas::salvaItemGravaOIcmsEOsTotais()
{
    QFETCH(QString, base);
    QFETCH(QString, aliquota);
    QFETCH(QString, icms);
    CorrecaoNotas correcao(*m_db, m_sessao);
    AlteracaoItem a = alteracaoDoItem();
    a.baseIcms = *Valor::doTexto(base);
    a.aliquotaIcms = *Valor::doTexto(aliquota);
    a.baseSt = v("10");
    a.icmsSt = v("1.11");
    // The item updated is itelcto row cdIteLcto 1, read back as the first item of the note.
    correcao.salvaItem(kEntrada, 1, 1, a);

    const QList<ItemConsultado> itens = correcao.itens(kEntrada);
    const ItemConsultado &item = itens.at(0);
    QCOMPARE(item.CST_ICMS, QStringLiteral("020"));
    QCOMPARE(item.VL_BC_ICMS, *Valor::doTexto(base));
    // The item's ICMS is read straight from itelcto, where the rounded product of base and rate
    // must be stored.
    QCOMPARE(Valor::lido(m_db->scalar(QStringLiteral("select vlICMS from itelcto where cdIteLcto = 1"))),
             *Valor::doTexto(icms));
    QCOMPARE(item.VL_PIS, v("20.37"));
    QCOMPARE(item.VL_BC_COFINS, v("1234.56"));

    // The note: its items' sums (the second item keeps 150 x 18% = 27).
    const NotaConsultada nota = *correcao.nota(kEntrada);
    // Note totals are recomputed from the items, so the edited item's base and ICMS are added to
    // the second item's 150 and 27.
    QCOMPARE(nota.VL_BC_ICMS, *Valor::doTexto(base) + v("150"));
    QCOMPARE(nota.VL_ICMS, *Valor::doTexto(icms) + v("27"));
    // The ST totals equal this item's values alone, so the second item contributes no ST.
    QCOMPARE(nota.VL_BC_ICMS_ST, v("10"));
    QCOMPARE(nota.VL_ICMS_ST, v("1.11"));
    // PIS 22.85 = 20.37 + 2.48 and COFINS 105.23 = 93.83 + 11.40, so the second item contributes
    // 2.48 of PIS and 11.40 of COFINS (150 × 1.65% = 2.475 rounded up, and 150 × 7.6%).
    QCOMPARE(nota.VL_PIS, v("22.85"));
    QCOMPARE(nota.VL_COFINS, v("105.23"));
    QCOMPARE(m_db->scalar(QStringLiteral("select dsEvento from LogEventos where cdOpcao = '22'")).toString(),
             QStringLiteral("Alteração de item da nota pelo Orvel_Fiscal"));
}

// Snapshots the entry note's item rows so they can be compared after the failed save.
void TstCorrecaoNotas::falhaNosTotaisDesfazOItem()
{
    const QStringList antes = linhas(*m_db, "itelcto", kEntrada);
    // SQLite's own form (the script runner, as the schema is made): no
    // statement the program sends to SQL Server.
    m_db->execScript(QStringLiteral("create trigger falhaNosTotais before update of nrValorICMS on Lancto begin select "
                                    "raise(abort, 'totais indisponíveis'); end"));
    CorrecaoNotas correcao(*m_db, m_sessao);
    // The trigger aborts the note totals update, and the error surfaces as DatabaseError from
    // salvaItem.
    QVERIFY_THROWS_EXCEPTION(DatabaseError, correcao.salvaItem(kEntrada, 1, 1, alteracaoDoItem()));
    // The item rows must be exactly as before, so the item update does not outlive the failed
    // totals update, and no log event is kept.
    QCOMPARE(linhas(*m_db, "itelcto", kEntrada), antes);
    QCOMPARE(m_db->scalar(QStringLiteral("select count(*) from LogEventos")).toInt(), 0);
    // The note still shows the fixture total of 54, the two items' 27 each.
    QCOMPARE(correcao.nota(kEntrada)->VL_ICMS, v("54"));
}

void TstCorrecaoNotas::semDireitoDeAlterarNadaSalva()
{
    // An empty alter flag leaves only the right to view.
    const Session soVer = sessao("");
    CorrecaoNotas correcao(*m_db, soVer);
    const QStringList itens = linhas(*m_db, "itelcto", kEntrada);
    AlteracaoNota a = alteracaoDaNota(*correcao.nota(kEntrada));
    a.cdPessoa = 200;
    a.dsSerie = QStringLiteral("9");
    // Both save paths run through the same check, and each must throw the no-right message before
    // writing.
    for (const std::function<void()> &salva : {std::function<void()>([&] { correcao.salvaNota(kEntrada, a); }),
                                               std::function<void()>([&] {
                                                   correcao.salvaItem(kEntrada, 1, 1, alteracaoDoItem());
                                               })}) {
        try {
            salva();
            QFAIL("salvou sem o direito de alterar");
        } catch (const ErroMostrado &e) {
            QCOMPARE(e.message(), QString::fromUtf8(kMsgSemDireitoDeAlterar));
        }
    }
    // Nothing changed: the items, the note's series "1" and the empty log are as in the fixture.
    QCOMPARE(linhas(*m_db, "itelcto", kEntrada), itens);
    QCOMPARE(correcao.nota(kEntrada)->SER, QStringLiteral("1"));
    QCOMPARE(m_db->scalar(QStringLiteral("select count(*) from LogEventos")).toInt(), 0);
}

// The company is always in SP. Rows vary the direction, the participant's state and the CFOP.
// Every failure message except the empty-CFOP one starts with "\r\n".
void TstCorrecaoNotas::verificaCfop_data()
{
    QTest::addColumn<bool>("entrada");
    QTest::addColumn<QString>("ufParticipante");
    QTest::addColumn<QString>("cfop");
    QTest::addColumn<QString>("mensagem");
    // The lowercase "sp" is accepted as the company's state, so the state comparison ignores case.
    QTest::newRow("entrada estadual") << true << "sp" << "1102" << QString();
    QTest::newRow("saída estadual") << false << "SP" << "5102" << QString();
    QTest::newRow("saída interestadual") << false << "MG" << "6102" << QString();
    QTest::newRow("vazio") << true << "SP" << "" << "O CFOP é um campo obrigatório e deve ser preenchido.";
    QTest::newRow("curto") << true << "SP" << "110" << "\r\nO CFOP deve possuir quatro (4) caracteres.";
    QTest::newRow("saída numa entrada") << true << "SP" << "5102"
                                        << "\r\nNão é permitido usar CFOP de saída em itens de nota de entrada.";
    QTest::newRow("entrada numa saída") << false << "SP" << "1102"
                                        << "\r\nNão é permitido usar CFOP de entrada em itens de nota de saída.";
    QTest::newRow("interestadual no estado") << false << "SP" << "6102"
                                             << "\r\nNão é permitido usar este CFOP em operações estaduais.";
    QTest::newRow("estadual com outro estado") << true << "MG" << "1102"
                                               << "\r\nNão é permitido usar este CFOP em operações interestaduais.";
    // Both the direction and the table fail: the last check is told.
    QTest::newRow("não cadastrado") << true << "SP" << "5999" << "\r\nCFOP inválido ou não cadastrado.";
}

void TstCorrecaoNotas::verificaCfop()
{
    QFETCH(bool, entrada);
    QFETCH(QString, ufParticipante);
    QFETCH(QString, cfop);
    QFETCH(QString, mensagem);
    ContextoItem ctx;
    ctx.entrada = entrada;
    ctx.ufParticipante = ufParticipante;
    ctx.ufEmpresa = QStringLiteral("SP");
    // verificaCfopItem returns an optional problem; no problem compares as an empty message.
    const auto p = CorrecaoNotas(*m_db, m_sessao).verificaCfopItem(ctx, cfop);
    QCOMPARE(p ? p->mensagem : QString(), mensagem);
}

// An empty campo leaves the baseline item untouched, which must pass. Unlike verificaCfopItem's,
// the CFOP messages here carry no leading "\r\n".
void TstCorrecaoNotas::verificaItem_data()
{
    QTest::addColumn<QString>("campo");
    QTest::addColumn<QString>("valor");
    QTest::addColumn<QString>("mensagem");
    QTest::newRow("válido") << "" << "" << QString();
    QTest::newRow("CFOP vazio") << "cfop" << "" << "O CFOP é um campo obrigatório e deve ser preenchido.";
    QTest::newRow("CFOP curto") << "cfop" << "11" << "O CFOP deve possuir quatro (4) caracteres.";
    QTest::newRow("CST vazio") << "cst" << "" << "O CST/ICMS é um campo obrigatório e deve ser preenchido.";
    QTest::newRow("CST curto") << "cst" << "00" << "O CST/ICMS deve possuir três (3) caracteres.";
    QTest::newRow("CST não cadastrado") << "cst" << "090" << "CST/ICMS inválido ou não cadastrado.";
    // A three-character CST such as 240 and a four-character CSOSN such as 0102 are accepted,
    // while 090 and 940 are refused as not registered.
    QTest::newRow("CST pela situação") << "cst" << "240" << QString();
    QTest::newRow("CSOSN pela situação") << "cst" << "0102" << QString();
    QTest::newRow("origem inexistente") << "cst" << "940" << "CST/ICMS inválido ou não cadastrado.";
    QTest::newRow("PIS vazio") << "pis" << "" << "O CST/PIS é um campo obrigatório e deve ser preenchido.";
    // PIS and COFINS CSTs need two characters and must be in their table: 99 is accepted, and 10
    // and 48 are not.
    QTest::newRow("PIS curto") << "pis" << "5" << "O CST/PIS tem menos de dois caracteres.";
    QTest::newRow("PIS fora da tabela") << "pis" << "10" << "CST/PIS inválido ou não cadastrado.";
    QTest::newRow("PIS da tabela") << "pis" << "99" << QString();
    QTest::newRow("COFINS vazio") << "cofins" << "" << "O CST/COFINS é um campo obrigatório e deve ser preenchido.";
    QTest::newRow("COFINS curto") << "cofins" << "7" << "O CST/COFINS tem menos de dois caracteres.";
    QTest::newRow("COFINS fora da tabela") << "cofins" << "48" << "CST/COFINS inválido ou não cadastrado.";
}

void TstCorrecaoNotas::verificaItem()
{
    QFETCH(QString, campo);
    QFETCH(QString, valor);
    QFETCH(QString, mensagem);
    AlteracaoItem a = alteracaoDoItem();
    // Overwrites only the field this row names; any other value of campo leaves the item valid.
    if (campo == u"cfop")
        a.dsCFOP = valor;
    else if (campo == u"cst")
        a.dsCST = valor;
    else if (campo == u"pis")
        a.cstPis = valor;
    else if (campo == u"cofins")
        a.cstCofins = valor;
    const auto p = CorrecaoNotas(*m_db, m_sessao).verificaItem(a);
    QCOMPARE(p ? p->mensagem : QString(), mensagem);
}

// Columns describe the note (status, direction) and the item (CST, CFOP, product situation, item
// type). The expected preview gives visibility, the declared CST, and whether base and ICMS are
// kept or emptied.
void TstCorrecaoNotas::previaDoDeclarante_data()
{
    QTest::addColumn<QString>("status");
    QTest::addColumn<bool>("entrada");
    QTest::addColumn<QString>("cst");
    QTest::addColumn<QString>("cfop");
    QTest::addColumn<QString>("situacaoProduto");
    QTest::addColumn<QString>("tipoItem");
    QTest::addColumn<bool>("visivel");
    QTest::addColumn<QString>("cstSped");
    QTest::addColumn<bool>("comValores");

    QTest::newRow("saída de venda: sem enfoque") << "V" << false << "000" << "5102" << "000" << "00" << false
                                                 << QString() << false;
    QTest::newRow("entrada igual") << "C" << true << "000" << "1102" << "000" << "00" << false << QString() << false;
    // A taxed entry of goods whose ICMS was paid before: the product's
    // situation with the note's origin (1 is declared as 2), values zeroed.
    QTest::newRow("entrada 110 de produto 060") << "C" << true << "110" << "1102" << "060" << "00" << true << "260"
                                                << false;
    // CST 100 becomes 200 and keeps the item's base and ICMS, since only the origin digit changes.
    QTest::newRow("só a origem muda") << "C" << true << "100" << "1102" << "000" << "00" << true << "200" << true;
    QTest::newRow("compra com ST") << "C" << true << "600" << "1403" << "000" << "00" << true << "760" << false;
    // The same CST 600 is declared as 690 when the item type is 07, against 760 for the CFOP 1403
    // row.
    QTest::newRow("uso e consumo") << "C" << true << "600" << "1556" << "000" << "07" << true << "690" << false;
    QTest::newRow("bonificação de mercadoria segue a regra") << "C" << true << "000" << "1910" << "000" << "00"
                                                             << false << QString() << false;
    // With CFOP 1910 the item type decides: type 00 gets no preview and type 07 is declared as
    // 090.
    QTest::newRow("bonificação de outro item") << "C" << true << "000" << "1910" << "000" << "07" << true << "090"
                                               << false;
    // Only the CSOSN's width differs: the item's own values.
    QTest::newRow("CSOSN") << "C" << true << "0102" << "1102" << "000" << "00" << true << "102" << true;
}

void TstCorrecaoNotas::previaDoDeclarante()
{
    QFETCH(QString, status);
    QFETCH(bool, entrada);
    QFETCH(QString, cst);
    QFETCH(QString, cfop);
    QFETCH(QString, situacaoProduto);
    QFETCH(QString, tipoItem);
    QFETCH(bool, visivel);
    QFETCH(QString, cstSped);
    QFETCH(bool, comValores);
    ContextoItem ctx;
    ctx.entrada = entrada;
    ctx.dsStatus = status;
    ItemConsultado item;
    item.CST_ICMS = cst;
    item.CFOP = cfop;
    item.situacaoDoProduto = situacaoProduto;
    item.tipoDoItem = tipoItem;
    // Base 100 at rate 18 lets comValores check that the preview keeps these values or replaces
    // them with an empty Valor.
    item.VL_BC_ICMS = v("100");
    item.ALIQ_ICMS = v("18");
    const PreviaDeclarante p = cadastros::previaDoDeclarante(ctx, item);
    QCOMPARE(p.visivel, visivel);
    // A hidden preview's CST and values are not checked.
    if (!visivel)
        return;
    QCOMPARE(p.cst, cstSped);
    QCOMPARE(p.baseIcms, comValores ? v("100") : Valor());
    QCOMPARE(p.icms, comValores ? v("18") : Valor());
}

// Runs the tests without a GUI application; the moc include is needed because the Q_OBJECT class
// is declared in this source file.
QTEST_GUILESS_MAIN(TstCorrecaoNotas)
#include "tst_correcaonotas.moc"
