#pragma once

#include "db/Database.h"
#include "fields/Valor.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace orvel::cadastros {

// The two spreadsheets of the products' and NCMs' tax data.
enum class PlanilhaTributos { AgrupadaPorNcm, TodosOsProdutos };

// The option code of "Relação de produtos com seus tributos...".
constexpr int kOpcaoProdutosTributos = 725;

// The sheet's column titles, in order.
QStringList colunasDaPlanilha(PlanilhaTributos planilha);
// The sheet's name inside the workbook.
QString nomeDaAba(PlanilhaTributos planilha);

// The description of an item type (TIPO_ITEM of register 0200); empty for
// a type outside the table.
QString descricaoTipoItem(const QString &tipo);

// One NCM that at least one product uses, with its PIS/COFINS data.
struct NcmComTributos {
    qint64 cdCodigo = 0;
    QString ncm, cest, cstPisCofins; // the situation: first two characters of dsPis
    Valor aliqPis, aliqCofins;       // rounded to two decimals
    QString naturezaReceita;
    int qtdProdutos = 0;
};

// One active product of a goods rate code (flag C) with its taxes.
struct ProdutoComTributos {
    qint64 codigo = 0;
    QString descricao, cstCsosn, codTributacao;
    Valor aliqIcms, mva;
    QString cfopVendaDentro, cfopVendaFora, cfopCompraDentro, cfopCompraFora;
    QString tipoItem, indicadorProducao;
    std::optional<qint64> idNcm; // none when the product has no classification
    QString ncm, cest, cstPisCofins;
    Valor aliqPis, aliqCofins;
    QString naturezaReceita;
    QString grupo; // the product's group code, for the printed list
};

// By NCM, then key.
QList<NcmComTributos> ncmsComTributos(Database &db);
// By product name, then code.
QList<ProdutoComTributos> produtosComTributos(Database &db);

// Writes the sheet to `arquivo` (.xlsx) and gives the number of data rows.
// Throws FileError when the file cannot be written (no file is left).
int exportaPlanilha(Database &db, PlanilhaTributos planilha, const QString &arquivo);

// A row of the sheet that was not applied, or applied with a reservation.
struct ProblemaDeLinha {
    int linha = 0; // the sheet's row number
    QString motivo;
};

// What an import did: rows applied (they changed the registration), rows
// that held what was stored already, and rows refused with their reasons.
struct ResultadoImportacao {
    int aplicadas = 0;
    int inalteradas = 0;
    QList<ProblemaDeLinha> recusadas;
    QList<ProblemaDeLinha> avisos;

    // "2 aplicadas, 1 com erro, 5 sem alteração." followed by one line per
    // refused row and per reservation.
    QString resumo() const;
};

// Reads the sheet (the export's columns, checked by their titles before
// anything is read) and applies its valid rows in one transaction. Rows that
// cannot be applied are refused with their reasons and the others applied;
// NCM data that differs between rows of the same NCM is a conflict and none
// of those rows is applied. Columns the sheet does not carry are kept.
// Throws PlanilhaInvalida (nothing changed) for a file that cannot be read
// or whose columns are not the export's; database errors roll everything
// back and propagate.
ResultadoImportacao importaPlanilha(Database &db, PlanilhaTributos planilha, const QString &arquivo, int cdUsuario);

} // namespace orvel::cadastros
