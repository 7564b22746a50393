#pragma once

#include "ChaveDocumento.h"

#include <QString>

namespace orvel::sped {

// "from <tabela> F ..." joined to its documents (L, with their type T) and
// restricted by the documents' condition; `juncoes` adds further joins. The
// child registers of a day window read their rows this way, keyed by the
// document's stored key.
QString dosDocumentos(const QString &tabela, const QString &documentos, const QString &juncoes = {});

// IND_OPER, IND_EMIT and COD_SIT of a C100 from the note's type status ("D"
// an entry), issuer ("P" the company) and situation (two digits; none is
// 00). The codes compare as SQL Server compares them: case and blanks aside.
QString indicadorDeOperacao(const QString &tipo);
QString indicadorDeEmitente(const QString &emitente);
QString situacaoDoDocumento(const QString &situacao);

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
