#pragma once

#include "db/Database.h"
#include "fields/Valor.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace orvel::cadastros {

// A code as a table keeps it and the text a drop-down list shows for it.
struct ItemDeCodigo {
    QString codigo;
    QString texto;
};

// The text of the item of that code (the code itself when no item has it).
QString textoDoCodigo(const QList<ItemDeCodigo> &itens, const QString &codigo);
// The index of the item of that code, -1 when none.
int indiceDoCodigo(const QList<ItemDeCodigo> &itens, const QString &codigo);
QStringList textos(const QList<ItemDeCodigo> &itens);

// A person the company buys services and supplies from.
struct Fornecedor {
    qint64 codigo = 0;
    QString nome;
};

// The suppliers of the bills: persons registered as supplier ('F') or as
// supplier and customer ('D'), by name. Two of one name are two items:
// a bill keeps the code of the one chosen, never a name.
QList<Fornecedor> fornecedoresDeContas(Database &db);

// ICMS situation codes of three characters, in order; with `prefixo`, only
// those that begin with it.
QStringList cstsDeTresDigitos(Database &db, const QString &prefixo = QString());

// A whole number typed in a field, or null when the field is blank.
QVariant inteiroOuNulo(const QString &texto);
// A text, or null when blank.
QVariant textoOuNulo(const QString &texto);

// Writes the event of a change to a bill, on the caller's transaction, with
// the server's date and time.
void registraEventoDeConta(Database &db, const QString &evento, const QString &documento,
                           const QString &participante, Valor valor, int cdUsuario);

} // namespace orvel::cadastros
