#pragma once

#include "db/Database.h"
#include "sped/common/ChaveDocumento.h"
#include "sped/common/LineSink.h"
#include "sped/common/Progress.h"

#include <QDateTime>
#include <QList>
#include <QSet>
#include <QString>
#include <optional>

namespace orvel::declaracoes {

// The Sergipe "Nota da Gente" (Nota Fiscal Cidadã) file, Modelo 1/1A: the
// company's issued sales notes of a period, pipe-separated, one record a
// line: 10 (header); per note 20 (identification), one 30 per item, 40
// (totals), 50 (transport) and 60 (additional data); 90 (counts).

// A note of the file: issued ("E" or "X"), not cancelled (dsCancelado null,
// "G" or "D"), with a CFOP, issued within the period's whole days.
struct NotaListada {
    sped::ChaveDocumento chave;
    QString nota; // dsLancamento as stored
    QDateTime emissao;
    QString cliente;
    std::optional<Valor> total; // vlValor
};

// The list's search: by the note's number (it starts with the text) or the
// customer's name (it contains the text), whatever the case.
struct FiltroNotaCidada {
    enum Tipo { Nenhum, Numero, Cliente };
    Tipo tipo = Nenhum;
    QString texto;

    bool aceita(const NotaListada &nota) const;
};

// The period's notes in the file's order (issue date and time, then the key).
QList<NotaListada> listaNotasCidada(Database &db, const Period &periodo, const FiltroNotaCidada &filtro = {});

struct ItemNotaCidada {
    QString cdProduto;
    bool produtoCadastrado = true;
    QString nmProduto, dsMercosul, dsUnidade, dsSituacaoTributaria;
    std::optional<Valor> nrQtd, vlUnitarioBruto, nrAliquotaICMS, nrAliquotaIpi, nrValorIPI;
};

// One note with what its records and the window's pages show, the amounts as
// stored (empty when null).
struct DadosNotaCidada {
    sped::ChaveDocumento chave;
    QString nota;
    QDateTime emissao, saida;
    QString cfop;
    std::optional<QString> natOp; // the CFOP's description; empty when the CFOP is not in the table
    QString nome, logradouro, numero, bairro, municipio, uf, cep;
    QString nrFrete;
    std::optional<Valor> vlValor, vlValorProd, vlAcrescimo, vlFrete, vlDesconto, vlIpiNota, vlDespAcessorias,
        nrBaseCalculoICMS, nrValorICMS, nrBaseIcmsSub, nrIcmsSub;
    QList<ItemNotaCidada> itens;
};

// The data of one note, found by its whole key; empty when it is not a note
// of the file.
std::optional<DadosNotaCidada> dadosNotaCidada(Database &db, const sped::ChaveDocumento &chave);

// What the file is sent for: "I" inclusion (every record of each note), "C"
// cancellation (the record 20 of each note), "R" rectification (no note
// record).
enum class FinalidadeNotaCidada { Inclusao, Retificacao, Cancelamento };

struct ParametrosNotaCidada {
    Period periodo;
    FinalidadeNotaCidada finalidade = FinalidadeNotaCidada::Inclusao;
    // The notes listed by the window, when it filters them; empty for every
    // note of the period.
    std::optional<QSet<sped::ChaveDocumento>> somente;
};

struct ContagemNotaCidada {
    int totDadosIdentificacao = 0;    // records 20
    int totMercadorias = 0;           // records 30
    int totValoresNF = 0;             // records 40
    int totTransporteNF = 0;          // records 50
    int totInformacoesAdicionais = 0; // records 60
    int notas = 0;
    int linhas = 0;
};

// Builds the file's records into `destino` (which ends each line with
// CR LF). A note with a null amount, an item whose product is not registered
// or a CFOP without its description stops the file with RegistroInvalido
// naming the note. Reports progress by day and stops when asked to.
class TNotaCidada {
public:
    ContagemNotaCidada GeraTexto(Database &db, const ParametrosNotaCidada &p, sped::LineSink &destino,
                                 const sped::Progress &progresso = {}) const;
};

// The records of one note (20, its 30s, 40, 50, 60), each without its line
// end; the record 20 alone for a cancellation. `cst` is the item's CST field.
QStringList registrosDaNota(const DadosNotaCidada &nota, FinalidadeNotaCidada finalidade, const QString &cst);

// "DD-MM-YYYY " + " - " + "DD-MM-YYYY " + ".txt": the start and the end
// date, each followed by a blank.
QString nomeArquivoNotaCidada(const Period &periodo);

// The folder of the files: the setting "Saida/PastaNotaDaGente", else
// "Nota da Gente/Modelo 1" beside the program, else the same under the
// documents; then the database server's month as "MM-YYYY".
QString pastaNotaCidada(Database &db);
QString descricaoPastaNotaCidada();

extern const char *const kMsgErroSalvarNotaCidada;

struct ArquivoNotaCidada {
    QString caminho;
    ContagemNotaCidada contagem;
};

// Generates and saves the file in `pasta` (created with its parents) in
// Windows-1252, through a temporary file that takes the name only when
// complete; an earlier file of the same name is replaced. Throws on any
// failure, leaving the earlier file as it was.
ArquivoNotaCidada gerarArquivoNotaCidada(Database &db, const ParametrosNotaCidada &p, const QString &pasta,
                                         const sped::Progress &progresso = {});

} // namespace orvel::declaracoes
