#include "DemoBuilder.h"
#include "DocumentWriter.h"

#include <algorithm>

namespace orvel::demo {

namespace {

// A leg a carrier runs for the shop, between two IBGE municipalities.
struct Rota {
    const char *origem;
    const char *destino;
};

// The São Paulo carrier brings purchases from the state's other cities to
// the shop and takes some sales to the North-east and Centre-west at the
// shop's expense; the Paraná carrier brings the purchases from Curitiba.
const Rota kRotasPaulistas[] = {
    {"3509502", "3550308"}, {"3548500", "3550308"}, {"3552205", "3550308"},
    {"3543402", "3550308"}, {"3550308", "2927408"}, {"3550308", "5208707"},
};
const Rota kRotasParanaenses[] = {
    {"4106902", "3550308"},
};

// CT-e per month at scale 1, for the São Paulo and the Paraná carrier.
constexpr int kFretesPaulistas = 4;
constexpr int kFretesParanaenses = 2;

// Bills per month at scale 1: two telephone lines and the data link.
constexpr int kContasTelecom = 3;
// São Paulo taxes communication at its standard rate, as an essential
// service; the operator's PIS and COFINS are cumulative.
constexpr double kAliquotaComunicacao = 18.0;
constexpr double kAliquotaPisTelecom = 0.65;
constexpr double kAliquotaCofinsTelecom = 3.0;

// Fields the documents leave blank are empty text, not null.
const QString kVazio = QStringLiteral("");

const Municipio &municipioDoCodigo(const char *codigo)
{
    for (const Municipio &m : municipios())
        if (QLatin1String(m.codigo) == QLatin1String(codigo))
            return m;
    return municipios().first();
}

// São Paulo charges 12% on freight inside the state; between states, the
// interstate rate from where the service starts.
double aliquotaDoFrete(const QString &ufOrigem, const QString &ufDestino)
{
    return ufOrigem == ufDestino ? 12.0 : aliquotaInterestadual(ufOrigem, ufDestino);
}

} // namespace

// The freight the shop paid for, by the two carriers it works with: each
// carrier's CT-e numbered in the order they were issued, taken a day
// or two later. The São Paulo carrier cancelled one CT-e and issued one on
// the month's last day that the shop took the next month (in next month's
// file); the Paraná carrier voided the number after its last CT-e.
void DemoBuilder::insertFreightDocuments()
{
    const QString sede = m_empresa.uf;
    for (const Participante &t : m_transportadoras) {
        const bool paulista = t.uf == u"SP";
        const QList<Rota> rotas = paulista ? QList<Rota>(std::begin(kRotasPaulistas), std::end(kRotasPaulistas))
                                           : QList<Rota>(std::begin(kRotasParanaenses), std::end(kRotasParanaenses));

        const auto grava = [&](int numero, const QString &situacao, const QDate &emissao, const QDate &tomada) {
            const Rota &rota = rotas[between(0, int(rotas.size()) - 1)];
            const Municipio &origem = municipioDoCodigo(rota.origem);
            const Municipio &destino = municipioDoCodigo(rota.destino);
            const QString ufOrigem = QString::fromLatin1(origem.uf);
            const bool usado = situacao != u"05";
            const double aliquota = usado ? aliquotaDoFrete(ufOrigem, QString::fromLatin1(destino.uf)) : 0.0;
            const Valor servico = usado ? centavos(between(8000, 180000)) : Valor();
            const Valor icms = percentual(servico, aliquota);
            // A number voided before use was never authorised: no key.
            const QString chave = usado ? chaveAcesso(municipioDe(t.uf).cUF, emissao, t.documento,
                                                      QStringLiteral("57"), QStringLiteral("1"), numero, m_rng)
                                        : kVazio;
            const QString cfop = !usado ? kVazio : ufOrigem == sede ? QStringLiteral("1352") : QStringLiteral("2352");
            m_writer.insert(
                QStringLiteral("CTE"),
                {{"IND_OPER", "0"}, {"IND_EMIT", "1"}, {"COD_PART", QString::number(t.cdPessoa)},
                 {"COD_MOD", "57"}, {"COD_SIT", situacao}, {"SER", "1"}, {"SUB", kVazio},
                 {"NUM_DOC", QString::number(numero)}, {"CHV_CTE", chave}, {"DT_DOC", textoData(emissao)},
                 {"DT_A_P", textoData(tomada)}, {"TP_CTe", "0"}, {"CHV_CTE_REF", kVazio},
                 {"VL_DOC", servico.toDouble()}, {"VL_DESC", 0.0}, {"IND_FRT", "1"}, {"VL_SERV", servico.toDouble()},
                 {"VL_BC_ICMS", servico.toDouble()}, {"VL_ICMS", icms.toDouble()}, {"VL_NT", 0.0},
                 {"COD_INF", kVazio}, {"COD_CTA", kVazio}, {"CST", usado ? QStringLiteral("000") : kVazio},
                 {"ALIQ_ICMS", aliquota}, {"CFOP", cfop}, {"COD_MUN_ORIG", QString::fromLatin1(origem.codigo)},
                 {"COD_MUN_DEST", QString::fromLatin1(destino.codigo)}});
        };

        const int fretes = (paulista ? kFretesPaulistas : kFretesParanaenses) * m_options.scale;
        QList<QDate> dias;
        for (int n = 0; n < fretes; ++n)
            dias << m_first.addDays(between(0, m_last.day() - 3));
        std::sort(dias.begin(), dias.end());

        int numero = between(1000, 90000);
        for (int n = 0; n < fretes; ++n) {
            numero += between(1, 40);
            const bool cancelado = paulista && n == fretes / 2;
            grava(numero, cancelado ? QStringLiteral("02") : QStringLiteral("00"), dias[n],
                  dias[n].addDays(between(1, 2)));
        }
        if (paulista) {
            numero += between(1, 40);
            grava(numero, QStringLiteral("00"), m_last, m_last.addDays(1));
        } else {
            grava(numero + 1, QStringLiteral("05"), dias.last(), dias.last().addDays(between(1, 2)));
        }
    }
}

// The shop's telephone lines and data link, billed by one operator with the
// whole service taxed; the operator cancelled one more bill of the month.
void DemoBuilder::insertTelecomBills()
{
    const Participante operadora{410, QStringLiteral("OPERADORA PAULISTA DE TELECOMUNICACOES S/A"),
                                 QStringLiteral("SP"), gerarCnpj(), gerarIE(QStringLiteral("SP")), true, false};
    insertParticipant(operadora, QStringLiteral("F"));
    // The bills' analytic lines (D590) point to an observation, which 0460
    // then declares.
    m_writer.insert(QStringLiteral("TB_OBSCOMP_SPED"),
                    {{"COD_OBS", "OBS02"}, {"TXT", QStringLiteral("Servicos de comunicacao da conta mensal")}});
    const int contas = kContasTelecom * m_options.scale + 1;
    QList<QDate> dias;
    for (int n = 0; n < contas; ++n)
        dias << m_first.addDays(between(0, m_last.day() - 4));
    std::sort(dias.begin(), dias.end());

    int numero = between(100000, 900000);
    for (int n = 0; n < contas; ++n) {
        numero += between(1, 5000);
        const bool cancelada = n == contas - 1;
        const QDate emissao = dias[n];
        const QDate entrada = emissao.addDays(between(1, 3));
        const Valor total = centavos(between(8990, 79990));
        const Valor icms = percentual(total, kAliquotaComunicacao);
        const Valor pis = percentual(total, kAliquotaPisTelecom);
        const Valor cofins = percentual(total, kAliquotaCofinsTelecom);
        m_writer.insert(
            QStringLiteral("contaComunicacao"),
            {{"IND_OPER", "0"}, {"IND_EMIT", "1"}, {"COD_PART", operadora.cdPessoa}, {"COD_MOD", "22"},
             {"COD_SIT", cancelada ? 2 : 0}, {"SER", "U"}, {"SUB", 1}, {"NUM_DOC", numero},
             {"DT_DOC", textoData(emissao)}, {"DT_A_P", textoData(entrada)}, {"VL_DOC", total.toDouble()},
             {"VL_DESC", 0.0}, {"VL_SERV", total.toDouble()}, {"VL_SERV_NT", 0.0}, {"VL_TERC", 0.0}, {"VL_DA", 0.0},
             {"VL_BC_ICMS", total.toDouble()}, {"VL_ICMS", icms.toDouble()}, {"VL_BC_ICMS_UF", 0.0},
             {"VL_ICMS_UF", 0.0}, {"VL_RED_BC", 0.0}, {"VL_OPR", total.toDouble()},
             {"ALIQ_ICMS", kAliquotaComunicacao}, {"VL_PIS", pis.toDouble()}, {"VL_COFINS", cofins.toDouble()},
             {"CST_ICMS", "000"}, {"CFOP", "1303"}, {"TP_ASSINANTE", 1}, {"COD_INF", kVazio},
             {"COD_OBS", cancelada ? QVariant(kVazio) : QVariant(QStringLiteral("OBS02"))}, {"COD_CTA", kVazio}});
    }
}

} // namespace orvel::demo
