#pragma once

#include "db/Database.h"
#include "fields/Valor.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace orvel::cadastros {

// A partial totalizer of a Z-reduction (`ReducaoZ_R3`): its code and the
// value accumulated in the day.
struct Totalizador {
    QString codigo;
    Valor valor;
};

// A fiscal printer's Z-reduction of one day (`ReducaoZ_R2`) and its partial
// totalizers. A reduction is identified by its printer's serial number and
// its day of sales.
struct ReducaoZ {
    qint64 id = 0;
    QString nrFabricacao;
    QString modelo;
    QString numeroUsuario;
    QString crz; // Z-reduction counter
    QString coo; // operation counter
    QString cro; // restart counter
    QDate dtMovimento;
    QDate dtEmissao;
    QString hrEmissao; // hh:mm:ss
    Valor vendaBrutaDiaria;
    Valor totalizadorGeral;
    QList<Totalizador> totalizadores;
};

// A fiscal printer of `ReducaoZ_R1`.
struct Ecf {
    QString nrFabricacao, marca, modelo, numeroEcf;
};

// How the list is filtered besides the period.
enum class FiltroReducaoZ { Todos, NumeroFabricacao, Modelo };
QStringList tiposDeFiltroReducaoZ();

// The description a Z-reduction shows for a partial totalizer code
// ("01T1700" -> "01 T17,00%", "F1" -> "SUBST. TRIB. ICMS").
QString descricaoTotalizador(const QString &codigo);

// The protected copy of a reduction's field (the `_CRI` columns): every
// character's code moved up by `base` plus its position (0 for the first).
QString copiaProtegida(const QString &texto, int base);
// The base of the copies, from the settings ("ReducaoZ/DeslocamentoCopia";
// it must be the one the other programs that write or check these columns
// use), and the first character (1-based) of the ten of the serial number
// that the event log keeps ("ReducaoZ/InicioFabricacaoNoLog", 11).
int deslocamentoCopiaProtegida();
int inicioFabricacaoNoLog();

// Messages the registration shows.
extern const char *const kMsgReducaoZDuplicada;
extern const char *const kMsgSomaAliquotas;

// The Z-reduction entry: lists, checks, saves and deletes the reductions
// typed from the printers' paper reductions. Every write runs in one
// transaction with its event log row.
class CadastroReducaoZ {
public:
    CadastroReducaoZ(Database &db, int cdUsuario) : m_db(db), m_cdUsuario(cdUsuario) {}

    // The reductions of the period (by day of sales) that have a serial
    // number, filtered by the beginning of the serial number or the model
    // (the text bound, never placed into the SQL), by day, model and serial
    // number. Without their totalizers.
    QList<ReducaoZ> lista(const Period &periodo, FiltroReducaoZ filtro, const QString &texto);

    QStringList numerosDeFabricacao();
    std::optional<Ecf> ecf(const QString &nrFabricacao);

    // The totalizers of a reduction in code order; for a day without any
    // (and for a new reduction), every code the table knows, at zero.
    QList<Totalizador> totalizadores(const QString &nrFabricacao, const QDate &dia);
    QList<Totalizador> totalizadoresNovos();

    bool existe(const QString &nrFabricacao, const QDate &dia);

    // The checks of a save: required fields, no second reduction for one
    // printer and day, and totalizers that add up exactly to the day's gross
    // sale. `original` is the printer and day of a changed reduction before
    // the change (empty for a new one). Empty when it may be saved.
    struct Chave {
        QString nrFabricacao;
        QDate dia;
    };
    std::optional<QString> verifica(const ReducaoZ &r, const std::optional<Chave> &original);

    // Check, then save (throw ErroMostrado with the check's message, or the
    // database's error after rolling back). A change that moves the reduction
    // to another printer or day takes its totalizers along.
    void inclui(const ReducaoZ &r);
    void altera(const ReducaoZ &r, const Chave &original);
    void exclui(const QString &nrFabricacao, const QDate &dia, const QString &crz);

    // What the synchronisation with the printers' memory files writes, with
    // no check (the printer's memory is the source) and no event (its caller
    // logs): the reduction of the printer and day rewritten, or made with
    // `parametroEcf` when the day has none, with its protected copies; and
    // the totalizers `r` carries, each one's row of the printer and day
    // updated or made.
    void gravaDaMemoria(const ReducaoZ &r, const QString &parametroEcf);
    void gravaTotalizadores(const ReducaoZ &r);

private:
    void insereR2(const ReducaoZ &r, const QString &parametroEcf);
    int reescreveR2(const ReducaoZ &r, const Chave &original);
    SqlParams parametros(const ReducaoZ &r) const;
    void registra(const char *evento, const QString &nrFabricacao, const QString &crz);

    Database &m_db;
    int m_cdUsuario;
};

} // namespace orvel::cadastros
