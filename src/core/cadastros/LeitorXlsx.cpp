/*
 * Reads the first worksheet of an .xlsx package into numbered rows of cells. primeiraPlanilha
 * first refuses old .xls files and files that are too large. It then follows the package's
 * relationship parts: from the root relations to the workbook, from the workbook's first sheet
 * entry to its worksheet through r:id, and to the shared strings. Pacote owns the libzip archive
 * and streams each part through ParteDoPacote, which caps the inflated bytes, into a
 * QXmlStreamReader that refuses DTDs and entity references. Shared strings are loaded before the
 * sheet because string cells index them.
 */
#include "LeitorXlsx.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QXmlStreamReader>
#include <zip.h>

#include <functional>
#include <memory>

namespace orvel {

namespace {

// Excel's own limits: 1 048 576 rows, 16 384 columns (A to XFD).
constexpr int kLinhaMaxima = 1048576;
constexpr int kColunaMaxima = 16384;

// Integer division truncates, so kParteMaxima (256 × 1024 × 1024 bytes) prints as "256".
QString mb(qint64 bytes)
{
    return QString::number(bytes / (1024 * 1024));
}

// One part of the package, inflated as it is read. The cap counts the bytes
// actually inflated: the size a hostile archive declares may be false.
class ParteDoPacote : public QIODevice {
public:
    // Takes ownership of the zip_file_t; the destructor closes it.
    ParteDoPacote(zip_file_t *arquivo, qint64 limite) : m_arquivo(arquivo), m_limite(limite) {}
    ~ParteDoPacote() override { zip_fclose(m_arquivo); }

    bool excedeu() const { return m_excedeu; }
    bool falhou() const { return m_falhou; }
    // An inflating stream cannot seek, so the device declares itself sequential.
    bool isSequential() const override { return true; }

protected:
    qint64 readData(char *dados, qint64 maximo) override
    {
        // Once either flag is set, every later read also fails. The reader gets no more data, and
        // percorre inspects the flags to tell the cause.
        if (m_excedeu || m_falhou)
            return -1;
        const zip_int64_t lidos = zip_fread(m_arquivo, dados, zip_uint64_t(maximo));
        if (lidos < 0) {
            m_falhou = true;
            return -1;
        }
        m_total += lidos;
        // The total is checked after adding the read, and the read that crosses the limit is
        // dropped whole. For example, 255 MB already read plus a 2 MB read gives 257 MB, which
        // exceeds a 256 MB cap.
        if (m_total > m_limite) {
            m_excedeu = true;
            return -1;
        }
        return lidos;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    zip_file_t *m_arquivo;
    qint64 m_limite;
    qint64 m_total = 0;
    bool m_excedeu = false;
    bool m_falhou = false;
};

class Pacote {
public:
    // Only the file name is kept, for messages. Any failure of zip_open, whether the file is
    // missing or is not a zip, gets the same "not an .xlsx" message.
    explicit Pacote(const QString &caminho) : m_nome(QFileInfo(caminho).fileName())
    {
        int erro = 0;
        m_zip = zip_open(QFile::encodeName(caminho).constData(), ZIP_RDONLY, &erro);
        if (!m_zip)
            throw PlanilhaInvalida(
                QStringLiteral("O arquivo \"%1\" não é uma planilha .xlsx (pasta de trabalho do Excel).").arg(m_nome));
    }
    // zip_discard releases the read-only archive without writing anything back.
    ~Pacote() { zip_discard(m_zip); }
    // Copying is disabled because each copy would discard the same handle in its destructor.
    Pacote(const Pacote &) = delete;
    Pacote &operator=(const Pacote &) = delete;

    QString nome() const { return m_nome; }
    bool tem(const QString &parte) const { return indice(parte) >= 0; }

    // Runs `evento` for each token of the part's XML; throws PlanilhaInvalida
    // when the part is missing, too large, not well formed or has a DOCTYPE.
    void percorre(const QString &parte, const std::function<void(QXmlStreamReader &)> &evento) const
    {
        const zip_int64_t i = indice(parte);
        if (i < 0)
            throw PlanilhaInvalida(QStringLiteral("A planilha \"%1\" não tem a parte %2: o arquivo .xlsx está "
                                                  "incompleto ou danificado.")
                                       .arg(m_nome, parte));
        zip_stat_t st;
        zip_stat_init(&st);
        // The declared size is checked first, only when the archive provides one. A missing or
        // false declaration is still caught by the byte count in ParteDoPacote.
        if (zip_stat_index(m_zip, zip_uint64_t(i), 0, &st) == 0 && (st.valid & ZIP_STAT_SIZE)
            && st.size > zip_uint64_t(LeitorXlsx::kParteMaxima))
            throw excesso(parte);
        zip_file_t *arquivo = zip_fopen_index(m_zip, zip_uint64_t(i), 0);
        if (!arquivo)
            throw danificada(parte, QString::fromUtf8(zip_strerror(m_zip)));
        ParteDoPacote dispositivo(arquivo, LeitorXlsx::kParteMaxima);
        // The device must be open for QIODevice to call readData.
        dispositivo.open(QIODevice::ReadOnly);
        QXmlStreamReader xml(&dispositivo);
        while (!xml.atEnd()) {
            const QXmlStreamReader::TokenType t = xml.readNext();
            // The check runs before evento, so callbacks never see a DTD or an entity reference.
            if (t == QXmlStreamReader::DTD || t == QXmlStreamReader::EntityReference)
                throw PlanilhaInvalida(QStringLiteral("A planilha \"%1\" foi recusada: a parte %2 traz uma "
                                                      "declaração DOCTYPE ou uma entidade, que não são aceitas.")
                                           .arg(m_nome, parte));
            // An Invalid token ends the loop. The error is reported after the loop.
            if (t == QXmlStreamReader::Invalid)
                break;
            evento(xml);
        }
        // The cap and inflate flags are checked before hasError. A starved stream also shows up as
        // an XML error, and this order gives the more precise message.
        if (dispositivo.excedeu())
            throw excesso(parte);
        if (dispositivo.falhou())
            throw danificada(parte, QStringLiteral("falha ao descompactar"));
        if (xml.hasError())
            throw danificada(parte, QStringLiteral("linha %1: %2").arg(xml.lineNumber()).arg(xml.errorString()));
    }

    // Returns the exception rather than throwing it, so that callers can throw it themselves.
    PlanilhaInvalida danificada(const QString &parte, const QString &detalhe) const
    {
        return PlanilhaInvalida(QStringLiteral("A planilha \"%1\" está danificada: a parte %2 não pode ser lida (%3).")
                                    .arg(m_nome, parte, detalhe));
    }

private:
    zip_int64_t indice(const QString &parte) const
    {
        // Flags 0 means an exact, case-sensitive match; the call returns -1 when the part is
        // absent.
        return zip_name_locate(m_zip, parte.toUtf8().constData(), 0);
    }
    PlanilhaInvalida excesso(const QString &parte) const
    {
        return PlanilhaInvalida(QStringLiteral("A planilha \"%1\" foi recusada: a parte %2 passa de %3 MB depois de "
                                               "descompactada.")
                                    .arg(m_nome, parte, mb(LeitorXlsx::kParteMaxima)));
    }

    QString m_nome;
    zip_t *m_zip = nullptr;
};

// The attribute r:id (whatever prefix the relationships namespace has).
QString idDaRelacao(const QXmlStreamAttributes &atributos)
{
    // Any namespaced attribute with the local name id matches, whatever its prefix. An unqualified
    // id attribute is skipped.
    for (const QXmlStreamAttribute &a : atributos)
        if (a.name() == u"id" && !a.namespaceUri().isEmpty())
            return a.value().toString();
    return {};
}

// A relationship's target as a part name: relative to the folder of the
// part that owns the relations, or absolute from the package's root.
QString alvo(const QString &pastaDaOrigem, const QString &target)
{
    // Example: from folder "xl", "worksheets/sheet1.xml" becomes "xl/worksheets/sheet1.xml".
    // "/xl/styles.xml" becomes "xl/styles.xml", and "../docProps/app.xml" is cleaned to
    // "docProps/app.xml".
    if (target.startsWith(u'/'))
        return QDir::cleanPath(target.mid(1));
    return QDir::cleanPath(pastaDaOrigem.isEmpty() ? target : pastaDaOrigem + u'/' + target);
}

QString pastaDe(const QString &parte)
{
    // "xl/workbook.xml" gives "xl". A name without a slash gives an empty folder, meaning the
    // package root.
    const int barra = parte.lastIndexOf(u'/');
    return barra < 0 ? QString() : parte.left(barra);
}

QString relacoesDe(const QString &parte)
{
    // "xl/workbook.xml" gives "xl/_rels/workbook.xml.rels". The empty part name, which stands for
    // the package itself, gives "_rels/.rels".
    const QString pasta = pastaDe(parte);
    const QString nome = parte.mid(pasta.isEmpty() ? 0 : pasta.size() + 1);
    return (pasta.isEmpty() ? QString() : pasta + u'/') + QStringLiteral("_rels/") + nome + QStringLiteral(".rels");
}

struct Relacao {
    QString id, tipo, alvo;
};

QList<Relacao> relacoes(const Pacote &pacote, const QString &parte)
{
    QList<Relacao> lista;
    const QString arquivo = relacoesDe(parte);
    // A part with no relations file yields an empty list, not an error.
    if (!pacote.tem(arquivo))
        return lista;
    pacote.percorre(arquivo, [&](QXmlStreamReader &xml) {
        if (xml.isStartElement() && xml.name() == u"Relationship") {
            const QXmlStreamAttributes a = xml.attributes();
            // External targets are URLs rather than parts of the package, so they are left out.
            if (a.value(QStringLiteral("TargetMode")) == u"External")
                return;
            lista.append({a.value(QStringLiteral("Id")).toString(), a.value(QStringLiteral("Type")).toString(),
                          alvo(pastaDe(parte), a.value(QStringLiteral("Target")).toString())});
        }
    });
    return lista;
}

// The text of a string item (<si> or <is>): its <t>, or the <t> of each of
// its rich-text runs; phonetic hints (<rPh>) are not part of the value.
QString textoRico(QXmlStreamReader &xml)
{
    // Must be called positioned on the item's start element. It reads until the end tag with the
    // same local name.
    const QString fim = xml.name().toString();
    QString texto;
    int foneticas = 0;
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType t = xml.readNext();
        if (t == QXmlStreamReader::StartElement) {
            // foneticas counts open <rPh> elements, so any <t> nested inside a phonetic hint is
            // ignored.
            if (xml.name() == u"rPh")
                ++foneticas;
            else if (xml.name() == u"t" && foneticas == 0)
                texto += xml.readElementText(QXmlStreamReader::IncludeChildElements);
        } else if (t == QXmlStreamReader::EndElement) {
            if (xml.name() == u"rPh")
                --foneticas;
            else if (xml.name() == fim)
                break;
        } else if (t == QXmlStreamReader::DTD || t == QXmlStreamReader::EntityReference) {
            // raiseError ends the caller's loop, and percorre then throws danificada. The partial
            // text returned here is discarded.
            xml.raiseError(QStringLiteral("entidade não aceita"));
        }
    }
    return texto;
}

// "AB12" -> column 27, row 12; false when it is not a cell reference.
bool referencia(QStringView r, int &coluna, int &linha)
{
    int i = 0, c = 0;
    // At most three uppercase letters are read. "A" is 1 and "AB" is 1 × 26 + 2 = 28, giving
    // column 27 once made zero-based. "XFD" is 16384, the last column allowed.
    while (i < r.size() && r[i] >= u'A' && r[i] <= u'Z' && i < 3)
        c = c * 26 + (r[i++].unicode() - u'A' + 1);
    // No letters, as in "12", or no digits, as in "AB", is not a reference. Lowercase letters and
    // a fourth letter make the toInt below fail.
    if (i == 0 || i == r.size())
        return false;
    bool ok = false;
    const int l = r.mid(i).toInt(&ok);
    if (!ok || l < 1 || l > kLinhaMaxima || c > kColunaMaxima)
        return false;
    coluna = c - 1;
    linha = l;
    return true;
}

} // namespace

bool LinhaLida::vazia() const
{
    // A cell holding only whitespace counts as empty.
    for (const CelulaLida &c : celulas)
        if (!c.texto.trimmed().isEmpty())
            return false;
    return true;
}

QList<LinhaLida> LeitorXlsx::primeiraPlanilha(const QString &caminho, int colunas)
{
    const QFileInfo info(caminho);
    const QString nome = info.fileName();
    QFile arquivo(caminho);
    if (!arquivo.open(QIODevice::ReadOnly))
        throw PlanilhaInvalida(QStringLiteral("Não foi possível abrir a planilha \"%1\": %2.")
                                   .arg(nome, arquivo.errorString()));
    // Only the first eight bytes are read, to check the signature; the file is closed again before
    // the zip is opened.
    const QByteArray inicio = arquivo.read(8);
    arquivo.close();
    // An Excel 97-2003 workbook is an OLE2 compound file.
    static const QByteArray kOle2("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
    // A file named .xls that does not begin with the zip signature "PK" is also refused. An
    // .xls-named file that is really a zip goes on to be read.
    if (inicio == kOle2 || (info.suffix().compare(u"xls", Qt::CaseInsensitive) == 0 && !inicio.startsWith("PK")))
        throw PlanilhaInvalida(QStringLiteral("O arquivo \"%1\" é uma planilha do Excel 97-2003 (.xls), que não é "
                                              "lida. Abra-o no Excel ou no LibreOffice, salve-o como \"Pasta de "
                                              "Trabalho do Excel (.xlsx)\" e importe o arquivo .xlsx.")
                                   .arg(nome));
    // The size the file system reports is checked before libzip opens the archive.
    if (info.size() > kArquivoMaximo)
        throw PlanilhaInvalida(
            QStringLiteral("A planilha \"%1\" passa de %2 MB e não é lida.").arg(nome, mb(kArquivoMaximo)));

    const Pacote pacote(caminho);
    // This default is used when the root relations name no officeDocument. When several match, the
    // last one wins.
    QString livro = QStringLiteral("xl/workbook.xml");
    for (const Relacao &r : relacoes(pacote, QString()))
        if (r.tipo.endsWith(u"/officeDocument"))
            livro = r.alvo;

    QString idDaPrimeira;
    pacote.percorre(livro, [&](QXmlStreamReader &xml) {
        // Only the first <sheet> is meant. A sheet without a namespaced id leaves idDaPrimeira
        // empty, so the next sheet's id is taken instead.
        if (idDaPrimeira.isEmpty() && xml.isStartElement() && xml.name() == u"sheet")
            idDaPrimeira = idDaRelacao(xml.attributes());
    });
    if (idDaPrimeira.isEmpty())
        throw PlanilhaInvalida(QStringLiteral("A planilha \"%1\" não tem nenhuma aba.").arg(nome));
    QString aba, textos;
    // The worksheet is found by the relationship id; any relation typed sharedStrings supplies the
    // string table.
    for (const Relacao &r : relacoes(pacote, livro)) {
        if (r.id == idDaPrimeira)
            aba = r.alvo;
        else if (r.tipo.endsWith(u"/sharedStrings"))
            textos = r.alvo;
    }
    if (aba.isEmpty())
        throw pacote.danificada(livro, QStringLiteral("a primeira aba não tem relação"));

    QStringList compartilhados;
    // A workbook without shared strings is accepted. A cell of type "s" in it then fails the index
    // check below.
    if (!textos.isEmpty())
        pacote.percorre(textos, [&](QXmlStreamReader &xml) {
            if (xml.isStartElement() && xml.name() == u"si")
                compartilhados << textoRico(xml);
        });

    // This state lives across callback invocations: the row being built, whether a row is open,
    // the last column, and the current cell's type and value.
    QList<LinhaLida> linhas;
    LinhaLida linha;
    bool dentroDaLinha = false;
    int coluna = -1;
    QString tipo, valor;
    bool temValor = false;
    pacote.percorre(aba, [&](QXmlStreamReader &xml) {
        if (xml.isStartElement()) {
            const QStringView n = xml.name();
            if (n == u"row") {
                int numero = 0;
                const QStringView r = xml.attributes().value(QStringLiteral("r"));
                if (!r.isEmpty()) {
                    bool ok = false;
                    numero = r.toInt(&ok);
                    if (!ok || numero < 1 || numero > kLinhaMaxima)
                        xml.raiseError(QStringLiteral("número de linha inválido"));
                } else {
                    // A row without r takes the previous row's number plus one; the first such row
                    // gets 1.
                    numero = (linhas.isEmpty() ? 0 : linhas.last().numero) + 1;
                }
                linha = LinhaLida{numero, {}};
                dentroDaLinha = true;
                // Set to -1 so that the row's first cell without r lands in column 0.
                coluna = -1;
            } else if (n == u"c" && dentroDaLinha) {
                const QStringView r = xml.attributes().value(QStringLiteral("r"));
                int numeroDaLinha = 0;
                // A cell without r takes the column after the previous cell. With r, the column
                // comes from the reference, and the row number in it is discarded.
                if (r.isEmpty())
                    ++coluna;
                else if (!referencia(r, coluna, numeroDaLinha))
                    xml.raiseError(QStringLiteral("referência de célula inválida"));
                tipo = xml.attributes().value(QStringLiteral("t")).toString();
                valor.clear();
                temValor = false;
            } else if (n == u"v") {
                valor = xml.readElementText(QXmlStreamReader::IncludeChildElements);
                temValor = true;
            } else if (n == u"is") {
                valor = textoRico(xml);
                temValor = true;
            } else if (n == u"f") {
                // The formula text is skipped, so the cell keeps the cached result from its <v>.
                xml.skipCurrentElement();
            }
        } else if (xml.isEndElement()) {
            const QStringView n = xml.name();
            if (n == u"c" && dentroDaLinha) {
                // Cells with no value, or beyond the first colunas columns, are dropped. Their
                // column still advances the counter for later cells without r.
                if (!temValor || coluna < 0 || coluna >= colunas)
                    return;
                CelulaLida celula;
                if (tipo == u"s") {
                    bool ok = false;
                    const int i = valor.trimmed().toInt(&ok);
                    // The value is a zero-based index into the shared strings: "3" is the fourth
                    // one.
                    if (!ok || i < 0 || i >= compartilhados.size()) {
                        xml.raiseError(QStringLiteral("célula com texto compartilhado inexistente"));
                        return;
                    }
                    celula.texto = compartilhados[i];
                } else {
                    celula.texto = valor;
                    // Only an untyped cell or type "n" is marked as a number. Types such as "str",
                    // "b", "e" and "inlineStr" keep their text with numero false.
                    celula.numero = tipo.isEmpty() || tipo == u"n";
                }
                // Empty cells pad the row up to the target column. A lone cell in D yields three
                // empty cells, then the cell itself.
                while (linha.celulas.size() <= coluna)
                    linha.celulas.append(CelulaLida{});
                linha.celulas[coluna] = celula;
            } else if (n == u"row" && dentroDaLinha) {
                // A row is stored only at its end tag.
                linhas.append(std::move(linha));
                dentroDaLinha = false;
            }
        }
    });
    return linhas;
}

} // namespace orvel
