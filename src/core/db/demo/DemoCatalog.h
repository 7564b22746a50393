#pragma once

#include <QList>
#include <QString>

namespace orvel::demo {

// Fixed reference data of the demo shop: real IBGE municipality codes,
// real NCM codes, the CFOPs and CSTs the documents use.

struct Municipio {
    const char *codigo; // IBGE, seven digits
    const char *nome;
    const char *uf;
    int cUF; // state code of the access key
};

struct Ncm {
    const char *codigo;
    const char *descricao;
};

// A product kind: several products are made of each kind, in sizes.
struct TipoProduto {
    const char *nome;
    const char *ncm;
    const char *unidade;      // stock unit
    const char *unidadeCompra; // purchase unit when bought in packages, else ""
    int porEmbalagem;         // units per purchase package
    const char *codTributacao; // rate code in `aliquotas`
    const char *tipoItem;     // SPED item type
    double preco;
    bool monofasico;          // PIS/COFINS charged at the manufacturer
};

struct Cfop {
    const char *codigo;
    const char *descricao;
};

struct Aliquota {
    const char *codigo;
    double valor;
    const char *flag;
};

const QList<Municipio> &municipios();
const Municipio &municipioDe(const QString &uf);
const QList<Ncm> &ncms();
const QList<TipoProduto> &tiposProduto();
const QList<Cfop> &cfops();
const QList<Aliquota> &aliquotas();
const QList<QPair<QString, QString>> &situacoesTributarias();
const QList<QPair<QString, QString>> &unidades();

// Internal ICMS rate of the destination state and the interstate rate from
// São Paulo to it (7% to the North, North-east, Centre-west and Espírito
// Santo, 12% to the South and South-east).
double aliquotaInterna(const QString &uf);
double aliquotaInterestadual(const QString &ufOrigem, const QString &ufDestino);
double aliquotaFcp(const QString &uf);
// Rate of a code of `aliquotas` (0 for unknown codes).
double aliquotaDoCodigo(const QString &codigo);
// The nature-of-revenue code (EFD Contribuições table 4.3.10) of a fiscal
// class: the monophasic beverages, whose resale bears no PIS/COFINS (CST
// 04), have one; the taxed classes need none.
QString naturezaDaReceita(const QString &ncm);
// The ICMS CST (origin 0) products of a kind carry: 060 for goods whose tax
// was retained by substitution, 040 for exempt goods, 000 for the taxed.
QString situacaoTributaria(const TipoProduto &tipo);

} // namespace orvel::demo
