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
    if (!arquivo.open(QIODevice::ReadOnly))
        return std::nullopt;
    QList<QStringList> linhas;
    bool cabecalho = true;
    for (const QByteArray &bruta : arquivo.readAll().split('\n')) {
        const QString linha = QString::fromUtf8(bruta).remove(u'\r');
        if (linha.trimmed().isEmpty() || linha.startsWith(u'#'))
            continue;
        if (!std::exchange(cabecalho, false))
            linhas << linha.split(u'\t');
    }
    return linhas;
}

[[noreturn]] void tabelaInvalida(const QString &caminho, const QStringList &linha)
{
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
    tabelaInvalida(caminho, linha);
}

} // namespace

int RegistroLeiaute::campo(const QString &nome) const
{
    for (int i = 0; i < campos.size(); ++i)
        if (campos[i].nome == nome)
            return i + 1;
    return 0;
}

QStringList LeiauteSped::versoes(const QString &tipo)
{
    QStringList versoes;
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
    for (const QStringList &l : *linhas) {
        if (l.size() != 8)
            tabelaInvalida(caminho, l);
        const QByteArray codigo = l[0].toLatin1();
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
        if (l[3].toInt() != r.campos.size() + 1)
            tabelaInvalida(caminho, l);
        r.campos << CampoLeiaute{l[4], tipoDoCampo(l[5], caminho, l), l[6].toInt(), l[7].toInt()};
    }

    const QString referencias = pasta + QStringLiteral("/referencias.tsv");
    for (const QStringList &l : linhasDaTabela(referencias).value_or(QList<QStringList>())) {
        if (l.size() != 3)
            tabelaInvalida(referencias, l);
        leiaute.m_referencias << ReferenciaLeiaute{l[0], l[1].toLatin1(), l[2]};
    }
    const QString totais = pasta + QStringLiteral("/totais.tsv");
    for (const QStringList &l : linhasDaTabela(totais).value_or(QList<QStringList>())) {
        if (l.size() != 6)
            tabelaInvalida(totais, l);
        leiaute.m_totais << TotalLeiaute{l[0].toLatin1(), l[1], l[2].toLatin1(), l[3], l[4], l[5].split(u',')};
    }
    return leiaute;
}

const RegistroLeiaute *LeiauteSped::registro(QByteArrayView codigo) const
{
    const auto it = m_porCodigo.constFind(QByteArray::fromRawData(codigo.data(), codigo.size()));
    return it == m_porCodigo.cend() ? nullptr : &m_registros[*it];
}

} // namespace orvel::sped
