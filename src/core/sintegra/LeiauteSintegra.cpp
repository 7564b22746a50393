#include "LeiauteSintegra.h"

namespace orvel::sintegra::leiaute {

using namespace declaracoes;

namespace {
// kCorta is used only on free-text fields (names, municipality, address parts, product
// description); kUltimos is used only on the 6-character document numbers (NUM, NUM_INI_ORD,
// NUM_FIN_ORD).
constexpr Excesso kCorta = Excesso::CortaFim;
constexpr Excesso kUltimos = Excesso::UltimosDigitos;
} // namespace

// The three 1-character codes receive ParametrosSintegra's convenio, natureza and finalidade,
// which valida() limits to the digits 1–3, 1–3 and 1, 2, 3 or 5, so they always fit.
const RegistroFixo k10{QStringLiteral("10"),
                       {C("TIPO", "10", 2), N("CGC", 14), X("INSC_EST", 14), X("NOM_CONTR", 35, kCorta),
                        X("MUN", 30, kCorta), X("UF", 2), N("FAX", 10), D("DT_INI"), D("DT_FIM"),
                        N("COD_ID_CONV", 1), N("COD_ID_NAT_OPER_INF", 1), N("COD_FIN_ARQ_MAG", 1)}};

// All widths here are explicit: 2+34+5+22+15+8+28+12 = 126 characters.
const RegistroFixo k11{QStringLiteral("11"),
                       {C("TIPO", "11", 2), X("LOGR", 34, kCorta), N("NUM", 5), X("COMPL", 22, kCorta),
                        X("BAIRRO", 15, kCorta), N("CEP", 8), X("NOM_CONTR", 28, kCorta), N("TEL", 12)}};

// NUM receives the document's dsLancamento and EMITENTE receives the document's dsEmitente, or "T"
// when it is blank, as TRegistro50 selects them.
const RegistroFixo k50{QStringLiteral("50"),
                       {C("TIPO", "50", 2), N("CNPJ", 14), X("INSC_EST", 14), D("DT_EMI_REC"), X("UF", 2),
                        N("MODELO", 2), X("SERIE", 3), N("NUM", 6, 0, kUltimos), N("CFOP", 4), X("EMITENTE", 1),
                        N("VAL_TOT", 13, 2), N("BASE_CAL_ICMS", 13, 2), N("VAL_ICMS", 13, 2),
                        N("ISEN_NAO_TRIB", 13, 2), N("OUTRAS", 13, 2), N("ALIQ_ICMS", 4, 2), X("SIT", 1)}};

// ISEN_NAO_TRIB always receives an empty Valor from TRegistro50, and OUT_IPI receives the
// products' value minus the IPI.
const RegistroFixo k51{QStringLiteral("51"),
                       {C("TIPO", "51", 2), N("CNPJ", 14), X("INSC_EST", 14), D("DT_EMI_REC"), X("UF", 2),
                        X("SERIE", 3), N("NUM", 6, 0, kUltimos), N("CFOP", 4), N("VAL_TOT", 13, 2),
                        N("VAL_IPI", 13, 2), N("ISEN_NAO_TRIB", 13, 2), N("OUT_IPI", 13, 2), B("BRANCOS", 20),
                        X("SIT", 1)}};

// CST receives at most three characters, since TRegistro54 cuts the item's code with left(3), and
// NUM_ITE receives the item's cdIteLcto.
const RegistroFixo k54{QStringLiteral("54"),
                       {C("TIPO", "54", 2), N("CNPJ", 14), N("MODELO", 2), X("SERIE", 3), N("NUM", 6, 0, kUltimos),
                        N("CFOP", 4), X("CST", 3), N("NUM_ITE", 3), X("COD_PROD_SERV", 14), N("QTD", 11, 3),
                        N("VAL_PROD", 12, 2), N("VAL_DESC_DESP_ACESS", 12, 2), N("BASE_CALC_ICMS", 12, 2),
                        N("BASE_CALC_ICMS_SUB", 12, 2), N("VAL_IPI", 12, 2), N("ALIQ_ICMS", 4, 2)}};

// COO_INI and COO_FIM are the smallest and largest COO of the printer over the whole month,
// repeated on each of its reductions, not the day's own range.
const RegistroFixo k60M{QStringLiteral("60M"),
                        {C("TIPO", "60", 2), C("SUB_TIPO", "M", 1), D("DT_EMI"), X("NUM_SERIE", 20), N("NUM_ORD", 3),
                         C("MOD_DOC_FISCAL", "2D", 2), N("COO_INI", 6), N("COO_FIM", 6), N("CRZ", 6), N("CRO", 3),
                         N("VAL_VEND_BRUTA", 16, 2), N("VAL_TOT_GERAL", 16, 2), B("BRANCOS", 37)}};

// SIT_TRIB_ALIQ receives situacaoTotalizador's result: "CANC", "DESC", one letter, or up to four
// characters cut from a rate code, so it is text, not a number.
const RegistroFixo k60A{QStringLiteral("60A"),
                        {C("TIPO", "60", 2), C("SUB_TIPO", "A", 1), D("DT_EMI"), X("NUM_SERIE", 20),
                         X("SIT_TRIB_ALIQ", 4), N("VAL_ACU_TOT_PAR", 12, 2), B("BRANCOS", 79)}};

// ALIQ_ICMS is text here, unlike in 61R, because it also takes situacaoTotalizador's codes.
const RegistroFixo k60R{QStringLiteral("60R"),
                        {C("TIPO", "60", 2), C("SUB_TIPO", "R", 1), M("MES_ANO_EMI"), X("COD_PROD", 14),
                         N("QUANTIDADE", 13, 3), N("VAL_PROD", 16, 2), N("BC_ICMS", 16, 2), X("ALIQ_ICMS", 4),
                         B("BRANCOS", 54)}};

// The participant's number and registration are left blank, and NUM_INI_ORD/NUM_FIN_ORD receive
// the first and last number of the series over the month.
const RegistroFixo k61{QStringLiteral("61"),
                       {C("TIPO", "61", 2), B("BRANCOS", 14), B("BRANCOS2", 14), D("DT_EMI"), N("MODELO", 2),
                        X("SERIE", 3), B("SUB_SERIE", 2), N("NUM_INI_ORD", 6, 0, kUltimos),
                        N("NUM_FIN_ORD", 6, 0, kUltimos), N("VAL_TOT", 13, 2), N("BASE_CALC_ICMS", 13, 2),
                        N("VAL_ICMS", 12, 2), N("ISEN_NAO_TRIB", 13, 2), N("OUTRAS", 13, 2), N("ALIQ_ICMS", 4, 2),
                        B("BRANCOS3", 1)}};

const RegistroFixo k61R{QStringLiteral("61R"),
                        {C("TIPO", "61", 2), C("SUB_TIPO", "R", 1), M("MES_ANO_EMI"), X("COD_PROD", 14),
                         N("QTD", 13, 3), N("VAL_BRUTO_PROD", 16, 2), N("BASE_CALC_ICMS", 16, 2), N("ALIQ_PROD", 4, 2),
                         B("BRANCOS", 54)}};

const RegistroFixo k70{QStringLiteral("70"),
                       {C("TIPO", "70", 2), N("CNPJ", 14), X("INSC_EST", 14), D("DT_EMI_UTIL"), X("UF", 2),
                        N("MODELO", 2), X("SERIE", 1), X("SUB_SERIE", 2), N("NUM", 6, 0, kUltimos), N("CFOP", 4),
                        N("VAL_TOT_DOC", 13, 2), N("BASE_CALC_ICMS", 14, 2), N("VAL_ICMS", 14, 2),
                        N("ISEN_NAO_TRIB", 14, 2), N("OUTRAS", 14, 2), X("CIF_FOB_OUTROS", 1), X("SIT", 1)}};

const RegistroFixo k74{QStringLiteral("74"),
                       {C("TIPO", "74", 2), D("DT_INVENTARIO"), X("COD_PROD", 14), N("QUANTIDADE", 13, 3),
                        N("VAL_PROD", 13, 2), C("COD_POSSE", "1", 1), N("CNPJ_POSSUIDOR", 14), X("IE_POSSUIDOR", 14),
                        X("UF_POSSUIDOR", 2), B("BRANCOS", 45)}};

const RegistroFixo k75{QStringLiteral("75"),
                       {C("TIPO", "75", 2), D("DT_INI"), D("DT_FIM"), X("COD_PROD_SERV", 14), X("NCM", 8),
                        X("DESCRICAO", 53, kCorta), X("UND", 6), N("ALIQ_IPI", 5, 2), N("ALIQ_ICMS", 4, 2),
                        N("RED_BASE_CALC_ICMS", 5, 2), N("BASE_CALC_ICMS_SUB", 13, 2)}};

// 2+14+14+95+1 = 126 characters; TOTAIS ends at position 125, and NUM_REG receives "1".
const RegistroFixo k90{QStringLiteral("90"),
                       {C("TIPO", "90", 2), N("CGC", 14), X("INSC_EST", 14), X("TOTAIS", 95), N("NUM_REG", 1)}};

// One pair is 2+8 = 10 characters, so TOTAIS holds up to nine pairs: the eight counted types plus
// the 99 pair fill 90 of its 95 characters.
const CampoFixo kTipoTot = N("TIPO_TOT", 2);
const CampoFixo kTotReg = N("TOT_REG", 8);

QList<const RegistroFixo *> todos()
{
    // Lists the records in declaration order; a record declared above but left out here is missed
    // by whole-layout checks.
    return {&k10, &k11, &k50, &k51, &k54, &k60M, &k60A, &k60R, &k61, &k61R, &k70, &k74, &k75, &k90};
}

} // namespace orvel::sintegra::leiaute
