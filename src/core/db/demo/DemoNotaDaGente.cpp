/*
 * Turns the month's latest NFC-e with status X into a document that carries the number of the
 * month's latest NF-e with status E, issued to a newly inserted person. ultimo finds each of the
 * two documents. insertNotaDaGente builds a new access key from parts of the NFC-e key, then, in
 * one transaction, inserts the person and rewrites that NFC-e's rows in Lancto, xml_emitidos and
 * itelcto.
 */
#include "DemoNotaDaGente.h"

#include "DocumentWriter.h"

namespace orvel::demo {

namespace {

// Serves as the new person's cdPessoa and as the seed of the random generator passed to
// chaveAcesso, so the same inputs give the same generator state each run.
constexpr int kClienteSemEndereco = 1001;

// The key of a document: number, status and person.
struct Documento {
    QString numero;
    QString status;
    qint64 cdPessoa = 0;
    QString chave;
};

// Returns the latest issued, non-void document of that model and status, by emission time and then
// number, or nullopt when the month has none.
std::optional<Documento> ultimo(Database &db, const Period &periodo, const char *modelo, const char *status)
{
    SqlParams params = periodo.params();
    params.insert(QStringLiteral("modelo"), QString::fromLatin1(modelo));
    params.insert(QStringLiteral("status"), QString::fromLatin1(status));
    Cursor c = db.cursor(QStringLiteral("select dsLancamento, dsStatus, cdPessoa, nrChvAcesso from Lancto where "
                                        "dsEmitente = 'P' and dsModelo = :modelo and dsStatus = :status and "
                                        "nrCod_Sit = 0 and dtEmissao >= :dtInicial and dtEmissao < :dtFinalMaisUm "
                                        "order by dtEmissao desc, dsLancamento desc"),
                         params);
    if (!c.next())
        return std::nullopt;
    Documento d{c.texto(0), c.texto(1), c.inteiro(2), c.texto(3)};
    c.fecha();
    return d;
}

} // namespace

void insertNotaDaGente(Database &db, const QDate &month)
{
    const Period periodo = Period::month(month.year(), month.month());
    const std::optional<Documento> nfe = ultimo(db, periodo, "55", "E");
    const std::optional<Documento> nfce = ultimo(db, periodo, "65", "X");
    // Both documents must exist and the NFC-e key must be 44 characters, because the slices below
    // read fixed positions of it.
    if (!nfe || !nfce || nfce->chave.size() != 44)
        return;
    // The same state, company, model and series; the new number.
    const QString &chave = nfce->chave;
    QRandomGenerator rng(kClienteSemEndereco);
    // Keeps characters 0–1, 6–19, 20–21 and 22–24 of the old key and adds the period's last day
    // and the NF-e's number.
    const QString novaChave = chaveAcesso(chave.left(2).toInt(), periodo.final, chave.mid(6, 14), chave.mid(20, 2),
                                          chave.mid(22, 3), nfe->numero.toInt(), rng);
    const QString momento = textoData(QDateTime(periodo.final, QTime(20, 41, 7)));
    db.transaction([&] {
        const QString nome = QStringLiteral("MARIA DAS DORES SANTOS");
        db.exec(QStringLiteral("insert into Pessoa (cdPessoa, nmPessoa, ser, existir, dsAtivo, dtCadastro, vlComissao) "
                               "values (:p, :nome, 'C', 'F', 'S', :dia, 0)"),
                {{"p", kClienteSemEndereco}, {"nome", nome}, {"dia", textoData(periodo.final)}});
        db.exec(QStringLiteral("insert into P_Fisica (cdPessoa, nmRazao, dsCpf, cgc, dsInscricaoEstadual, "
                               "dsNaturalidade) values (:p, :nome, '52998224725', '', '', 'SP')"),
                {{"p", kClienteSemEndereco}, {"nome", nome}});
        // All three updates match the NFC-e by its old number, status and person, so renaming
        // Lancto first does not stop the others from finding their rows.
        const SqlParams documento{{"numero", nfe->numero},
                                  {"p", kClienteSemEndereco},
                                  {"momento", momento},
                                  {"chave", novaChave},
                                  {"antigo", nfce->numero},
                                  {"status", nfce->status},
                                  {"pessoa", nfce->cdPessoa}};
        const QString doDocumento =
            QStringLiteral(" where dsLancamento = :antigo and dsStatus = :status and cdPessoa = :pessoa");
        db.exec(QStringLiteral("update Lancto set dsLancamento = :numero, cdPessoa = :p, dtEmissao = :momento, "
                               "Dt_Efefiva_E_S = :momento, dtDataHora = :momento, nrChvAcesso = :chave")
                    + doDocumento,
                documento);
        db.exec(QStringLiteral("update xml_emitidos set dsLancamento = :numero, cdPessoa = :p, dtEmissao = :momento, "
                               "chaveacesso = :chave")
                    + doDocumento,
                documento);
        // The item update sets neither date nor key, so those parameters are removed and the
        // statement binds only the names it uses.
        SqlParams itens = documento;
        itens.remove(QStringLiteral("momento"));
        itens.remove(QStringLiteral("chave"));
        db.exec(QStringLiteral("update itelcto set dsLancamento = :numero, cdPessoa = :p") + doDocumento, itens);
    });
}

} // namespace orvel::demo
