/*
 * Drives one SPED Fiscal generation. Gerar validates the parameters, prepares the 1601 totals and
 * runs the CST adjustment, then runs the block stages through a single writer. It finishes with
 * the count table and block 9, ordered by ordemRegistros.
 */
#include "SpedFiscal.h"

#include "AjustaCstIcmsSped.h"
#include "Registro1601Tabela.h"
#include "fields/Texto.h"


namespace orvel::sped::fiscal {

// Each stage pairs a block with a progress percentage handed to geraBlocos; H and K share 90.
TSpedFiscal::TSpedFiscal()
    : m_etapas{{&FBloco0, 20}, {&FBlocoB, 35}, {&FBlocoC, 70}, {&FBlocoD, 75}, {&FBlocoE, 80},
               {&FBlocoG, 85}, {&FBlocoH, 90}, {&FBlocoK, 90}, {&FBloco1, 97}}
{
}

const QStringList &TSpedFiscal::ordemRegistros()
{
    static const QStringList order = QStringLiteral(
        "0000 0001 0005 0100 0150 0175 0190 0200 0205 0206 0210 0220 0300 0305 0400 0450 0460 0500 0600 0990 "
        "B001 B990 C001 C100 C101 C110 C114 C140 C141 C160 C170 C172 C173 C175 C190 C191 C195 C300 C310 C320 "
        "C321 C350 C370 C390 C400 C405 C410 C420 C425 C460 C490 C495 C500 C590 C990 D001 D100 D190 D500 D590 "
        "D990 E001 E100 E110 E116 E300 E310 E316 E990 G001 G110 G125 G990 H001 H005 H010 H020 H990 K001 K010 K100 "
        "K200 K230 K235 K990 1001 1010 1600 1601 1990")
                                         .split(u' ');
    return order;
}

int TSpedFiscal::Gerar(Database &CONEXAO, Procedures &procedimentos, const SpedFiscalParams &p, LineSink &sink,
                        const Progress &progresso)
{
    // Validation comes first, so invalid parameters throw before the temporary table or any line
    // is touched.
    p.valida();
    progresso.at(0);
    if (p.gerarBloco1600)
        preparaRegistro1601(CONEXAO, p.registro1601);
    AjustaCstIcmsSped(CONEXAO, p.periodo);
    progresso.at(10);

    EscritorSped escritor(sink, progresso);
    // The ICMS computation of block E watches the writer's lines only when it is asked for.
    if (p.gerarApuracaoIcms)
        escritor.setObservador(&FBlocoE.FApuracao);
    ContextoFiscal ctx{CONEXAO, procedimentos, p, {}, {}, {}};
    geraBlocos(m_etapas, ctx, escritor, progresso, 10);
    return concluiArquivo(FBloco9, escritor, ordemRegistros(), progresso, 98);
}

QString nomeArquivoSpedFiscal(const QDate &inicio, const QString &cnpj)
{
    // A period starting in March gives 03 followed by the four-digit year, and the CNPJ keeps only
    // its letters and digits.
    return QStringLiteral("EFDICMSIPI_") + inicio.toString(QStringLiteral("MMyyyy")) + u'_' + SomenteLetrasNumeros(cnpj)
        + QStringLiteral(".txt");
}

} // namespace orvel::sped::fiscal
