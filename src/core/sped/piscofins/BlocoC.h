#pragma once

#include "BlocoPisCofins.h"
#include "sped/common/JanelaDiaria.h"

#include <QHash>
#include <QMap>
#include <QList>

namespace orvel::sped::piscofins {

// The accounts of the chart (register 0500) linked to each CFOP: the COD_CTA
// of the item lines. Read once per generation.
class ContasPorCfop {
public:
    void carrega(Database &CONEXAO);
    // The first account linked to the CFOP (trimmed); empty without a CFOP
    // or without a link.
    QString de(const QString &cfop) const { return m_contas.value(cfop.trimmed()); }

private:
    QHash<QString, QString> m_contas;
};

// What the registers of block C take from the generation.
struct OpcoesBlocoC {
    Period periodo;
    QString tpempresa;
    QStringList CFOPGeradores;
    QStringList CFOPZeramPisCofins;
    int dtEmissaoNFCe = 0; // 0 issue date, 1 date sent, for the NFC-e
    ReceitasDeclaradas *receitas = nullptr; // where the revenue lines are gathered for block M

    static OpcoesBlocoC de(const ContextoPisCofins &ctx)
    {
        return {ctx.p.periodo,          ctx.tpempresa,       ctx.CFOPGeradores, ctx.CFOPZeramPisCofins,
                ctx.p.dtEmissaoNFCe,    ctx.receitas.get()};
    }

    bool zera(const QString &cfop) const { return CFOPZeramPisCofins.contains(cfop.trimmed()); }
    // An exit line of this CFOP is revenue of the file: a generating CFOP
    // that does not zero PIS/COFINS.
    bool receita(const QString &cfop) const
    {
        return CFOPGeradores.contains(cfop.trimmed()) && !zera(cfop);
    }
    // Whether a revenue line of these CSTs and account counts in block M.
    bool declaraReceita(const QString &cstPis, const QString &cstCofins, const QString &conta) const
    {
        return receitas
            && (ReceitasDeclaradas::guarda(cstPis, conta) || ReceitasDeclaradas::guarda(cstCofins, conta));
    }
    // Gathers a revenue line (value by product) of both taxes for block M.
    void somaReceita(const QString &cstPis, const QString &cstCofins, const QString &conta,
                     const ValoresPorProduto &porProduto) const
    {
        if (!receitas)
            return;
        receitas->soma(true, cstPis, conta, porProduto);
        receitas->soma(false, cstCofins, conta, porProduto);
    }
    bool naoCumulativo() const { return tpempresa == u"R"; }
};

// One document of the C100 selection.
struct DocumentoC100 {
    ChaveDocumento chave;
    QString IND_OPER, IND_EMIT, cdPessoa, COD_MOD, COD_SIT, SER, NUM_DOC, CHV_NFE, IND_PGTO, IND_FRT;
    QDate DT_DOC, DT_E_S;
    Valor vlValor, vlDesconto, vlValorProd, vlFrete, vlSeguro, vlDespAcessorias, nrBaseCalculoICMS, nrValorICMS;
    Valor nrBaseICMSSub, nrICMSSub, vlIPI_Nota, vlPIS, vlCOFINS;

    // Cancelled, cancelled out of time, denied or voided: identification only.
    bool anulado() const;
    bool nfce() const { return COD_MOD == u"65"; }
    bool entrada() const { return IND_OPER == u"0"; }
    Valor VL_DOC() const { return vlValor - vlDesconto; }
};

// One item of a document, with the columns C170, C175 and the C100 totals read.
struct ItemC170 {
    QString cdItelcto, cdProduto, dsStatus, dsUnidade, CONV_UND, dsCST, dsCFOP, DSIPI_CST, dsPis_CST, dsCofins_CST;
    qint64 numeroDoItem = 0; // cdItelcto as a number, the items' order
    Valor nrQtd, vlUnitario, vlUnitario_Bruto, CONV_QTD, CONV_PRECO_EMB;
    Valor nrBaseCalculoIcms, nrAliquotaIcms, nrBaseIcmsSub, nrAliquota_ICMS_SUB;
    Valor NRBASE_IPI, nrAliquotaIpi, NRVALORIPI;
    Valor bcPis, nrAliq_Pis, vlPis, bcCofins, nrAliq_cofins, vlCofins, vlFrete;
    bool temBcPis = false, temBcCofins = false;
    bool cancelado = false;
    bool produtoCadastrado = true;
};

class TRegistroC010 : public TRegistro {
public:
    TRegistroC010() : TRegistro(QStringLiteral("C010")) {}
    // The establishment's line: its CNPJ and IND_ESCRI "2" (per document).
    SpedLine linhaDo(Database &CONEXAO) const;
};

class TRegistroC110 : public TRegistro {
public:
    TRegistroC110() : TRegistro(QStringLiteral("C110")) {}
    void carrega(Database &CONEXAO, const QString &documentos, const SqlParams &params);
    void Gerar(const ChaveDocumento &chave, EscritorSped &escritor);

private:
    FilhosPorDocumento<QPair<QString, QString>> m_informacoes;
};

class TRegistroC170 : public TRegistro {
public:
    TRegistroC170() : TRegistro(QStringLiteral("C170")) {}
    void Gerar(const DocumentoC100 &d, const QList<ItemC170> &itens, const OpcoesBlocoC &o,
               const ContasPorCfop &contas, EscritorSped &escritor);

private:
    SpedLine linhaDo(const DocumentoC100 &d, const ItemC170 &item, const OpcoesBlocoC &o,
                     const ContasPorCfop &contas) const;
};

class TRegistroC175 : public TRegistro {
public:
    TRegistroC175() : TRegistro(QStringLiteral("C175")) {}

    // The lines of one NFC-e and the PIS and COFINS they add up to.
    struct Linhas {
        QList<SpedLine> linhas;
        Valor VL_PIS, VL_COFINS;
    };
    Linhas linhas(const DocumentoC100 &d, const QList<ItemC170> &itens, const OpcoesBlocoC &o,
                  const ContasPorCfop &contas) const;
};

// The PIS or COFINS of a consolidated line as the layout checks it: its base
// times its rate (both as written) over 100, to the cent.
Valor tributoDaBase(Valor base, Valor aliquota, int casasDaAliquota);

// The invoices of models 01, 1B, 04 and 55 with their complementary texts
// (C110) and items (C170), and the NFC-e (model 65) consolidated by CFOP
// and rates (C175), walked day by day: per day one statement for the
// documents, one for their items and one for their texts.
class TRegistroC100 : public TRegistro {
public:
    TRegistroC100() : TRegistro(QStringLiteral("C100")) {}
    void Gerar(Database &CONEXAO, const OpcoesBlocoC &o, const ContasPorCfop &contas, const Progress &progresso,
               EscritorSped &escritor);

    TRegistroC110 FRegistroC110;
    TRegistroC170 FRegistroC170;
    TRegistroC175 FRegistroC175;

private:
    void geraDia(Database &CONEXAO, const OpcoesBlocoC &o, const ContasPorCfop &contas, const Period &dia,
                 EscritorSped &escritor);
    void escreveDocumento(const DocumentoC100 &d, const QList<ItemC170> &itens, const OpcoesBlocoC &o,
                          EscritorSped &escritor, const TRegistroC175::Linhas *c175 = nullptr);
    FilhosPorDocumento<ItemC170> m_itens;
};

// The documents of the C100 selection (alias L, type T) for the period bound
// as :dtInicial and :dtFinalMaisUm, by the company's regime; the CFOP lists
// are bound into `params`. Empty for a regime that declares no invoice.
QString documentosC100(const OpcoesBlocoC &o, SqlParams &params);

// Fiscal printers: one C400 per printer with a Z reduction in the period,
// one C405 per reduction and, for a reduction with sales, the PIS (C481)
// and COFINS (C485) of its items consolidated by product.
class TRegistroC400 : public TRegistro {
public:
    TRegistroC400() : TRegistro(QStringLiteral("C400")) {}
    void Gerar(Database &CONEXAO, const Period &periodo, const ContasPorCfop &contas, ReceitasDeclaradas *receitas,
               EscritorSped &escritor);

    // One consolidation line: a situation, a rate and a product of a day.
    struct Consolidado {
        QString CST, COD_ITEM, CFOP;
        Valor ALIQ, VL_ITEM;
    };

private:
    void geraImpressora(Database &CONEXAO, const Period &periodo, const QString &nrFabricacao,
                        const ContasPorCfop &contas, ReceitasDeclaradas *receitas, EscritorSped &escritor);
};

// The utility bills (alias B, of `tbFornecimento`) this file lists: only
// those that give a credit, the electricity (models 06 and 66) a company of
// the non-cumulative regime consumed, not cancelled, taken in the period
// bound as :dtInicial and :dtFinalMaisUm. Water and gas give no credit, and
// the cumulative regime takes none: empty for any regime but R.
QString contasComCredito(const QString &tpempresa);

// The electricity bills taken in the period that give a PIS/COFINS credit,
// each with its credit (C501 for PIS, C505 for COFINS).
class TRegistroC500 : public TRegistro {
public:
    TRegistroC500() : TRegistro(QStringLiteral("C500")) {}
    void Gerar(Database &CONEXAO, const Period &periodo, const QString &tpempresa, const ContasPorCfop &contas,
               EscritorSped &escritor);
};

// Block C: the establishment (C010), the invoices and NFC-e, the fiscal
// printers and the utility bills. C001 says "0" exactly when some document
// line follows, and C010 goes out only then.
class TBlocoC : public BlocoPisCofins {
public:
    TBlocoC() : BlocoPisCofins(u'C') {}
    void Gerar(ContextoPisCofins &ctx, EscritorSped &escritor) override;

    TRegistroC010 FRegistroC010;
    TRegistroC100 FRegistroC100;
    TRegistroC400 FRegistroC400;
    TRegistroC500 FRegistroC500;
};

} // namespace orvel::sped::piscofins

// Texts and exact amounts only: a day's item lists grow by moving bytes.
Q_DECLARE_TYPEINFO(orvel::sped::piscofins::ItemC170, Q_RELOCATABLE_TYPE);
