/*
 * Checks that a note corrected the way the note query window does it comes out right in the SPED
 * Fiscal file of its month. A demo database is built and its month's file read once; SQL then
 * picks an item of an incoming NF-e and another supplier of the same state. A CorrecaoNotas
 * session moves the note to that supplier, and changes the item's CST, base and rate. The file is
 * then generated again. The order matters: salvaNota returns the note's new key, and both the item
 * lookup and salvaItem must use that key.
 */
#include "DemoSpedFiscal.h"
#include "SpedFileChecks.h"

#include "cadastros/CorrecaoNotas.h"

#include <QTemporaryDir>
#include <QTest>

using namespace orvel;
using namespace orvel::cadastros;

// A demo entry corrected as the note query window does it, then the SPED
// Fiscal file of its month: the note under its new participant with all
// its items, the corrected item with its new CST, base, rate and ICMS.
class TstCorrecaoNotasDemo : public QObject {
    Q_OBJECT

private slots:
    void notaCorrigidaSaiNoArquivoComOsNovosValores();
};

namespace {

// The month the demo database is built for and both files are generated for; the period starts on
// its first day.
const QDate kMes(2026, 2, 1);

// Field n of a SPED line split on '|'. Each line begins with '|', so field 0 is empty and field 1
// is the register: in "|C170|3|" field 1 is "C170" and field 2 is "3".
QString campo(const QString &linha, int n)
{
    return linha.section(u'|', n, n);
}

// The C100 of a document and its children, up to the next C100.
QStringList documento(const QStringList &linhas, const QString &numero, const QString &participante)
{
    // Stays empty while C100s of other documents pass. The first C100 whose field 8 (number) and
    // field 4 (participant) both match starts the result.
    QStringList out;
    for (const QString &l : linhas) {
        const QString reg = spedchecks::registro(l);
        if (reg == u"C100") {
            // Once the result holds a C100, the next C100 ends the document.
            if (!out.isEmpty())
                break;
            if (campo(l, 8) == numero && campo(l, 4) == participante)
                out << l;
        } else if (!out.isEmpty()) {
            // Children are the C1xx registers after the header; any other register, such as a
            // C190's block end, stops the scan.
            if (!reg.startsWith(u"C1"))
                break;
            out << l;
        }
    }
    return out;
}

Valor valor(const QString &linha, int n)
{
    // An empty or unparsable field gives a default-constructed Valor instead of failing, so a
    // missing total shows up as a comparison mismatch.
    return Valor::doTexto(campo(linha, n)).value_or(Valor());
}

} // namespace

void TstCorrecaoNotasDemo::notaCorrigidaSaiNoArquivoComOsNovosValores()
{
    QTemporaryDir dir;
    const QString banco = dir.filePath(QStringLiteral("demo.db"));
    createDemoDatabase(banco, {kMes, 1, 11});
    QStringList antes;
    // The file before the correction, kept so the document's header and item count can be compared
    // afterwards.
    spedchecks::leArquivo(geraArquivoDoBancoDemo(banco, dir.filePath(QStringLiteral("antes")), kMes).caminho, antes);

    // An entry of another issuer's NF-e with an item of goods taxed in full,
    // and another supplier of the same state for it.
    ChaveDocumento chave;
    qint64 produto = 0, sequencia = 0, novoParticipante = 0;
    {
        auto db = openTestDatabase(banco, false);
        // The first matching item by entry and item number: model 55, status 'C', emitter 'T',
        // situation 0, CST 000, CFOP 1102, a product whose tax situation ends in 00, and a
        // positive ICMS base.
        Cursor c = db->cursor(QStringLiteral(
            "select F.dsLancamento, F.dsStatus, F.cdPessoa, F.cdProduto, F.cdIteLcto from itelcto F inner join Lancto "
            "L on L.dsLancamento = F.dsLancamento and L.dsStatus = F.dsStatus and L.cdPessoa = F.cdPessoa inner "
            "join produto P on P.cdProduto = F.cdProduto where L.dsModelo = '55' and L.dsStatus = 'C' and "
            "L.dsEmitente = 'T' and L.nrCod_Sit = 0 and F.dsCST = '000' and F.dsCFOP = '1102' and "
            "substr(P.dsSituacaoTributaria, -2) = '00' and F.nrBaseCalculoICMS > 0 order by L.dsLancamento, "
            "F.cdIteLcto limit 1"));
        QVERIFY(c.next());
        chave = {c.texto(0), c.texto(1), c.inteiro(2)};
        produto = c.inteiro(3);
        sequencia = c.inteiro(4);
        c.fecha();
        // Lowest code of a 'F' person other than the current one, below kPrimeiroCadastroComFalha,
        // whose address state equals the current participant's.
        novoParticipante = db->scalar(QStringLiteral("select min(P.cdPessoa) from Pessoa P inner join Endereco E on "
                                                     "E.cdPessoa = P.cdPessoa where P.ser = 'F' and P.cdPessoa <> :p "
                                                     "and P.cdPessoa < :falhas and E.dsUf = (select dsUf from "
                                                     "Endereco where cdPessoa = :p)"),
                                      {{"p", chave.cdPessoa}, {"falhas", kPrimeiroCadastroComFalha}})
                               .toLongLong();
        QVERIFY(novoParticipante > 0);
    }
    // The document is found by entry number and the old participant's code, as field 4 of its C100
    // holds it.
    const QStringList docAntes = documento(antes, chave.dsLancamento, QString::number(chave.cdPessoa));
    QVERIFY(!docAntes.isEmpty());

    Session sessao;
    sessao.cdPessoa = 1;
    // The session holds view and change marks on the note query option, the rights the window's
    // user would have.
    RightsRow direito;
    direito.nrTag = kOpcaoConsultaNotas;
    direito.dsVisualizar = direito.dsAlterar = QStringLiteral("X");
    sessao.rights.replace({direito});
    ItemConsultado original;
    {
        auto db = openTestDatabase(banco, false);
        CorrecaoNotas correcao(*db, sessao);
        const NotaConsultada nota = *correcao.nota(chave);
        // Every field of the note is copied as it was; only the participant differs.
        AlteracaoNota a{novoParticipante, nota.COD_MOD, nota.SER,   nota.CFOP,
                        nota.CHV_NFE,     nota.DT_E_S,  nota.VL_PIS, nota.VL_COFINS};
        // The participant is part of the key, so the returned key replaces the old one for the
        // item calls below.
        chave = correcao.salvaNota(chave, a);
        // The item to correct is the one whose NUM_ITEM equals the sequence picked by the query.
        for (const ItemConsultado &i : correcao.itens(chave))
            if (i.NUM_ITEM == sequencia)
                original = i;
        AlteracaoItem item;
        item.dsCST = QStringLiteral("020");
        item.dsCFOP = original.CFOP;
        // Base 200 at rate 12 gives the ICMS of 24 that the file must show: 200 × 12 / 100 = 24.
        item.baseIcms = Valor::inteiro(200);
        item.aliquotaIcms = Valor::inteiro(12);
        // The CFOP and all PIS and COFINS values are carried over from the item as read, so only
        // the ICMS fields change.
        item.cstPis = original.CST_PIS;
        item.basePis = original.VL_BC_PIS;
        item.aliquotaPis = original.ALIQ_PIS;
        item.pis = original.VL_PIS;
        item.cstCofins = original.CST_COFINS;
        item.baseCofins = original.VL_BC_COFINS;
        item.aliquotaCofins = original.ALIQ_COFINS;
        item.cofins = original.VL_COFINS;
        correcao.salvaItem(chave, produto, sequencia, item);
    }

    QStringList depois;
    spedchecks::leArquivo(geraArquivoDoBancoDemo(banco, dir.filePath(QStringLiteral("depois")), kMes).caminho,
                          depois);
    // The whole document under the new participant, none under the old.
    QCOMPARE(chave.cdPessoa, novoParticipante);
    const QStringList doc = documento(depois, chave.dsLancamento, QString::number(novoParticipante));
    QVERIFY(!doc.isEmpty());
    // The old participant code is taken from field 4 of the old C100, so no document with that
    // entry number may remain under it.
    QVERIFY(documento(depois, chave.dsLancamento, campo(docAntes.first(), 4)).isEmpty());
    // The participant change must carry every item of the note, not only the one corrected.
    QCOMPARE(doc.filter(QStringLiteral("|C170|")).size(), docAntes.filter(QStringLiteral("|C170|")).size());

    // The item: CST 020, base 200,00, rate 12,00, ICMS 24,00.
    QString c170;
    // If the sequence repeated, the last matching C170 would be kept.
    for (const QString &l : doc)
        if (spedchecks::registro(l) == u"C170" && campo(l, 2) == QString::number(sequencia))
            c170 = l;
    QVERIFY(!c170.isEmpty());
    QCOMPARE(campo(c170, 10), QStringLiteral("020"));
    QCOMPARE(campo(c170, 13), QStringLiteral("200,00"));
    QCOMPARE(campo(c170, 14), QStringLiteral("12,00"));
    QCOMPARE(campo(c170, 15), QStringLiteral("24,00"));
    // The item's new CST, CFOP and rate must also appear as an analytic C190 line.
    QVERIFY(!doc.filter(QStringLiteral("|C190|020|1102|12,00|")).isEmpty());

    // The note's ICMS: what it was, less the item's old share, plus its new.
    const Valor baseAntiga = original.VL_BC_ICMS.arredonda(2);
    const Valor icmsAntigo = icmsDoItem(original.VL_BC_ICMS, original.ALIQ_ICMS);
    // Worked case: if the header base was 1000,00 and the item's old base 300,00, the new base is
    // 1000,00 − 300,00 + 200,00 = 900,00. Field 22 does the same with the ICMS computed by
    // icmsDoItem.
    QCOMPARE(valor(doc.first(), 21), valor(docAntes.first(), 21) - baseAntiga + Valor::inteiro(200));
    QCOMPARE(valor(doc.first(), 22), valor(docAntes.first(), 22) - icmsAntigo + Valor::inteiro(24));
    // Everything else of the header as it was, but the participant.
    QStringList cabecalhoAntes = docAntes.first().split(u'|'), cabecalho = doc.first().split(u'|');
    // Participant and both totals are blanked in both headers, so any other header field that
    // changed makes the lists differ.
    for (QStringList *c : {&cabecalhoAntes, &cabecalho}) {
        (*c)[4].clear();
        (*c)[21].clear();
        (*c)[22].clear();
    }
    QCOMPARE(cabecalho, cabecalhoAntes);
}

QTEST_GUILESS_MAIN(TstCorrecaoNotasDemo)
#include "tst_correcaonotas_demo.moc"
