/*
 * Loads the layout of one SPED file type and version from tab-separated tables kept in the
 * program's resources under :/layouts/<tipo>. carrega reads the version's register table into
 * RegistroLeiaute entries, each with its fields in order. It then reads every shared rule table of
 * the type through regras, which checks each row's column count and puts the table's path in front
 * of the row so that later errors can name it. Domains are loaded first into a shared hash,
 * because fields keep pointers into it. A malformed row throws std::runtime_error through
 * tabelaInvalida; a missing version table gives an empty optional, and a missing rule table gives
 * no rules.
 */
#include "LeiauteSped.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>

#include <stdexcept>

namespace orvel::sped {

namespace {

QString pastaDoTipo(const QString &tipo)
{
    return QStringLiteral(":/layouts/") + tipo;
}

// The rows of a table: tab-separated columns, a first row of column names,
// lines starting with "#" are comments. Empty when the table does not exist.
std::optional<QList<QStringList>> linhasDaTabela(const QString &caminho)
{
    QFile arquivo(caminho);
    // A table that cannot be opened counts as absent, not as an error.
    if (!arquivo.open(QIODevice::ReadOnly))
        return std::nullopt;
    QList<QStringList> linhas;
    bool cabecalho = true;
    for (const QByteArray &bruta : arquivo.readAll().split('\n')) {
        // Removing CR lets tables saved with CR LF endings parse the same as LF ones; otherwise
        // the last column would keep a trailing CR.
        const QString linha = QString::fromUtf8(bruta).remove(u'\r');
        if (linha.trimmed().isEmpty() || linha.startsWith(u'#'))
            continue;
        // std::exchange returns the old flag and clears it, so the first row that is neither blank
        // nor a comment is dropped as the header and every later one is kept.
        if (!std::exchange(cabecalho, false))
            linhas << linha.split(u'\t');
    }
    return linhas;
}

[[noreturn]] void tabelaInvalida(const QString &caminho, const QStringList &linha)
{
    // The message carries the table path and the offending row joined by spaces, so the bad
    // resource row can be found.
    throw std::runtime_error(
        QStringLiteral("Tabela de leiaute inválida (%1): %2").arg(caminho, linha.join(u' ')).toStdString());
}

CampoLeiaute::Tipo tipoDoCampo(const QString &texto, const QString &caminho, const QStringList &linha)
{
    if (texto == u"C")
        return CampoLeiaute::Tipo::Texto;
    if (texto == u"N")
        return CampoLeiaute::Tipo::Numero;
    if (texto == u"D")
        return CampoLeiaute::Tipo::Data;
    // Any code other than C, N or D throws; tabelaInvalida never returns, so no return value is
    // missing here.
    tabelaInvalida(caminho, linha);
}

Gravidade gravidadeDe(const QString &texto, const QString &caminho, const QStringList &linha)
{
    if (texto == u"erro")
        return Gravidade::Erro;
    if (texto == u"aviso")
        return Gravidade::Aviso;
    tabelaInvalida(caminho, linha);
}

// The rows of a rule table of the file type, each checked for its column
// count; none when the type has no such table.
QList<QStringList> regras(const QString &pasta, const char *nome, qsizetype colunas)
{
    const QString caminho = pasta + u'/' + QLatin1String(nome);
    // value_or turns an absent table into no rows, so an optional rule table simply adds no rules.
    QList<QStringList> linhas = linhasDaTabela(caminho).value_or(QList<QStringList>());
    for (QStringList &l : linhas) {
        // The count is checked before the path is prepended, so a 3-column table yields rows of 4
        // entries in which the table's column 1 is l[1].
        if (l.size() != colunas)
            tabelaInvalida(caminho, l);
        l.prepend(caminho); // for the row's own messages
    }
    return linhas;
}

QDate dataDaTabela(const QString &texto)
{
    return QDate::fromString(texto, QStringLiteral("ddMMyyyy"));
}

} // namespace

int RegistroLeiaute::campo(const QString &nome) const
{
    // Linear search over the fields. The result is 1-based, so REG, the first field, is 1 and 0 is
    // left to mean not found.
    for (int i = 0; i < campos.size(); ++i)
        if (campos[i].nome == nome)
            return i + 1;
    return 0;
}

QStringList LeiauteSped::versoes(const QString &tipo)
{
    QStringList versoes;
    // Matches three-character names ending in .tsv, sorted by name, so the first and last entries
    // are the lowest and highest versions when all names are three digits.
    for (const QString &nome : QDir(pastaDoTipo(tipo)).entryList({QStringLiteral("???.tsv")}, QDir::Files, QDir::Name))
        versoes << nome.left(3);
    return versoes;
}

std::optional<LeiauteSped> LeiauteSped::carrega(const QString &tipo, const QString &versao)
{
    // Only a three-digit version names a table; anything else from a file's
    // header never becomes a path.
    static const QRegularExpression tresDigitos(QStringLiteral("^\\d{3}$"));
    if (!tresDigitos.match(versao).hasMatch())
        return std::nullopt;
    const QString pasta = pastaDoTipo(tipo);
    const QString caminho = pasta + u'/' + versao + QStringLiteral(".tsv");
    const std::optional<QList<QStringList>> linhas = linhasDaTabela(caminho);
    if (!linhas)
        return std::nullopt;

    LeiauteSped leiaute;
    leiaute.m_tipo = tipo;
    leiaute.m_versao = versao;
    auto dominios = std::make_shared<QHash<QString, QSet<QByteArray>>>();
    // Domains must be loaded before the register rows, which point into this hash, and the hash is
    // not modified after this loop, so those pointers stay valid. Each row is a name and
    // comma-separated values; a repeated name replaces the earlier set.
    for (const QStringList &l : regras(pasta, "dominios.tsv", 2)) {
        QSet<QByteArray> valores;
        for (const QString &v : l[2].split(u','))
            valores.insert(v.toLatin1());
        dominios->insert(l[1], valores);
    }
    leiaute.m_dominios = dominios;
    for (const QStringList &l : *linhas) {
        // The obligation and domain columns may be missing or empty on a
        // row: no rule for that field.
        if (l.size() < 8 || l.size() > 10)
            tabelaInvalida(caminho, l);
        const QByteArray codigo = l[0].toLatin1();
        // The first row of a register creates it. Its ordem is its index in m_registros, so
        // registers keep the table's order, and each new block letter is appended in the order it
        // is first seen.
        if (!leiaute.m_porCodigo.contains(codigo)) {
            RegistroLeiaute r;
            r.codigo = codigo;
            r.pai = l[1].toLatin1();
            r.nivel = l[2].toInt();
            r.ordem = int(leiaute.m_registros.size());
            leiaute.m_porCodigo.insert(codigo, r.ordem);
            leiaute.m_registros << r;
            if (!leiaute.m_blocos.contains(codigo.at(0)))
                leiaute.m_blocos += codigo.at(0);
        }
        RegistroLeiaute &r = leiaute.m_registros[leiaute.m_porCodigo.value(codigo)];
        // Field numbers must run 1, 2, 3... within a register: with two fields already read, the
        // next row for that register must say 3, or the table is rejected.
        if (l[3].toInt() != r.campos.size() + 1)
            tabelaInvalida(caminho, l);
        CampoLeiaute campo{l[4], tipoDoCampo(l[5], caminho, l), l[6].toInt(), l[7].toInt()};
        // QStringList::value returns an empty string for a missing column, so an 8-column row gets
        // no obligation and no domain.
        const QString obrigacao = l.value(8), dominio = l.value(9);
        if (!obrigacao.isEmpty() && obrigacao != u"O" && obrigacao != u"OC" && obrigacao != u"N")
            tabelaInvalida(caminho, l);
        // Only O marks a field as mandatory; OC and N are accepted but leave the field optional.
        campo.obrigatorio = obrigacao == u"O";
        // ATE_DT_FIN is not a domain but a flag for dates bounded by the period's end; any other
        // name must exist in dominios.tsv.
        if (dominio == u"ATE_DT_FIN")
            campo.ateFimDoPeriodo = true;
        else if (!dominio.isEmpty()) {
            const auto valores = dominios->constFind(dominio);
            if (valores == dominios->cend())
                tabelaInvalida(caminho, l);
            // Address of the set inside the shared hash. It survives copies of the layout because
            // copies share the hash rather than duplicating it.
            campo.dominio = &*valores;
        }
        r.campos << campo;
    }

    for (const QStringList &l : regras(pasta, "referencias.tsv", 3))
        leiaute.m_referencias << ReferenciaLeiaute{l[1], l[2].toLatin1(), l[3]};
    for (const QStringList &l : regras(pasta, "totais.tsv", 7))
        leiaute.m_totais << TotalLeiaute{l[1].toLatin1(), l[2], l[3].toLatin1(), l[4], l[5],
                                         l[6].split(u',', Qt::SkipEmptyParts), gravidadeDe(l[7], l[0], l)};
    for (const QStringList &l : regras(pasta, "analiticos.tsv", 5))
        leiaute.m_analiticos << AnaliticoLeiaute{l[1].toLatin1(), l[2].toLatin1(), l[3].split(u','),
                                                 l[4].split(u','), gravidadeDe(l[5], l[0], l)};
    static const QRegularExpression termo(QStringLiteral("([+-])([A-Za-z0-9_]+)"));
    for (const QStringList &l : regras(pasta, "identidades.tsv", 5)) {
        IdentidadeLeiaute identidade{l[1].toLatin1(), l[2], {}, l[4] == u"positivo", gravidadeDe(l[5], l[0], l)};
        // Each +NAME or -NAME becomes a sign and a field, so +A-B gives (1, A) and (-1, B); text
        // that matches no term is ignored.
        for (auto it = termo.globalMatch(l[3]); it.hasNext();) {
            const QRegularExpressionMatch m = it.next();
            identidade.termos.append({m.captured(1) == u"-" ? -1 : 1, m.captured(2)});
        }
        // A row with no terms, or with anything in column 4 other than positivo, is malformed.
        if (identidade.termos.isEmpty() || (!l[4].isEmpty() && !identidade.positivo))
            tabelaInvalida(l[0], l);
        leiaute.m_identidades << identidade;
    }
    for (const QStringList &l : regras(pasta, "calculos.tsv", 6)) {
        const int divisor = l[5].toInt();
        // A zero or negative divisor is rejected, and so is a non-number, which toInt turns into
        // 0.
        if (divisor <= 0)
            tabelaInvalida(l[0], l);
        leiaute.m_calculos << CalculoLeiaute{l[1].toLatin1(), l[2], l[3], l[4], divisor, gravidadeDe(l[6], l[0], l)};
    }
    for (const QStringList &l : regras(pasta, "filhos.tsv", 3))
        leiaute.m_filhos << FilhoObrigatorio{l[1].toLatin1(), l[2].toLatin1(), gravidadeDe(l[3], l[0], l)};
    for (const QStringList &l : regras(pasta, "blocos.tsv", 3)) {
        const QDate desde = dataDaTabela(l[2]);
        // The block must be one character. The date is either empty, giving an invalid QDate and
        // so no date condition, or in ddMMyyyy form such as 01012020.
        if (l[1].size() != 1 || (!l[2].isEmpty() && !desde.isValid()))
            tabelaInvalida(l[0], l);
        leiaute.m_blocosCondicionais << BlocoCondicional{char(l[1].at(0).toLatin1()), desde, l[3].toLatin1()};
    }
    for (const QStringList &l : regras(pasta, "situacoes.tsv", 2))
        leiaute.m_camposDeCancelado.insert(l[1].toLatin1(), l[2].split(u','));
    for (const QStringList &l : regras(pasta, "semuso.tsv", 2))
        leiaute.m_semUso.insert(l[1].toLatin1(), gravidadeDe(l[2], l[0], l));
    return leiaute;
}

const RegistroLeiaute *LeiauteSped::registro(QByteArrayView codigo) const
{
    // fromRawData wraps the view's bytes without copying them, just for the lookup.
    const auto it = m_porCodigo.constFind(QByteArray::fromRawData(codigo.data(), codigo.size()));
    // The pointer addresses an element of m_registros and stays valid while this layout object
    // lives and is not changed.
    return it == m_porCodigo.cend() ? nullptr : &m_registros[*it];
}

} // namespace orvel::sped
