#include "GeracaoSintegra.h"

#include "erros/Erros.h"

#include <QDir>

namespace orvel::sintegra {

const char *const kMsgErroSalvarSintegra = "Erro ao salvar arquivo, favor tente novamente!";

namespace {
const QString kChavePasta = QStringLiteral("Saida/PastaSintegra");
const QString kPastaPadrao = QStringLiteral("../Fiscal/SINTEGRA");
} // namespace

QString pastaSintegra()
{
    return sped::pastaDeSaida(kChavePasta, kPastaPadrao);
}

QString descricaoPastaSintegra()
{
    return sped::descricaoPastaDeSaida(kChavePasta, kPastaPadrao);
}

QString nomeArquivoSintegra(const Period &periodo)
{
    return QStringLiteral("SINTEGRA_") + periodo.inicial.toString(QStringLiteral("MMyyyy")) + QStringLiteral(".txt");
}

sped::ArquivoGerado gerarArquivoSintegra(Database &db, const ParametrosSintegra &p, const QString &pasta)
{
    p.valida();
    const QString falha = QString::fromUtf8(kMsgErroSalvarSintegra);
    if (!QDir().mkpath(pasta))
        throw FileError(falha + u'\r' + QStringLiteral("Não foi possível criar a pasta %1.").arg(pasta));
    const QString caminho = QDir(pasta).filePath(nomeArquivoSintegra(p.periodo));
    return sped::gravaArquivoSped(
        caminho, [&](sped::LineSink &destino) { return TSintegra().Gerar(db, p, destino); }, falha);
}

} // namespace orvel::sintegra
