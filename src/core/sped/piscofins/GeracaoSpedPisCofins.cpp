/*
 * Runs the checks before a PIS/COFINS generation and the generation itself. verificaSpedPisCofins
 * chains the checks; each gives its own message, and it returns false at the first one that stops.
 * gerarArquivoSpedPisCofins writes the file through gravaArquivoSped and then checks the saved
 * file. It adds block M's generation findings to that check's findings.
 */
#include "GeracaoSpedPisCofins.h"

#include "SpedPisCofins.h"

#include <QDir>

namespace orvel::sped::piscofins {

namespace {

const QString kChavePasta = QStringLiteral("Saida/PastaEfdPisCofins");
const QString kPastaPadrao = QStringLiteral("../Fiscal/EFD PIS-COFINS");

bool reciboInvalido(const SpedPisCofinsParams &p, Interlocutor &i)
{
    // True means stop, and the warning has already been shown.
    if (p.reciboValido())
        return false;
    i.atencao(QString::fromUtf8(kMsgReciboInvalido));
    return true;
}

// Everyone is asked first; whoever goes on is checked again as the SPED
// Fiscal file checks: only "ADM" may pass, when he confirms once more.
bool perguntaPorNfceSemAutorizacao(Database &db, const Period &periodo, const QString &usuario, Interlocutor &i)
{
    const QList<DocumentoAchado> nfce = nfceSemAutorizacao(db, periodo);
    // Declining the question stops the generation. Otherwise paraPorNfceSemAutorizacao decides,
    // and it is called even when the list is empty.
    if (!nfce.isEmpty() && !i.confirma(perguntaNfceSemAutorizacao(nfce)))
        return true;
    return paraPorNfceSemAutorizacao(db, periodo, usuario, i);
}

} // namespace

QString pastaSpedPisCofins()
{
    return pastaDeSaida(kChavePasta, kPastaPadrao);
}

QString descricaoPastaSpedPisCofins()
{
    return descricaoPastaDeSaida(kChavePasta, kPastaPadrao);
}

bool verificaSpedPisCofins(Database &db, const SpedPisCofinsParams &p, const QString &usuario, const QString &pasta,
                           Interlocutor &i)
{
    // Checks run left to right and stop at the first that fails, so valida and the folder are
    // reached only after both pass.
    if (paraSemDataNfce(p.dtEmissaoNFCe, i) || reciboInvalido(p, i))
        return false;
    p.valida();
    // The folder must exist before the notes check, whose log path lies inside it.
    criaPastaSped(pasta);
    return !(perguntaPorNfceSemAutorizacao(db, p.periodo, usuario, i)
             || paraPorNotasSemItens(db, p.periodo, usuario, arquivoLogNotas(pasta), i));
}

ArquivoGerado gerarArquivoSpedPisCofins(Database &db, const SpedPisCofinsParams &p, const QString &pasta,
                                        const Progress &progresso)
{
    p.valida();
    criaPastaSped(pasta);
    const QString caminho = QDir(pasta).filePath(nomeArquivoSpedPisCofins(p.periodo.inicial, cnpjEmpresa(db)));
    QList<Achado> achadosDaGeracao;
    ArquivoGerado arquivo = gravaArquivoSped(caminho, [&](LineSink &sink) {
        TSpedPisCofins gerador;
        const int linhas = gerador.Gerar(db, p, sink, progresso);
        // The findings are copied inside the lambda, while gerador still exists.
        achadosDaGeracao = gerador.FBlocoM.achados();
        return linhas;
    });
    arquivo.verificacao = verificaArquivoGerado(caminho);
    // What the generation found to fix in the registrations joins the
    // file's findings, in line order.
    ResultadoVerificacao &v = arquivo.verificacao;
    v.totalDeAchados += achadosDaGeracao.size();
    v.achados += achadosDaGeracao;
    // The stable sort keeps, for findings on the same line, the check's findings before the
    // generation's, because these were appended after them.
    std::stable_sort(v.achados.begin(), v.achados.end(),
                     [](const Achado &a, const Achado &b) { return a.linha < b.linha; });
    return arquivo;
}

} // namespace orvel::sped::piscofins
