#pragma once

#include "db/Database.h"
#include "sped/common/Progress.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

namespace orvel::declaracoes {

// The FCI (Ficha de Conteúdo de Importação): for each product the business
// manufactures from imported inputs, the imported share of its interstate
// sale value.

// The retail database's average-value procedures. On SQL Server each call
// runs the database's own procedure in one batch that declares the output
// parameter, executes and selects it; the embedded SQLite database has no
// procedures, so the same rule is worked out here. Empty when the month had
// no such movement.
class ProcedimentosFci {
public:
    virtual ~ProcedimentosFci() = default;
    static std::unique_ptr<ProcedimentosFci> paraBanco(Database &db);

    // Average unit value of the product's entries in [dtIni, dtFim].
    virtual std::optional<Valor> QVN_GetValorMedioEntrada(qint64 cdProduto, const QDate &dtIni, const QDate &dtFim) = 0;
    // Average unit value of the product's interstate exits in [dtIni, dtFim].
    virtual std::optional<Valor> QVN_GetValorMedioSaida(qint64 cdProduto, const QDate &dtIni, const QDate &dtFim) = 0;

protected:
    explicit ProcedimentosFci(Database &db) : m_db(db) {}
    Database &m_db;
};

enum class Movimento { Entrada, Saida };

// The first floor: values shown in the window look back to 1 January 2013,
// values written to the file to 1 January 2014.
inline const QDate kPisoJanelaFci{2013, 1, 1};
inline const QDate kPisoArquivoFci{2014, 1, 1};

// The average value for reference date `referencia`: the month two months
// before it, then each earlier month while it is strictly after `piso`, the
// first month whose value is above zero; else `reserva` (the retail or the
// purchase price).
Valor valorMedioFci(ProcedimentosFci &procedimentos, Movimento movimento, qint64 cdProduto, const QDate &referencia,
                    const QDate &piso, Valor reserva);

// The goods origin is the first digit of the CST/CSOSN.
bool produtoConsideradoFci(const QString &cst);   // origin 3, 5 or 8
bool componenteImportadoFci(const QString &cst);  // origin 1, 2, 3 or 8

struct ComponenteFci {
    qint64 codigo = 0;
    QString descricao;
    Valor quantidade;
    Valor preco;       // vlPreco
    Valor precoCompra; // vlCompra: the entry value when no month has one
    QString cst;
    // Filled by calculaFci:
    Valor valorMedioEntrada;
    Valor parcelaImportada; // entry value × quantity, imported components only
    Valor conteudo;         // parcelaImportada ÷ the product's exit value
};

struct ProdutoFci {
    qint64 codigo = 0;
    QString descricao; // trimmed
    QString ncm;
    QString codigoBarras;
    QString unidade;        // as registered
    QString unidadeArquivo; // the declared unit, "99" when unknown or of number 67
    QString cst;
    QString codigoFci;
    Valor preco; // vlPreco: the exit value when no month has one
    QList<ComponenteFci> componentes;
    // Filled by calculaFci:
    Valor valorMedioSaida;
    Valor parcelaImportada;
    Valor conteudoImportacao; // a fraction: 0,25 is shown as 25,00 %
};

// The products considered (with a composition and origin 3, 5 or 8) and
// their components, by product code.
QList<ProdutoFci> carregaProdutosFci(Database &db);

// Works out the averages, the imported parts and the import content for the
// reference date. A product whose exit value is not above zero has no import
// content: throws ErroComDetalhe naming it. Reports progress per product
// and stops (GenerationCancelled) when asked to.
void calculaFci(ProcedimentosFci &procedimentos, QList<ProdutoFci> &produtos, const QDate &referencia,
                const QDate &piso, const sped::Progress &progresso = {});

struct ArquivoFciTexto {
    QStringList linhas; // without line ends
    int produtos = 0;   // records 5020
    QString texto() const; // every line closed by CR LF
};

// The file of the month of `mes` (any day of it): blocks 0, 5 and 9, fields
// joined by "|", amounts with two decimals and a comma whatever the locale.
class TFCI {
public:
    ArquivoFciTexto gerar(Database &db, const QDate &mes, const sped::Progress &progresso = {}) const;
};

// "FCI " + year + "_" + month without a leading zero + ".txt".
QString nomeArquivoFci(const QDate &mes);

// The folder of the files: the setting "Saida/PastaFci", else
// "../Fiscal/FCI/Gerados" beside the program, else the same under the
// documents.
QString pastaFci();
QString descricaoPastaFci();

extern const char *const kMsgErroSalvarFci;

struct ArquivoFci {
    QString caminho;
    ArquivoFciTexto arquivo;
};

// Saves the text in UTF-8 with a byte-order mark through a temporary file
// that takes the name only when complete; throws FileError ("Erro ao salvar
// arquivo: " and what went wrong) on failure.
void salvaArquivoFci(const QString &caminho, const QString &texto);

// Saves the text of the month's file in `pasta`, creating it (and a
// "Recebidos" folder beside a "Gerados" one, where the answers are kept);
// returns the file's path.
QString salvaArquivoFciNaPasta(const QString &pasta, const QDate &mes, const QString &texto);

// Generates and saves the file of the month in `pasta`.
ArquivoFci gerarArquivoFci(Database &db, const QDate &mes, const QString &pasta,
                           const sped::Progress &progresso = {});

} // namespace orvel::declaracoes
