#pragma once

#include "SpedFixture.h"

// November 2026 for the note query: an entry of model 55 (5001, status C,
// supplier 100 of SP) with two items and a row in every table that hangs on
// a document, plus obsNotaLoja, a table of the kind the retail system may
// add; another supplier's note of the same number; an exit (7001, V, 300),
// cancelled; an entry of December issued in November; a model 02 sale.
// Suppliers 100 (SP) and 200 (MG), customers 300 and 301 (SP, active).
inline void notasDeNovembro(orvel::Database &db)
{
    using namespace spedfixture;
    company(db);
    person(db, 100, "J", "FORNECEDOR PAULISTA LTDA", "11222333000181", "F");
    person(db, 200, "J", "FORNECEDOR MINEIRO LTDA", "44555666000199", "F");
    person(db, 300, "F", "MARIA CLIENTE", "12345678909", "C");
    person(db, 301, "F", "JOSE CLIENTE", "98765432100", "C");
    db.exec(QStringLiteral("update Endereco set dsUf = 'SP'"));
    db.exec(QStringLiteral("update Endereco set dsUf = 'MG' where cdPessoa = 200"));
    product(db, 1);
    product(db, 2, "UN", "060");
    db.exec(QStringLiteral("insert into cfop (cdCfop, dsCfop) values ('1102', 'COMPRA'), ('2102', 'COMPRA'), "
                           "('5102', 'VENDA'), ('6102', 'VENDA'), ('1403', 'COMPRA ST')"));
    db.exec(QStringLiteral("insert into codigost (dsSituacaoTributaria) values ('000'), ('010'), ('020'), "
                           "('060'), ('110'), ('40'), ('102')"));
    db.exec(QStringLiteral("create table obsNotaLoja (DSLANCAMENTO text, DSSTATUS text, CDPESSOA integer, texto "
                           "text)"));

    // An entry of model 55 with two items and everything that hangs on it,
    // an exit, and documents outside the query.
    insere(db, QStringLiteral("Lancto"),
           {{"dsLancamento", "5001"}, {"dsStatus", "C"}, {"cdPessoa", 100}, {"cdTipo", 1}, {"dsModelo", "55"},
            {"dsEmitente", "T"}, {"dsSerie", "1"}, {"nrCod_Sit", 0}, {"dtEmissao", "2026-11-02"},
            {"Dt_Efefiva_E_S", "2026-11-04"}, {"dsCFOP", "1102"}, {"nrChvAcesso", QString(44, u'3')},
            {"vlValor", 300.0}, {"vlDesconto", 0.0}, {"nrBaseCalculoICMS", 300.0}, {"nrValorICMS", 54.0}},
           {});
    for (int seq : {1, 2})
        insere(db, QStringLiteral("itelcto"),
               {{"dsLancamento", "5001"}, {"dsStatus", "C"}, {"cdPessoa", 100}, {"cdIteLcto", seq},
                {"cdProduto", seq}, {"nrQtd", 1.0}, {"vlUnitario", 150.0}, {"vlUnitario_Bruto", 150.0},
                {"nrValorDesconto", 0.0}, {"dsCFOP", "1102"}, {"dsCST", seq == 1 ? "000" : "110"},
                {"nrBaseCalculoICMS", 150.0}, {"nrAliquotaICMS", 18.0}, {"vlICMS", 27.0}, {"dsPIS_CST", "50"},
                {"bcPis", 150.0}, {"nrAliq_Pis", 1.65}, {"vlPIS", 2.48}, {"dsCofins_CST", "50"},
                {"bcCofins", 150.0}, {"nrAliq_cofins", 7.6}, {"vlCOFINS", 11.40}},
               {});
    const QVariantMap chave = {{"dsLancamento", "5001"}, {"dsStatus", "C"}, {"cdPessoa", 100}};
    const auto comChave = [&chave](QVariantMap m) {
        m.insert(chave);
        return m;
    };
    insere(db, "parcela", comChave({{"nrParcelas", 1}, {"vlValor", 150.0}}), {});
    insere(db, "parcela", comChave({{"nrParcelas", 2}, {"vlValor", 150.0}}), {});
    insere(db, "caixa", comChave({{"vlValor", 150.0}, {"nrParcela", 1}}), {});
    insere(db, "xml_emitidos", comChave({{"chaveacesso", QString(44, u'3')}}), {});
    insere(db, "iteDevolucao", comChave({{"cdProduto", 1}, {"Ref_NF", "99"}}), {});
    insere(db, "TB_DADOS_COMP_SPED", comChave({{"COD_INF", "1"}, {"TXT_COMPL", "TEXTO"}}), {});
    insere(db, "TB_DADOS_OBS_SPED", comChave({{"COD_OBS", "1"}}), {});
    insere(db, "ITETRANSPORTADORA", comChave({{"CDCODIGO", 1}, {"VEIC_ID", "ABC1234"}}), {});
    db.exec(QStringLiteral("insert into obsNotaLoja values ('5001', 'C', 100, 'conferida')"));
    // Another supplier's note of the same number: untouched by everything.
    insere(db, QStringLiteral("Lancto"),
           {{"dsLancamento", "5001"}, {"dsStatus", "C"}, {"cdPessoa", 101}, {"cdTipo", 1}, {"dsModelo", "55"}}, {});
    insere(db, "parcela", {{"dsLancamento", "5001"}, {"dsStatus", "C"}, {"cdPessoa", 101}, {"nrParcelas", 1}}, {});

    insere(db, QStringLiteral("Lancto"),
           {{"dsLancamento", "7001"}, {"dsStatus", "V"}, {"cdPessoa", 300}, {"cdTipo", 2}, {"dsModelo", "55"},
            {"dsEmitente", "P"}, {"nrCod_Sit", 2}, {"dtEmissao", "2026-11-30"}, {"Dt_Efefiva_E_S", "2026-12-01"},
            {"nrFrete", "1"}, {"vlValor", 100.0}, {"vlDesconto", 10.0}},
           {});
    insere(db, QStringLiteral("itelcto"),
           {{"dsLancamento", "7001"}, {"dsStatus", "V"}, {"cdPessoa", 300}, {"cdIteLcto", 1}, {"cdProduto", 1},
            {"nrQtd", 1.0}, {"vlUnitario", 90.0}, {"dsCFOP", "5102"}, {"dsCST", "000"}, {"nrBaseCalculoICMS", 90.0},
            {"nrAliquotaICMS", 18.0}, {"vlICMS", 16.2}, {"dsPIS_CST", "01"}, {"dsCofins_CST", "01"}},
           {});
    // Entered in December, issued in November: an entry counts by entry.
    insere(db, QStringLiteral("Lancto"),
           {{"dsLancamento", "5002"}, {"dsStatus", "C"}, {"cdPessoa", 100}, {"cdTipo", 1}, {"dsModelo", "55"},
            {"dtEmissao", "2026-11-28"}, {"Dt_Efefiva_E_S", "2026-12-02"}},
           {});
    // A sale of model 02 without CFOP or key is not a note of the files.
    insere(db, QStringLiteral("Lancto"),
           {{"dsLancamento", "8001"}, {"dsStatus", "V"}, {"cdPessoa", 300}, {"cdTipo", 2}, {"dsModelo", "02"},
            {"dtEmissao", "2026-11-10"}, {"Dt_Efefiva_E_S", "2026-11-10"}},
           {});
    db.exec(QStringLiteral("update Pessoa set dsAtivo = 'S'"));
}
