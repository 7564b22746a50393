#pragma once

#include "db/Database.h"
#include "fields/Valor.h"

#include <QDate>
#include <QList>
#include <QString>
#include <functional>
#include <optional>

namespace orvel::cadastros {

// The models of the company's own electronic notes the check walks through.
constexpr char kModeloNfce[] = "65";
constexpr char kModeloNfe[] = "55";

constexpr char kMsgSemNotasNoMes[] = "Não existem notas emitidas nesse mês";
constexpr char kMsgConsultaFinalizada[] = "Consulta finalizada com sucesso!";
// What the grid shows in every column of a number without a note.
constexpr char kVerifique[] = "VERIFIQUE";

// One number of the walk: a number without a note, or the note found for it.
struct LinhaNumeracao {
    qint64 ordem = 0;
    bool encontrada = false;
    QString numero; // dsLancamento as stored (leading zeros kept)
    QDate emissao;
    QString modelo;
    qint64 cdPessoa = 0;
    QString destinatario;
    Valor valorNota;
    std::optional<Valor> valorItens; // quantity × unit price, each to cents; none without items
    bool inutilizada = false;        // a number declared unused (situation 05) has no items by nature

    bool semItens() const { return encontrada && !valorItens && !inutilizada; }
    // Drawn in red: a missing number or a note saved without items.
    bool divergente() const { return !encontrada || semItens(); }
};

struct ResultadoNumeracao {
    bool semNotas = true;       // the month has no own note of the model
    QDate diaAnterior;          // "Data Última NF": the day before the month
    qint64 ultimaAnterior = 0;  // "Número da Última NF": the walk starts after it
    Period periodo;             // "Período de análise"
    qint64 ultimaDoPeriodo = 0; // "Útima NF do período"
    qint64 quantidade() const { return ultimaDoPeriodo - ultimaAnterior; }
    QList<LinhaNumeracao> linhas;
};

// Walks through every number of the company's own notes of `modelo` from the
// one after the last note before `mes`'s first day up to the month's highest,
// listing the numbers without a note and the notes without items (`todas`:
// every note too). A number declared unused is no fault. The starting number is the highest number of the last day
// before the month with an own note of the model, kept only when below the
// month's lowest; otherwise the month's lowest minus one. Numbers are
// compared as numbers ("9999" before "10000", "000101" is 101); the month's
// notes are read in one statement. `interrompe`, asked between numbers,
// stops the walk (the rows found so far are returned); `avanca` hears how
// many numbers of how many were walked.
using AvancoNumeracao = std::function<void(qint64 feitos, qint64 total)>;
ResultadoNumeracao verificaNumeracao(Database &db, const QDate &mes, const QString &modelo, bool todas,
                                     const std::function<bool()> &interrompe = {},
                                     const AvancoNumeracao &avanca = {});

} // namespace orvel::cadastros
