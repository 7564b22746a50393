#include "CompiladorSpedPisCofins.h"

#include "erros/Erros.h"
#include "fields/Valor.h"
#include "sped/common/GeracaoSped.h"
#include "sped/common/SpedFileWriter.h"
#include "sped/common/SpedLine.h"

#include <QDir>
#include <QFile>
#include <QStringDecoder>
#include <QFileInfo>
#include <QHash>
#include <QMap>
#include <QSet>
#include <algorithm>
#include <array>
#include <filesystem>
#include <functional>
#include <map>

namespace orvel::sped::piscofins {

namespace {

// Longer lines are no SPED text: a file without line breaks must not fill
// the memory.
constexpr qint64 kMaiorLinha = 64 * 1024;

QByteArrayView semFimDeLinha(QByteArrayView linha)
{
    while (linha.endsWith('\n') || linha.endsWith('\r'))
        linha.chop(1);
    return linha;
}

// The n-th piece of a line cut at each "|" (1 is the text before the first).
QByteArrayView peca(QByteArrayView linha, int n)
{
    qsizetype inicio = 0;
    for (int i = 1; i < n; ++i) {
        const qsizetype separador = linha.indexOf('|', inicio);
        if (separador < 0)
            return {};
        inicio = separador + 1;
    }
    const qsizetype fim = linha.indexOf('|', inicio);
    return linha.sliced(inicio, (fim < 0 ? linha.size() : fim) - inicio);
}

// A line's register code: its second piece, trimmed.
QByteArray codigoDe(QByteArrayView linha)
{
    return peca(linha, 2).trimmed().toByteArray();
}

// Why a line is not Windows-1252 text, or empty when it is. A NUL byte
// belongs to no text file; bytes that read as UTF-8 sequences (an accented
// letter written as two bytes) would reach the authority's validator as two
// wrong characters; five byte values have no character in the code page.
QString foraDoWindows1252(QByteArrayView linha)
{
    if (linha.contains('\0'))
        return QStringLiteral("tem o byte nulo (NUL)");
    bool alto = false;
    for (const char c : linha) {
        const auto b = static_cast<unsigned char>(c);
        if (b == 0x81 || b == 0x8D || b == 0x8F || b == 0x90 || b == 0x9D)
            return QStringLiteral("tem o byte %1, que não é caractere do Windows-1252").arg(QString::number(b, 16).toUpper());
        alto = alto || b >= 0x80;
    }
    if (alto) {
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        (void)QString(utf8.decode(linha));
        if (!utf8.hasError())
            return QStringLiteral("está em UTF-8");
    }
    return {};
}

bool ehData(QByteArrayView texto)
{
    return texto.size() == 8 && std::all_of(texto.begin(), texto.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// EFD Contribuições' 0000 has the period in pieces 7 and 8 (after the
// bookkeeping type, the special situation and the previous receipt); EFD
// ICMS/IPI's has it in pieces 5 and 6.
bool cabecalhoDaEfdContribuicoes(QByteArrayView linha)
{
    return codigoDe(linha) == "0000" && ehData(peca(linha, 7)) && ehData(peca(linha, 8)) && !ehData(peca(linha, 5));
}

// A ddmmyyyy date of the 0000 as dd/mm/yyyy.
QString dataDoCabecalho(QByteArrayView data)
{
    const QString texto = QString::fromLatin1(data);
    return texto.left(2) + u'/' + texto.mid(2, 2) + u'/' + texto.mid(4);
}

} // namespace

// One input file: checked once from end to end, then read again only where
// a run of registers starts.
class ArquivoDeEntrada {
public:
    using Receptor = std::function<void(QByteArrayView linha, const QByteArray &codigo)>;

    explicit ArquivoDeEntrada(const QString &caminho) : m_arquivo(caminho) { }

    QString caminho() const { return m_arquivo.fileName(); }
    // Long reads look at the cancel every few thousand lines.
    void acompanha(const Progress *progresso) { m_progresso = progresso; }
    void examina();
    // The lines of the run of codes from `de` to `ate` (ordinal order of the
    // texts, both included): from the first line with such a code, while the
    // code stays among them.
    void percorreTrecho(const QByteArray &de, const QByteArray &ate, const Receptor &recebe);
    // The first line with the code; empty when there is none.
    QByteArray primeiraLinha(const QByteArray &codigo);
    // The lines after the run of `codigo`, in the file's order, while
    // `recebe` returns true.
    void percorreApos(const QByteArray &codigo, const std::function<bool(QByteArrayView, const QByteArray &)> &recebe);
    [[noreturn]] void recusa(const QString &motivo) const;
    // Refuses a file of another period, company or 0110 (regime and credit
    // method, one for the whole company) than the head office's, or holding
    // an establishment already among `vistos` (by its 0140's CNPJ).
    void confereComMatriz(const ArquivoDeEntrada &matriz, QSet<QByteArray> &vistos) const;

private:
    bool leLinha(QByteArray &linha);
    void confereBloco9(const QMap<QByteArray, qint64> &linhas, const QMap<QByteArray, qint64> &declaradas) const;

    QByteArray cnpj() const { return peca(m_cabecalho, 10).trimmed().toByteArray(); }
    QString periodo() const
    {
        return dataDoCabecalho(peca(m_cabecalho, 7)) + QStringLiteral(" a ") + dataDoCabecalho(peca(m_cabecalho, 8));
    }

    QFile m_arquivo;
    const Progress *m_progresso = nullptr;
    qint64 m_lidas = 0; // lines read, for the cancel
    QByteArray m_cabecalho; // the 0000 line
    QByteArray m_regime;    // the 0110 line
    QList<QByteArray> m_estabelecimentos; // the CNPJ of each 0140
    qint64 m_numero = 0; // lines read in the check, for its messages
    QHash<QByteArray, qint64> m_inicio; // where each code first appears
};

void ArquivoDeEntrada::recusa(const QString &motivo) const
{
    throw ErroMostrado(QStringLiteral("O arquivo %1 não pode ser juntado: %2")
                           .arg(QDir::toNativeSeparators(m_arquivo.fileName()), motivo));
}

bool ArquivoDeEntrada::leLinha(QByteArray &linha)
{
    linha = m_arquivo.readLine(kMaiorLinha);
    if (m_arquivo.error() != QFileDevice::NoError)
        recusa(QStringLiteral("erro de leitura (%1).").arg(m_arquivo.errorString()));
    if (linha.isEmpty())
        return false;
    if (m_progresso && ++m_lidas % 4096 == 0)
        m_progresso->verifica();
    if (!linha.endsWith('\n') && !m_arquivo.atEnd())
        recusa(QStringLiteral("a linha %1 tem mais de %2 caracteres; não é um arquivo SPED.")
                   .arg(m_numero + 1)
                   .arg(kMaiorLinha));
    return true;
}

void ArquivoDeEntrada::examina()
{
    const QFileInfo info(m_arquivo.fileName());
    if (!info.exists())
        recusa(QStringLiteral("arquivo não encontrado."));
    if (!info.isFile() || !m_arquivo.open(QIODevice::ReadOnly))
        recusa(QStringLiteral("não foi possível lê-lo."));
    QMap<QByteArray, qint64> linhas;
    QMap<QByteArray, qint64> declaradas; // by 9900
    QByteArray ultimoCodigo;
    qint64 total = -1; // by 9999
    QByteArray linha;
    for (qint64 posicao = m_arquivo.pos(); leLinha(linha); posicao = m_arquivo.pos()) {
        ++m_numero;
        const QByteArrayView texto = semFimDeLinha(linha);
        if (const QString problema = foraDoWindows1252(texto); !problema.isEmpty())
            recusa(QStringLiteral("a linha %1 %2; o arquivo da EFD PIS/COFINS é texto em Windows-1252, como o "
                                  "programa o grava.")
                       .arg(m_numero)
                       .arg(problema));
        if (texto.size() < 2 || !texto.startsWith('|') || !texto.endsWith('|'))
            recusa(QStringLiteral("a linha %1 está fora do formato |REG|campo|...|; o arquivo está incompleto ou "
                                  "não é da EFD PIS/COFINS.")
                       .arg(m_numero));
        if (m_numero == 1 && !cabecalhoDaEfdContribuicoes(texto))
            recusa(QStringLiteral("não é um arquivo da EFD PIS/COFINS (a primeira linha deve ser o registro 0000 da "
                                  "EFD Contribuições)."));
        if (m_numero == 1)
            m_cabecalho = texto.toByteArray();
        ultimoCodigo = codigoDe(texto);
        if (!m_inicio.contains(ultimoCodigo))
            m_inicio.insert(ultimoCodigo, posicao);
        ++linhas[ultimoCodigo];
        if (ultimoCodigo == "0110" && m_regime.isEmpty())
            m_regime = texto.trimmed().toByteArray();
        else if (ultimoCodigo == "0140")
            m_estabelecimentos << peca(texto, 5).trimmed().toByteArray();
        bool ok = false;
        if (ultimoCodigo == "9900") {
            const qint64 quantidade = peca(texto, 4).trimmed().toByteArray().toLongLong(&ok);
            declaradas.insert(peca(texto, 3).trimmed().toByteArray(), ok ? quantidade : -1);
        } else if (ultimoCodigo == "9999") {
            total = peca(texto, 3).trimmed().toByteArray().toLongLong(&ok);
        }
    }
    if (m_numero == 0)
        recusa(QStringLiteral("o arquivo está vazio."));
    if (ultimoCodigo != "9999")
        recusa(QStringLiteral("a última linha não é o registro 9999; o arquivo está incompleto."));
    if (total != m_numero)
        recusa(QStringLiteral("o registro 9999 declara %1 linhas e o arquivo tem %2; o arquivo está incompleto ou foi "
                              "alterado.")
                   .arg(total)
                   .arg(m_numero));
    confereBloco9(linhas, declaradas);
    // The merge writes the company's blocks C and M where these close them.
    for (const char *encerramento : {"C990", "M990"})
        if (!m_inicio.contains(encerramento))
            recusa(QStringLiteral("não tem o registro %1; o arquivo está incompleto.")
                       .arg(QLatin1String(encerramento)));
}

void ArquivoDeEntrada::confereBloco9(const QMap<QByteArray, qint64> &linhas,
                                     const QMap<QByteArray, qint64> &declaradas) const
{
    for (auto it = linhas.cbegin(); it != linhas.cend(); ++it)
        if (!declaradas.contains(it.key()))
            recusa(QStringLiteral("o registro %1 tem %2 linha(s) que o bloco 9 não declara.")
                       .arg(QString::fromLatin1(it.key()))
                       .arg(*it));
    for (auto it = declaradas.cbegin(); it != declaradas.cend(); ++it)
        if (*it != linhas.value(it.key()))
            recusa(QStringLiteral("o bloco 9 declara %1 linha(s) do registro %2 e o arquivo tem %3.")
                       .arg(*it)
                       .arg(QString::fromLatin1(it.key()))
                       .arg(linhas.value(it.key())));
}

void ArquivoDeEntrada::confereComMatriz(const ArquivoDeEntrada &matriz, QSet<QByteArray> &vistos) const
{
    if (periodo() != matriz.periodo())
        recusa(QStringLiteral("é do período de %1, e o da matriz é de %2.").arg(periodo(), matriz.periodo()));
    // The establishments of one company share the first eight digits of the CNPJ.
    if (cnpj().left(8) != matriz.cnpj().left(8))
        recusa(QStringLiteral("é do CNPJ %1, de outra empresa que a matriz (%2).")
                   .arg(QString::fromLatin1(cnpj()), QString::fromLatin1(matriz.cnpj())));
    if (m_regime != matriz.m_regime)
        recusa(QStringLiteral("o registro 0110 (%1) difere do da matriz (%2); o regime e o método de apropriação "
                              "dos créditos são os mesmos para toda a empresa.")
                   .arg(QString::fromLatin1(m_regime), QString::fromLatin1(matriz.m_regime)));
    for (const QByteArray &estabelecimento : m_estabelecimentos.isEmpty() ? QList{cnpj()} : m_estabelecimentos) {
        if (vistos.contains(estabelecimento))
            recusa(QStringLiteral("o estabelecimento de CNPJ %1 já está em outro arquivo da lista.")
                       .arg(QString::fromLatin1(estabelecimento)));
        vistos.insert(estabelecimento);
    }
}

void ArquivoDeEntrada::percorreTrecho(const QByteArray &de, const QByteArray &ate, const Receptor &recebe)
{
    qint64 inicio = -1;
    for (auto it = m_inicio.cbegin(); it != m_inicio.cend(); ++it)
        if (it.key() >= de && it.key() <= ate && (inicio < 0 || *it < inicio))
            inicio = *it;
    if (inicio < 0)
        return;
    if (!m_arquivo.seek(inicio))
        recusa(QStringLiteral("erro de leitura (%1).").arg(m_arquivo.errorString()));
    QByteArray linha;
    while (leLinha(linha)) {
        const QByteArrayView texto = semFimDeLinha(linha);
        const QByteArray codigo = codigoDe(texto);
        if (codigo < de || codigo > ate)
            return;
        recebe(texto, codigo);
    }
}

void ArquivoDeEntrada::percorreApos(const QByteArray &codigo,
                                    const std::function<bool(QByteArrayView, const QByteArray &)> &recebe)
{
    const auto inicio = m_inicio.constFind(codigo);
    if (inicio == m_inicio.cend())
        return;
    if (!m_arquivo.seek(*inicio))
        recusa(QStringLiteral("erro de leitura (%1).").arg(m_arquivo.errorString()));
    QByteArray linha;
    bool noTrecho = true;
    while (leLinha(linha)) {
        const QByteArrayView texto = semFimDeLinha(linha);
        const QByteArray codigoDaLinha = codigoDe(texto);
        noTrecho = noTrecho && codigoDaLinha == codigo;
        if (!noTrecho && !recebe(texto, codigoDaLinha))
            return;
    }
}

QByteArray ArquivoDeEntrada::primeiraLinha(const QByteArray &codigo)
{
    QByteArray primeira;
    percorreTrecho(codigo, codigo, [&](QByteArrayView linha, const QByteArray &) {
        if (primeira.isEmpty())
            primeira = linha.toByteArray();
    });
    return primeira;
}

namespace {

// The merged file's lines on their way out, counted per register in the
// order each code first appears (the order of block 9).
class SaidaContada {
public:
    explicit SaidaContada(LineSink &destino) : m_destino(destino) { }

    void escreve(QByteArrayView texto, const QByteArray &codigo)
    {
        m_destino.line(fromWindows1252(texto.toByteArray()));
        conta(codigo);
    }
    void escreve(const SpedLine &linha)
    {
        m_destino.line(linha.text());
        conta(linha.registro().toLatin1());
    }
    ArquivoDeEntrada::Receptor receptor()
    {
        return [this](QByteArrayView texto, const QByteArray &codigo) { escreve(texto, codigo); };
    }

    int total() const { return m_total; }
    int doRegistro(const QByteArray &codigo) const { return m_porRegistro.value(codigo); }
    int doBloco(char letra) const { return m_porBloco.value(letra); }
    const QList<QByteArray> &codigos() const { return m_codigos; }

private:
    void conta(const QByteArray &codigo)
    {
        if (!m_porRegistro.contains(codigo))
            m_codigos << codigo;
        ++m_porRegistro[codigo];
        ++m_porBloco[codigo.isEmpty() ? ' ' : codigo.at(0)];
        ++m_total;
    }

    LineSink &m_destino;
    QList<QByteArray> m_codigos;
    QHash<QByteArray, int> m_porRegistro;
    QHash<char, int> m_porBloco;
    int m_total = 0;
};

// Gross revenue apportionment (0111): the column sums over every file,
// written when the last file has the register and the sums are above zero.
void escreve0111(const std::vector<std::unique_ptr<ArquivoDeEntrada>> &arquivos, SaidaContada &saida)
{
    std::array<Valor, 5> somas{};
    bool ultimoTem = false;
    for (const auto &arquivo : arquivos) {
        const QByteArray linha = arquivo->primeiraLinha("0111");
        ultimoTem = !linha.isEmpty();
        for (int i = 0; i < 5; ++i)
            somas[i] += Valor::doTexto(QString::fromLatin1(peca(linha, i + 3))).value_or(Valor());
    }
    Valor total;
    for (Valor soma : somas)
        total += soma;
    if (!ultimoTem || total <= Valor())
        return;
    SpedLine linha(QStringLiteral("0111"));
    for (Valor soma : somas)
        linha.addValor(soma);
    saida.escreve(linha);
}

// Block C's opening: the first file with movement gives it (IND_MOV 0);
// when none has, the head office's.
void escreveC001(const std::vector<std::unique_ptr<ArquivoDeEntrada>> &arquivos, SaidaContada &saida)
{
    QByteArray abertura;
    for (const auto &arquivo : arquivos) {
        const QByteArray linha = arquivo->primeiraLinha("C001");
        if (linha.contains("|0|")) {
            abertura = linha;
            break;
        }
    }
    if (abertura.isEmpty())
        abertura = arquivos.front()->primeiraLinha("C001");
    if (!abertura.isEmpty())
        saida.escreve(abertura, "C001");
}

// Block M's non-taxed revenue of the company: each file's M400 (PIS) and
// M800 (COFINS) summed by CST and account, their M410/M810 by nature of
// revenue and account under them. Few keys (CSTs times accounts times
// natures), whatever the size of the files.
class ReceitasNaoTributadas {
public:
    void soma(ArquivoDeEntrada &arquivo)
    {
        Grupo *pis = nullptr;
        Grupo *cofins = nullptr;
        arquivo.percorreTrecho("M400", "M810", [&](QByteArrayView linha, const QByteArray &codigo) {
            if (codigo == "M400")
                pis = &m_pis[chave(linha)].somaDe(arquivo, linha);
            else if (codigo == "M800")
                cofins = &m_cofins[chave(linha)].somaDe(arquivo, linha);
            else if (codigo == "M410" && pis)
                pis->naturezas[chave(linha)].somaDe(arquivo, linha);
            else if (codigo == "M810" && cofins)
                cofins->naturezas[chave(linha)].somaDe(arquivo, linha);
        });
    }

    bool vazio() const { return m_pis.empty() && m_cofins.empty(); }
    void escrevePis(SaidaContada &saida) const { escreve(m_pis, "M400", "M410", saida); }
    void escreveCofins(SaidaContada &saida) const { escreve(m_cofins, "M800", "M810", saida); }

private:
    // CST (or nature of revenue) and account: the second and fourth pieces.
    using Chave = std::pair<QByteArray, QByteArray>;
    static Chave chave(QByteArrayView linha)
    {
        return {peca(linha, 3).trimmed().toByteArray(), peca(linha, 5).trimmed().toByteArray()};
    }

    struct Soma {
        Valor valor;
        QByteArray descricao; // the first one given

        Soma &somaDe(const ArquivoDeEntrada &arquivo, QByteArrayView linha)
        {
            const std::optional<Valor> lido = Valor::doTexto(QString::fromLatin1(peca(linha, 4).trimmed()));
            if (!lido)
                arquivo.recusa(QStringLiteral("o valor do registro %1 não é um número.")
                                   .arg(fromWindows1252(linha.toByteArray())));
            valor += *lido;
            if (descricao.isEmpty())
                descricao = peca(linha, 6).toByteArray();
            return *this;
        }
        void escreve(const char *registro, const Chave &chave, SaidaContada &saida) const
        {
            saida.escreve(SpedLine(QString::fromLatin1(registro))
                              .add(fromWindows1252(chave.first))
                              .addValor(valor)
                              .add(fromWindows1252(chave.second))
                              .add(fromWindows1252(descricao)));
        }
    };
    struct Grupo : Soma {
        std::map<Chave, Soma> naturezas;
        Grupo &somaDe(const ArquivoDeEntrada &arquivo, QByteArrayView linha)
        {
            Soma::somaDe(arquivo, linha);
            return *this;
        }
    };

    static void escreve(const std::map<Chave, Grupo> &grupos, const char *registro, const char *detalhe,
                        SaidaContada &saida)
    {
        for (const auto &[chave, grupo] : grupos) {
            grupo.escreve(registro, chave, saida);
            for (const auto &[natureza, soma] : grupo.naturezas)
                soma.escreve(detalhe, natureza, saida);
        }
    }

    std::map<Chave, Grupo> m_pis;
    std::map<Chave, Grupo> m_cofins;
};

// The head office's block M with the company's M400/M410 and M800/M810 in
// their places of the register order (after M300-M350 and M700), its own
// left out; M001 and M990 follow what is written.
class BlocoMDaEmpresa {
public:
    BlocoMDaEmpresa(const ReceitasNaoTributadas &receitas, SaidaContada &saida) : m_receitas(receitas), m_saida(saida)
    {
    }

    void escreve(QByteArrayView texto, const QByteArray &codigo)
    {
        if (codigo == "M400" || codigo == "M410" || codigo == "M800" || codigo == "M810")
            return;
        if (codigo == "M001") {
            if (m_receitas.vazio())
                m_saida.escreve(texto, codigo);
            else
                m_saida.escreve(SpedLine(QStringLiteral("M001")).add(0));
            return;
        }
        if (codigo > "M410")
            escrevePis();
        if (codigo > "M810")
            escreveCofins();
        if (codigo == "M990")
            m_saida.escreve(SpedLine(QStringLiteral("M990")).add(m_saida.doBloco('M') + 1));
        else
            m_saida.escreve(texto, codigo);
    }

private:
    void escrevePis()
    {
        if (!std::exchange(m_pisEscrito, true))
            m_receitas.escrevePis(m_saida);
    }
    void escreveCofins()
    {
        if (!std::exchange(m_cofinsEscrito, true))
            m_receitas.escreveCofins(m_saida);
    }

    const ReceitasNaoTributadas &m_receitas;
    SaidaContada &m_saida;
    bool m_pisEscrito = false;
    bool m_cofinsEscrito = false;
};

void escreveBloco9(SaidaContada &saida)
{
    // The codes before block 9; writing their 9900 lines adds 9900 itself.
    const QList<QByteArray> codigos = saida.codigos();
    for (const QByteArray &codigo : codigos)
        saida.escreve(SpedLine(QStringLiteral("9900")).add(QString::fromLatin1(codigo)).add(saida.doRegistro(codigo)));
    const int n = int(codigos.size());
    saida.escreve(SpedLine(QStringLiteral("9900")).add("9990").add(1));
    saida.escreve(SpedLine(QStringLiteral("9900")).add("9999").add(1));
    saida.escreve(SpedLine(QStringLiteral("9900")).add("9900").add(n + 3));
    saida.escreve(SpedLine(QStringLiteral("9990")).add(n + 6));
    saida.escreve(SpedLine(QStringLiteral("9999")).add(saida.total() + 1));
}

} // namespace

TClassCompiladorSpedPisCofins::TClassCompiladorSpedPisCofins(const QStringList &arquivos)
{
    for (const QString &caminho : arquivos)
        m_arquivos.push_back(std::make_unique<ArquivoDeEntrada>(caminho));
}

TClassCompiladorSpedPisCofins::~TClassCompiladorSpedPisCofins() = default;

void TClassCompiladorSpedPisCofins::examina(const Progress &progresso)
{
    if (m_examinados)
        return;
    if (m_arquivos.empty())
        throw ParametroInvalido(QStringLiteral("Informe o caminho do arquivo da EFD PIS/COFINS da MATRIZ"));
    for (std::size_t i = 0; i < m_arquivos.size(); ++i) {
        progresso.at(int(100 * i / m_arquivos.size()));
        m_arquivos[i]->acompanha(&progresso);
        m_arquivos[i]->examina();
        m_arquivos[i]->acompanha(nullptr);
    }
    QSet<QByteArray> estabelecimentos;
    for (const auto &arquivo : m_arquivos)
        arquivo->confereComMatriz(*m_arquivos.front(), estabelecimentos);
    m_examinados = true;
    progresso.at(100);
}

void TClassCompiladorSpedPisCofins::recusaSaidaSobreEntrada(const QString &saida) const
{
    namespace fs = std::filesystem;
    const fs::path destino(saida.toStdU16String());
    for (const auto &arquivo : m_arquivos) {
        std::error_code erro;
        // The same file by its device and node: a path written otherwise, a
        // symbolic link or a hard link all come to it.
        const bool mesmo = fs::equivalent(destino, fs::path(arquivo->caminho().toStdU16String()), erro);
        if (mesmo && !erro)
            throw ErroMostrado(QStringLiteral("O arquivo de saída %1 é o arquivo %2, um dos que serão juntados; "
                                              "escolha outro nome para o arquivo juntado.")
                                   .arg(QDir::toNativeSeparators(saida),
                                        QDir::toNativeSeparators(arquivo->caminho())));
    }
}

int TClassCompiladorSpedPisCofins::compilar(LineSink &destino, const Progress &progresso)
{
    examina(progresso.faixa(0, 40));
    for (const auto &arquivo : m_arquivos)
        arquivo->acompanha(&progresso);
    SaidaContada saida(destino);
    ArquivoDeEntrada &matriz = *m_arquivos.front();
    for (const char *codigo : {"0000", "0001", "0100", "0110"})
        matriz.percorreTrecho(codigo, codigo, saida.receptor());
    escreve0111(m_arquivos, saida);
    // Each establishment with its own participants, units, items and texts,
    // unmerged; the chart of accounts once, from the last file.
    for (const auto &arquivo : m_arquivos)
        arquivo->percorreTrecho("0140", arquivo == m_arquivos.back() ? "0500" : "0450", saida.receptor());
    saida.escreve(SpedLine(QStringLiteral("0990")).add(saida.total() + 1));
    progresso.at(45);
    matriz.percorreTrecho("A001", "A990", saida.receptor());
    escreveC001(m_arquivos, saida);
    for (std::size_t i = 0; i < m_arquivos.size(); ++i) {
        m_arquivos[i]->percorreTrecho("C010", "C609", saida.receptor());
        progresso.at(45 + int(45 * (i + 1) / m_arquivos.size()));
    }
    // Counted from what was written: each file's own C001 and C990 are left
    // out and the merged pair counted once.
    if (saida.doBloco('C') > 0)
        saida.escreve(SpedLine(QStringLiteral("C990")).add(saida.doBloco('C') + 1));
    ReceitasNaoTributadas receitas;
    for (const auto &arquivo : m_arquivos)
        receitas.soma(*arquivo);
    // The head office's blocks after C, whichever it has, in its order, up to
    // 9001; block 9 is counted again.
    BlocoMDaEmpresa blocoM(receitas, saida);
    matriz.percorreApos("C990", [&](QByteArrayView texto, const QByteArray &codigo) {
        if (codigo.startsWith('9') && codigo != "9001")
            return false;
        if (codigo.startsWith('M'))
            blocoM.escreve(texto, codigo);
        else
            saida.escreve(texto, codigo);
        return true;
    });
    escreveBloco9(saida);
    for (const auto &arquivo : m_arquivos)
        arquivo->acompanha(nullptr);
    progresso.at(100);
    return saida.total();
}

ArquivoGerado gravaJuncao(TClassCompiladorSpedPisCofins &compilador, const QString &saida, const Progress &progresso)
{
    // Both checked before the output file is even created.
    compilador.recusaSaidaSobreEntrada(saida);
    compilador.examina(progresso.faixa(0, 40));
    const QString falha = QStringLiteral("Não foi possível gravar o arquivo %1.").arg(QDir::toNativeSeparators(saida));
    ArquivoGerado arquivo = gravaArquivoSped(
        saida, [&](LineSink &destino) { return compilador.compilar(destino, progresso.faixa(40, 95)); }, falha);
    arquivo.verificacao = verificaArquivoGerado(saida);
    progresso.at(100);
    return arquivo;
}

ArquivoGerado juntaArquivosPisCofins(const QStringList &arquivos, const QString &saida, const Progress &progresso)
{
    TClassCompiladorSpedPisCofins compilador(arquivos);
    return gravaJuncao(compilador, saida, progresso);
}

} // namespace orvel::sped::piscofins
