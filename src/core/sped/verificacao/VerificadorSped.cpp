/*
 * Checks a SPED file line by line against the layout of its type and version. Leitura reads each
 * line into a fixed buffer, reports byte-level problems (length, line end, code page) and splits
 * the line into fields. On the first line it identifies the file type from the 0000 header, loads
 * the layout and creates the checks. Each later line found in the layout goes to every check in
 * creation order, and after the last line each check's fim runs. verificaArquivoSped opens the
 * file, keeps findings up to a limit while counting all of them, and sorts the kept ones by line.
 */
#include "VerificadorSped.h"

#include "ConferenciasDeConteudo.h"
#include "erros/Erros.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <memory>

namespace orvel::sped {

namespace {

// Longer lines are reported and skipped, so a file without line breaks
// cannot fill the memory.
constexpr qint64 kMaiorLinha = 64 * 1024;

// The file types by their header. Both 0000 lines carry the period as two
// dates side by side: EFD ICMS/IPI in fields 4 and 5 (after COD_VER and
// COD_FIN), EFD Contribuições in fields 6 and 7 (after the bookkeeping type,
// the special situation and the previous receipt). Where the dates do not
// tell (both missing or malformed), the field count does: 14 in EFD
// Contribuições, 15 in EFD ICMS/IPI.
QString tipoDoArquivo(const LinhaLida &cabecalho)
{
    // True for exactly eight digits, the ddmmyyyy shape; no calendar check is needed to tell the
    // two layouts apart.
    const auto data = [&](int campo) {
        const QByteArrayView v = cabecalho.campo(campo);
        return v.size() == 8 && std::all_of(v.begin(), v.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    const bool icmsIpi = data(4) && data(5);
    const bool contribuicoes = data(6) && data(7);
    // For example, an EFD ICMS/IPI header has dates in fields 4 and 5 but not in 6, so only
    // icmsIpi holds. When both or neither hold, the field count decides.
    if (icmsIpi != contribuicoes)
        return contribuicoes ? QStringLiteral("efd-contribuicoes") : QStringLiteral("efd-icms-ipi");
    return cabecalho.campos.size() == 14 ? QStringLiteral("efd-contribuicoes") : QStringLiteral("efd-icms-ipi");
}

// Byte 0x81, 0x8D, 0x8F, 0x90 and 0x9D have no character in Windows-1252;
// control characters are no text either.
bool foraDoWindows1252(uchar c)
{
    // Tab and every other byte below 0x20 are rejected as well.
    return c < 0x20 || c == 0x7F || c == 0x81 || c == 0x8D || c == 0x8F || c == 0x90 || c == 0x9D;
}

// An accented letter written in UTF-8 (two bytes, lead 0xC2 to 0xDF): the
// file was saved in the wrong code page.
bool pareceUtf8(uchar lider, uchar seguinte)
{
    return lider >= 0xC2 && lider <= 0xDF && seguinte >= 0x80 && seguinte <= 0xBF;
}

QString problemaDeCodificacao(QByteArrayView texto)
{
    // Only the first problem in a line is reported, and positions are 1-based. CR is tested before
    // the control-byte check, which would otherwise catch it with a less specific message.
    for (qsizetype i = 0; i < texto.size(); ++i) {
        const uchar c = uchar(texto[i]);
        if (c == '\r')
            return QStringLiteral("CR no meio da linha; só o fim da linha leva CR LF.");
        if (foraDoWindows1252(c))
            return QStringLiteral("Byte 0x%1 na posição %2 não é texto Windows-1252.")
                .arg(QString::number(c, 16).toUpper().rightJustified(2, u'0'))
                .arg(i + 1);
        // The next byte is looked at too, so a two-byte UTF-8 sequence is reported at its first
        // byte.
        if (i + 1 < texto.size() && pareceUtf8(c, uchar(texto[i + 1])))
            return QStringLiteral("Texto em UTF-8 na posição %1; o arquivo deve estar em Windows-1252.").arg(i + 1);
    }
    return {};
}

class Leitura {
public:
    Leitura(QIODevice &origem, const Relator &relator) : m_origem(origem), m_relator(relator) { }

    qint64 verifica();

private:
    bool proximaLinha();
    void confereBytes();
    bool separaCampos();
    void preparaLeiaute();

    QIODevice &m_origem;
    const Relator &m_relator;
    // Allocated once and reused for every line; readLine stops one byte short of the size it is
    // given, leaving room for a terminating zero.
    QByteArray m_buffer = QByteArray(kMaiorLinha + 2, Qt::Uninitialized);
    QByteArrayView m_texto; // the line without its end
    QByteArrayView m_fim;   // "\r\n", "\n" or nothing
    bool m_longa = false;
    LinhaLida m_linha;
    std::optional<LeiauteSped> m_leiaute;
    std::vector<std::unique_ptr<Conferencia>> m_conferencias;
    // Owned by m_conferencias. It is kept separately because lines that cannot be split, or are
    // not in the layout, still go to this check alone.
    ConferenciaDeContagens *m_contagens = nullptr;
    bool m_semLeiaute = false;
    bool m_encerrado = false; // 9999 was read: what follows is no part of the file
};

bool Leitura::proximaLinha()
{
    const qint64 lidos = m_origem.readLine(m_buffer.data(), m_buffer.size());
    // A return of 0 or -1 (end of data or a read error) ends the loop in verifica.
    if (lidos <= 0)
        return false;
    ++m_linha.numero;
    QByteArrayView linha(m_buffer.constData(), lidos);
    m_longa = false;
    // A full buffer with no LF while data remains means the line was cut. The rest, up to the next
    // LF, is read and dropped, so the next read starts on a new line.
    if (!linha.endsWith('\n') && !m_origem.atEnd()) {
        m_longa = true;
        char c = 0;
        while (m_origem.getChar(&c) && c != '\n') { }
    }
    // The byte-order mark is reported and removed only on the first line, so that line can still
    // be recognised as 0000.
    if (m_linha.numero == 1 && linha.startsWith("\xEF\xBB\xBF")) {
        m_relator.relata(1, QByteArrayView(),
                         QStringLiteral("Marca de UTF-8 (BOM) no início; o arquivo deve estar em Windows-1252."));
        linha = linha.sliced(3);
    }
    // CR LF is tested before LF, so m_texto never keeps the CR.
    m_fim = linha.endsWith("\r\n") ? QByteArrayView("\r\n")
        : linha.endsWith('\n')     ? QByteArrayView("\n")
                                   : QByteArrayView();
    m_texto = linha.chopped(m_fim.size());
    return true;
}

void Leitura::confereBytes()
{
    // A cut line is reported once and not examined further; its m_texto holds only the start of
    // the line.
    if (m_longa) {
        m_relator.relata(m_linha.numero, QByteArrayView(),
                         QStringLiteral("Linha com mais de %1 caracteres; não foi conferida.").arg(kMaiorLinha));
        return;
    }
    // A missing line end can only occur on the last line, because any other line read without LF
    // was already caught as long.
    if (m_fim == "\n")
        m_relator.relata(m_linha.numero, QByteArrayView(),
                         QStringLiteral("A linha termina só com LF; o fim de linha deve ser CR LF."));
    else if (m_fim.isEmpty())
        m_relator.relata(m_linha.numero, QByteArrayView(), QStringLiteral("A última linha não termina com CR LF."));
    if (const QString problema = problemaDeCodificacao(m_texto); !problema.isEmpty())
        m_relator.relata(m_linha.numero, QByteArrayView(), problema);
}

// "|REG|a|b|" into REG, a, b; false (reported) when the line has not that form.
bool Leitura::separaCampos()
{
    m_linha.campos.clear();
    m_linha.registro = nullptr;
    // The fields stay empty, so reg() of a long line is empty.
    if (m_longa)
        return false;
    // At least || is needed: one opening bar and one closing bar.
    if (m_texto.size() < 2 || !m_texto.startsWith('|') || !m_texto.endsWith('|')) {
        m_relator.relata(m_linha.numero, QByteArrayView(),
                         m_texto.isEmpty() ? QStringLiteral("Linha em branco.")
                                           : QStringLiteral("Linha fora do formato |REG|campo|...|campo|."));
        return false;
    }
    // For example, |C100|a||b| gives corpo C100|a||b and the fields C100, a, empty, b. The loop
    // runs up to and including corpo.size() so that the last field is emitted.
    const QByteArrayView corpo = m_texto.sliced(1, m_texto.size() - 2);
    qsizetype inicio = 0;
    for (qsizetype i = 0; i <= corpo.size(); ++i)
        if (i == corpo.size() || corpo[i] == '|') {
            m_linha.campos.append(corpo.sliced(inicio, i - inicio));
            inicio = i + 1;
        }
    return true;
}

void Leitura::preparaLeiaute()
{
    // Set first so that every early return leaves the rest of the file unchecked.
    m_semLeiaute = true;
    if (m_linha.reg() != "0000") {
        m_relator.relata(m_linha, 0, QStringLiteral("O arquivo deve começar pelo registro 0000; não foi conferido."));
        return;
    }
    const QString tipo = tipoDoArquivo(m_linha);
    // COD_VER is field 2 in both types; carrega refuses anything but three digits before it builds
    // a path.
    const QString versao = QString::fromLatin1(m_linha.campo(2));
    m_leiaute = LeiauteSped::carrega(tipo, versao);
    if (!m_leiaute) {
        // versoes is sorted by name, so its first and last entries give the known range shown in
        // the message.
        const QStringList conhecidas = LeiauteSped::versoes(tipo);
        m_relator.relata(m_linha, 2,
                         conhecidas.isEmpty()
                             ? QStringLiteral("O programa não tem o leiaute deste tipo de arquivo; não foi conferido.")
                             : QStringLiteral("Versão de leiaute «%1» desconhecida (o programa conhece de %2 a %3); "
                                              "não foi conferido.")
                                   .arg(textoDoArquivo(m_linha.campo(2)), conhecidas.first(), conhecidas.last()));
        return;
    }
    m_semLeiaute = false;
    // The order of these push_back calls is the order in which every line reaches the checks.
    auto contagens = std::make_unique<ConferenciaDeContagens>(*m_leiaute, m_relator);
    m_contagens = contagens.get();
    m_conferencias.push_back(std::move(contagens));
    m_conferencias.push_back(std::make_unique<ConferenciaDeCampos>(*m_leiaute, m_relator));
    m_conferencias.push_back(std::make_unique<ConferenciaDeHierarquia>(*m_leiaute, m_relator));
    m_conferencias.push_back(std::make_unique<ConferenciaDeReferencias>(*m_leiaute, m_relator));
    m_conferencias.push_back(std::make_unique<ConferenciaDeTotais>(*m_leiaute, m_relator));
    m_conferencias.push_back(std::make_unique<ConferenciaDeConteudo>(*m_leiaute, m_relator));
    m_conferencias.push_back(std::make_unique<ConferenciaDeDocumentosEletronicos>(*m_leiaute, m_relator));
    m_conferencias.push_back(std::make_unique<ConferenciaDeCalculos>(*m_leiaute, m_relator));
    m_conferencias.push_back(std::make_unique<ConferenciaDeAnaliticos>(*m_leiaute, m_relator));
    m_conferencias.push_back(std::make_unique<ConferenciaDeFilhos>(*m_leiaute, m_relator));
    m_conferencias.push_back(std::make_unique<ConferenciaDoQuestionario>(*m_leiaute, m_relator));
}

qint64 Leitura::verifica()
{
    while (proximaLinha()) {
        confereBytes();
        const bool separada = separaCampos();
        // The layout is chosen only from the first line. If that line cannot be split, no field
        // checks run for the file, although confereBytes still runs on every line.
        if (m_linha.numero == 1 && separada)
            preparaLeiaute();
        else if (m_linha.numero == 1)
            m_semLeiaute = true;
        if (m_semLeiaute)
            continue;
        if (m_encerrado) {
            // After the closing register, only lines that split are reported here; a line that did
            // not split was already reported by separaCampos.
            if (separada)
                m_relator.relata(m_linha.numero, m_linha.reg(),
                                 QStringLiteral("Linha depois do registro 9999, que encerra o arquivo."));
            continue;
        }
        if (!separada) {
            // A line that did not split still reaches the counting check.
            m_contagens->linha(m_linha);
            continue;
        }
        m_linha.registro = m_leiaute->registro(m_linha.reg());
        if (!m_linha.registro) {
            m_relator.relata(m_linha, 0,
                             QStringLiteral("O registro %1 não existe no leiaute %2.")
                                 .arg(textoDoArquivo(m_linha.reg()), m_leiaute->versao()));
            m_contagens->linha(m_linha);
            continue;
        }
        for (const auto &conferencia : m_conferencias)
            conferencia->linha(m_linha);
        // A level-0 register other than the layout's first one closes the file.
        m_encerrado = m_linha.registro->nivel == 0 && m_linha.registro->ordem > 0;
    }
    if (m_linha.numero == 0)
        m_relator.relata(0, QByteArrayView(), QStringLiteral("O arquivo está vazio."));
    // fim runs even for an empty file; without a layout the list is empty and nothing runs.
    for (const auto &conferencia : m_conferencias)
        conferencia->fim(m_linha.numero);
    return m_linha.numero;
}

} // namespace

VerificadorSped::VerificadorSped(ReceptorDeAchados receptor) : m_receptor(std::move(receptor))
{
}

qint64 VerificadorSped::verifica(QIODevice &origem)
{
    const Relator relator(m_receptor);
    // Leitura holds a reference to relator, which lives until this statement ends.
    return Leitura(origem, relator).verifica();
}

QString ResultadoVerificacao::resumo() const
{
    if (totalDeAchados == 0)
        return QStringLiteral("Nenhum problema encontrado.");
    const auto quantos = [](qint64 n, const char *um, const char *varios) {
        return n == 1 ? QStringLiteral("1 ") + QLatin1String(um)
                      : QString::number(n) + u' ' + QLatin1String(varios);
    };
    // Every finding not counted as Erro counts as a warning here.
    const qint64 avisos = totalDeAchados - erros;
    if (avisos == 0)
        return quantos(erros, "erro encontrado.", "erros encontrados.");
    if (erros == 0)
        return quantos(avisos, "aviso encontrado.", "avisos encontrados.");
    // For example, 3 errors and 1 warning give "3 erros e 1 aviso encontrados."
    return quantos(erros, "erro", "erros") + QStringLiteral(" e ") + quantos(avisos, "aviso", "avisos")
        + QStringLiteral(" encontrados.");
}

ResultadoVerificacao verificaArquivoSped(const QString &caminho, int limite)
{
    QFile arquivo(caminho);
    const QFileInfo info(caminho);
    // Opening is tried only once the path is known to exist and be a regular file, so any failure
    // to open is reported as a permission problem.
    const QString motivo = !info.exists()    ? QStringLiteral("arquivo não encontrado")
        : !info.isFile()                     ? QStringLiteral("não é um arquivo")
        : !arquivo.open(QIODevice::ReadOnly) ? QStringLiteral("sem permissão de leitura")
                                             : QString();
    if (!motivo.isEmpty())
        throw ErroMostrado(QStringLiteral("Não foi possível ler o arquivo %1: %2.").arg(caminho, motivo));
    ResultadoVerificacao resultado;
    VerificadorSped verificador([&](const Achado &achado) {
        // Findings past the limit are dropped but still counted, so the totals and resumo cover
        // the whole file. The findings kept are the first ones reported, not those with the lowest
        // line numbers.
        if (resultado.achados.size() < limite)
            resultado.achados.append(achado);
        ++resultado.totalDeAchados;
        if (achado.gravidade == Gravidade::Erro)
            ++resultado.erros;
    });
    resultado.linhas = verificador.verifica(arquivo);
    // A read error makes readLine stop as if the file had ended, so the device's error state is
    // checked after reading.
    if (arquivo.error() != QFileDevice::NoError)
        throw ErroMostrado(
            QStringLiteral("Erro de leitura no arquivo %1, depois da linha %2.").arg(caminho).arg(resultado.linhas));
    // Findings arrive in the order the checks report them, not necessarily in line order;
    // stable_sort keeps that reporting order among findings on the same line.
    std::stable_sort(resultado.achados.begin(), resultado.achados.end(),
                     [](const Achado &a, const Achado &b) { return a.linha < b.linha; });
    return resultado;
}

} // namespace orvel::sped
