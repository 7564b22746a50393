#include "DemoBuilder.h"
#include "DocumentWriter.h"

#include "fields/Valor.h"

#include <QHash>

#include <optional>

namespace orvel::demo {

namespace {

// Item types whose stock is counted: goods for resale, raw materials and
// finished products.
const char *const kTiposEmEstoque = "('00', '01', '04')";

// The whole number at or above a quantity that is not negative.
Valor inteiroAcima(Valor quantidade)
{
    const Valor inteiro = quantidade.trunca(0);
    return inteiro < quantidade ? inteiro + Valor::inteiro(1) : inteiro;
}

// The card administrators the shop's terminals work with.
const char *const kAdministradoras[] = {
    "CREDENCIADORA PAULISTA DE CARTOES S/A",
    "REDE NACIONAL DE MEIOS DE PAGAMENTO S/A",
};

// Share of the sales paid at sight that the customer pays by card, and of
// those the share that is card alone (the others pay the rest in cash).
constexpr double kNfePorCartao = 0.4;
constexpr double kNfcePorCartao = 0.45;
constexpr double kSoCartao = 0.8;

} // namespace

void DemoBuilder::insertMonthClosing()
{
    insertAssetInstalments();
    insertStockBalances();
    insertConsignment();
    insertCardSales();
}

// The month's ICMS credit on the CIAP assets, in 1/48 instalments, one
// movement per asset. The asset of the product the month first bought as a
// fixed asset is linked to that entry, and its acquisition (IM, on the
// entry's day) carries the ICMS of the operation, the rate difference when
// it came from another state, and its first instalment. The others were
// bought in earlier months and take their instalment from the opening
// balance (SI, on the month's first day), as do all when the month bought no
// asset.
void DemoBuilder::insertAssetInstalments()
{
    struct Bem {
        QString codigo;
        int parcelas = 0;
    };
    QList<Bem> bens;
    {
        Cursor c = m_db.cursor(QStringLiteral("select COD_IND_BEM, NR_PARC from controleCiap order by COD_IND_BEM"));
        while (c.next())
            bens.append({c.texto(0), int(c.inteiro(1))});
    }
    if (bens.isEmpty())
        return;

    struct Compra {
        QDate entrada;
        Valor icms, st, diferencial;
        QString bem, dsLancamento, dsStatus;
        qint64 cdPessoa = 0;
    };
    std::optional<Compra> compraDoMes;
    {
        Cursor c = m_db.cursor(
            QStringLiteral("select L.Dt_Efefiva_E_S, I.vlICMS, I.vlICMS_ST, I.nrBaseCalculoICMS, I.nrAliquotaICMS, "
                           "L.dsUF, I.cdProduto, L.dsLancamento, L.dsStatus, L.cdPessoa from itelcto I join Lancto "
                           "L on L.dsLancamento = I.dsLancamento and L.dsStatus = "
                           "I.dsStatus and L.cdPessoa = I.cdPessoa join produto P on P.cdProduto = I.cdProduto "
                           "where P.dsTipo_Item = '08' and L.dsEmitente = 'T' and L.nrCod_Sit = 0 and "
                           "L.Dt_Efefiva_E_S >= :inicio and L.Dt_Efefiva_E_S < :fim "
                           "order by L.Dt_Efefiva_E_S, L.cdPessoa, L.dsLancamento, I.cdIteLcto"),
            {{"inicio", textoData(m_first)}, {"fim", textoData(m_last.addDays(1))}});
        if (c.next()) {
            const double interna = aliquotaInterna(m_empresa.uf);
            const double aliquota = c.valor(4).toDouble();
            const bool deFora = c.texto(5) != m_empresa.uf;
            compraDoMes = Compra{c.data(0),
                                 c.valor(1),
                                 c.valor(2),
                                 deFora && aliquota < interna ? percentual(c.valor(3), interna - aliquota) : Valor(),
                                 c.texto(6),
                                 c.texto(7),
                                 c.texto(8),
                                 c.inteiro(9)};
        }
    }
    if (compraDoMes)
        m_db.exec(QStringLiteral("update controleCiap set DSLANCAMENTO = :n, CDPESSOA = :p, DSSTATUS = :s where "
                                 "COD_IND_BEM = :bem"),
                  {{"n", compraDoMes->dsLancamento}, {"p", compraDoMes->cdPessoa}, {"s", compraDoMes->dsStatus},
                   {"bem", compraDoMes->bem}});

    for (const Bem &bem : std::as_const(bens)) {
        const bool doMes = compraDoMes && bem.codigo == compraDoMes->bem;
        if (doMes) {
            const Compra &compra = *compraDoMes;
            const Valor credito = compra.icms + compra.st + compra.diferencial;
            m_writer.insert(QStringLiteral("movimentacaoCIAP"),
                            {{"COD_IND_BEM", bem.codigo}, {"DT_MOV", textoData(compra.entrada)}, {"TIPO_MOV", "IM"},
                             {"VL_IMOB_ICMS_OP", compra.icms.toDouble()}, {"VL_IMOB_ICMS_ST", compra.st.toDouble()},
                             {"VL_IMOB_ICMS_FRT", 0.0}, {"VL_IMOB_ICMS_DIF", compra.diferencial.toDouble()},
                             {"NUM_PARC", 1},
                             {"VL_PARC_PASS", (credito / Valor::inteiro(bem.parcelas)).arredonda(2).toDouble()}});
            continue;
        }
        // Bought in São Paulo some months ago, at 18%.
        const int parcela = between(2, bem.parcelas);
        const Valor credito = percentual(centavos(between(250000, 450000)), aliquotaInterna(m_empresa.uf));
        m_writer.insert(QStringLiteral("movimentacaoCIAP"),
                        {{"COD_IND_BEM", bem.codigo}, {"DT_MOV", textoData(m_first)}, {"TIPO_MOV", "SI"},
                         {"VL_IMOB_ICMS_OP", 0.0}, {"VL_IMOB_ICMS_ST", 0.0}, {"VL_IMOB_ICMS_FRT", 0.0},
                         {"VL_IMOB_ICMS_DIF", 0.0}, {"NUM_PARC", parcela},
                         {"VL_PARC_PASS", (credito / Valor::inteiro(bem.parcelas)).arredonda(2).toDouble()}});
    }
}

// The stock of every product kept in stock at the end of the month before
// and of the month, valued at the last purchase. The month's balance is the
// one before plus what came in and less what went out (invoices, NFC-e,
// consumer sales notes and printer coupons that were not cancelled); the
// balance before had enough of everything the month sold. When the month
// before is the December already counted, its count is the balance before,
// and a product the month sold out of was found by a new count.
void DemoBuilder::insertStockBalances()
{
    const SqlParams mes{{"inicio", textoData(m_first)}, {"fim", textoData(m_last.addDays(1))}};
    QHash<int, Valor> movimento;
    {
        Cursor c = m_db.cursor(
            QStringLiteral("select I.cdProduto, T.dsStatus, I.nrQtd from itelcto I join Lancto L on "
                           "L.dsLancamento = I.dsLancamento and L.dsStatus = I.dsStatus and L.cdPessoa = I.cdPessoa "
                           "join tplancto T on T.cdTipo = L.cdTipo where coalesce(L.dsCancelado, '') <> 'S' and "
                           "L.Dt_Efefiva_E_S >= :inicio and L.Dt_Efefiva_E_S < :fim"),
            mes);
        while (c.next())
            movimento[int(c.inteiro(0))] += c.texto(1) == u"D" ? c.valor(2) : -c.valor(2);
    }
    {
        Cursor c = m_db.cursor(QStringLiteral("select dsCodigoProduto, nrQtd from ReducaoZ_R5 where "
                                              "dsIndicadorCancelamento = 'N' and dtMovimento >= :inicio and "
                                              "dtMovimento < :fim"),
                               mes);
        while (c.next())
            movimento[c.texto(0).toInt()] -= c.valor(1);
    }

    const QDate fimAnterior = m_first.addDays(-1);
    const QDate fimDoMes = m_last;
    const bool dezembroContado = fimAnterior.month() == 12;
    QHash<int, Valor> contagem;
    if (dezembroContado) {
        Cursor c = m_db.cursor(QStringLiteral("select cdProduto, nrQtdContab from ite_inventario where ano = :ano"),
                               {{"ano", mesAno(fimAnterior)}});
        while (c.next())
            contagem.insert(int(c.inteiro(0)), c.valor(1));
    }

    QList<SaldoEstoque> produtos;
    {
        Cursor c = m_db.cursor(QStringLiteral("select cdProduto, vlCompra, nrIcms, nrIcmsSub, MVASTRET from produto "
                                              "where dsTipo_Item in %1 order by cdProduto")
                                   .arg(QString::fromLatin1(kTiposEmEstoque)));
        while (c.next()) {
            SaldoEstoque s;
            s.cdProduto = int(c.inteiro(0));
            s.custo = c.valor(1).toDouble();
            s.aliquotaIcms = c.valor(2).toDouble();
            s.aliquotaSt = c.valor(3).toDouble();
            s.mvaSt = c.valor(4).toDouble();
            produtos << s;
        }
    }
    for (SaldoEstoque &s : produtos) {
        const Valor liquido = movimento.value(s.cdProduto);
        const Valor sorteado = Valor::inteiro(between(5, 200));
        Valor anterior = sorteado;
        if (dezembroContado) {
            anterior = contagem.value(s.cdProduto);
        } else {
            // Whole units before the month, enough for what it sold.
            if (liquido.negativo())
                anterior += inteiroAcima(-liquido);
            s.quantidade = anterior.toDouble();
            insertStockRow(fimAnterior, s);
        }
        Valor saldo = anterior + liquido;
        if (!(saldo > Valor()))
            saldo = sorteado;
        s.quantidade = saldo.arredonda(3).toDouble();
        insertStockRow(fimDoMes, s);
    }
}

// A company customer keeps a few of the shop's goods on consignment, in
// packs of six: two or three goods not sold by weight, with their balances
// at the end of the month before and of the month.
void DemoBuilder::insertConsignment()
{
    QList<const Participante *> empresas;
    for (const Participante &c : m_clientes)
        if (c.juridica)
            empresas << &c;
    QList<const Produto *> revenda;
    for (const Produto &p : m_produtos)
        if (isItemType(p, "00") && QLatin1String(p.tipo->unidade) != QLatin1String("KG"))
            revenda << &p;
    if (empresas.isEmpty() || revenda.isEmpty())
        return;

    const Participante &cliente = *empresas[between(0, int(empresas.size()) - 1)];
    for (int i : sorteia(int(revenda.size()), between(2, 3)))
        for (const QDate &fim : {m_first.addDays(-1), m_last})
            m_writer.insert(QStringLiteral("HistoricoConsignacao"),
                            {{"cdCliente", cliente.cdPessoa}, {"cdProduto", revenda[i]->cdProduto},
                             {"Ano", mesAno(fim)}, {"nrQtdSaldo", double(6 * between(2, 20))}});
}

// Two card administrators and the month's sales paid by card: some NF-e
// paid at sight and some NFC-e, by credit or debit card, whole or in part
// (the rest in cash). The shop has no bank account registered, so there
// are no electronic payments through one.
void DemoBuilder::insertCardSales()
{
    QList<int> administradoras;
    int codigo = 420;
    for (const char *nome : kAdministradoras) {
        const Participante pessoa{codigo++, QString::fromLatin1(nome), QStringLiteral("SP"), gerarCnpj(),
                                  gerarIE(QStringLiteral("SP")), true, false};
        insertParticipant(pessoa, QStringLiteral("A"));
        m_writer.insert(QStringLiteral("admCartao"), {{"cdAdmCartao", int(administradoras.size()) + 1},
                                                      {"cdPessoa", pessoa.cdPessoa}, {"dsAdmCartao", pessoa.nome}});
        administradoras << pessoa.cdPessoa;
    }

    struct Venda {
        QString numero, status;
        int cdPessoa = 0;
        QString modelo;
        QDate dia;
        Valor valor;
    };
    QList<Venda> vendas;
    {
        Cursor c = m_db.cursor(
            QStringLiteral("select dsLancamento, dsStatus, cdPessoa, dsModelo, dtEmissao, vlValor from Lancto where "
                           "dsEmitente = 'P' and nrCod_Sit = 0 and coalesce(dsCancelado, '') <> 'S' and ((dsModelo = "
                           "'55' and IND_PGTO = '0') or dsModelo = '65') and dtEmissao >= :inicio and dtEmissao < "
                           ":fim order by dsModelo, cdPessoa, dsLancamento"),
            {{"inicio", textoData(m_first)}, {"fim", textoData(m_last.addDays(1))}});
        while (c.next())
            vendas.append({c.texto(0), c.texto(1), int(c.inteiro(2)), c.texto(3), c.data(4), c.valor(5)});
    }

    for (const Venda &v : vendas) {
        if (chance() >= (v.modelo == u"55" ? kNfePorCartao : kNfcePorCartao))
            continue;
        const int administradora = administradoras[between(0, int(administradoras.size()) - 1)];
        const QString tipo = chance() < 0.6 ? QStringLiteral("03") : QStringLiteral("04");
        const Valor noCartao = chance() < kSoCartao || v.valor < Valor::inteiro(2)
            ? v.valor
            : percentual(v.valor, between(30, 90));
        const Row documento = {{"dsLancamento", v.numero}, {"dsStatus", v.status}, {"cdPessoa", v.cdPessoa},
                               {"dtData", textoData(v.dia)}};
        Row cartao = documento;
        cartao << qMakePair(QStringLiteral("vlValor"), QVariant(noCartao.toDouble()))
               << qMakePair(QStringLiteral("cdParticipante"), QVariant(administradora))
               << qMakePair(QStringLiteral("dsExtenso"), QVariant(QString::fromUtf8("Cartão")))
               << qMakePair(QStringLiteral("dsDeb_Cred"), QVariant(QStringLiteral("C")))
               << qMakePair(QStringLiteral("dstPag"), QVariant(tipo));
        m_writer.insert(QStringLiteral("caixa"), cartao);
        if (noCartao == v.valor)
            continue;
        Row dinheiro = documento;
        dinheiro << qMakePair(QStringLiteral("vlValor"), QVariant((v.valor - noCartao).toDouble()))
                 << qMakePair(QStringLiteral("cdParticipante"), QVariant())
                 << qMakePair(QStringLiteral("dsExtenso"), QVariant(QStringLiteral("Dinheiro")))
                 << qMakePair(QStringLiteral("dsDeb_Cred"), QVariant(QStringLiteral("C")))
                 << qMakePair(QStringLiteral("dstPag"), QVariant(QStringLiteral("01")));
        m_writer.insert(QStringLiteral("caixa"), dinheiro);
    }
}

} // namespace orvel::demo
