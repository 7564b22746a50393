/*
 * Shared steps around both SPED generations. It resolves and creates the output folder, and writes
 * a file through SpedFileWriter so the file shows up only once complete. It re-checks the written
 * file and runs the checks before generating, which talk to the user through an Interlocutor. Each
 * check queries the period's rows, turns them into DocumentoAchado with documentosAchados and
 * lists them with listaDosDocumentos. Each returns true when the generation must stop: a user
 * other than "ADM" is warned and stopped, while "ADM" is asked to confirm.
 */
#include "GeracaoSped.h"

#include "SpedFileWriter.h"
#include "erros/Erros.h"
#include "config/AppSettings.h"
#include "config/GravacaoSegura.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace orvel::sped {

// The text heads both failures to create the folder and failures to write the file.
// gravaArquivoSped also uses it when no message is given.
const char *const kMsgErroSalvarSped =
    "Erro ao salvar arquivo, favor verifique o seu CNPJ no cadastro e tente novamente!";

namespace {

bool usable(const QString &folder)
{
    // The folder is created before the check because isWritable on a path that does not exist yet
    // is false; mkpath also succeeds when the folder already exists.
    return QDir().mkpath(folder) && QFileInfo(folder).isWritable();
}

} // namespace

QString pastaDeSaida(const QString &chave, const QString &padrao)
{
    // A configured folder is returned as it is, with no check that it exists or can be written.
    const QString configured = AppSettings().value(chave);
    if (!configured.isEmpty())
        return configured;
    // applicationDirPath needs an application object; without one, the folder beside the program
    // is not tried at all.
    if (QCoreApplication::instance()) {
        // cleanPath resolves a relative default: with the program in /opt/app/bin and padrao
        // "../SPED", this gives /opt/app/SPED.
        const QString beside = QDir::cleanPath(QCoreApplication::applicationDirPath() + u'/' + padrao);
        if (usable(beside))
            return beside;
    }
    QString subpasta = padrao;
    // Only leading "../" steps are dropped, so the fallback stays inside Documents: "../../SPED"
    // becomes Documents/SPED. This folder is not created here.
    while (subpasta.startsWith(QStringLiteral("../")))
        subpasta.remove(0, 3);
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation) + u'/' + subpasta;
}

QString descricaoPastaDeSaida(const QString &chave, const QString &padrao)
{
    return QStringLiteral("%1, ou %2 ao lado do programa").arg(chave, padrao);
}

void criaPastaSped(const QString &pasta)
{
    // The message joins the saving text and the folder with '\r', the line break every message in
    // this file uses.
    if (!QDir().mkpath(pasta))
        throw FileError(QString::fromUtf8(kMsgErroSalvarSped) + u'\r'
                        + QStringLiteral("Não foi possível criar a pasta %1.").arg(pasta));
}

Period periodoPadrao(const QDate &hoje)
{
    // Only the year and month of the shifted date are used, so a short month does not matter: 31
    // March gives February, and January gives December of the year before.
    const QDate anterior = hoje.addMonths(-1);
    return Period::month(anterior.year(), anterior.month());
}

QString cnpjEmpresa(Database &db)
{
    // Ordering by cdConfiguracao with a single row kept picks the configuration with the lowest
    // code when there are several.
    return db.scalar(QStringLiteral("select {top(1)}dsCGC from configuracao{nolock} order by cdConfiguracao{limit(1)}"))
        .toString();
}

ResultadoVerificacao verificaArquivoGerado(const QString &caminho)
{
    try {
        return verificaArquivoSped(caminho);
    } catch (const ErroMostrado &e) {
        ResultadoVerificacao resultado;
        resultado.achados.append({0, {}, 0, {}, e.message()});
        resultado.totalDeAchados = 1;
        resultado.erros = 1;
        return resultado;
    }
}

QString resumoDaVerificacao(const ResultadoVerificacao &verificacao)
{
    return QStringLiteral("Verificação do arquivo: ") + verificacao.resumo();
}

ArquivoGerado gravaArquivoSped(const QString &caminho, const std::function<int(LineSink &)> &gera,
                               const QString &mensagem)
{
    // The same text goes to the writer, so a failure in the middle of writing and a failure at
    // open or commit read alike.
    const QString falha = mensagem.isEmpty() ? QString::fromUtf8(kMsgErroSalvarSped) : mensagem;
    SpedFileWriter writer(caminho, falha);
    if (!writer.open())
        throw FileError(falha + u'\r' + writer.errorString());
    // If gera throws, the writer's destructor cancels the file that is still open, so no partial
    // file remains under caminho.
    const int linhas = gera(writer);
    if (!writer.commit())
        throw FileError(falha + u'\r' + writer.errorString());
    // The check is left empty here; callers run verificaArquivoGerado on the saved path.
    return {caminho, linhas, {}};
}

bool paraSemDataNfce(int dtEmissaoNFCe, Interlocutor &i)
{
    // 0 and 1 are the two accepted choices; any other value warns and stops.
    if (dtEmissaoNFCe == 0 || dtEmissaoNFCe == 1)
        return false;
    i.atencao(QStringLiteral("Selecione a opção referente a emissão das NFCe em contingência."));
    return true;
}

QString listaDosDocumentos(const QList<DocumentoAchado> &documentos, const QString &tipo, const QString &data)
{
    constexpr int kMostrados = 10;
    QString texto;
    // At most ten documents are listed. With 13 documents, ten lines are followed by "... e mais
    // 3.".
    for (qsizetype n = 0; n < documentos.size() && n < kMostrados; ++n) {
        const DocumentoAchado &d = documentos[n];
        // Each entry starts with '\r', so the list can follow a message sentence directly.
        texto += u'\r' + tipo + u' ' + d.numero;
        if (!d.status.isEmpty())
            texto += QStringLiteral(" (status %1)").arg(d.status);
        if (!d.participante.isEmpty())
            texto += QStringLiteral(", participante ") + d.participante;
        // A null or invalid date leaves out the date part instead of printing an empty date.
        if (d.data.isValid())
            texto += QStringLiteral(", %1 %2").arg(data, d.data.toString(QStringLiteral("dd/MM/yyyy")));
        texto += u'.';
    }
    if (documentos.size() > kMostrados)
        texto += QStringLiteral("\r... e mais %1.").arg(documentos.size() - kMostrados);
    return texto;
}

QList<DocumentoAchado> documentosAchados(Cursor &q)
{
    QList<DocumentoAchado> documentos;
    while (q.next()) {
        // A null person becomes an empty string, and listaDosDocumentos then omits the participant
        // part. The other fields are trimmed before they are shown.
        const QVariant pessoa = q.campo(2);
        documentos.append({q.campo(0).toString().trimmed(), q.campo(1).toString().trimmed(),
                           pessoa.isNull() ? QString() : pessoa.toString().trimmed(), sqlDate(q.campo(3))});
    }
    return documentos;
}

namespace {

QString listaDeNfce(const QList<DocumentoAchado> &nfce)
{
    return listaDosDocumentos(nfce, QStringLiteral("NFC-e"), QStringLiteral("emitida em"));
}

} // namespace

QList<DocumentoAchado> nfceSemAutorizacao(Database &db, const Period &periodo)
{
    // A missing or empty protocol with situation 0 or 8 counts as not authorised. The upper bound
    // dtFinalMaisUm keeps the whole last day.
    Cursor q = db.cursor(QStringLiteral("select dsLancamento, dsStatus, cdPessoa, dtEmissao from xml_emitidos{nolock} "
                                        "where dtEmissao >= :dtInicial and dtEmissao < :dtFinalMaisUm and "
                                        "coalesce(nrprotocolo, '') = '' and nrCod_Sit in (0, 8) "
                                        "order by dtEmissao, dsLancamento"),
                         periodo.params());
    return documentosAchados(q);
}

QString perguntaNfceSemAutorizacao(const QList<DocumentoAchado> &nfce)
{
    return QStringLiteral("Existe (m) %1 NFCe off line, deseja gerar mesmo assim?").arg(nfce.size()) + listaDeNfce(nfce);
}

bool paraPorNfceSemAutorizacao(Database &db, const Period &periodo, const QString &usuario, Interlocutor &i)
{
    const QList<DocumentoAchado> nfce = nfceSemAutorizacao(db, periodo);
    if (nfce.isEmpty())
        return false;
    // The comparison is exact and case-sensitive, so only "ADM" gets the question.
    if (usuario != u"ADM") {
        i.atencao(QStringLiteral("Existe (m) %1 NFCe off line. Você terá que reenviá-las antes de gerar o SPED.")
                      .arg(nfce.size())
                  + listaDeNfce(nfce));
        return true;
    }
    // Answering yes returns false and the generation goes on; answering no stops it.
    return !i.confirma(perguntaNfceSemAutorizacao(nfce));
}

namespace {

QList<DocumentoAchado> notasSemItens(Database &db, const Period &periodo)
{
    // An unused number (situation 5) never has items.
    Cursor q = db.cursor(
        QStringLiteral("select L.dsLancamento, L.dsStatus, L.cdPessoa, L.dtEmissao from Lancto L{nolock} "
                       "where L.dsModelo in ('55', '65') and L.dtEmissao >= :dtInicial and L.dtEmissao < "
                       ":dtFinalMaisUm and L.dsStatus <> 'Y' and coalesce(L.nrCod_Sit, 0) <> 5 and not exists ("
                       "select 1 from itelcto I{nolock} where I.dsLancamento = L.dsLancamento and I.dsStatus = "
                       "L.dsStatus and I.cdPessoa = L.cdPessoa) order by L.dtEmissao, L.dsLancamento"),
        periodo.params());
    return documentosAchados(q);
}

void escreveLog(const QString &arquivoLog, const QList<DocumentoAchado> &notas)
{
    // The log is a header, a dashed line, then one pipe-separated row per note; an invalid date
    // prints as empty.
    QString texto = QStringLiteral("Numero  |Status|cdPessoa|Emissao\n") + QString(32, u'-') + u'\n';
    for (const DocumentoAchado &d : notas)
        texto += QStringList{d.numero, d.status, d.participante, d.data.toString(QStringLiteral("dd/MM/yyyy"))}.join(
                     QStringLiteral(" | "))
            + u'\n';
    // The log is written in UTF-8, unlike the Windows-1252 SPED file.
    gravaArquivo(arquivoLog, texto.toUtf8(), QStringLiteral("Não foi possível gravar a lista das notas sem itens."));
}

// The notes themselves (the first ten) and where their whole list is, so the
// clerk knows which to look for without opening the file.
QString quaisNotas(const QList<DocumentoAchado> &notas, const QString &arquivoLog)
{
    return listaDosDocumentos(notas, QStringLiteral("Nota"), QStringLiteral("emitida em"))
        + QStringLiteral("\rA lista completa está no arquivo %1.").arg(QDir::toNativeSeparators(arquivoLog));
}

} // namespace

bool paraPorNotasSemItens(Database &db, const Period &periodo, const QString &usuario, const QString &arquivoLog,
                          Interlocutor &i)
{
    const QList<DocumentoAchado> linhas = notasSemItens(db, periodo);
    if (linhas.isEmpty())
        return false;
    // The list is written and opened before the user's role is checked, so every user sees the
    // full list.
    escreveLog(arquivoLog, linhas);
    i.abreArquivo(arquivoLog);
    if (usuario != u"ADM") {
        i.atencao(QStringLiteral("Existe (m) %1 notas que estão salvas com pendência. Você terá que resolver esse "
                                 "problema antes de gerar o SPED.")
                          .arg(linhas.size())
                      + quaisNotas(linhas, arquivoLog));
        return true;
    }
    return !i.confirma(
        QStringLiteral("Existe (m) %1 notas que só estão salvas na tabela Lancto, deseja gerar mesmo assim?")
            .arg(linhas.size())
        + quaisNotas(linhas, arquivoLog));
}

QString arquivoLogNotas(const QString &pasta)
{
    return QDir(pasta).filePath(QStringLiteral("orvel-fiscal.log"));
}

} // namespace orvel::sped
