#include "SpedFiscal.h"

#include "AjustaCstIcmsSped.h"
#include "Registro1601Tabela.h"
#include "fields/Texto.h"

namespace orvel::sped {

const QStringList &TSpedFiscal::ordemRegistros()
{
    static const QStringList order = QStringLiteral(
        "0000 0001 0005 0100 0150 0175 0190 0200 0205 0206 0210 0220 0300 0305 0400 0450 0460 0500 0600 0990 "
        "B001 B990 C001 C100 C101 C110 C114 C140 C141 C160 C170 C172 C173 C175 C190 C191 C195 C300 C310 C320 "
        "C321 C350 C370 C390 C400 C405 C410 C420 C425 C460 C490 C495 C500 C590 C990 D001 D100 D190 D500 D590 "
        "D990 E001 E100 E110 E300 E310 E316 E990 G001 G110 G125 G990 H001 H005 H010 H020 H990 K001 K010 K100 "
        "K200 K230 K235 K990 1001 1010 1600 1601 1990")
                                         .split(u' ');
    return order;
}

void TSpedFiscal::Gerar(Database &CONEXAO, Procedures &procedimentos, const SpedFiscalParams &p, LineSink &sink,
                        const Progress &progresso)
{
    m_comBlocoB = temBlocoB(p.periodo);
    progresso.at(0);
    if (p.gerarBloco1600)
        preparaRegistro1601(CONEXAO, p.registro1601);
    AjustaCstIcmsSped(CONEXAO, p.periodo);
    progresso.at(10);
    FBloco0.Gerar(CONEXAO, procedimentos, p, sink);
    progresso.at(20);
    if (m_comBlocoB)
        FBlocoB.Gerar(sink);
    progresso.at(35);
    FBlocoC.Gerar(sink);
    progresso.at(70);
    FBlocoD.Gerar(sink);
    progresso.at(75);
    FBlocoE.Gerar(sink);
    progresso.at(80);
    FBlocoG.Gerar(sink);
    progresso.at(85);
    FBlocoH.Gerar(sink);
    progresso.at(90);
    FBlocoK.Gerar(sink);
    FBloco1.Gerar(sink);
    progresso.at(97);
    FBloco9.Gerar(Resumo_registros(), sink);
    progresso.at(100);
}

Resumo TSpedFiscal::Resumo_registros() const
{
    ContagemRegistros contagem;
    FBloco0.informa(contagem);
    if (m_comBlocoB)
        FBlocoB.informa(contagem);
    for (const BlocoSemMovimento *bloco : std::initializer_list<const BlocoSemMovimento *>{
             &FBlocoC, &FBlocoD, &FBlocoE, &FBlocoG, &FBlocoH, &FBlocoK, &FBloco1})
        bloco->informa(contagem);
    return montaResumo(ordemRegistros(), contagem);
}

QString nomeArquivoSpedFiscal(const QDate &inicio, const QString &cnpj)
{
    return QStringLiteral("EFDICMSIPI_") + inicio.toString(QStringLiteral("MMyyyy")) + u'_' + SomenteLetrasNumeros(cnpj)
        + QStringLiteral(".txt");
}

} // namespace orvel::sped
