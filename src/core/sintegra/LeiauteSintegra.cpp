#include "LeiauteSintegra.h"

namespace orvel::sintegra::leiaute {

using namespace declaracoes;

namespace {
constexpr Excesso kCorta = Excesso::CortaFim;
constexpr Excesso kUltimos = Excesso::UltimosDigitos;
} // namespace

const RegistroFixo k10{QStringLiteral("10"),
                       {C("TIPO", "10", 2), N("CGC", 14), X("INSC_EST", 14), X("NOM_CONTR", 35, kCorta),
                        X("MUN", 30, kCorta), X("UF", 2), N("FAX", 10), D("DT_INI"), D("DT_FIM"),
                        N("COD_ID_CONV", 1), N("COD_ID_NAT_OPER_INF", 1), N("COD_FIN_ARQ_MAG", 1)}};

const RegistroFixo k11{QStringLiteral("11"),
                       {C("TIPO", "11", 2), X("LOGR", 34, kCorta), N("NUM", 5), X("COMPL", 22, kCorta),
                        X("BAIRRO", 15, kCorta), N("CEP", 8), X("NOM_CONTR", 28, kCorta), N("TEL", 12)}};

const RegistroFixo k50{QStringLiteral("50"),
                       {C("TIPO", "50", 2), N("CNPJ", 14), X("INSC_EST", 14), D("DT_EMI_REC"), X("UF", 2),
                        N("MODELO", 2), X("SERIE", 3), N("NUM", 6, 0, kUltimos), N("CFOP", 4), X("EMITENTE", 1),
                        N("VAL_TOT", 13, 2), N("BASE_CAL_ICMS", 13, 2), N("VAL_ICMS", 13, 2),
                        N("ISEN_NAO_TRIB", 13, 2), N("OUTRAS", 13, 2), N("ALIQ_ICMS", 4, 2), X("SIT", 1)}};

const RegistroFixo k51{QStringLiteral("51"),
                       {C("TIPO", "51", 2), N("CNPJ", 14), X("INSC_EST", 14), D("DT_EMI_REC"), X("UF", 2),
                        X("SERIE", 3), N("NUM", 6, 0, kUltimos), N("CFOP", 4), N("VAL_TOT", 13, 2),
                        N("VAL_IPI", 13, 2), N("ISEN_NAO_TRIB", 13, 2), N("OUT_IPI", 13, 2), B("BRANCOS", 20),
                        X("SIT", 1)}};

const RegistroFixo k54{QStringLiteral("54"),
                       {C("TIPO", "54", 2), N("CNPJ", 14), N("MODELO", 2), X("SERIE", 3), N("NUM", 6, 0, kUltimos),
                        N("CFOP", 4), X("CST", 3), N("NUM_ITE", 3), X("COD_PROD_SERV", 14), N("QTD", 11, 3),
                        N("VAL_PROD", 12, 2), N("VAL_DESC_DESP_ACESS", 12, 2), N("BASE_CALC_ICMS", 12, 2),
                        N("BASE_CALC_ICMS_SUB", 12, 2), N("VAL_IPI", 12, 2), N("ALIQ_ICMS", 4, 2)}};

const RegistroFixo k70{QStringLiteral("70"),
                       {C("TIPO", "70", 2), N("CNPJ", 14), X("INSC_EST", 14), D("DT_EMI_UTIL"), X("UF", 2),
                        N("MODELO", 2), X("SERIE", 1), X("SUB_SERIE", 2), N("NUM", 6, 0, kUltimos), N("CFOP", 4),
                        N("VAL_TOT_DOC", 13, 2), N("BASE_CALC_ICMS", 14, 2), N("VAL_ICMS", 14, 2),
                        N("ISEN_NAO_TRIB", 14, 2), N("OUTRAS", 14, 2), X("CIF_FOB_OUTROS", 1), X("SIT", 1)}};

const RegistroFixo k75{QStringLiteral("75"),
                       {C("TIPO", "75", 2), D("DT_INI"), D("DT_FIM"), X("COD_PROD_SERV", 14), X("NCM", 8),
                        X("DESCRICAO", 53, kCorta), X("UND", 6), N("ALIQ_IPI", 5, 2), N("ALIQ_ICMS", 4, 2),
                        N("RED_BASE_CALC_ICMS", 5, 2), N("BASE_CALC_ICMS_SUB", 13, 2)}};

const RegistroFixo k90{QStringLiteral("90"),
                       {C("TIPO", "90", 2), N("CGC", 14), X("INSC_EST", 14), X("TOTAIS", 95), N("NUM_REG", 1)}};

const CampoFixo kTipoTot = N("TIPO_TOT", 2);
const CampoFixo kTotReg = N("TOT_REG", 8);

QList<const RegistroFixo *> todos()
{
    return {&k10, &k11, &k50, &k51, &k54, &k70, &k75, &k90};
}

} // namespace orvel::sintegra::leiaute
