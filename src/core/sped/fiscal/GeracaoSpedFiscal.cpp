#include "GeracaoSpedFiscal.h"

#include "SpedFiscal.h"
#include "config/AppSettings.h"
#include "Procedimento0200.h"

#include <QDir>

namespace orvel::sped::fiscal {

namespace {

const QString kChavePasta = QStringLiteral("Saida/PastaEfdIcmsIpi");
const QString kPastaPadrao = QStringLiteral("../Fiscal/EFD ICMS-IPI");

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
    p.valida();
    criaPastaSped(pasta);
    return verificaAntesDeGerar(db, p, usuario, arquivoLogNotas(pasta), interlocutor);
}

ArquivoGerado gerarArquivoSpedFiscal(Database &db, const SpedFiscalParams &p, const QString &pasta,
                                     const Progress &progresso)
{
    auto procedimentos = Procedures::forDatabase(db);
    return gerarArquivoSpedFiscal(db, *procedimentos, p, pasta, progresso);
}

ArquivoGerado gerarArquivoSpedFiscal(Database &db, Procedures &procedimentos, const SpedFiscalParams &p,
                                     const QString &pasta, const Progress &progresso)
{
    p.valida();
    criaPastaSped(pasta);
    const QString caminho = QDir(pasta).filePath(nomeArquivoSpedFiscal(p.periodo.inicial, cnpjEmpresa(db)));
    SpedFiscalParams parametros = p;
    if (parametros.gerarApuracaoIcms && parametros.codigoReceitaIcms.isEmpty())
        parametros.codigoReceitaIcms = AppSettings().value(QStringLiteral("Apuracao/CodigoReceitaIcms"));
    ArquivoGerado arquivo = gravaArquivoSped(caminho, [&](LineSink &sink) {
        limpaItensDoPeriodo(db, p.periodo);
        TSpedFiscal gerador;
        return gerador.Gerar(db, procedimentos, parametros, sink, progresso);
    });
    arquivo.verificacao = verificaArquivoGerado(caminho);
    return arquivo;
}
} // namespace orvel::sped::fiscal
