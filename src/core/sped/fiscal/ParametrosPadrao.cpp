/*
 * Computes the defaults the generation window and the command line start with, and reads and
 * writes the company's setting for how exits are dated. The functions do not depend on each other,
 * except that tiposMarcados reads positions in tiposProdutoInventario's order.
 */
#include "ParametrosPadrao.h"

#include "config/AppSettings.h"
#include "fields/Texto.h"

namespace orvel::sped::fiscal {

QString perfilPadrao(const QString &ufEmpresa, const QDate &fimPeriodo)
{
    // The state is trimmed so padded values still match: "BA " with a period ending 2023-01-31
    // gives "A", and with one ending 2022-12-31 gives "B".
    return ufEmpresa.trimmed() == u"BA" && fimPeriodo.year() >= 2023 ? QStringLiteral("A") : QStringLiteral("B");
}

QString inventarioPadrao(const Period &periodo)
{
    // February at either end decides it: 2024-02-01 to 2024-02-29 gives "A", while a March period
    // gives "N".
    return periodo.inicial.month() == 2 || periodo.final.month() == 2 ? QStringLiteral("A") : QStringLiteral("N");
}

QDate dataInventarioPadrao(const Period &periodo)
{
    // A period ending 2024-04-30 goes back to 2024-02-29 and then to that month's last day,
    // 2024-02-29; one ending 2024-03-31 gives 2024-01-31.
    const QDate referencia = periodo.final.addMonths(-2);
    return QDate(referencia.year(), referencia.month(), referencia.daysInMonth());
}

const QStringList &tiposProdutoInventario()
{
    static const QStringList list = {
        QStringLiteral("00 - Mercadoria para Revenda"), QStringLiteral("01 - Matéria-Prima"),
        QStringLiteral("02 - Embalagem"),               QStringLiteral("03 - Produto em Processo"),
        QStringLiteral("04 - Produto Acabado"),          QStringLiteral("05 - Subproduto"),
        QStringLiteral("06 - Produto Intermediário"),    QStringLiteral("07 - Material de Uso e Consumo"),
        QStringLiteral("08 - Ativo Imobilizado"),        QStringLiteral("09 - Serviços"),
        QStringLiteral("10 - Outros insumos"),           QStringLiteral("99 - Outras"),
    };
    return list;
}

QStringList tiposMarcados(const QList<bool> &marcados)
{
    QStringList codes;
    // The loop stops at the shorter of the two lists, so extra flags are ignored and missing ones
    // count as unticked. The code kept is the text before the "-".
    for (int i = 0; i < tiposProdutoInventario().size() && i < marcados.size(); ++i)
        if (marcados[i])
            codes << AntesDoSeparador(tiposProdutoInventario()[i], QStringLiteral("-"));
    return codes;
}

namespace {

const QString kChaveSaidasPor = QStringLiteral("SpedFiscal/SaidasPor");

} // namespace

bool saidasPorEmissaoPadrao()
{
    // When the setting is absent or leSaidasPor cannot read it, exits are dated by the exit date
    // (false).
    return leSaidasPor(AppSettings().value(kChaveSaidasPor)).value_or(false);
}

void gravaSaidasPor(bool saidasPorEmissao)
{
    AppSettings().setValue(kChaveSaidasPor, textoSaidasPor(saidasPorEmissao));
}

QString ufEmpresa(Database &db)
{
    // The state comes from the configuracao row with the lowest cdConfiguracao.
    return db.scalar(QStringLiteral("select {top(1)}dsUF from configuracao{nolock} order by cdConfiguracao{limit(1)}"))
        .toString()
        .trimmed();
}

} // namespace orvel::sped::fiscal
