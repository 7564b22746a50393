/*
 * Saves the SINTEGRA file for a period. It takes the output folder from settings or a default and
 * names the file by the period's starting month. Before writing, it checks that no day of the
 * period lacks Z-reduction partial totals, creates the folder, and has TSintegra write the lines
 * through gravaArquivoSped. salvaArquivoSintegra instead copies a file that was already generated
 * into the folder under the same name. Errors are raised as FileError, or as ReducaoZIncompleta
 * for a day without partial totals.
 */
#include "GeracaoSintegra.h"

#include "config/GravacaoSegura.h"
#include "erros/Erros.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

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
    // The name uses the month and year of the start date only, so periods that start in the same
    // month share one file name.
    return QStringLiteral("SINTEGRA_") + periodo.inicial.toString(QStringLiteral("MMyyyy")) + QStringLiteral(".txt");
}

namespace {

void criaPasta(const QString &pasta)
{
    // mkpath also succeeds when the folder already exists, so only a failure to create it throws;
    // the message joins the general text and the folder with a carriage return.
    if (!QDir().mkpath(pasta))
        throw FileError(QString::fromUtf8(kMsgErroSalvarSintegra) + u'\r'
                        + QStringLiteral("Não foi possível criar a pasta %1.").arg(pasta));
}

} // namespace

void verificaReducoesZ(Database &db, const Period &periodo)
{
    // Throws for the day that diaSemTotaisParciais reports, so no file is produced for such a
    // period.
    if (const std::optional<sped::DiaSemTotais> dia = sped::diaSemTotaisParciais(db, periodo))
        throw ReducaoZIncompleta(*dia);
}

sped::ArquivoGerado gerarArquivoSintegra(Database &db, const ParametrosSintegra &p, const QString &pasta,
                                         const sped::Progress &progresso)
{
    // Parameters are validated, Z reductions checked and the folder created, all before any file
    // is opened.
    p.valida();
    verificaReducoesZ(db, p.periodo);
    criaPasta(pasta);
    const QString caminho = QDir(pasta).filePath(nomeArquivoSintegra(p.periodo));
    return sped::gravaArquivoSped(
        caminho, [&](sped::LineSink &destino) { return TSintegra().Gerar(db, p, destino, progresso); },
        QString::fromUtf8(kMsgErroSalvarSintegra));
}

QString salvaArquivoSintegra(const QString &gerado, const QString &pasta, const Period &periodo)
{
    const QString falha = QString::fromUtf8(kMsgErroSalvarSintegra);
    QFile origem(gerado);
    if (!origem.open(QIODevice::ReadOnly))
        throw FileError(falha + u'\r' + QStringLiteral("O arquivo gerado %1 não pode ser lido.").arg(gerado));
    criaPasta(pasta);
    const QString caminho = QDir(pasta).filePath(nomeArquivoSintegra(periodo));
    QSaveFile destino(caminho);
    if (!abreParaGravar(destino))
        throw FileError(falha + u'\r' + descricaoFalha(destino));
    // 1 << 20 is 1,048,576 bytes per read, so a large file is never loaded whole.
    constexpr qint64 kBloco = 1 << 20;
    while (!origem.atEnd()) {
        const QByteArray bloco = origem.read(kBloco);
        if (bloco.isEmpty() && origem.error() != QFileDevice::NoError) {
            // cancelWriting makes QSaveFile drop what it has written, so a file already at caminho
            // is left untouched.
            destino.cancelWriting();
            throw FileError(falha + u'\r' + QStringLiteral("O arquivo gerado %1 não pode ser lido.").arg(gerado));
        }
        // A short write stops the copy, and concluiGravacao then decides the result.
        if (destino.write(bloco) != bloco.size())
            break;
    }
    if (!concluiGravacao(destino))
        throw FileError(falha + u'\r' + descricaoFalha(destino));
    return caminho;
}

} // namespace orvel::sintegra
