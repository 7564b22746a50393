#pragma once

#include "erros/Erros.h"
#include "db/Database.h"

#include <QList>
#include <QStringList>
#include <optional>

namespace orvel::sped::fiscal {

// One row of the card and payment-intermediary totals (register 1601).
struct Linha1601 {
    int COD_PART = 0;
    QVariant COD_PART_IT; // null when there is no intermediary
    Valor TOT_VS;
    Valor TOT_ISS;
    Valor TOT_OUTROS;
};

// Everything one SPED Fiscal generation needs, as the window collects it.
struct SpedFiscalParams {
    Period periodo;
    int COD_FIN = 0;                  // 0 original file, 1 substitute
    QString IND_PERFIL = QStringLiteral("B");
    int IND_ATIV = 1;                 // 0 industrial, 1 other
    QString gerar_inventario = QStringLiteral("N"); // N, C, A or M
    bool enfoque_declarante = true;
    QString motivo_inventario = QStringLiteral("01");
    QDate data_inventario;
    QStringList tiposdeprodutoinventario; // two-digit item types
    QString COD_CONTA;
    bool gerarRegC140 = false;
    bool gerarBloco1600 = true;
    // The own-state ICMS computation (E100 to E116) from the file's own lines;
    // off unless asked for.
    bool gerarApuracaoIcms = false;
    QString codigoReceitaIcms; // the state's revenue code for E116 (setting "Apuracao/CodigoReceitaIcms")
    int dtEmissaoNFCe = 0;            // 0 issue date, 1 date sent
    // How the company's own exits are placed in the period, as the state's
    // ICMS legislation decides: by the day the goods leave (false, the
    // effective date) or by the issue date (true, DT_E_S then empty when the
    // goods leave after the period). Entries and third-party documents keep
    // the effective date either way.
    bool saidasPorEmissao = false;
    QList<Linha1601> registro1601;

    bool geraInventario() const { return gerar_inventario != u"N"; }
    // Throws ParametroInvalido for values no generation may start with (item
    // types that are not two-digit codes, an inverted period, an unknown
    // profile or inventory mode), before anything is written anywhere.
    void valida() const;
};

// Item types as the retail procedure takes them: each code in single
// quotes, joined by commas ('00','04'). Throws ParametroInvalido for
// anything but two-digit codes.
QString listaTiposProduto(const QStringList &tipos);

// The account of the inventory's lines (H010's COD_CTA): the one asked for,
// else "1".
inline QString contaDoInventario(const SpedFiscalParams &p)
{
    const QString conta = p.COD_CONTA.trimmed();
    return conta.isEmpty() ? QStringLiteral("1") : conta;
}

// Month and year as the retail tables keep them: March 2024 is 32024.
int mesAnoNumero(const QDate &date);

// Whether an invoice (alias L) falls in the period bound as :dtInicial and
// :dtFinalMaisUm: by its effective date, or, with exits placed by issue
// date, the company's own exits by their issue date.
QString notaNoPeriodo(bool saidasPorEmissao);

// The values of the exits setting (`--saidas-por`): "saida" and "emissao".
QString textoSaidasPor(bool saidasPorEmissao);
std::optional<bool> leSaidasPor(const QString &texto);

// Adds one placeholder per item type (:tipo0, :tipo1 ...) to params and
// returns "(:tipo0, :tipo1)"; an empty list gives "('')" (matches nothing).
QString bindTiposProduto(const QStringList &tipos, SqlParams &params);

} // namespace orvel::sped::fiscal
