#include "GeracaoSpedFiscal.h"

#include "SpedFiscal.h"
#include "config/AppSettings.h"
#include "db/Procedures.h"
#include "sped/common/SpedFileWriter.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace orvel::sped::fiscal {

const char *const kMsgErroSalvarSped =
    "Erro ao salvar arquivo, favor verifique o seu CNPJ no cadastro e tente novamente!";

namespace {

const char *const kPastaPadrao = "../Fiscal/EFD ICMS-IPI";

bool usable(const QString &folder)
{
    return QDir().mkpath(folder) && QFileInfo(folder).isWritable();
}

void criaPasta(const QString &pasta)
{
    if (!QDir().mkpath(pasta))
        throw FileError(QString::fromUtf8(kMsgErroSalvarSped) + u'\r'
                        + QStringLiteral("Não foi possível criar a pasta %1.").arg(pasta));
}

// The file is saved: a failure to read it back is one finding of the check,
// never a failed generation.
ResultadoVerificacao verificaGerado(const QString &caminho)
{
    try {
        return verificaArquivoSped(caminho);
    } catch (const ErroMostrado &e) {
        ResultadoVerificacao resultado;
        resultado.achados.append({0, {}, 0, {}, e.message()});
        resultado.totalDeAchados = 1;
        return resultado;
    }
}

} // namespace

QString pastaSpedFiscal()
{
    const QString configured = AppSettings().value(QStringLiteral("Saida/PastaEfdIcmsIpi"));
    if (!configured.isEmpty())
        return configured;
    if (QCoreApplication::instance()) {
        const QString beside =
            QDir::cleanPath(QCoreApplication::applicationDirPath() + u'/' + QString::fromLatin1(kPastaPadrao));
        if (usable(beside))
            return beside;
    }
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) + QStringLiteral("/Fiscal/EFD ICMS-IPI");
}

QString descricaoPastaSpedFiscal()
{
    return QStringLiteral("Saida/PastaEfdIcmsIpi, ou %1 ao lado do programa").arg(QString::fromLatin1(kPastaPadrao));
}

bool verificaSpedFiscal(Database &db, const SpedFiscalParams &p, const QString &usuario, const QString &pasta,
                        Interlocutor &interlocutor)
{
    p.valida();
    criaPasta(pasta);
    return verificaAntesDeGerar(db, p, usuario, QDir(pasta).filePath(QStringLiteral("orvel-fiscal.log")),
                                interlocutor);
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
    criaPasta(pasta);
    const QString cnpj =
        db.scalar(QStringLiteral("select {top(1)}dsCGC from configuracao{nolock} order by cdConfiguracao{limit(1)}"))
            .toString();
    const QString caminho = QDir(pasta).filePath(nomeArquivoSpedFiscal(p.periodo.inicial, cnpj));
    const QString falha = QString::fromUtf8(kMsgErroSalvarSped);
    SpedFileWriter writer(caminho, falha);
    if (!writer.open())
        throw FileError(falha + u'\r' + writer.errorString());

    limpaItensDoPeriodo(db, p.periodo);
    SpedFiscalParams parametros = p;
    if (parametros.gerarApuracaoIcms && parametros.codigoReceitaIcms.isEmpty())
        parametros.codigoReceitaIcms = AppSettings().value(QStringLiteral("Apuracao/CodigoReceitaIcms"));
    TSpedFiscal arquivo;
    const int linhas = arquivo.Gerar(db, procedimentos, parametros, writer, progresso);
    if (!writer.commit())
        throw FileError(falha + u'\r' + writer.errorString());
    return {caminho, linhas, verificaGerado(caminho)};
}

QString resumoDaVerificacao(const ResultadoVerificacao &verificacao)
{
    return QStringLiteral("Verificação do arquivo: ") + verificacao.resumo();
}

} // namespace orvel::sped::fiscal
