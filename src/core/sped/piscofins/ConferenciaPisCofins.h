#pragma once

#include "db/Database.h"
#include "fields/Valor.h"
#include "sped/common/Progress.h"

#include <QList>
#include <QStringList>
#include <functional>

namespace orvel::sped::piscofins {

// The documents the PIS/COFINS check report looks at: exits by issue date,
// entries by the date they were taken in, invoices (numbers shorter than
// eight characters) and/or fiscal-printer coupons (eight), optionally one
// document number.
struct FiltroConferencia {
    bool entradas = false;
    bool saidas = false;
    bool notas = false;
    bool cupons = false;
    Period periodo;
    QString lancamento; // empty: every document

    bool temSentido() const { return entradas || saidas; }
    bool temDocumento() const { return notas || cupons; }
};

// The CFOPs of the items of the selection; empty when no direction or no
// document kind is ticked.
QStringList cfopsDaConferencia(Database &db, const FiltroConferencia &filtro);
// The PIS CSTs of the items with those CFOPs; empty without CFOPs.
QStringList cstsDaConferencia(Database &db, const FiltroConferencia &filtro, const QStringList &cfops);

// One row of the report: a document's items of one CFOP, CST and pair of
// rates. The bases are quantity times unit price of the items, not the
// stored bases.
struct LinhaConferencia {
    QString cfop;
    QString cst;
    QString lancamento;
    qint64 cdPessoa = 0;
    QString nmPessoa;
    QString dsStatus;
    Valor bcPis;
    Valor aliqPis;
    Valor vlPis;
    Valor bcCofins;
    Valor aliqCofins;
    Valor vlCofins;
    Valor totalNota;
};

// Exits and entries, as ticked, in one statement (union all), ordered by
// CFOP, CST and document over the whole result, handed to `recebe` one by
// one as they are read (a large store's month is never held whole). The
// cancel is looked at every few hundred rows.
void percorreConferencia(Database &db, const FiltroConferencia &filtro, const QStringList &cfops,
                         const QStringList &csts, const std::function<void(const LinhaConferencia &)> &recebe,
                         const Progress &progresso = {});
QList<LinhaConferencia> linhasDaConferencia(Database &db, const FiltroConferencia &filtro, const QStringList &cfops,
                                            const QStringList &csts);

struct SomasConferencia {
    Valor bcPis;
    Valor vlPis;
    Valor bcCofins;
    Valor vlCofins;

    void soma(const LinhaConferencia &linha);
};

struct GrupoCst {
    QString cst;
    QList<LinhaConferencia> linhas;
    SomasConferencia somas;
};

struct GrupoCfop {
    QString cfop;
    QList<GrupoCst> csts;
    SomasConferencia somas;
};

// The company as the report's header shows it.
struct EmpresaDoRelatorio {
    QString nome;
    QString endereco;
    QString cnpj;
    QString telefone;
    QString email;
};

EmpresaDoRelatorio empresaDoRelatorio(Database &db);

// The report's data: the rows grouped by CFOP and by CST inside it, with
// the sums of each group and of the whole.
struct RelatorioConferencia {
    EmpresaDoRelatorio empresa;
    FiltroConferencia filtro;
    QList<GrupoCfop> grupos;
    SomasConferencia total;

    bool vazio() const { return grupos.isEmpty(); }
};

// Rows ordered by CFOP and CST seen as the report's groups while they pass:
// each group opens before its first row and closes, with its sums, after
// its last. Only the open groups' sums are kept.
class GruposDaConferencia {
public:
    struct Receptor {
        virtual ~Receptor() = default;
        virtual void abreCfop(const QString &cfop) = 0;
        virtual void abreCst(const QString &cst) = 0;
        virtual void linha(const LinhaConferencia &linha) = 0;
        virtual void fechaCst(const QString &cst, const SomasConferencia &somas) = 0;
        virtual void fechaCfop(const QString &cfop, const SomasConferencia &somas) = 0;
    };

    explicit GruposDaConferencia(Receptor &receptor) : m_receptor(receptor) {}

    void linha(const LinhaConferencia &linha);
    // Closes the open groups.
    void termina();
    bool vazio() const { return !m_aberto; }
    const SomasConferencia &total() const { return m_total; }

private:
    void fechaCst();
    void fechaCfop();

    Receptor &m_receptor;
    bool m_aberto = false;
    QString m_cfop;
    QString m_cst;
    SomasConferencia m_somasCfop;
    SomasConferencia m_somasCst;
    SomasConferencia m_total;
};

// Groups rows already ordered by CFOP and CST.
QList<GrupoCfop> agrupaConferencia(const QList<LinhaConferencia> &linhas, SomasConferencia &total);

RelatorioConferencia relatorioConferencia(Database &db, const FiltroConferencia &filtro, const QStringList &cfops,
                                          const QStringList &csts);

} // namespace orvel::sped::piscofins
