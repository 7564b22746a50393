#pragma once

#include "db/Database.h"
#include "declaracoes/RegistroFixo.h"
#include "sped/common/LineSink.h"
#include "sped/common/Progress.h"

#include <QHash>
#include <QList>
#include <QString>

namespace orvel::sintegra {

// Every Sintegra record (Convênio ICMS 57/95) is 126 characters, then CR LF.
constexpr int kLarguraRegistro = 126;

// What a Sintegra file is generated for: the codes of record 10 and the
// choices of the Sintegra window.
struct ParametrosSintegra {
    Period periodo;      // one whole month
    int finalidade = 1;  // 1 normal, 2 total rectification, 3 additive rectification, 5 undoing
    int convenio = 3;    // structure of the file: 1 Conv. 31/99, 2 Conv. 69/02, 3 Conv. 76/03
    int natureza = 3;    // 1 interstate with ST only, 2 interstate, 3 all operations
    int atividade = 1;   // 0 industrial or equivalent (records 51), 1 other
    bool inventario = false;

    // Throws ParametroInvalido when a code is out of its set or the period
    // is not one whole month.
    void valida() const;
};

// One row of the per-type count table of record 90.
struct TResumo {
    QString Registro;   // "50"
    QString Qtd_linhas; // 8 digits
};

// What every record's Gerar works with.
struct ContextoSintegra {
    Database &db;
    const ParametrosSintegra &p;
    declaracoes::EscritorFixo &escritor;
};

// The company's row of `configuracao`, as records 10, 11, 74 and 90 read it.
struct Empresa {
    QString cgc, inscricao, razao, municipio, uf, fax;
    QString logradouro, numero, complemento, bairro, cep, contato, telefone;
};
// Throws ErroMostrado when the company was never registered.
Empresa leEmpresa(Database &db);

// The letter of a document's situation (records 50, 51 and 70), from the
// code read as a number: 0 N, 1 E, 2 S, 3 X, 4 "2", 5 "4"; any other N.
QString situacaoSintegra(const QString &codigo);

// The records. Each runs one query over the month and writes its lines.
struct TRegistro10 { static void Gerar(ContextoSintegra &ctx); };
struct TRegistro11 { static void Gerar(ContextoSintegra &ctx); };
// Records 50, each document's record 51 after its last record 50 when the
// activity is industrial.
struct TRegistro50 { static void Gerar(ContextoSintegra &ctx); };
struct TRegistro54 { static void Gerar(ContextoSintegra &ctx); };

// The situation of a fiscal printer's partial totalizer in records 60A and
// 60R, from the start of its code: "Ca" CANC, "DT" DESC, "F1" F, "I1" I,
// "N1" N, "01" to "09" the rate the code carries in its characters 4 to 7
// ("01T1800" gives "1800"). Any other code (AT, OPNF, ...) has none: blank.
QString situacaoTotalizador(const QString &codigo);

// Records 60M, one per printer and day of the month, each followed by its
// records 60A: the day's totalizers above zero that have a situation.
struct TRegistro60Mestre { static void Gerar(ContextoSintegra &ctx); };
// Records 60R: the month's printer items that were not cancelled, by
// product and totalizer.
struct TRegistro60R { static void Gerar(ContextoSintegra &ctx); };
// Records 61: the own consumer sales notes (model 02) of the month, of
// every series, by day, series, note and ICMS rate, each carrying the first
// and last numbers of its series in the month.
struct TRegistro61 { static void Gerar(ContextoSintegra &ctx); };
// Records 61R: the items of those notes, by product and ICMS rate.
struct TRegistro61R { static void Gerar(ContextoSintegra &ctx); };
// Records 74, when the inventory is asked for: the stock of the month
// before (December's for a January file), dated that month's last day, held
// by the company itself.
struct TRegistro74 { static void Gerar(ContextoSintegra &ctx); };
struct TRegistro70 { static void Gerar(ContextoSintegra &ctx); };
struct TRegistro75 { static void Gerar(ContextoSintegra &ctx); };

// The count table of record 90 from the lines written by type: "50", "51",
// "54", "60", "61", "70", "74", "75" in that order, each as 8 digits, then
// the end row ("0", "0").
QList<TResumo> resumoRegistros(const QHash<QString, int> &porTipo);
// Record 90 closing what `escritor` wrote: the company's CNPJ and state
// registration, a pair per counted type with lines, the 99 pair with the
// file's line count, blanks, and "1" (a single record 90).
void escreveRegistro90(declaracoes::EscritorFixo &escritor, const QString &cgc, const QString &inscricao);

// The whole file in the layout's order, the count table and record 90 taken
// from the lines as they were written.
class TSintegra {
public:
    // Writes the file's lines to `destino`; returns the number of lines.
    // Database errors and values that do not fit their fields propagate;
    // `progresso` follows the records and may cancel between them.
    int Gerar(Database &db, const ParametrosSintegra &p, sped::LineSink &destino,
              const sped::Progress &progresso = {});

    // The count table of record 90 (of the lines written so far).
    QList<TResumo> Resumo_registros() const;
    int total_linhas() const;

private:
    void geraRegistros(Database &db, const ParametrosSintegra &p, declaracoes::EscritorFixo &escritor,
                       const sped::Progress &progresso);

    declaracoes::EscritorFixo *m_escritor = nullptr; // while generating
    QHash<QString, int> m_contagem;                  // after
    int m_linhas = 0;
};

} // namespace orvel::sintegra
