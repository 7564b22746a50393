#include "GeracaoSpedFiscal.h"

#include "SpedFiscal.h"
#include "VerificacoesSpedFiscal.h"
#include "config/AppSettings.h"
#include "db/Procedures.h"
#include "sped/common/SpedFileWriter.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace orvel::sped {

const char *const kMsgErroSalvarSped =
    "Erro ao salvar arquivo, favor verifique o seu CNPJ no cadastro e tente novamente!";

namespace {

// Counts the lines on their way to the file.
class CountingSink : public LineSink {
public:
    explicit CountingSink(LineSink &target) : m_target(target) {}
    void line(const QString &text) override
    {
        m_target.line(text);
        ++count;
    }
    int count = 0;

private:
    LineSink &m_target;
};

bool usable(const QString &folder)
{
    return QDir().mkpath(folder) && QFileInfo(folder).isWritable();
}

} // namespace

QString pastaSpedFiscal()
{
    const QString configured = AppSettings().value(QStringLiteral("Saida/PastaEfdIcmsIpi"));
    if (!configured.isEmpty())
        return configured;
    if (QCoreApplication::instance()) {
        const QString beside = QDir::cleanPath(QCoreApplication::applicationDirPath()
                                               + QStringLiteral("/../Fiscal/EFD ICMS-IPI"));
        if (usable(beside))
            return beside;
    }
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) + QStringLiteral("/Fiscal/EFD ICMS-IPI");
}

ArquivoGerado gerarArquivoSpedFiscal(Database &db, Procedures &procedimentos, const SpedFiscalParams &p,
                                     const QString &pasta, const Progress &progresso)
{
    const QString cnpj =
        db.scalar(QStringLiteral("select {top(1)}dsCGC from configuracao{nolock} order by cdConfiguracao{limit(1)}"))
            .toString();
    const QString caminho = QDir(pasta).filePath(nomeArquivoSpedFiscal(p.periodo.inicial, cnpj));
    limpaItensDoPeriodo(db, p.periodo);

    SpedFileWriter writer(caminho);
    if (!writer.open())
        throw FileError(QString::fromUtf8(kMsgErroSalvarSped));
    CountingSink sink(writer);
    TSpedFiscal arquivo;
    arquivo.Gerar(db, procedimentos, p, sink, progresso);
    if (!writer.commit())
        throw FileError(QString::fromUtf8(kMsgErroSalvarSped));
    return {caminho, sink.count};
}

} // namespace orvel::sped
