/*
 * Imports CT-e XML files that the user picked, and records one result per file. arquivosXmlDe
 * turns the chosen paths into a list of files, expanding each folder into its *.xml files.
 * importaCTes reads each file through CadastroCTe, applies the user's parameters and saves the
 * documents it does not already hold. Any exception is turned into a refusal that carries its
 * message, so one bad file does not stop the rest. ResumoImportacaoCTe::quantos counts the results
 * by situation.
 */
#include "ImportacaoCTe.h"

#include "CadastroCTe.h"
#include "LeitorXml.h"

#include <QDir>
#include <QFileInfo>

namespace orvel::cadastros {

int ResumoImportacaoCTe::quantos(ResultadoImportacaoCTe::Situacao s) const
{
    return int(std::count_if(arquivos.begin(), arquivos.end(),
                             [s](const ResultadoImportacaoCTe &r) { return r.situacao == s; }));
}

QStringList arquivosXmlDe(const QStringList &caminhos)
{
    QStringList arquivos;
    for (const QString &caminho : caminhos) {
        const QFileInfo info(caminho);
        // A path that is not a directory is kept as given, including one that does not exist.
        if (!info.isDir()) {
            arquivos << caminho;
            continue;
        }
        const QDir pasta(caminho);
        // Both patterns are listed, so .xml and .XML files are found. The files come sorted by
        // name.
        for (const QString &nome :
             pasta.entryList({QStringLiteral("*.xml"), QStringLiteral("*.XML")}, QDir::Files, QDir::Name))
            arquivos << pasta.filePath(nome);
    }
    // A folder given together with a file inside it would list that file twice. Only identical
    // path strings are merged, and the first occurrence is kept.
    arquivos.removeDuplicates();
    return arquivos;
}

ResumoImportacaoCTe importaCTes(Database &db, const QStringList &arquivos, const ParametrosImportacaoCTe &p)
{
    CadastroCTe cadastro(db);
    ResumoImportacaoCTe resumo;
    for (const QString &arquivo : arquivos) {
        ResultadoImportacaoCTe r;
        r.arquivo = arquivo;
        try {
            CTeDoXml lido = cadastro.leArquivoXml(arquivo);
            CTe &cte = lido.cte;
            // A document from an unknown emitter is refused before any parameter is applied. The
            // message shows "(vazio)" when the XML has no CNPJ or CPF.
            if (!lido.transportadoraEncontrada)
                throw ErroMostrado(QStringLiteral("Nenhuma transportadora cadastrada tem o CNPJ ou CPF %1.")
                                       .arg(lido.cnpjEmitente.isEmpty() ? QStringLiteral("(vazio)")
                                                                        : lido.cnpjEmitente));
            // The user's CFOP and indFrt replace whatever the reader put in the document. The
            // acquisition date replaces dtAP only when it is valid; otherwise the document keeps
            // the value it was read with.
            cte.cfop = p.cfop;
            cte.indFrt = p.indFrt;
            if (p.dataAquisicao.isValid())
                cte.dtAP = p.dataAquisicao;
            // A document counts as already registered when its numDoc and codPart match. It is
            // reported as such and is never overwritten.
            if (cadastro.existe(cte.numDoc, cte.codPart)) {
                r.situacao = ResultadoImportacaoCTe::JaCadastrado;
            } else {
                cadastro.salva(cte, true);
                r.situacao = ResultadoImportacaoCTe::Importado;
            }
        } catch (...) {
            r.situacao = ResultadoImportacaoCTe::Recusado;
            r.motivo = mensagemDeErro(std::current_exception()).trimmed();
        }
        resumo.arquivos << r;
    }
    return resumo;
}

} // namespace orvel::cadastros
