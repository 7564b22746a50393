#pragma once

#include "db/Database.h"
#include "reports/Listagem.h"

#include <QDate>
#include <QList>
#include <QStringList>

namespace orvel::cadastros {

// Which people and products the lists take, by their `dsAtivo`.
enum class Situacao { Ativos, Inativos, Todos };

// The lists of faults in the master data, in the window's page order.
enum class Lista {
    CstAliquota,
    AliquotaPisCofins,
    Cidades,
    Ncm,
    ProdutosSemCst,
    ProdutosSemDescricaoNota,
    InscricaoEstadual,
    ClientesSemRazao,
    FornecedoresSemRazao,
    NaturezaReceita,
    ReducoesPendentes,
};
constexpr int kQuantidadeDeListas = 11;

// One row per fault, its columns as text (the running number is the
// window's). Column 0 is the code of the product, NCM or person.
using Linhas = QList<QStringList>;

// The queries of the register validation: the municipality fill, the
// eleven lists and the nine printed lists. Every value is bound; the state filter
// and the dates are parameters, never text in the SQL.
class ValidacaoCadastros {
public:
    ValidacaoCadastros(Database &db, Situacao situacao, const QDate &hoje = QDate::currentDate());

    // Gives every address without a full municipality code the code of the
    // municipality of the same state whose name matches its city, case and
    // accents ignored. Returns the addresses changed.
    int preencheMunicipios();

    Linhas lista(Lista qual);
    // The printed list of a page; there is none for the Z reductions.
    static bool temRelatorio(Lista qual) { return qual != Lista::ReducoesPendentes; }
    reports::Listagem relatorio(Lista qual);

private:
    Linhas cstAliquota();
    Linhas aliquotasPisCofins(bool comCodigo04);
    Linhas cidades();
    Linhas ncm();
    Linhas produtosSem(const QString &condicao);
    Linhas inscricoesInvalidas(bool comVazias);
    Linhas semRazaoSocial(const QString &papel);
    Linhas reducoesPendentes();
    Linhas semNaturezaDaReceita();
    Linhas cstAliquotaImpressa();
    template <typename Avaliacao>
    Linhas produtosComErroDeCst(Avaliacao avalia);

    QString filtro(const QString &coluna, SqlParams &params, const QString &nome = QStringLiteral("ativo")) const;
    bool ramoDistribuidora();

    Database &m_db;
    Situacao m_situacao;
    QDate m_hoje;
};

// The corrections offered on three pages, each in one transaction.
namespace correcoes {
constexpr int kMaximoDescricaoNota = 40;
constexpr int kMaximoRazaoSocial = 100;
void descricaoNota(Database &db, const QString &cdProduto, const QString &descricao);
void razaoSocial(Database &db, const QString &cdPessoa, const QString &razao);
} // namespace correcoes

} // namespace orvel::cadastros
