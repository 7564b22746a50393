#pragma once

#include "BlocoFiscal.h"
#include "sped/common/DocumentosDoDia.h"
#include "sped/common/JanelaDiaria.h"
#include "sped/verificacao/Achado.h"

#include <QList>

#include <optional>

namespace orvel::sped::fiscal {

// What the invoice registers of block C take from the generation: the
// window's options, the layout version and two facts about the company.
struct OpcoesC100 {
    Period periodo;
    QString IND_PERFIL;
    bool enfoque_declarante = true;
    bool gerarRegC140 = false;
    QString codigoVersao;       // three digits, as 0000 writes it
    int IND_ATIV = 1;
    int dtEmissaoNFCe = 0;      // 0 issue date, 1 effective date for NFC-e
    bool saidasPorEmissao = false; // own exits placed by their issue date
    bool produtorRural = false; // the company's document is a CPF
    bool valemonte = false;     // the installation of configuracao.campo_19 "VALEMONTE"
};

// One document of the C100 selection, as its header row gives it.
struct DocumentoC100 {
    ChaveDocumento chave;
    QString dsLancamento, dsStatus;
    qint64 cdPessoa = 0;
    QString IND_OPER, IND_EMIT, COD_MOD, COD_SIT, SER, NUM_DOC, CHV_NFE;
    QDate dtEmissao, dtEfetiva;
    Valor vlValor, vlDesconto, vlIcmsDesonerado, vlValorProd, vlFrete, vlSeguro, vlDespAcessorias, vlAcrescimo;
    Valor nrBaseCalculoICMS, nrAliquotaIcms, nrValorICMS, nrBaseICMSSub, nrICMSSub, vlIPI_Nota, vlPIS, vlCOFINS;
    Valor vl_FCP_UF_DEST, vl_ICMS_UF_DEST, vl_ICMS_UF_REM;
    QString IND_PGTO, nrFrete, tpEmissao, dsCancelado, dsCFOP, cdTipoSped, nrParcelas;

    // The conditions the fields and children depend on.
    bool anulado() const;                 // situation 02, 03, 04 or 05
    bool nfePropria() const;              // model 55 issued by the company
    bool complementarExtemporaneo() const; // situation 07
    bool regimeEspecialProprio() const;   // situation 08 issued by the company
    bool nfce() const { return COD_MOD == u"65"; }
    bool entrada() const { return IND_OPER == u"0"; }
    bool regular() const;
    // Void, late complementary and own special-regime documents carry no amounts.
    bool semValores() const { return anulado() || complementarExtemporaneo() || regimeEspecialProprio(); }
    // An entry of a document issued by another: its items are declared as bought.
    bool entradaDeTerceiro() const { return entrada() && IND_EMIT == u"1"; }
};

// One item of a document, with every column its C170, C190 and C191 lines
// and the C100 recomputation need.
struct ItemDocumento {
    qint64 cdIteLcto = 0, nrNumeroItem = 0, cdProduto = 0;
    QString dsStatus;
    Valor nrQtd, vlUnitario, vlUnitario_Bruto, nrValorDesconto, conv_qtd, conv_preco_emb;
    QString conv_und, dsCFOP, dsCST, cst_icms_sped;
    Valor nrBaseCalculoICMS, nrAliquotaICMS, vlICMS, Red_Bc, nrBaseIcmsSub, nrAliquota_ICMS_SUB, vlICMS_ST;
    Valor NRBASE_IPI, nrAliquotaIPI, nrValorIPI;
    QString DSIPI_CST, dsPIS_CST, dsCofins_CST;
    Valor nrAliq_Pis, vlPIS, nrAliq_cofins, vlCOFINS;
    bool temBcPis = false, temBcCofins = false;
    Valor bcPis, bcCofins;
    Valor vlFCP_OP, vlFCP_ST, vlFCP_RET, vlIcmsDesonerado, vlFrete, bcFrete, vlSeguro, vlDespAcessorias;
    QString fl_estoque, unidadeProduto, dsTipo_Item, dsSituacaoTributaria;
    // The item's lot as typed (null when none) and its product's kind and
    // medicine price reference, for C173.
    QString nrLote, TP_PROD, IND_MED;
    bool temLote = false;

    // A document bought by the package keeps its purchase quantity; zero
    // means the item was bought in the stock unit.
    bool temConversao() const { return !conv_qtd.isZero(); }
};

// The declarant's correction of a document or item: its status is one of
// the entry statuses, or its CFOP sends goods to be returned.
bool corrigeCst(const QString &dsStatus, const QString &cfop, bool enfoque_declarante);
// CFOPs whose ICMS gives no credit to the buyer (use and consumption, fixed
// assets, goods bought under substitution, returns of goods sent).
bool cfopSemCredito(const QString &cfop);
// CFOP 1910/2910 (bonus, gift) of a product that is not for resale.
bool bonificacaoForaDaRevenda(const ItemDocumento &item, bool valemonte);
// The last two characters of a text.
QString finalDe(const QString &texto, int n = 2);
// Reads once, day by day, every row and column of the period's C100
// documents and their items, as the generation does, and writes nothing: the
// floor the generation's time is measured against. Returns the rows read.
qint64 varreDocumentosDoPeriodo(Database &db, const Period &periodo, int dtEmissaoNFCe);

// The items (with their products) of the documents `documentos` selects
// (on alias L), grouped by document, in item order.
void carregaItens(FilhosPorDocumento<ItemDocumento> &itens, Database &db, const QString &documentos,
                  const SqlParams &params);

class TRegistroC101 : public TRegistro {
public:
    TRegistroC101() : TRegistro(QStringLiteral("C101")) {}
    void Gerar(const DocumentoC100 &d, EscritorSped &escritor);
};

class TRegistroC114 : public TRegistro {
public:
    TRegistroC114() : TRegistro(QStringLiteral("C114")) {}
    void carrega(Database &CONEXAO, const QString &documentos, const SqlParams &params);
    void Gerar(const DocumentoC100 &d, EscritorSped &escritor);

private:
    struct Cupom {
        QString COD_MOD, ECF_FAB, ECF_CX, NUM_DOC;
        QDate DT_DOC;
    };
    FilhosPorDocumento<Cupom> m_cupons;
};

class TRegistroC110 : public TRegistro {
public:
    TRegistroC110() : TRegistro(QStringLiteral("C110")) {}
    void carrega(Database &CONEXAO, const QString &documentos, const SqlParams &params);
    void Gerar(const DocumentoC100 &d, EscritorSped &escritor);
    TRegistroC114 FRegistroC114;

private:
    FilhosPorDocumento<QPair<QString, QString>> m_informacoes;
};

class TRegistroC141 : public TRegistro {
public:
    TRegistroC141() : TRegistro(QStringLiteral("C141")) {}
    void carrega(Database &CONEXAO, const QString &documentos, const SqlParams &params);
    void Gerar(const DocumentoC100 &d, EscritorSped &escritor);

private:
    struct Parcela {
        QString NUM_PARC;
        QDate DT_VCTO;
        Valor VL_PARC;
    };
    FilhosPorDocumento<Parcela> m_parcelas;
};

class TRegistroC140 : public TRegistro {
public:
    TRegistroC140() : TRegistro(QStringLiteral("C140")) {}
    void Gerar(const DocumentoC100 &d, EscritorSped &escritor);
    TRegistroC141 FRegistroC141;
};

class TRegistroC160 : public TRegistro {
public:
    TRegistroC160() : TRegistro(QStringLiteral("C160")) {}
    void carrega(Database &CONEXAO, const QString &documentos, const SqlParams &params);
    void Gerar(const DocumentoC100 &d, EscritorSped &escritor);

private:
    struct Transporte {
        QString COD_PART, VEIC_ID, UF_ID;
        Valor QTD_VOL, PESO_BRT, PESO_LIQ;
    };
    FilhosPorDocumento<Transporte> m_transportes;
};

class TRegistroC173 : public TRegistro {
public:
    TRegistroC173() : TRegistro(QStringLiteral("C173")) {}
    // Reads the dates of the lots the day's items name, each lot once per
    // generation.
    void carrega(Database &CONEXAO, const FilhosPorDocumento<ItemDocumento> &itens);
    void esquece() { m_lotes.clear(); }
    // The lines of the item's lot, one per manufacture and expiry date.
    void Gerar(const ItemDocumento &item, EscritorSped &escritor);

private:
    struct Lote {
        QString LOTE_MED;
        QDate DT_FAB, DT_VAL;
    };
    static QString chave(qint64 cdProduto, const QString &nrLote);
    QHash<QString, QList<Lote>> m_lotes;
};

class TRegistroC170 : public TRegistro {
public:
    TRegistroC170() : TRegistro(QStringLiteral("C170")) {}
    void Gerar(const DocumentoC100 &d, const QList<ItemDocumento> &itens, const OpcoesC100 &o,
               EscritorSped &escritor);
    TRegistroC173 FRegistroC173;

private:
    void escreveItem(const DocumentoC100 &d, const ItemDocumento &item, const OpcoesC100 &o, EscritorSped &escritor);
};

class TRegistroC191 : public TRegistro {
public:
    TRegistroC191() : TRegistro(QStringLiteral("C191")) {}
    void gerar(const QList<ItemDocumento> &itens, const QString &CFOP, const QString &CSTIcms, Valor AliquotaIcms,
               EscritorSped &escritor);
};

class TRegistroC190 : public TRegistro {
public:
    TRegistroC190() : TRegistro(QStringLiteral("C190")) {}
    // `icmsDoDocumento` is the VL_ICMS its C100 line declares (none when
    // that field is empty or a forced zero): the lines' ICMS must add up to it.
    void Gerar(const DocumentoC100 &d, const QList<ItemDocumento> &itens, bool corrigir_cst, const OpcoesC100 &o,
               std::optional<Valor> icmsDoDocumento, EscritorSped &escritor);
    TRegistroC191 FRegistroC191;

    // One line of the summary before its field rules.
    struct Resumo {
        QString CST_ICMS, CFOP;
        Valor ALIQ_ICMS, VL_OPR, VL_BC_ICMS, VL_ICMS, VL_BC_ICMS_ST, VL_ICMS_ST, VL_RED_BC, VL_IPI;
        Valor VL_FCP_OP, VL_FCP_ST, VL_FCP_RET;
        // VL_ICMS with each item's share rounded to the cent before the sum,
        // as an invoice computes the ICMS of its items.
        Valor VL_ICMS_POR_ITEM;
    };
    // The document's summary rows, ordered by CST, CFOP and rate.
    static QList<Resumo> resume(const DocumentoC100 &d, const QList<ItemDocumento> &itens, bool corrigir_cst,
                                const OpcoesC100 &o);
    // Brings the lines' ICMS to the document's where they differ by rounding.
    // When a difference between the document's ICMS and its items' is moved
    // into a line, returns that line's index and the items' sum before it.
    struct Acerto {
        qsizetype linha = 0;
        Valor somaDosItens;
    };
    static std::optional<Acerto> acertaIcms(QList<Resumo> &linhas, Valor icmsDoDocumento, qsizetype itens,
                                            const DocumentoC100 &d, const OpcoesC100 &o);

    // The documents whose ICMS had a difference moved into C190, one finding
    // each (line, register, number, participant, both amounts), so the clerk
    // can correct them at the source.
    QList<Achado> acertos;

private:
    void escreve(const DocumentoC100 &d, const Resumo &r, const OpcoesC100 &o, EscritorSped &escritor);
};

// C100 and its children, walked day by day: per day one statement for the
// documents and one per child register, whatever the number of documents.
class TRegistroC100 : public TRegistro {
public:
    TRegistroC100() : TRegistro(QStringLiteral("C100")) {}
    void Gerar(Database &CONEXAO, const OpcoesC100 &o, const Progress &progresso, EscritorSped &escritor);

    TRegistroC101 FRegistroC101;
    TRegistroC110 FRegistroC110;
    TRegistroC140 FRegistroC140;
    TRegistroC160 FRegistroC160;
    TRegistroC170 FRegistroC170;
    TRegistroC190 FRegistroC190;

private:
    void carregaFilhosDoPeriodo(Database &CONEXAO, const OpcoesC100 &o);
    void geraDia(Database &CONEXAO, const OpcoesC100 &o, const Period &dia, EscritorSped &escritor);
    void escreveDocumento(DocumentoC100 d, const QList<ItemDocumento> &itens, const OpcoesC100 &o,
                          EscritorSped &escritor);
    FilhosPorDocumento<ItemDocumento> m_itens;
};


// Consumer sales notes of model 02, summed per day and series (profiles B
// and C): C300 with the cancelled numbers (C310), the analytic lines (C320)
// and, on profile B, the items of each analytic line (C321).
class TRegistroC310 : public TRegistro {
public:
    TRegistroC310() : TRegistro(QStringLiteral("C310")) {}
    void Gerar(const QStringList &cancelados, EscritorSped &escritor);
};

class TRegistroC321 : public TRegistro {
public:
    TRegistroC321() : TRegistro(QStringLiteral("C321")) {}
    struct Item {
        qint64 cdProduto = 0;
        QString unidade;
        Valor QTD, VL_ITEM, VL_DESC, VL_BC_ICMS, VL_ICMS, VL_PIS, VL_COFINS;
    };
    void Gerar(const QList<Item> &itens, EscritorSped &escritor);
};

class TRegistroC320 : public TRegistro {
public:
    TRegistroC320() : TRegistro(QStringLiteral("C320")) {}
    struct Analitico {
        QString CST_ICMS, CFOP;
        Valor ALIQ_ICMS, VL_OPR, VL_BC_ICMS, VL_ICMS, VL_RED_BC;
        QList<TRegistroC321::Item> itens;
    };
    void Gerar(const QList<Analitico> &linhas, bool comItens, EscritorSped &escritor);
    TRegistroC321 FRegistroC321;
};

class TRegistroC300 : public TRegistro {
public:
    TRegistroC300() : TRegistro(QStringLiteral("C300")) {}
    void Gerar(Database &CONEXAO, const Period &periodo, const QString &IND_PERFIL, const Progress &progresso,
               EscritorSped &escritor);
    TRegistroC310 FRegistroC310;
    TRegistroC320 FRegistroC320;

private:
    void geraDia(Database &CONEXAO, const Period &dia, const QString &IND_PERFIL, EscritorSped &escritor);
};

// Profile A declares each model 02 note (C350) with its items (C370) and
// their analytic lines (C390).
class TRegistroC370 : public TRegistro {
public:
    TRegistroC370() : TRegistro(QStringLiteral("C370")) {}
    void Gerar(const QList<ItemDocumento> &itens, EscritorSped &escritor);
};

class TRegistroC390 : public TRegistro {
public:
    TRegistroC390() : TRegistro(QStringLiteral("C390")) {}
    void Gerar(const QList<ItemDocumento> &itens, EscritorSped &escritor);
};

class TRegistroC350 : public TRegistro {
public:
    TRegistroC350() : TRegistro(QStringLiteral("C350")) {}
    void Gerar(Database &CONEXAO, const Period &periodo, const Progress &progresso, EscritorSped &escritor);
    TRegistroC370 FRegistroC370;
    TRegistroC390 FRegistroC390;

private:
    FilhosPorDocumento<ItemDocumento> m_itens;
};

// Fiscal printers: one C400 per printer with a Z reduction in the period,
// one C405 per reduction, and per reduction the day's PIS/COFINS (C410), the
// partial totalizers (C420) with their items (C425) and the analytic lines
// (C490). Printers were replaced by NFC-e: periods starting after 01/07/2018
// have none.
bool temImpressorasFiscais(const Period &periodo);
// The pattern of a partial totalizer code ("xxTnnnn", "F" + n, "Can-T" ...).
QString padraoTotalizador(const QString &codigo);

class TRegistroC400 : public TRegistro {
public:
    TRegistroC400() : TRegistro(QStringLiteral("C400")) {}
    void Gerar(Database &CONEXAO, const Period &periodo, const QString &IND_PERFIL, const QString &UF,
               const Progress &progresso, EscritorSped &escritor);
    static bool Existe_Movimento(Database &CONEXAO, const Period &periodo);

private:
    void geraReducao(Database &CONEXAO, const QString &ecf, const QDate &dia, const QString &IND_PERFIL,
                     const QString &UF, EscritorSped &escritor);
    QHash<qint64, QString> m_unidades; // the products' units, by code
};

// Bahia's monthly list of the printers' items.
class TRegistroC495 : public TRegistro {
public:
    TRegistroC495() : TRegistro(QStringLiteral("C495")) {}
    void Gerar(Database &CONEXAO, const Period &periodo, EscritorSped &escritor);
};

// Energy, gas and water bills received (C500) with their analytic line (C590).
class TRegistroC500 : public TRegistro {
public:
    TRegistroC500() : TRegistro(QStringLiteral("C500")) {}
    void Gerar(Database &CONEXAO, const Period &periodo, EscritorSped &escritor);
};

class TBlocoC : public BlocoFiscal {
public:
    TBlocoC() : BlocoFiscal(u'C') {}
    void Gerar(ContextoFiscal &ctx, EscritorSped &escritor) override;

    TRegistroC100 FRegistroC100;
    TRegistroC300 FRegistroC300;
    TRegistroC350 FRegistroC350;
    TRegistroC400 FRegistroC400;
    TRegistroC495 FRegistroC495;
    TRegistroC500 FRegistroC500;
};

} // namespace orvel::sped::fiscal

// Texts and exact amounts only: a day's item lists grow by moving bytes.
Q_DECLARE_TYPEINFO(orvel::sped::fiscal::ItemDocumento, Q_RELOCATABLE_TYPE);
