/*
 * Tests how product and classification tax sheets are read, exported and imported, each test
 * running against a fresh database inside a fresh temporary directory made by init and removed by
 * cleanup. Some tests build .xlsx packages by hand with libzip, to feed the reader odd layouts,
 * oversized parts or wrong formats. Others fill the database with fixture, write a sheet with
 * gravaPlanilhaXlsx, run importaPlanilha, then check the summary text and the stored columns. dump
 * snapshots three tables, so a test can prove that an import changed nothing. The last test drives
 * the same export and import through the command line.
 */
#include "ExecutaCli.h"
#include "TestDb.h"

#include "cadastros/EscritorXlsx.h"
#include "cadastros/LeitorXlsx.h"
#include "cadastros/ProdutosTributos.h"
#include "db/demo/DemoDatabase.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>
#include <zip.h>

using namespace orvel;
using namespace orvel::cadastros;

namespace {

// Every column of both registrations, row by row, as text.
QString dump(Database &db)
{
    // Rows come out in key order and nulls get a marker, so two dumps of equal data compare equal
    // and a null never matches an empty string.
    QString out;
    for (const char *sql : {"select * from produto order by cdProduto", "select * from clfiscal order by cdCodigo",
                            "select * from TB_CEST order by idCEST"}) {
        Cursor c = db.cursor(QString::fromLatin1(sql));
        while (c.next()) {
            QStringList campos;
            for (int i = 0; i < c.colunas(); ++i)
                campos << (c.nulo(i) ? QStringLiteral("<null>") : c.campo(i).toString());
            out += campos.join(u'|') + u'\n';
        }
    }
    return out;
}

// A package written part by part, for sheets no exporter of ours would write.
void gravaZip(const QString &arquivo, const QList<QPair<QString, QByteArray>> &partes, int nivel = 0)
{
    int erro = 0;
    // ZIP_TRUNCATE empties any file already at this path, so a test can rewrite the same name.
    zip_t *z = zip_open(QFile::encodeName(arquivo).constData(), ZIP_CREATE | ZIP_TRUNCATE, &erro);
    QVERIFY(z);
    for (const auto &[nome, conteudo] : partes) {
        // The parts outlive zip_close, which reads them.
        zip_source_t *s = zip_source_buffer(z, conteudo.constData(), zip_uint64_t(conteudo.size()), 0);
        // ZIP_FL_OVERWRITE replaces an entry of the same name instead of failing on it.
        const zip_int64_t i = zip_file_add(z, nome.toUtf8().constData(), s, ZIP_FL_OVERWRITE);
        QVERIFY(i >= 0);
        // With nivel 0 each entry keeps libzip's default method. A positive level sets deflate at
        // that level explicitly, which bombaDeZip uses.
        if (nivel > 0)
            zip_set_file_compression(z, zip_uint64_t(i), ZIP_CM_DEFLATE, zip_uint32_t(nivel));
    }
    // Nothing is written to disk until zip_close returns 0. It also reads the buffers only now.
    QCOMPARE(zip_close(z), 0);
}

// Returns the inflated bytes of one entry. It gives an empty array if the archive won't open or
// has no such entry.
QByteArray parte(const QString &arquivo, const char *nome)
{
    int erro = 0;
    zip_t *z = zip_open(QFile::encodeName(arquivo).constData(), ZIP_RDONLY, &erro);
    if (!z)
        return {};
    QByteArray out;
    if (zip_file_t *f = zip_fopen(z, nome, 0)) {
        char buf[65536];
        zip_int64_t n;
        // Reads 64 KiB at a time until zip_fread returns 0 at the end, or a negative value on
        // error. On error, the bytes already read are kept.
        while ((n = zip_fread(f, buf, sizeof buf)) > 0)
            out.append(buf, qsizetype(n));
        zip_fclose(f);
    }
    // zip_discard closes the read-only archive without writing anything back.
    zip_discard(z);
    return out;
}

// Package relationships pointing at the workbook, the entry point a reader has to follow first.
const QByteArray kRelacoesDoPacote =
    "<?xml version=\"1.0\"?><Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
    "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
    "officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>";
// The first listed sheet, Primeira, has sheetId 2 and relation rId7. A reader that picked by
// sheetId, or by the part named sheet1, would land on the empty Segunda instead.
const QByteArray kLivro =
    "<?xml version=\"1.0\"?><workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
    "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><sheets>"
    "<sheet name=\"Primeira\" sheetId=\"2\" r:id=\"rId7\"/><sheet name=\"Segunda\" sheetId=\"1\" r:id=\"rId1\"/>"
    "</sheets></workbook>";
// rId7 targets an absolute path with a leading slash, while rId1 is relative to xl/. The shared
// strings use a name that can only be found through rId9, so the reader must resolve both path
// forms through the relations.
const QByteArray kRelacoesDoLivro =
    "<?xml version=\"1.0\"?><Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
    "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
    "worksheet\" Target=\"worksheets/sheet1.xml\"/>"
    "<Relationship Id=\"rId7\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
    "worksheet\" Target=\"/xl/worksheets/outra.xml\"/>"
    "<Relationship Id=\"rId9\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
    "sharedStrings\" Target=\"textos.xml\"/></Relationships>";

// Builds a full package in which aba becomes the first sheet (outra.xml) and sheet1.xml is an
// empty decoy. With no textos, the shared strings part is an empty sst.
QList<QPair<QString, QByteArray>> pacote(const QByteArray &aba, const QByteArray &textos = {})
{
    return {{QStringLiteral("_rels/.rels"), kRelacoesDoPacote},
            {QStringLiteral("xl/workbook.xml"), kLivro},
            {QStringLiteral("xl/_rels/workbook.xml.rels"), kRelacoesDoLivro},
            {QStringLiteral("xl/worksheets/sheet1.xml"), "<worksheet/>"},
            {QStringLiteral("xl/worksheets/outra.xml"), aba},
            {QStringLiteral("xl/textos.xml"), textos.isEmpty() ? QByteArray("<sst/>") : textos}};
}

// Wraps raw row XML in a worksheet carrying the main namespace and a sheetData element.
QByteArray aba(const QByteArray &linhas)
{
    return "<?xml version=\"1.0\"?><worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
           "<sheetData>"
        + linhas + "</sheetData></worksheet>";
}

} // namespace

// init gives each slot a new m_dir and m_db. Each _data slot feeds its rows to the slot of the
// same name.
class TestProdutosTributos : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void leitorPosicionaCelulas();
    void leitorRecusaArquivos_data();
    void leitorRecusaArquivos();
    void bombaDeZip_data();
    void bombaDeZip();
    void exportarEImportarNaoMudaNada();
    void zerosAEsquerdaEOutroLeitor();
    void colunasForaDaOrdem_data();
    void colunasForaDaOrdem();
    void linhaComErro_data();
    void linhaComErro();
    void agrupadaAplicaEOmiteOQueNaoTraz();
    void produtosAplicamEManteem();
    void conflitoDoMesmoNcm();
    void linhaDeComandos();

private:
    // Every file a test writes goes into the temporary directory, so cleanup removes it.
    QString arquivo(const QString &nome) const { return m_dir->filePath(nome); }
    void fixture();
    void planilhaNcm(const QString &nome, const QList<QStringList> &linhas);
    void planilhaProdutos(const QString &nome, const QList<QStringList> &linhas);

    // Owns the directory holding f.db and every sheet, so it has to outlive m_db.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<Database> m_db;
};

void TestProdutosTributos::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    // The directory is created first because the database file is created inside it.
    m_db = openTestDatabase(arquivo(QStringLiteral("f.db")));
}

void TestProdutosTributos::cleanup()
{
    // The database is closed before its directory is deleted, so its file is no longer held open.
    m_db.reset();
    m_dir.reset();
}

// Three classifications (one with a CEST of a leading zero) and their
// products; two rate codes of goods.
void TestProdutosTributos::fixture()
{
    // Products 10 and 11 share classification 1, and 30 and 31 share classification 3, which
    // conflitoDoMesmoNcm relies on. Product 31 has dsAtivo 'N'. Classification 1 alone has EX_IPI
    // and MemoAdic set, so the grouped import can show they survive.
    m_db->execScript(QStringLiteral(
        "insert into TB_CEST (idCEST, CEST, Descricao) values (5, '0300100', 'Agua mineral');\n"
        "insert into aliquotas (dsCodTributacao, vlValor, dsFlag) values ('T18', 18, 'C'), ('FF', 0, 'C'), "
        "('S05', 5, 'S');\n"
        "insert into clfiscal (cdCodigo, cdClassificacao, dsClassificacao, EX_IPI, idCest, dsPis, nrPis, dsCofins, "
        "nrCofins, dsCodigoNaturezaReceita, vlTaxa, MemoAdic) values "
        "(1, '22011000', 'Aguas', '01', 5, '04 - Monofasica', 0, '04 - Monofasica', 0, '101', 0, 'memo um'), "
        "(2, '19053100', 'Biscoitos', null, null, '01 - Basica', 1.65, '01 - Basica', 7.6, null, 9.25, null), "
        "(3, '04012010', 'Leite', null, null, '06 - Zero', 0, '06 - Zero', 0, '201', 0, null);\n"
        "insert into produto (cdProduto, nmProduto, dsSituacaoTributaria, dsCodTributacao, MVASTRET, dsCFOPD, "
        "dsCFOPF, dsCFOPEntD, dsCFOPEntF, dsTipo_Item, dsIPPT, cdClassificacaoFiscal, dsMercosul, dsAtivo, "
        "cdGrupo) values "
        "(10, 'AGUA MINERAL', '060', 'FF', 40.5, '5405', '6404', '1403', '2403', '00', 'T', 1, '22011000', 'S', 3), "
        "(11, 'AGUA COM GAS', '060', 'FF', 40.5, '5405', '6404', '1403', '2403', '00', 'T', 1, '22011000', 'S', 3), "
        "(20, 'BISCOITO', '000', 'T18', 0, '5102', '6102', '1102', '2102', '00', 'T', 2, '19053100', 'S', 4), "
        "(30, 'LEITE', '000', 'T18', 0, '5102', '6102', '1102', '2102', '00', 'T', 3, '04012010', 'S', 5), "
        "(31, 'LEITE ANTIGO', '000', 'T18', 0, '5102', '6102', '1102', '2102', '00', 'T', 3, '04012010', 'N', 5)"));
}

// Every cell is written as text under the grouped sheet's titles.
void TestProdutosTributos::planilhaNcm(const QString &nome, const QList<QStringList> &linhas)
{
    QList<QList<CelulaXlsx>> celulas;
    for (const QStringList &l : linhas)
        celulas << celulasDeTexto(l);
    gravaPlanilhaXlsx(arquivo(nome), QStringLiteral("NCM"), colunasDaPlanilha(PlanilhaTributos::AgrupadaPorNcm),
                      celulas);
}

// Same as planilhaNcm but with the per-product titles. Callers may pass rows shorter than the
// header.
void TestProdutosTributos::planilhaProdutos(const QString &nome, const QList<QStringList> &linhas)
{
    QList<QList<CelulaXlsx>> celulas;
    for (const QStringList &l : linhas)
        celulas << celulasDeTexto(l);
    gravaPlanilhaXlsx(arquivo(nome), QStringLiteral("Produtos"),
                      colunasDaPlanilha(PlanilhaTributos::TodosOsProdutos), celulas);
}

// The first sheet through the workbook's relations (not the part named
// sheet1), shared strings with rich-text runs and phonetic hints, sparse
// cells, inline strings and the other cell types.
void TestProdutosTributos::leitorPosicionaCelulas()
{
    // Entry 0 keeps its leading zero as text. Entry 1 joins its two runs into "Água mineral ",
    // keeping the trailing space and dropping the rPh hint X.
    const QByteArray textos =
        "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
        "<si><t>0300100</t></si>"
        "<si><r><rPr><b/></rPr><t>Água </t></r><r><t xml:space=\"preserve\">mineral </t></r>"
        "<rPh sb=\"0\" eb=\"1\"><t>X</t></rPh></si></sst>";
    // Row 1 skips column B. Row 3 skips A and C and reaches Z. The last row has no r attributes,
    // so it must be numbered after row 3 (as 4) and its cells placed in A and B by order.
    const QByteArray linhas =
        "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"C1\" t=\"s\"><v>1</v></c></row>"
        "<row r=\"3\"><c r=\"B3\" t=\"inlineStr\"><is><r><t>05</t></r><r><t>102</t></r></is></c>"
        "<c r=\"D3\"><v>1.6499999999999999</v></c><c r=\"E3\" t=\"str\"><f>A1</f><v>abc</v></c>"
        "<c r=\"F3\" t=\"b\"><v>1</v></c><c r=\"Z3\"><v>9</v></c></row>"
        "<row><c><v>7</v></c><c t=\"n\"><v>2.2011E7</v></c></row>";
    const QString xlsx = arquivo(QStringLiteral("leitor.xlsx"));
    gravaZip(xlsx, pacote(aba(linhas), textos));
    // Asks for six columns, A to F. Gaps read as empty text, and cells past F are dropped.
    const QList<LinhaLida> lidas = LeitorXlsx::primeiraPlanilha(xlsx, 6);
    QCOMPARE(lidas.size(), 3);
    QCOMPARE(lidas[0].numero, 1);
    QCOMPARE(lidas[0].texto(0), QStringLiteral("0300100"));
    // A shared-string cell is not flagged numeric even when its text is all digits.
    QVERIFY(!lidas[0].celulas[0].numero);
    QCOMPARE(lidas[0].texto(1), QString());
    QCOMPARE(lidas[0].texto(2), QStringLiteral("Água mineral "));
    QCOMPARE(lidas[1].numero, 3);
    QCOMPARE(lidas[1].texto(0), QString());
    QCOMPARE(lidas[1].texto(1), QStringLiteral("05102"));
    // A plain numeric cell keeps its stored text exactly, without rounding to 1.65.
    QCOMPARE(lidas[1].texto(3), QStringLiteral("1.6499999999999999"));
    QVERIFY(lidas[1].celulas[3].numero);
    // For t="str" the cached value abc is returned, not the formula A1.
    QCOMPARE(lidas[1].texto(4), QStringLiteral("abc"));
    // A boolean cell with value 1 reads as the text "1".
    QCOMPARE(lidas[1].texto(5), QStringLiteral("1"));
    QCOMPARE(lidas[1].celulas.size(), 6); // column Z is past the columns asked for
    QCOMPARE(lidas[2].numero, 4);
    QCOMPARE(lidas[2].texto(0), QStringLiteral("7"));
    // Exponent notation is kept as written rather than expanded to 22011000.
    QCOMPARE(lidas[2].texto(1), QStringLiteral("2.2011E7"));
}

void TestProdutosTributos::leitorRecusaArquivos_data()
{
    QTest::addColumn<QString>("nome");
    QTest::addColumn<QByteArray>("conteudo");
    QTest::addColumn<QString>("mensagem");
    // The same 12 header bytes are saved once under a .xls name and once under a .xlsx name. The
    // expected messages differ: one asks for saving as .xlsx, the other names the old format.
    const QByteArray ole2("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1\0\0\0\0", 12);
    QTest::newRow("xls do Excel 97-2003") << "produtos.xls" << ole2 << "salve-o como \"Pasta de Trabalho do Excel (.xlsx)\"";
    QTest::newRow("xls renomeado") << "produtos.xlsx" << ole2 << "Excel 97-2003 (.xls)";
    // A semicolon-separated text file under an .xlsx name gets the generic refusal.
    QTest::newRow("texto") << "produtos.xlsx" << QByteArray("CODIGO;DESCRICAO\n1;A\n") << "não é uma planilha .xlsx";
}

void TestProdutosTributos::leitorRecusaArquivos()
{
    QFETCH(QString, nome);
    QFETCH(QByteArray, conteudo);
    QFETCH(QString, mensagem);
    QFile f(arquivo(nome));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(conteudo);
    f.close();
    // Any normal return from primeiraPlanilha fails the test. Only PlanilhaInvalida containing the
    // expected fragment passes.
    try {
        LeitorXlsx::primeiraPlanilha(f.fileName(), 8);
        QFAIL("lida");
    } catch (const PlanilhaInvalida &e) {
        // On a mismatch, the full message is printed, so the failure shows what was said instead.
        QVERIFY2(e.message().contains(mensagem), qPrintable(e.message()));
    }
}

void TestProdutosTributos::bombaDeZip_data()
{
    // With false, the archive declares the true inflated size. With true, both headers are forged,
    // so only counting the inflated bytes can trigger the refusal.
    QTest::addColumn<bool>("tamanhoFalso");
    QTest::newRow("tamanho declarado") << false;
    // The archive claims 1000 bytes: the cap counts what is inflated.
    QTest::newRow("tamanho falso") << true;
}

// A sheet of a few hundred kilobytes that inflates past the cap is refused.
void TestProdutosTributos::bombaDeZip()
{
    QFETCH(bool, tamanhoFalso);
    // 1024 bytes over the cap, all spaces. They deflate so well that the file stays under 2 MB, as
    // checked below.
    const QByteArray enorme(LeitorXlsx::kParteMaxima + 1024, ' ');
    const QString xlsx = arquivo(QStringLiteral("bomba.xlsx"));
    gravaZip(xlsx, pacote(enorme), 1);
    QVERIFY(QFileInfo(xlsx).size() < 2 * 1024 * 1024);
    if (tamanhoFalso) {
        QFile f(xlsx);
        QVERIFY(f.open(QIODevice::ReadWrite));
        QByteArray zip = f.readAll();
        const QByteArray nome("xl/worksheets/outra.xml");
        // Exactly two patches, one local and one central, prove the offsets hit outra.xml's
        // headers and not signature bytes appearing inside compressed data.
        int alterados = 0;
        // Uncompressed size and name offsets: local header, central directory.
        for (const auto &[assinatura, tamanho, nomeEm] :
             {std::tuple{QByteArray("PK\x03\x04"), 22, 30}, std::tuple{QByteArray("PK\x01\x02"), 24, 46}}) {
            // Every occurrence of the signature is visited. Only those followed by the expected
            // name at the name offset get patched.
            for (qsizetype i = zip.indexOf(assinatura); i >= 0; i = zip.indexOf(assinatura, i + 1))
                if (zip.mid(i + nomeEm, nome.size()) == nome) {
                    // Writes 1000 as a little-endian 32-bit value over the uncompressed-size
                    // field. The CRC and compressed size are left untouched.
                    qToLittleEndian<quint32>(1000, zip.data() + i + tamanho);
                    ++alterados;
                }
        }
        QCOMPARE(alterados, 2);
        // The patched bytes have the same length as the file, so rewriting from offset 0 replaces
        // it whole.
        f.seek(0);
        f.write(zip);
        f.close();
    }
    try {
        LeitorXlsx::primeiraPlanilha(xlsx, 8);
        QFAIL("lida");
    } catch (const PlanilhaInvalida &e) {
        // The exact message names the file's base name, the part and the cap of 256 MB.
        QCOMPARE(e.message(), QStringLiteral("A planilha \"bomba.xlsx\" foi recusada: a parte xl/worksheets/outra.xml "
                                             "passa de 256 MB depois de descompactada."));
    }
}

void TestProdutosTributos::exportarEImportarNaoMudaNada()
{
    // The default database is closed so the demo database can be created and opened in its place.
    m_db.reset();
    const QString banco = arquivo(QStringLiteral("demo.db"));
    createDemoDatabase(banco, {QDate(2026, 11, 1), 1, 20261});
    m_db = openTestDatabase(banco, false);
    const QString antes = dump(*m_db);
    const QString ncm = arquivo(QStringLiteral("ncm.xlsx")), produtos = arquivo(QStringLiteral("produtos.xlsx"));
    // The return is the count of rows written. The lower bounds keep an empty export from passing.
    QVERIFY(exportaPlanilha(*m_db, PlanilhaTributos::AgrupadaPorNcm, ncm) > 10);
    QVERIFY(exportaPlanilha(*m_db, PlanilhaTributos::TodosOsProdutos, produtos) > 40);
    // The demo's CEST of a leading zero reaches the sheet as text.
    QVERIFY(parte(produtos, "xl/sharedStrings.xml").contains("<t>0104900</t>"));
    for (const auto &[planilha, caminho] : {qMakePair(PlanilhaTributos::AgrupadaPorNcm, ncm),
                                            qMakePair(PlanilhaTributos::TodosOsProdutos, produtos)}) {
        const ResultadoImportacao r = importaPlanilha(*m_db, planilha, caminho, 1);
        // A sheet that was just exported must import with no refusals, no warnings and nothing
        // applied. Every row counts as unchanged.
        QVERIFY2(r.recusadas.isEmpty() && r.avisos.isEmpty(), qPrintable(r.resumo()));
        QCOMPARE(r.aplicadas, 0);
        QVERIFY(r.inalteradas > 10);
    }
    // An identical dump shows the round trip left every column as it was, nulls included.
    QCOMPARE(dump(*m_db), antes);
}

// Codes are text cells (the shared strings hold "0300100"); an independent
// reader sees the cells the export wrote.
void TestProdutosTributos::zerosAEsquerdaEOutroLeitor()
{
    fixture();
    const QString ncm = arquivo(QStringLiteral("ncm.xlsx"));
    // One row per classification, and the fixture has three.
    QCOMPARE(exportaPlanilha(*m_db, PlanilhaTributos::AgrupadaPorNcm, ncm), 3);
    QVERIFY(parte(ncm, "xl/sharedStrings.xml").contains("<t>0300100</t>"));
    QVERIFY(parte(ncm, "xl/sharedStrings.xml").contains("<t>04012010</t>"));
    // The export leaves no *.tmp file behind in the directory.
    QCOMPARE(QDir(m_dir->path()).entryList({QStringLiteral("*.tmp")}, QDir::Files), QStringList());

    // By NCM: ID, NCM, CEST, situation, PIS, COFINS, nature, products.
    const QStringList esperadas = {
        "s:ID|s:NCM|s:CEST|s:cstPisCofins|s:aliqPis|s:aliqCofins|s:Código da Receita|s:Qtd_Produtos",
        "s:3|s:04012010|-|s:06|n:0.00|n:0.00|s:201|n:2.00",
        "s:2|s:19053100|-|s:01|n:1.65|n:7.60|-|n:1.00",
        "s:1|s:22011000|s:0300100|s:04|n:0.00|n:0.00|s:101|n:2.00",
    };
    // The interpreter is looked up by fixed path. If it is missing, or the script exits with 3
    // because openpyxl is absent, the test is skipped, not failed.
    const QString python = QStringLiteral("/usr/bin/python3");
    if (!QFile::exists(python))
        QSKIP("/usr/bin/python3 não está instalado (pacote python3-openpyxl)");
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Forces UTF-8 output, so titles such as "Código da Receita" decode correctly with fromUtf8
    // whatever the locale.
    env.insert(QStringLiteral("PYTHONIOENCODING"), QStringLiteral("utf-8"));
    p.setProcessEnvironment(env);
    // Prints each row with s: for strings, n: plus two decimals for numbers and - for empty cells.
    // A code written as a number would show as n: and fail the comparison.
    p.start(python, {QStringLiteral("-c"), QStringLiteral(
        "import sys\n"
        "try:\n"
        "    import openpyxl\n"
        "except ImportError:\n"
        "    sys.exit(3)\n"
        "ws = openpyxl.load_workbook(sys.argv[1]).worksheets[0]\n"
        "for row in ws.iter_rows(values_only=True):\n"
        "    print('|'.join('-' if v is None else ('s:' + v if isinstance(v, str) else 'n:%.2f' % v) for v in row))\n"),
                     ncm});
    QVERIFY(p.waitForFinished(60000));
    if (p.exitCode() == 3)
        QSKIP("openpyxl não está instalado em /usr/bin/python3 (pacote python3-openpyxl)");
    QCOMPARE(p.exitCode(), 0);
    // Rows come sorted by NCM (04012010, 19053100, 22011000), not by ID. ID 3 counts 2 products
    // because inactive product 31 is counted along with 30.
    QCOMPARE(QString::fromUtf8(p.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts), esperadas);
}

void TestProdutosTributos::colunasForaDaOrdem_data()
{
    // tipo is converted to PlanilhaTributos in the test: 0 is the grouped sheet and 1 the
    // per-product one.
    QTest::addColumn<int>("tipo");
    QTest::addColumn<QStringList>("cabecalho");
    QTest::addColumn<QString>("mensagem");
    QStringList trocadas = colunasDaPlanilha(PlanilhaTributos::AgrupadaPorNcm);
    // Swapping the 0-based titles 1 and 2 makes column 2, counted from 1, read CEST where NCM is
    // expected.
    trocadas.swapItemsAt(1, 2);
    QTest::newRow("NCM e CEST trocados") << 0 << trocadas << "a coluna 2 da linha 1 deveria ser \"NCM\" e é \"CEST\"";
    QStringList faltando = colunasDaPlanilha(PlanilhaTributos::AgrupadaPorNcm);
    // Removing index 4 shifts aliqCofins left, so the first mismatch is reported at column 5.
    faltando.removeAt(4);
    QTest::newRow("sem aliqPis") << 0 << faltando << "a coluna 5 da linha 1 deveria ser \"aliqPis\" e é \"aliqCofins\"";
    // The whole grouped header under the products import fails at the first column, ID against
    // CODIGO.
    QTest::newRow("planilha de NCM na importação de produtos")
        << 1 << colunasDaPlanilha(PlanilhaTributos::AgrupadaPorNcm) << "deveria ser \"CODIGO\" e é \"ID\"";
}

// Titles are checked before anything is read: nothing changes.
void TestProdutosTributos::colunasForaDaOrdem()
{
    QFETCH(int, tipo);
    QFETCH(QStringList, cabecalho);
    QFETCH(QString, mensagem);
    fixture();
    const QString antes = dump(*m_db);
    // This data row is never reached, because the title check throws first.
    QList<QList<CelulaXlsx>> linhas = {{CelulaXlsx::deTexto("2"), CelulaXlsx::deTexto("5102"),
                                        CelulaXlsx::deTexto("19053100"), CelulaXlsx::deTexto("01")}};
    gravaPlanilhaXlsx(arquivo(QStringLiteral("x.xlsx")), QStringLiteral("X"), cabecalho, linhas);
    try {
        importaPlanilha(*m_db, PlanilhaTributos(tipo), arquivo(QStringLiteral("x.xlsx")), 1);
        QFAIL("importada");
    } catch (const PlanilhaInvalida &e) {
        QVERIFY2(e.message().contains(mensagem), qPrintable(e.message()));
        // Every title refusal also states that nothing was imported, and the dump below confirms
        // it.
        QVERIFY(e.message().contains(QStringLiteral("Nada foi importado.")));
    }
    QCOMPARE(dump(*m_db), antes);
}

void TestProdutosTributos::linhaComErro_data()
{
    QTest::addColumn<QStringList>("ruim");
    QTest::addColumn<QString>("motivo");
    QTest::newRow("alíquota") << QStringList{"3", "04012010", "", "06", "abc", "0", "201"}
                              << "Linha 3: alíquota de PIS \"abc\" inválida.";
    QTest::newRow("ID desconhecido") << QStringList{"99", "04012010", "", "06", "0", "0", "201"}
                                     << "Linha 3: NCM de ID 99 não cadastrado.";
    QTest::newRow("situação vazia") << QStringList{"3", "04012010", "", "", "0", "0", "201"}
                                    << "Linha 3: situação de PIS/COFINS vazia.";
    QTest::newRow("situação inexistente") << QStringList{"3", "04012010", "", "48", "0", "0", "201"}
                                          << "Linha 3: situação de PIS/COFINS \"48\" não cadastrada.";
    // 12a is both too short and not all digits. The message states the seven-digit rule.
    QTest::newRow("CEST curto demais") << QStringList{"3", "04012010", "12a", "06", "0", "0", "201"}
                                       << "Linha 3: CEST \"12a\" inválido: são sete dígitos.";
}

// One bad row is refused with its reason; the others are applied.
void TestProdutosTributos::linhaComErro()
{
    QFETCH(QStringList, ruim);
    QFETCH(QString, motivo);
    fixture();
    // Rates are typed with a decimal comma. The check below reads nrCofins as 7.65, so 7,65 was
    // parsed with the comma as the decimal separator.
    planilhaNcm(QStringLiteral("ncm.xlsx"), {{"2", "19053100", "", "01", "1,65", "7,65", ""}, ruim,
                                             {"1", "22011000", "0300100", "04", "0", "0", "102"}});
    const ResultadoImportacao r =
        importaPlanilha(*m_db, PlanilhaTributos::AgrupadaPorNcm, arquivo(QStringLiteral("ncm.xlsx")), 1);
    // The summary opens with the counts line, and the refused row's reason is its last line.
    QVERIFY2(r.resumo().startsWith(QStringLiteral("Importação concluída: 2 aplicadas, 1 com erro, 0 sem alteração.\n")),
             qPrintable(r.resumo()));
    QVERIFY2(r.resumo().endsWith(motivo), qPrintable(r.resumo()));
    QCOMPARE(m_db->scalar(QStringLiteral("select nrCofins from clfiscal where cdCodigo = 2")).toDouble(), 7.65);
    QCOMPARE(m_db->scalar(QStringLiteral("select dsCodigoNaturezaReceita from clfiscal where cdCodigo = 1")).toString(),
             QStringLiteral("102"));
    // Classification 3 keeps its stored situation, so the bad row changed nothing, not even its
    // valid columns.
    QCOMPARE(m_db->scalar(QStringLiteral("select dsPis from clfiscal where cdCodigo = 3")).toString(),
             QStringLiteral("06 - Zero"));
}

// The grouped import: a new situation typed as a number or as one digit gets
// its two digits and description; an unregistered CEST is registered; a CEST typed as a number
// gets its leading zero back; PIS + COFINS make the total rate; what the
// sheet does not carry (EX_IPI, MemoAdic) stays when its row changes.
void TestProdutosTributos::agrupadaAplicaEOmiteOQueNaoTraz()
{
    fixture();
    // Row ID 2 brings a new CEST, situation 2 as a number and rates 0.65 + 3. Row ID 1 brings its
    // NCM and CEST as numbers and empty numeric rates. Row ID 3 brings situation 7 as one-digit
    // text.
    QList<QList<CelulaXlsx>> linhas = {
        {CelulaXlsx::deTexto("2"), CelulaXlsx::deTexto("19053100"), CelulaXlsx::deTexto("1234567"),
         CelulaXlsx::deNumero(Valor::inteiro(2), 0), CelulaXlsx::deNumero(*Valor::doTexto(u"0.65"), 2),
         CelulaXlsx::deNumero(*Valor::doTexto(u"3"), 2), CelulaXlsx::deTexto("")},
        {CelulaXlsx::deTexto("1"), CelulaXlsx::deNumero(Valor::inteiro(22011000), 0),
         CelulaXlsx::deNumero(Valor::inteiro(300100), 0), CelulaXlsx::deTexto("04"),
         CelulaXlsx::deNumero(Valor(), 2), CelulaXlsx::deNumero(Valor(), 2), CelulaXlsx::deTexto("102")},
        {CelulaXlsx::deTexto("3"), CelulaXlsx::deTexto("04012010"), CelulaXlsx::deTexto(""),
         CelulaXlsx::deTexto("7"), CelulaXlsx::deTexto("0"), CelulaXlsx::deTexto("0"), CelulaXlsx::deTexto("201")},
    };
    gravaPlanilhaXlsx(arquivo(QStringLiteral("ncm.xlsx")), QStringLiteral("NCM"),
                      colunasDaPlanilha(PlanilhaTributos::AgrupadaPorNcm), linhas);
    const ResultadoImportacao r =
        importaPlanilha(*m_db, PlanilhaTributos::AgrupadaPorNcm, arquivo(QStringLiteral("ncm.xlsx")), 1);
    // All three rows differ from what is stored, so none counts as unchanged.
    QCOMPARE(r.resumo(), QStringLiteral("Importação concluída: 3 aplicadas, 0 com erro, 0 sem alteração."));
    Cursor c = m_db->cursor(QStringLiteral(
        "select C.cdCodigo, S.CEST, C.dsPis, C.dsCofins, C.nrPis, C.nrCofins, C.vlTaxa, C.EX_IPI, C.MemoAdic, "
        "C.dsCodigoNaturezaReceita "
        "from clfiscal C left join TB_CEST S on S.idCEST = C.idCest order by C.cdCodigo"));
    QStringList lidas;
    while (c.next())
        lidas << QStringList({c.texto(0), c.texto(1), c.texto(2), c.texto(3), c.valor(4).texto(2),
                              c.valor(5).texto(2), c.valor(6).texto(2), c.texto(7), c.texto(8), c.texto(9)})
                     .join(u'|');
    // Row 1 keeps EX_IPI 01 and "memo um" and maps 300100 to 0300100. Row 2's total rate is 0,65 +
    // 3,00 = 3,65, and its empty nature stays empty.
    QCOMPARE(lidas, QStringList({
                        "1|0300100|04 - Monofasica|04 - Monofasica|0,00|0,00|0,00|01|memo um|102",
                        "2|1234567|02 - Operação Tributável com Alíquota Diferenciada|02 - Operação Tributável "
                        "com Alíquota Diferenciada|0,65|3,00|3,65|||",
                        "3||07 - Operação Isenta da Contribuição|07 - Operação Isenta da Contribuição|0,00|0,00|"
                        "0,00|||201",
                    }));
    // TB_CEST grows from 1 to 2 rows. 1234567 is new, while 300100, once padded to 0300100, reuses
    // idCEST 5.
    QCOMPARE(m_db->scalar(QStringLiteral("select count(*) from TB_CEST")).toInt(), 2);
    // Three applied rows leave exactly one LogEventos row.
    QCOMPARE(m_db->scalar(QStringLiteral("select count(*) from LogEventos")).toInt(), 1);
}

// The products' import: a rate code that does not exist leaves the product's
// own (with a reservation) while its other columns change; moving a product
// to another NCM carries the NCM's digits to it; an empty CEST or situation
// keeps the stored one; an empty nature of a zero-rate situation keeps the
// stored one.
void TestProdutosTributos::produtosAplicamEManteem()
{
    fixture();
    const QStringList cabecalho = colunasDaPlanilha(PlanilhaTributos::TodosOsProdutos);
    // Product 20 names the unregistered code ZZ and moves to classification 3. Product 10 repeats
    // what is stored. The third row has a zero code and only a name.
    planilhaProdutos(QStringLiteral("p.xlsx"),
                     {{"20", "BISCOITO", "0", "ZZ", "18", "0", "5102", "6102", "1102", "2102", "0", "x", "T", "3",
                       "04012010", "", "06", "0", "0", ""},
                      {"10", "AGUA MINERAL", "060", "FF", "0", "40,5", "5405", "6404", "1403", "2403", "00", "", "T",
                       "1", "22011000", "", "", "0", "0", "101"},
                      {"0", "SEM CODIGO"}});
    const ResultadoImportacao r =
        importaPlanilha(*m_db, PlanilhaTributos::TodosOsProdutos, arquivo(QStringLiteral("p.xlsx")), 1);
    QCOMPARE(r.resumo(), QStringLiteral("Importação concluída: 1 aplicadas, 1 com erro, 1 sem alteração.\n"
                                        "Linha 4: código do produto \"0\" inválido.\n"
                                        "Linha 2 (aplicada): código de tributação \"ZZ\" não cadastrado: o produto 20 "
                                        "manteve o código \"T18\"."));
    Cursor c = m_db->cursor(QStringLiteral("select dsSituacaoTributaria, dsCodTributacao, cdClassificacaoFiscal, "
                                           "dsMercosul from produto where cdProduto = 20"));
    QVERIFY(c.next());
    // Product 20 reads situation 000 after the sheet's 0, and keeps T18. Its dsMercosul takes
    // classification 3's NCM digits.
    QCOMPARE(QStringList({c.texto(0), c.texto(1), c.texto(2), c.texto(3)}),
             QStringList({"000", "T18", "3", "04012010"}));
    // The cursor is closed before the scalar queries run.
    c.fecha();
    // Product 20's row left the nature empty under situation 06, so classification 3 keeps 201.
    QCOMPARE(m_db->scalar(QStringLiteral("select dsCodigoNaturezaReceita from clfiscal where cdCodigo = 3")).toString(),
             QStringLiteral("201"));
    // Product 10's row left CEST and situation empty, so classification 1 keeps idCest 5 and its
    // situation.
    QCOMPARE(m_db->scalar(QStringLiteral("select idCest from clfiscal where cdCodigo = 1")).toInt(), 5);
    QCOMPARE(m_db->scalar(QStringLiteral("select dsPis from clfiscal where cdCodigo = 1")).toString(),
             QStringLiteral("04 - Monofasica"));
}

// Products of one NCM that carry different NCM data are refused together;
// a product of another NCM is applied, with the CEST it brings.
void TestProdutosTributos::conflitoDoMesmoNcm()
{
    fixture();
    // Products 10 and 11 share NCM ID 1 but differ in one NCM column (0 against 1). Product 30
    // brings CEST 2100100 and dsIPPT P.
    planilhaProdutos(QStringLiteral("p.xlsx"),
                     {{"10", "AGUA MINERAL", "060", "FF", "0", "40,5", "5405", "6404", "1403", "2403", "00", "", "T",
                       "1", "22011000", "0300100", "04", "0", "0", "101"},
                      {"11", "AGUA COM GAS", "060", "FF", "0", "40,5", "5405", "6404", "1403", "2403", "00", "", "T",
                       "1", "22011000", "0300100", "04", "1", "0", "101"},
                      {"30", "LEITE", "000", "T18", "18", "0", "5102", "6102", "1102", "2102", "00", "", "P", "3",
                       "04012010", "2100100", "06", "0", "0", "201"}});
    const QString antes = dump(*m_db);
    const ResultadoImportacao r =
        importaPlanilha(*m_db, PlanilhaTributos::TodosOsProdutos, arquivo(QStringLiteral("p.xlsx")), 1);
    // Only product 30's row is applied. Both conflicting rows are refused.
    QCOMPARE(r.aplicadas, 1);
    QCOMPARE(r.recusadas.size(), 2);
    // The conflict is reported once, on the first line, naming both lines.
    QVERIFY2(r.resumo().contains(QStringLiteral("Linha 2: conflito: o NCM de ID 1 tem dados diferentes nas linhas 2, "
                                                "3; nenhuma delas foi aplicada.")),
             qPrintable(r.resumo()));
    // Classification 1's nrPis is still 0, so the row asking for 1 was not applied.
    QCOMPARE(m_db->scalar(QStringLiteral("select nrPis from clfiscal where cdCodigo = 1")).toDouble(), 0.0);
    QCOMPARE(m_db->scalar(QStringLiteral("select dsIPPT from produto where cdProduto = 30")).toString(),
             QStringLiteral("P"));
    // A CEST not yet registered is registered, and the NCM points to it.
    QCOMPARE(m_db->scalar(QStringLiteral("select S.CEST from clfiscal C inner join TB_CEST S on S.idCEST = C.idCest "
                                         "where C.cdCodigo = 3"))
                 .toString(),
             QStringLiteral("2100100"));
    // The dump must differ, because product 30's changes were applied.
    QVERIFY(dump(*m_db) != antes);
}

void TestProdutosTributos::linhaDeComandos()
{
    if (testingThroughOdbc())
        QSKIP("the command line opens its database through QSQLITE");
    // The test database is closed so the command line works on its own demo database.
    m_db.reset();
    const QString banco = arquivo(QStringLiteral("demo.db"));
    createDemoDatabase(banco, {QDate(2026, 11, 1), 1, 20261});
    const QString xlsx = arquivo(QStringLiteral("p.xlsx"));
    QString saida;
    // Exit code 0 and the success text show the export went through the command line.
    QCOMPARE(executaCli(m_dir->path(), {"produtos-tributos", "exportar", "--database", banco, "--usuario", "DEMO",
                                        "--tipo", "produtos", xlsx},
                        &saida),
             0);
    QVERIFY2(saida.contains(QStringLiteral("Arquivo gerado com sucesso")), qPrintable(saida));
    QCOMPARE(executaCli(m_dir->path(), {"produtos-tributos", "importar", "--database", banco, "--usuario", "DEMO",
                                        "--tipo", "produtos", xlsx},
                        &saida),
             0);
    // Reimporting a fresh export applies nothing and refuses nothing.
    QVERIFY2(saida.contains(QStringLiteral(": 0 aplicadas, 0 com erro, ")), qPrintable(saida));
    // A grouped sheet given as the products' one changes nothing and fails.
    const QString ncm = arquivo(QStringLiteral("n.xlsx"));
    QCOMPARE(executaCli(m_dir->path(), {"produtos-tributos", "exportar", "--database", banco, "--usuario", "DEMO",
                                        "--tipo", "ncm", ncm}),
             0);
    // A grouped sheet imported as products exits with 1 and reports that nothing was imported.
    QCOMPARE(executaCli(m_dir->path(), {"produtos-tributos", "importar", "--database", banco, "--usuario", "DEMO",
                                        "--tipo", "produtos", ncm},
                        &saida),
             1);
    QVERIFY2(saida.contains(QStringLiteral("Nada foi importado.")), qPrintable(saida));
    // With --usuario and --tipo left out, the command exits with 2, apart from the 1 used for a
    // refused sheet.
    QCOMPARE(executaCli(m_dir->path(), {"produtos-tributos", "importar", "--database", banco, ncm}), 2);
}

QTEST_GUILESS_MAIN(TestProdutosTributos)
#include "tst_produtostributos.moc"
