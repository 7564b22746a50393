#pragma once

#include "db/Database.h"

#include <QString>
#include <array>

namespace orvel::declaracoes {

// The accounting export for the Domínio software: the supplier bills paid in
// a period (entry documents), one record 02 per document and payment day,
// one record 03 per instalment paid that day and its ledger entries (04).

// The company's code in the Domínio software and its default ledger accounts
// (table tb_contas_Dominio, rewritten whole at every save).
struct ContasDominio {
    enum Tipo { ContasPagas = 1, Juros, Multa, Caixa, Descontos };

    QString codigoEmpresa;
    std::array<QString, 5> contas; // by kind, ContasPagas first

    QString &conta(Tipo tipo) { return contas[tipo - 1]; }
    const QString &conta(Tipo tipo) const { return contas[tipo - 1]; }

    static ContasDominio carrega(Database &db);
    // Checks the company code and rewrites the table in one transaction: the
    // earlier rows stay when anything fails.
    void salva(Database &db) const;
};

extern const char *const kMsgCodigoEmpresaObrigatorio;   // saving the accounts
extern const char *const kMsgCodigoEmpresaParaGerar;     // generating
extern const char *const kMsgSemDadosDominio;
extern const char *const kMsgErroSalvarDominio;

// The company code names the file and fills a 7-digit field: digits only,
// at most seven. Throws ParametroInvalido with `vazio` when it is empty.
void validaCodigoEmpresa(const QString &codigo, const char *vazio);

struct ParametrosDominio {
    Period periodo;
    QString codigoEmpresa;
    // The accounts of a payment in cash: paid bills (debit) and cash (credit).
    QString contaContasPagas;
    QString contaCaixa;

    void valida() const;
    // The company code and the accounts as saved.
    void usaContas(const ContasDominio &contas);
};

struct ExportacaoDominio {
    QString texto;      // the whole file, as saved
    int pagamentos = 0; // records 02 written
    int registros = 0;  // records 01 to 04, without the trailer
    QString cnpjEmpresa; // configuracao.dsCGC as stored
};

// The file's text. Entries only: the type number 1, the origin "06" and the
// entry document types (tplancto.dsStatus "D"). Throws on a database error
// and RegistroInvalido for a value that does not fit its field.
class TDominio {
public:
    ExportacaoDominio gerar(Database &db, const ParametrosDominio &p) const;
};

// The folder of the files: the setting "Saida/PastaDominio", else
// "../Dominio" beside the program, else the same under the documents.
QString pastaDominio();
QString descricaoPastaDominio();

// "ENTRA_" + company code + "_" + mmyyyy of the first day + "_" + the
// letters and digits of the company's CNPJ + ".txt".
QString nomeArquivoDominio(const ParametrosDominio &p, const QString &cnpjEmpresa);


struct ArquivoDominio {
    QString caminho;
    ExportacaoDominio exportacao;
};

// Validates, generates and saves the file in `pasta` (Windows-1252, the
// trailer without a line break) through a temporary file that takes the name
// only when complete. Any failure throws; an earlier file under that name is
// then left as it was.
ArquivoDominio gerarArquivoDominio(Database &db, const ParametrosDominio &p, const QString &pasta);

// Saves a text already generated (the window's "Salvar").
void salvaArquivoDominio(const QString &caminho, const QString &texto);

} // namespace orvel::declaracoes
