#pragma once

#include "ChaveDocumento.h"

#include <QString>

namespace orvel::sped {

// "from <tabela> F ..." joined to its documents (L, with their type T) and
// restricted by the documents' condition; `juncoes` adds further joins. The
// child registers of a day window read their rows this way, keyed by the
// document's stored key.
QString dosDocumentos(const QString &tabela, const QString &documentos, const QString &juncoes = {});

// The note header columns the C100 registers of both files read (the key,
// the type's status as "tipo" and the issued XML's key as "chaveXml"),
// resolved by name once per statement.
struct ColunasNota {
    explicit ColunasNota(const Cursor &c);
    ColunasChave chave;
    int tipo, emitente, modelo, situacao, serie, chaveNota, chaveXml, emissao, efetiva, valor, desconto, pagamento,
        produtos, frete, vlFrete, seguro, despesas, base, icms, baseSt, st, ipi, pis, cofins;
};

} // namespace orvel::sped
