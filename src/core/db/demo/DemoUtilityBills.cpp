#include "DemoBuilder.h"
#include "DocumentWriter.h"

namespace orvel::demo {

namespace {

// A utility company, the model of its bills and how the shop books them.
struct Concessionaria {
    const char *nome;
    const char *modelo;  // 06 energy, 29 water, 28 gas
    int contas;          // bills per month at scale 1 (one per installation)
    int cfop;
    const char *cst;
    double aliquotaIcms;
    int minimo, maximo;  // value supplied, in cents
};

const Concessionaria kConcessionarias[] = {
    {"COMPANHIA PAULISTA DE DISTRIBUICAO DE ENERGIA S/A", "06", 2, 1253, "000", 18.0, 80000, 350000},
    // Water supply bears no ICMS.
    {"COMPANHIA DE SANEAMENTO METROPOLITANO PAULISTA", "29", 2, 1556, "090", 0.0, 15000, 90000},
    {"GAS CANALIZADO PAULISTANO S/A", "28", 1, 1556, "000", 12.0, 20000, 120000},
};

// Connection of the energy installations: three-phase, low voltage of the
// commercial class (B3).
constexpr int kTrifasico = 3;
constexpr int kGrupoB3 = 12;

} // namespace

// The energy, water and gas bills of the shop's installations, received in
// the month. ICMS is charged on the value supplied (less discounts); the
// energy bills also collect the municipal public lighting contribution for
// the city (third parties) and sometimes services outside ICMS. The energy
// company cancelled one more bill of the month.
void DemoBuilder::insertUtilityBills()
{
    int codigo = 400;
    for (const Concessionaria &c : kConcessionarias) {
        const Participante empresa{codigo++, QString::fromLatin1(c.nome), QStringLiteral("SP"), gerarCnpj(),
                                   gerarIE(QStringLiteral("SP")), true, false};
        insertParticipant(empresa, QStringLiteral("F"));
        const QString modelo = QString::fromLatin1(c.modelo);
        const bool energia = modelo == u"06";
        const int contas = c.contas * m_options.scale + (energia ? 1 : 0);
        int numero = between(100000, 900000);
        for (int n = 0; n < contas; ++n) {
            numero += between(1, 999);
            const bool cancelada = energia && n == contas - 1;
            const QDate emissao = m_first.addDays(between(0, m_last.day() - 4));
            const QDate entrada = emissao.addDays(between(0, 3));

            const Valor fornecido = centavos(between(c.minimo, c.maximo));
            const Valor desconto = energia && chance() < 0.25 ? centavos(between(100, 1500)) : Valor();
            const Valor naoTributados = energia && chance() < 0.5 ? centavos(between(500, 3000)) : Valor();
            const Valor terceiros = energia ? centavos(between(1500, 6000)) : Valor();
            const Valor total = fornecido + naoTributados + terceiros - desconto;
            const Valor base = c.aliquotaIcms > 0 ? fornecido - desconto : Valor();
            const Valor icms = percentual(base, c.aliquotaIcms);
            const Valor pis = percentual(fornecido - desconto, 1.65);
            const Valor cofins = percentual(fornecido - desconto, 7.6);

            m_writer.insert(
                QStringLiteral("tbFornecimento"),
                {{"dsModelo", modelo}, {"cdSituacao", cancelada ? 2 : 0}, {"cdEmitente", 1},
                 {"cdParticipante", empresa.cdPessoa}, {"dsNumDoc", QString::number(numero)}, {"dsSerie", "1"},
                 {"nrSubSerie", 0}, {"dtEmissao", textoData(emissao)}, {"dtEntradaSaida", textoData(entrada)},
                 {"dsClasseConsumo", "01"}, {"vlBcIcms", base.toDouble()}, {"vlIcms", icms.toDouble()},
                 {"vlBcIcmsST", 0.0}, {"vlIcmsST", 0.0}, {"vlTotalDocumento", total.toDouble()},
                 {"vlTotalFornecido", fornecido.toDouble()}, {"vlTotalDesconto", desconto.toDouble()},
                 {"vlDespesasAcess", 0.0}, {"vlServNTribICMS", naoTributados.toDouble()},
                 {"vlTerceiros", terceiros.toDouble()}, {"vlPis", pis.toDouble()}, {"vlCofins", cofins.toDouble()},
                 {"cdInfCompl", QVariant()}, {"cdTipoLigacao", energia ? QVariant(kTrifasico) : QVariant()},
                 {"cdGrupoTensao", energia ? QVariant(kGrupoB3) : QVariant()}, {"CFOP", c.cfop}, {"CST", c.cst},
                 {"AliqICMS", c.aliquotaIcms}, {"dsCHV_DOCe", QString()}, {"cdFIN_DOCe", QVariant()},
                 {"dsCHV_DOCe_REF", QString()}, {"cdIND_DEST", QVariant()}, {"dsCOD_MUN_DEST", QString()},
                 {"dsCOD_CTA", QString()}});
        }
    }
}

// The energy company's other branch, registered under the same name: the
// bill windows tell the two apart by their codes. Built last, so the rest of
// the month stays as it was.
void DemoBuilder::insertSameNameSupplier()
{
    const Participante filial{403, QString::fromLatin1(kConcessionarias[0].nome), QStringLiteral("SP"), gerarCnpj(),
                              gerarIE(QStringLiteral("SP")), true, false};
    insertParticipant(filial, QStringLiteral("F"));
}

} // namespace orvel::demo
