#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

namespace orvel {
class Database;
}

namespace orvel::cadastros {

// What the user decides for every document of an import: what the XML does
// not say.
struct ParametrosImportacaoCTe {
    QString cfop;            // the entry CFOP of the freight taken
    QString indFrt = QStringLiteral("1");
    QDate dataAquisicao;     // null: each document's issue date
};

struct ResultadoImportacaoCTe {
    enum Situacao { Importado, JaCadastrado, Recusado };
    QString arquivo;
    Situacao situacao = Recusado;
    QString motivo; // why it was refused
};

struct ResumoImportacaoCTe {
    QList<ResultadoImportacaoCTe> arquivos;
    int quantos(ResultadoImportacaoCTe::Situacao s) const;
};

// The XML files of the given paths: a folder gives its *.xml files, by name.
QStringList arquivosXmlDe(const QStringList &caminhos);

// Imports each CT-e XML with the checks of the data window, one transaction
// per document: a refused file changes nothing and does not stop the others.
ResumoImportacaoCTe importaCTes(Database &db, const QStringList &arquivos, const ParametrosImportacaoCTe &p);

} // namespace orvel::cadastros
