#pragma once

#include "BlocoFiscal.h"

namespace orvel::sped::fiscal {

// Block G: the CIAP credit on fixed assets, from the period's asset movements.
class TBlocoG : public BlocoFiscal {
public:
    TBlocoG() : BlocoFiscal(u'G') {}
    void Gerar(ContextoFiscal &ctx, EscritorSped &escritor) override;
};

// One inventory line (H010) with what its H020 needs.
struct ItemInventario {
    qint64 cdProduto = 0;
    QString unidade;
    Valor QTD, VL_UNIT, VL_ITEM;
    QString cstIcms;
    Valor baseIcms, aliquotaIcms;
};

// The unit acquisition cost of an inventory row: purchase price with IPI,
// freight and substitution, less the ICMS credit (and, for a company of
// tpEmpresa 'R', the classification's rate).
struct CustoAquisicao {
    bool informado = false;   // nrCustoAquisicao stored
    Valor custoInformado;
    Valor compra, ipi, frete, icms, icmsSub, mva; // the row's, each falling back to the product's
    Valor ipiProduto, freteProduto, mvaProduto, icmsSubLinha;
    bool reducao = false;     // tpEmpresa 'R'
    Valor taxaClassificacao;

    Valor unitario() const;
};

// Block H: the stock inventory, valued by the window's method.
class TBlocoH : public BlocoFiscal {
public:
    TBlocoH() : BlocoFiscal(u'H') {}
    void Gerar(ContextoFiscal &ctx, EscritorSped &escritor) override;
    // The inventory lines as H010 writes them.
    static QList<ItemInventario> itens(Database &CONEXAO, const SpedFiscalParams &p);
};

// Block K: the stock at the end of the period, own and on consignment.
class TBlocoK : public BlocoFiscal {
public:
    TBlocoK() : BlocoFiscal(u'K') {}
    void Gerar(ContextoFiscal &ctx, EscritorSped &escritor) override;
};

// Block 1: the questionnaire of register 1010 and the intermediaries' sales (1601).
class TBloco1 : public BlocoFiscal {
public:
    TBloco1() : BlocoFiscal(u'1') {}
    void Gerar(ContextoFiscal &ctx, EscritorSped &escritor) override;
};

} // namespace orvel::sped::fiscal
