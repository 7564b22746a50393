/*
 * Helpers for the service-bill windows: code and text lookups for drop-down lists, the supplier
 * and three-character CST lists read from the database, conversion of typed field text into
 * bindable values or SQL null, and the bill's event log entry. Each database helper runs one
 * query, reads its cursor to the end and keeps no state between calls.
 */
#include "ContasDeServicos.h"

#include "app/EventLog.h"

namespace orvel::cadastros {

namespace {

// The bill windows are not guarded by an option of the rights table.
const char *const kOpcaoContas = "0";

} // namespace

QString textoDoCodigo(const QList<ItemDeCodigo> &itens, const QString &codigo)
{
    // When no item has the code, the code itself is returned, so an unknown code stays visible as
    // typed instead of blank.
    const int i = indiceDoCodigo(itens, codigo);
    return i < 0 ? codigo : itens.at(i).texto;
}

int indiceDoCodigo(const QList<ItemDeCodigo> &itens, const QString &codigo)
{
    // An empty code matches nothing, not even an item whose code is empty. Otherwise the search
    // ignores case and returns the first match, so with duplicate codes the later items are never
    // found.
    if (codigo.isEmpty())
        return -1;
    for (int i = 0; i < itens.size(); ++i)
        if (itens.at(i).codigo.compare(codigo, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QStringList textos(const QList<ItemDeCodigo> &itens)
{
    QStringList out;
    for (const ItemDeCodigo &i : itens)
        out << i.texto;
    return out;
}

QList<Fornecedor> fornecedoresDeContas(Database &db)
{
    QList<Fornecedor> lista;
    Cursor c = db.cursor(QStringLiteral("select cdPessoa, nmPessoa from Pessoa where ser in ('F', 'D') order by "
                                        "nmPessoa, cdPessoa"));
    while (c.next())
        lista.append({c.inteiro(0), c.texto(1)});
    return lista;
}

QStringList cstsDeTresDigitos(Database &db, const QString &prefixo)
{
    QStringList lista;
    Cursor c = db.cursor(QStringLiteral("select dsSituacaoTributaria from codigost where "
                                        "len(dsSituacaoTributaria) = 3 order by dsSituacaoTributaria"));
    while (c.next()) {
        const QString cst = c.texto(0);
        // The prefix is applied on the client to each row the query returns.
        if (cst.startsWith(prefixo))
            lista << cst;
    }
    return lista;
}

QVariant inteiroOuNulo(const QString &texto)
{
    bool ok = false;
    // Surrounding spaces are dropped before parsing. Blank, non-numeric or out-of-range text gives
    // an invalid QVariant, so the column is written as NULL rather than 0.
    const qint64 n = texto.trimmed().toLongLong(&ok);
    return ok ? QVariant(n) : QVariant();
}

QVariant textoOuNulo(const QString &texto)
{
    return texto.trimmed().isEmpty() ? QVariant() : QVariant(texto.trimmed());
}

void registraEventoDeConta(Database &db, const QString &evento, const QString &documento,
                           const QString &participante, Valor valor, int cdUsuario)
{
    SalvaLogEventos(db, evento, pegaDataBanco(db), pegaHoraBanco(db), documento, participante,
                    valor.arredonda(2).toDouble(), cdUsuario, QString::fromLatin1(kOpcaoContas));
}

} // namespace orvel::cadastros
