/*
 * Resolves the SPED Fiscal output folder, runs the checks before generating, and produces, saves
 * and checks the file. gerarArquivoSpedFiscal copies the parameters and fills in a missing ICMS
 * revenue code from the settings. It then hands gravaArquivoSped a writer that clears the period's
 * items and drives TSpedFiscal into the sink. The saved file is read back by
 * verificaArquivoGerado, and the generator's own findings are merged into that result in line
 * order.
 */
#include "GeracaoSpedFiscal.h"

#include "SpedFiscal.h"
#include "config/AppSettings.h"
#include "Procedimento0200.h"

#include <QDir>

namespace orvel::sped::fiscal {

namespace {

const QString kChavePasta = QStringLiteral("Saida/PastaEfdIcmsIpi");
const QString kPastaPadrao = QStringLiteral("../Fiscal/EFD ICMS-IPI");

// The generation's own findings join the file check's, in line order: the
// window lists them in the same grid, the command line prints them.
void juntaAchados(ResultadoVerificacao &verificacao, const QList<Achado> &daGeracao)
{
    // An empty list returns at once, so the check's findings are not re-sorted and the total is
    // left as it is.
    if (daGeracao.isEmpty())
        return;
    verificacao.achados += daGeracao;
    std::stable_sort(verificacao.achados.begin(), verificacao.achados.end(),
                     [](const Achado &a, const Achado &b) { return a.linha < b.linha; });
    // The total is a separate field from the list, so it is raised by exactly the number of
    // findings appended.
    verificacao.totalDeAchados += daGeracao.size();
}

} // namespace

QString pastaSpedFiscal()
{
    return pastaDeSaida(kChavePasta, kPastaPadrao);
}

QString descricaoPastaSpedFiscal()
{
    return descricaoPastaDeSaida(kChavePasta, kPastaPadrao);
}

bool verificaSpedFiscal(Database &db, const SpedFiscalParams &p, const QString &usuario, const QString &pasta,
                        Interlocutor &interlocutor)
{
    // Validation comes first, so parameters that fail it stop the call before any folder is
    // created.
    p.valida();
    criaPastaSped(pasta);
    return verificaAntesDeGerar(db, p, usuario, arquivoLogNotas(pasta), interlocutor);
}

ArquivoSpedFiscal gerarArquivoSpedFiscal(Database &db, const SpedFiscalParams &p, const QString &pasta,
                                         const Progress &progresso)
{
    auto procedimentos = Procedures::forDatabase(db);
    return gerarArquivoSpedFiscal(db, *procedimentos, p, pasta, progresso);
}

ArquivoSpedFiscal gerarArquivoSpedFiscal(Database &db, Procedures &procedimentos, const SpedFiscalParams &p,
                                         const QString &pasta, const Progress &progresso)
{
    p.valida();
    criaPastaSped(pasta);
    // The name comes from the period's first day and the company's CNPJ read through this
    // connection.
    const QString caminho = QDir(pasta).filePath(nomeArquivoSpedFiscal(p.periodo.inicial, cnpjEmpresa(db)));
    SpedFiscalParams parametros = p;
    // Working on a copy lets the revenue code come from AppSettings without changing the caller's
    // parameters; the setting is read only when the ICMS apuração is on and no code was given.
    if (parametros.gerarApuracaoIcms && parametros.codigoReceitaIcms.isEmpty())
        parametros.codigoReceitaIcms = AppSettings().value(QStringLiteral("Apuracao/CodigoReceitaIcms"));
    ArquivoSpedFiscal arquivo;
    // Only the ArquivoGerado base is assigned from the save's result, so achadosDaGeracao, filled
    // inside the writer, survives this assignment.
    static_cast<ArquivoGerado &>(arquivo) = gravaArquivoSped(caminho, [&](LineSink &sink) {
        limpaItensDoPeriodo(db, p.periodo);
        TSpedFiscal gerador;
        const int linhas = gerador.Gerar(db, procedimentos, parametros, sink, progresso);
        arquivo.achadosDaGeracao = gerador.achadosDaGeracao();
        return linhas;
    });
    // The check reads the file as saved on disk, not the lines the generator produced.
    arquivo.verificacao = verificaArquivoGerado(caminho);
    juntaAchados(arquivo.verificacao, arquivo.achadosDaGeracao);
    return arquivo;
}
} // namespace orvel::sped::fiscal
