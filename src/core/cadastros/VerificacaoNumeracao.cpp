#include "VerificacaoNumeracao.h"

#include <QHash>

#include <algorithm>

namespace orvel::cadastros {

namespace {

// Own issued notes: the statuses of the notes the company issues, letters
// compared without regard to case.
const char *const kDasProprias =
    "L.dsEmitente = 'P' and L.dsModelo = :modelo and upper(L.dsStatus) in ('E','C','L','M','3','I','J','R','Z','K',"
    "'G','H')";

// The note's number as a number; none when it is not made of digits.
std::optional<qint64> numeroDe(const QString &texto)
{
    const QString t = texto.trimmed();
    if (t.isEmpty() || t.size() > 18 || !std::all_of(t.begin(), t.end(), [](QChar c) { return c.isDigit(); }))
        return std::nullopt;
    return t.toLongLong();
}

} // namespace

ResultadoNumeracao verificaNumeracao(Database &db, const QDate &mes, const QString &modelo, bool todas,
                                     const std::function<bool()> &interrompe, const AvancoNumeracao &avanca)
{
    ResultadoNumeracao r;
    r.periodo = Period::month(mes.year(), mes.month());
    r.diaAnterior = r.periodo.inicial.addDays(-1);

    // The month's notes, with their items' value, in one statement.
    SqlParams params = r.periodo.params();
    params.insert(QStringLiteral("modelo"), modelo);
    QHash<qint64, LinhaNumeracao> doMes;
    {
        Cursor c = db.cursor(
            QStringLiteral("select L.dsLancamento, L.dtEmissao, L.dsModelo, L.cdPessoa, P.nmPessoa, L.vlValor, "
                           "I.valor, L.nrCod_Sit from Lancto L left join Pessoa P on P.cdPessoa = L.cdPessoa left join (select "
                           "dsLancamento, dsStatus, cdPessoa, sum(round(nrQtd * vlUnitario, 2)) as valor from "
                           "itelcto group by dsLancamento, dsStatus, cdPessoa) I on I.dsLancamento = L.dsLancamento "
                           "and I.dsStatus = L.dsStatus and I.cdPessoa = L.cdPessoa where %1 and L.dtEmissao >= "
                           ":dtInicial and L.dtEmissao < :dtFinalMaisUm")
                .arg(QLatin1String(kDasProprias)),
            params);
        while (c.next()) {
            const std::optional<qint64> n = numeroDe(c.texto(0));
            if (!n)
                continue;
            LinhaNumeracao l;
            l.ordem = *n;
            l.encontrada = true;
            l.numero = c.texto(0);
            l.emissao = c.data(1);
            l.modelo = c.texto(2);
            l.cdPessoa = c.inteiro(3);
            l.destinatario = c.texto(4);
            l.valorNota = c.valor(5);
            if (!c.nulo(6))
                l.valorItens = c.valor(6).arredonda(2);
            l.inutilizada = !c.nulo(7) && c.inteiro(7) == 5;
            // Two notes under one number (another status or person): the one
            // without items is the one to show.
            const auto ja = doMes.constFind(*n);
            if (ja == doMes.constEnd() || l.semItens())
                doMes.insert(*n, l);
        }
    }
    if (doMes.isEmpty())
        return r;
    qint64 menor = doMes.cbegin().key();
    for (auto it = doMes.cbegin(); it != doMes.cend(); ++it) {
        menor = std::min(menor, it.key());
        r.ultimaDoPeriodo = std::max(r.ultimaDoPeriodo, it.key());
    }

    // The last note before the month: the highest number of the last day with
    // an own note of the model. A number not below the month's lowest is of
    // another run of numbers and cannot be where the month's run starts.
    r.ultimaAnterior = menor - 1;
    {
        SqlParams antes{{"dtInicial", r.periodo.inicial}, {"modelo", modelo}};
        Cursor c = db.cursor(QStringLiteral("select L.dsLancamento, L.dtEmissao from Lancto L where %1 and "
                                            "L.dtEmissao < :dtInicial order by L.dtEmissao desc")
                                 .arg(QLatin1String(kDasProprias)),
                             antes);
        QDate ultimoDia;
        qint64 maior = 0;
        while (c.next()) {
            const QDate dia = c.data(1);
            if (ultimoDia.isValid() && dia != ultimoDia)
                break;
            ultimoDia = dia;
            if (const std::optional<qint64> n = numeroDe(c.texto(0)); n && *n < menor)
                maior = std::max(maior, *n);
        }
        c.fecha();
        if (maior > 0)
            r.ultimaAnterior = maior;
    }
    r.semNotas = false;

    const qint64 total = r.quantidade();
    for (qint64 n = r.ultimaAnterior + 1; n <= r.ultimaDoPeriodo; ++n) {
        if (interrompe && interrompe())
            break;
        if (avanca)
            avanca(n - r.ultimaAnterior, total);
        const auto nota = doMes.constFind(n);
        if (nota == doMes.constEnd()) {
            LinhaNumeracao falta;
            falta.ordem = n;
            r.linhas.append(falta);
        } else if (todas || nota->semItens()) {
            r.linhas.append(*nota);
        }
    }
    return r;
}

} // namespace orvel::cadastros
