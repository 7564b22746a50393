#pragma once

#include "Listagem.h"
#include "db/Database.h"

#include <QDateTime>
#include <optional>

namespace orvel::reports {

// "Relatório do DIFAL e FCP": the company's own NF-e of a period to another
// state that carry the destination state's share of ICMS, grouped by
// destination state with its sums and the grand sums.

struct NotaDifal {
    QString serie;  // with the mask "000"
    QString numero;
    QDate emissao;
    Valor valor;    // vlValor + vlAcrescimo - vlDesconto
    QString destino;
    Valor fcp, icmsOrigem, icmsDestino;
};

struct SomasDifal {
    Valor fcp, icmsDestino, icmsOrigem;
    void soma(const NotaDifal &n);
};

struct GrupoDifal {
    QString uf;
    // The company's registration as a substitute taxpayer in that state;
    // empty when the state is missing from the states table.
    QString ieSubstituto;
    QList<NotaDifal> notas;
    SomasDifal somas;
};

struct RelatorioDifal {
    QList<GrupoDifal> grupos;
    int notas = 0;
    SomasDifal total;
    bool vazio() const { return notas == 0; }
};

// The selection: exits (type status 'C') of model 55 issued by the company,
// dsUF other than the company's state, destination-state ICMS above zero,
// not cancelled ('S'), issued within the period; by state and number. A
// note whose state is not in the states table is listed all the same (the
// state shown by its code); absent amounts count as zero.
RelatorioDifal relatorioDifal(Database &db, const Period &periodo);

extern const char *const kTituloDifal;
extern const char *const kMsgDifalSemRegistros;

// The report laid out for printing (header with the company and its logo on
// each page); nothing when no note is found.
std::optional<DocumentoImpresso> documentoRelatorioDifal(Database &db, const Period &periodo,
                                                         const QDateTime &impressao, const QByteArray &logo);

} // namespace orvel::reports
