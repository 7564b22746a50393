#pragma once

#include "LineSink.h"
#include "sped/verificacao/VerificadorSped.h"
#include "db/Database.h"

#include <functional>

namespace orvel::sped {

// What both SPED files do around their generators: where they are saved,
// how they reach the disk, and the checks before generating that the two
// windows and the command line share.

// What the checks before a generation need from whoever runs them (the
// window answers with message boxes, the command line on the terminal).
class Interlocutor {
public:
    virtual ~Interlocutor() = default;
    virtual void atencao(const QString &texto) = 0; // title "Atenção"
    virtual void erro(const QString &texto) = 0;    // title "Erro"
    virtual bool confirma(const QString &texto) = 0; // title "Confirmação", Yes/No
    virtual void abreArquivo(const QString &caminho) = 0;
};

// A file's output folder: the setting `chave`, else `padrao` (relative to
// the program's folder) when it can be created there, else the same folder
// under the user's documents. Resolving it may create the folder.
QString pastaDeSaida(const QString &chave, const QString &padrao);
// How that default is described (for --help), without creating anything.
QString descricaoPastaDeSaida(const QString &chave, const QString &padrao);
// Creates the folder; throws FileError (the saving message) when it cannot.
void criaPastaSped(const QString &pasta);

// The previous month, whole: the period both windows open with.
Period periodoPadrao(const QDate &hoje);

// The company's CNPJ as stored in `configuracao`.
QString cnpjEmpresa(Database &db);

struct ArquivoGerado {
    QString caminho;
    int linhas = 0;
    // The structure check of the file as written (empty until one is run).
    ResultadoVerificacao verificacao;
};

// Writes a SPED file under `caminho`: `gera` writes its lines and returns
// their number; the file appears under its name only when every line was
// written and committed. Throws FileError with the saving message (`falha`,
// by default the generation windows' one) when the disk refuses, and
// whatever `gera` throws; nothing is then left.
ArquivoGerado gravaArquivoSped(const QString &caminho, const std::function<int(LineSink &)> &gera,
                               const QString &falha = {});

// The structure check of a file just saved. The file is there: a failure to
// read it back is one finding of the check, never a failed generation.
ResultadoVerificacao verificaArquivoGerado(const QString &caminho);
// What the success message adds about that check.
QString resumoDaVerificacao(const ResultadoVerificacao &verificacao);

extern const char *const kMsgErroSalvarSped;

// Checks shared by both files' generations.

// Neither date chosen for the NFC-e issued in contingency (0 issue date,
// 1 date sent): says so and returns true (the generation stops).
bool paraSemDataNfce(int dtEmissaoNFCe, Interlocutor &interlocutor);

// A document a check before generating found, as its message names it.
struct DocumentoAchado {
    QString numero;
    QString status;
    QString participante; // the person's code
    QDate data;
};

// The documents for the message, one per line after a line break: the
// first ten ("Nota 8 (status E), participante 1, emitida em 04/03/2024.")
// and how many more; `tipo` names the kind and `data` says what the date is.
QString listaDosDocumentos(const QList<DocumentoAchado> &documentos, const QString &tipo, const QString &data);
// The documents of a statement whose columns are number, status, person and
// date, in that order.
QList<DocumentoAchado> documentosAchados(Cursor &q);

// NFC-e of the period without the authority's protocol (sent offline and
// not yet authorised), by issue time.
QList<DocumentoAchado> nfceSemAutorizacao(Database &db, const Period &periodo);
// Such NFC-e stop a user other than "ADM"; "ADM" is asked whether to go on.
// True when the generation must stop.
bool paraPorNfceSemAutorizacao(Database &db, const Period &periodo, const QString &usuario,
                               Interlocutor &interlocutor);
// "Existe (m) n NFCe off line, deseja gerar mesmo assim?" with the list.
QString perguntaNfceSemAutorizacao(const QList<DocumentoAchado> &nfce);

// Notes of models 55 and 65 issued in the period that were saved without
// items. Their list goes to `arquivoLog`, which is opened; a user other than
// "ADM" is stopped, "ADM" is asked whether to go on. True when the
// generation must stop.
bool paraPorNotasSemItens(Database &db, const Period &periodo, const QString &usuario, const QString &arquivoLog,
                          Interlocutor &interlocutor);

// The file name of the list of notes without items, in the output folder.
QString arquivoLogNotas(const QString &pasta);

} // namespace orvel::sped
