/*
 * Builds one EFD Contribuições file. Gerar first validates the parameters and reads the company's
 * regime. It then builds one ContextoPisCofins with the generating and zeroing CFOP lists, and
 * runs the block stages in m_etapas order through a single EscritorSped. Block 9 is written last,
 * from that writer's counts, with registers listed in ordemRegistros order.
 */
#include "SpedPisCofins.h"

#include "ListasCfop.h"
#include "fields/Texto.h"


namespace orvel::sped::piscofins {

// The stages run in this list's order, so blocks reach the sink as 0, A, C, D, F, I, M, P, 1.
// Block 9 is not in the list because Gerar writes it separately at the end.
TSpedPisCofins::TSpedPisCofins()
    : m_etapas{{&FBloco0, 30}, {&FBlocoA, 40}, {&FBlocoC, 50}, {&FBlocoD, 60},
               {&FBlocoF, 70}, {&FBlocoI, 71}, {&FBlocoM, 80}, {&FBlocoP, 81}, {&FBloco1, 90}}
{
}

const QStringList &TSpedPisCofins::ordemRegistros()
{
    static const QStringList order =
        QStringLiteral("0000 0001 0100 0110 0111 0140 0150 0190 0200 0205 0206 0450 0500 0990 A001 A990 C001 C010 "
                       "C100 C110 C170 C175 C380 C381 C385 C395 C396 C400 C405 C481 C485 C489 C500 C501 C505 C990 D001 D990 "
                       "F001 F990 I001 I990 M001 M400 M410 M800 M810 M990 P001 P990 1001 1010 1990")
            .split(u' ');
    return order;
}

int TSpedPisCofins::Gerar(Database &conexao, const SpedPisCofinsParams &p, LineSink &sink, const Progress &progresso)
{
    // Validation and the regime lookup both throw before the writer exists, so a bad parameter or
    // a bad tpEmpresa leaves the sink untouched.
    p.valida();
    progresso.at(0);
    const QString regime = regimeDaEmpresa(conexao);
    ContextoPisCofins ctx{conexao, p, cfopsGeradores(conexao), cfopsZeradores(conexao), regime, progresso};
    progresso.at(10);

    EscritorSped escritor(sink, progresso);
    geraBlocos(m_etapas, ctx, escritor, progresso, 10);
    // The returned line count comes from concluiArquivo, which closes the file with block 9 after
    // all other blocks have passed through the same writer.
    return concluiArquivo(FBloco9, escritor, ordemRegistros(), progresso, 95);
}

QString nomeArquivoSpedPisCofins(const QDate &inicio, const QString &cnpj)
{
    return QStringLiteral("EFDPISCOFINS_") + inicio.toString(QStringLiteral("MMyyyy")) + u'_'
        + SomenteLetrasNumeros(cnpj) + QStringLiteral(".txt");
}

} // namespace orvel::sped::piscofins
