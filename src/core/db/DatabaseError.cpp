#include "DatabaseError.h"

#include <QList>
#include <QRegularExpression>

#include <utility>

namespace orvel {

namespace {

// What happened, in Portuguese, for the engine failures a clerk can act on
// (a damaged file, a failing or full disk); empty for any other text. It goes
// before the engine's own text, which may name a table or column only
// because the damage reached it.
QString oQueHouveNoBanco(const QString &texto)
{
    static const QList<std::pair<QRegularExpression, QString>> casos = {
        {QRegularExpression(QStringLiteral("malformed|corrupt|not a database"),
                            QRegularExpression::CaseInsensitiveOption),
         QStringLiteral("O arquivo do banco de dados está danificado.")},
        {QRegularExpression(QStringLiteral("disk is full|no space left|está cheio"),
                            QRegularExpression::CaseInsensitiveOption),
         QStringLiteral("Disco cheio: o banco de dados não conseguiu gravar.")},
        {QRegularExpression(QStringLiteral("I/O error|input/output error"), QRegularExpression::CaseInsensitiveOption),
         QStringLiteral("Erro de leitura ou gravação no disco do banco de dados.")},
    };
    for (const auto &[padrao, mensagem] : casos)
        if (padrao.match(texto).hasMatch())
            return mensagem;
    return {};
}

} // namespace

QString mensagemDoBanco(const QString &texto)
{
    const QString oQueHouve = oQueHouveNoBanco(texto);
    return oQueHouve.isEmpty() ? texto : oQueHouve + QStringLiteral(" Mensagem do banco de dados: ") + texto;
}

} // namespace orvel
